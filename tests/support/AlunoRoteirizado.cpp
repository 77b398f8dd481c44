/*
 * Scripted pupil client for the tests. It connects through a TSoqueteCliente bound to its own
 * local address, joins with HELO, sends moves and chat, and records what it receives. Every
 * incoming message passes through Trata. Trata keeps the text when GuardaTextos is set, counts it
 * by command, takes Codigo from CONECTADO, calls AoReceber, emits Recebeu, and then answers the
 * distribution chain if RespondeCadeia is on. Espera polls those counts while the event loop runs,
 * Ultima, Todas and Comandos read the stored texts, and Esquece clears both.
 */
#include "support/AlunoRoteirizado.h"

#include "net/Mensagem.h"
#include "net/Protocolo.h"

#include <QSignalSpy>
#include <QTest>

TAlunoRoteirizado::TAlunoRoteirizado(QString endereco, QString computador, QObject *parent)
    : QObject(parent)
    , Endereco(std::move(endereco))
    , Computador(std::move(computador))
{
    // Binding its own address lets the server tell pupils apart on loopback.
    soquete_.DefineEnderecoLocal(Endereco);
    connect(&soquete_, &TSoqueteCliente::Mensagem, this, &TAlunoRoteirizado::Trata);
    connect(&soquete_, &TSoqueteCliente::Desconectou, this, &TAlunoRoteirizado::Caiu);
}

bool TAlunoRoteirizado::Conecta(quint16 porta, const QString &host, int ms)
{
    // The spy exists before the connection opens, so a fast Conectou is not missed. The method
    // returns false on timeout.
    QSignalSpy conectou(&soquete_, &TSoqueteCliente::Conectou);
    soquete_.AbreCliente(porta, host);
    return conectou.wait(ms);
}

void TAlunoRoteirizado::Helo(const QString &nome, const QString &corTexto)
{
    Nome = nome;
    QStringList linhas{nome, corTexto};
    soquete_.Envia(MontaMensagem(Protocolo::HELO, Endereco, Computador, linhas));
}

bool TAlunoRoteirizado::Entra(quint16 porta, const QString &nome, const QString &corTexto, int ms)
{
    if (!Conecta(porta, QStringLiteral("127.0.0.1"), ms))
        return false;
    Helo(nome, corTexto);
    // Success is reported only once CONECTADO has arrived, and by then Trata has stored Codigo.
    return Espera(Protocolo::CONECTADO, 1, ms);
}

void TAlunoRoteirizado::Movimento(int coluna, int linha)
{
    soquete_.Envia(Protocolo::Movimento(QString(), Computador, Codigo, coluna, linha));
}

void TAlunoRoteirizado::Msg(int alvo, const QStringList &texto)
{
    soquete_.Envia(Protocolo::Msg(Codigo, alvo, Nome, texto));
}

bool TAlunoRoteirizado::Espera(const QString &comando, int n, int ms)
{
    // Counts only what has arrived since the last Esquece, and n is a total, so n = 2 waits for a
    // second message.
    return QTest::qWaitFor([&] { return Conta(comando) >= n; }, ms);
}

QString TAlunoRoteirizado::Ultima(const QString &comando) const
{
    // Searches newest first. The result is empty when no such message is stored, which is always
    // the case while GuardaTextos is off.
    for (qsizetype i = recebidas_.size() - 1; i >= 0; --i)
        if (ExtraiComando(recebidas_[i]) == comando)
            return recebidas_[i];
    return {};
}

QStringList TAlunoRoteirizado::Todas(const QString &comando) const
{
    QStringList l;
    for (const QString &m : recebidas_)
        if (ExtraiComando(m) == comando)
            l.append(m);
    return l;
}

QStringList TAlunoRoteirizado::Comandos() const
{
    QStringList l;
    for (const QString &m : recebidas_)
        l.append(ExtraiComando(m));
    return l;
}

void TAlunoRoteirizado::Esquece()
{
    // Does not reset Codigo or chegueiEnviado_.
    recebidas_.clear();
    contagem_.clear();
}

void TAlunoRoteirizado::Trata(const QString &mensagem)
{
    const QString comando = ExtraiComando(mensagem);
    if (GuardaTextos)
        recebidas_.append(mensagem);
    // The count grows even when the text is not kept.
    ++contagem_[comando];
    if (comando == Protocolo::CONECTADO) {
        // A CONECTADO whose first parameter does not read as an integer leaves Codigo unchanged.
        if (const auto c = Forma::LeInteiro(ExtraiParametros(mensagem).value(0)))
            Codigo = *c;
    }
    if (AoReceber)
        AoReceber(comando, mensagem);
    emit Recebeu(comando);
    if (!RespondeCadeia)
        return;

    using namespace Protocolo;
    // Each chain message gets its matching reply carrying Codigo.
    if (comando == MAPA)
        soquete_.Envia(MapaRecv(Endereco, Codigo));
    else if (comando == NIVEL)
        soquete_.Envia(NivelRecv(QString(), Codigo));
    else if (comando == DADOS)
        soquete_.Envia(DadosRecv(Codigo));
    else if (comando == LISTA)
        soquete_.Envia(ListaRecv(Computador, Codigo));
    else if (comando == CODIGOS)
        soquete_.Envia(CodigosRecv(Computador, Codigo));
    else if (comando == CORES)
        soquete_.Envia(CoresRecv(Computador, Codigo));
    else if (comando == POSICOES) {
        // With NaChegada set, the first POSICOES is answered with a single Cheguei, and later ones
        // get no answer at all.
        if (!NaChegada)
            soquete_.Envia(PosicoesRecv(Codigo));
        else if (!chegueiEnviado_) {
            chegueiEnviado_ = true;
            soquete_.Envia(Cheguei(Endereco, Computador, Codigo));
        }
    }
}
