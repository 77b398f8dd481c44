// zorvel-robo: a robot player. It is a real client (TCliente) with a board
// that exists only as the decisions below: it joins, walks the distribution
// chain, answers each expression (right with probability --acerto), and
// moves one cell at a time along a shortest route to the finish.
//
//   zorvel-robo --servidor 127.0.0.1 --nome Robo1 --local 127.0.0.2
//   zorvel-robo --servidor sala-7 --porta 5002 --nome Teste --acerto 0.8 --ritmo 500
//
// One line per event on standard output (CONECTADO <code>, INICIOU,
// RESPOSTA ..., DADO <face>, PASSO <col> <row>, DESLOCADO ..., CHEGOU, LUGAR <place>,
// FIM).
// Exit status: 0 on FIM; 1 when the server refuses or the connection fails
// or is lost (the reason on standard error); 2 for bad options.

#include "client/TCliente.h"
#include "client/TControleCliente.h"
#include "client/TVisaoCliente.h"
#include "map/TMapa.h"
#include "net/Nomes.h"
#include "net/Soquetes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QPoint>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int ErroDeUso = 2;
constexpr int ErroDeJogo = 1;

[[noreturn]] void Falha(const QString &mensagem)
{
    std::fprintf(stderr, "zorvel-robo: %s\nUse --help para ver as opções.\n",
                 mensagem.toUtf8().constData());
    std::exit(ErroDeUso);
}

void Linha(const QString &texto)
{
    std::fputs(texto.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// This robot's computer. Without --computador and --local, the name and the
// address are the local address of the connection itself, so the server's
// replies reach it whatever network it is on.
class TNomesRobo final : public TNomes
{
public:
    TNomesRobo(QString computador, QString local, const TSoqueteCliente &soquete)
        : computador_(std::move(computador)), local_(std::move(local)), soquete_(soquete) {}

    QString NomeDoComputador() const override
    {
        return computador_.isEmpty() ? Ip() : computador_;
    }
    QString HostParaIP(const QString &nome) const override
    {
        if (nome.compare(NomeDoComputador(), Qt::CaseInsensitive) == 0)
            return Ip();
        return TNomes::HostParaIP(nome);
    }
    QString EnderecoLocal() const override { return local_; }

private:
    QString Ip() const { return local_.isEmpty() ? soquete_.EnderecoLocalAtual() : local_; }

    QString computador_;
    QString local_;
    const TSoqueteCliente &soquete_;
};

// The robot's board and controller in one: nothing is drawn; the calls that
// open a new choice (an expression to answer, arrows to press) schedule the
// robot's next action.
class TRobo final : public QObject, public TVisaoCliente, public TControleCliente
{
public:
    TRobo(TCliente &cliente, double acerto, int ritmoMs, quint64 semente)
        : cliente_(cliente), acerto_(acerto), gerador_(semente)
    {
        acao_.setSingleShot(true);
        acao_.setInterval(ritmoMs);
        connect(&acao_, &QTimer::timeout, this, &TRobo::Age);
    }

    // ---- controller
    TVisaoCliente *CriaTabuleiro() override { return this; }
    void MostraTabuleiro() override {}
    void MostraMensagem(const QString &, int, bool mostra, const QStringList &) override
    {
        if (mostra)
            Linha(QStringLiteral("AGUARDANDO"));
    }
    void MostraMenu() override {}
    void TerminaJogo() override { cliente_.TerminaJogo(); }
    void DefineTela(uint8_t) override {}
    void MostraAviso(const QString &texto) override
    {
        if (texto == TCliente::TextoFimDoJogo) {
            Linha(QStringLiteral("FIM"));
            Sai(0);
        } else if (texto.startsWith(QStringLiteral("Mensagem inválida"))) {
            std::fprintf(stderr, "%s\n", Uma(texto).toUtf8().constData());
        } else {
            Erro(texto);
        }
    }
    void Erro(const QString &texto)
    {
        std::fprintf(stderr, "%s\n", Uma(texto).toUtf8().constData());
        Sai(ErroDeJogo);
    }

    // ---- board
    void MapaCarregado(const TMapa &) override {}
    void PosicionaPeoes(int, const QStringList &, const QStringList &) override {}
    void CentraNaCelula(int, int) override {}
    void CentraMapaInteiro() override {}
    bool ZoomNoMinimo() const override { return false; }
    void RenovaVistaParcial() override {}
    void DefineNomeJogador(const QString &) override {}
    void DefineTempo(const QString &) override {}
    void DefineBonus(const QString &, TCor) override {}
    void DefineTutor(const QString &) override {}
    void DefineDicaTutor(const QString &) override {}
    void DefineCorTutor(TCor) override {}
    void Redesenha() override {}
    void DefineExpressao(const QString &) override {}
    void DefineCorExpressao(TCor) override {}
    void HabilitaTeclado(bool h) override { if (h) Agenda(); }
    void DefineResposta(const QString &) override {}
    void DefineLegendaSinal(const QString &) override {}
    void HabilitaResponder(bool) override {}
    void FocaResposta() override {}
    void FocaChat() override {}
    void AceitaEntrada(bool a) override { if (a) Agenda(); }
    void DefineFaceDado(int) override {}
    void HabilitaDado(bool) override {}
    void DefineCorDado(TCor) override {}
    void HabilitaSetas(bool c, bool b, bool e, bool d) override { if (c || b || e || d) Agenda(); }
    void DefineJogadores(const QStringList &, const QStringList &) override {}
    void AcrescentaChat(const QStringList &) override {}
    void DefineCorChat(TCor) override {}
    void ConexaoPerdida(const QString &texto) override { Erro(texto); }

    bool Saindo() const { return saindo_; }

private:
    static QString Uma(QString texto) { return texto.replace(QChar(13), QChar(' ')).simplified(); }

    void Sai(int codigo)
    {
        if (saindo_)
            return;
        saindo_ = true;
        acao_.stop();
        QCoreApplication::exit(codigo);
    }

    void Agenda()
    {
        if (!saindo_ && !acao_.isActive())
            acao_.start();
    }

    void Age()
    {
        TCliente &c = cliente_;
        if (saindo_ || !c.EmPartida() || c.Chegou || c.Pausado() || c.Rolando())
            return;
        if (c.Movendo && c.Bonus > 0)
            Passo();
        else if (c.TecladoHabilitado)
            Responde();
    }

    void Passo()
    {
        TCliente &c = cliente_;
        // The server's lists put the pawn elsewhere than its own last step.
        if (ultima_ != QPoint() && ultima_ != QPoint(c.PosX, c.PosY))
            Linha(QStringLiteral("DESLOCADO %1 %2 -> %3 %4")
                      .arg(ultima_.x()).arg(ultima_.y()).arg(c.PosX).arg(c.PosY));
        // On the finish: the server's echo will tell the arrival.
        if (c.PosX == c.PosChegadaX && c.PosY == c.PosChegadaY)
            return;
        static constexpr int dx[] = {0, 0, -1, 1};
        static constexpr int dy[] = {1, -1, 0, 0};
        int melhor = -1;
        int menor = TMapa::SemCaminho;
        for (int d = TCliente::Cima; d <= TCliente::Direita; ++d) {
            if (!c.DirecaoAberta(d))
                continue;
            const int dist = c.Mapa->Distancia(c.PosX + dx[d], c.PosY + dy[d]);
            if (dist < menor) {
                menor = dist;
                melhor = d;
            }
        }
        if (melhor < 0)
            return; // walled in: nothing to do but wait
        c.Movimenta(melhor);
        ultima_ = QPoint(c.PosX, c.PosY);
        Linha(QStringLiteral("PASSO %1 %2").arg(c.PosX).arg(c.PosY));
    }

    void Digita(const QString &resposta)
    {
        for (QChar k : resposta)
            if (k.isDigit())
                cliente_.TeclaDigito(k.digitValue());
        if (resposta.startsWith(u'-'))
            cliente_.TeclaSinal();
    }

    void Responde()
    {
        TCliente &c = cliente_;
        const bool certa = std::bernoulli_distribution(acerto_)(gerador_);
        const QString expressao = c.ExpressaoAtual;
        if (certa) {
            Digita(c.RespostaCerta);
            if (c.TecladoHabilitado) // not taken by itself: check it
                c.TeclaEnter();
            Linha(QStringLiteral("RESPOSTA certa %1 = %2").arg(expressao, c.RespostaCerta));
        } else {
            // "&Limpar" first, so no prefix is taken as the answer.
            c.TeclaLimpar();
            const QString errada = QString::number(c.RespostaCerta.toLongLong() + 1);
            Digita(errada);
            c.TeclaEnter();
            Linha(QStringLiteral("RESPOSTA errada %1 = %2").arg(expressao, errada));
        }
    }

    TCliente &cliente_;
    double acerto_;
    std::mt19937_64 gerador_;
    QTimer acao_;
    bool saindo_ = false;
    QPoint ultima_;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvel-robo"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Jogador robô do Zorvel Matemática."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("servidor"), QStringLiteral("Servidor (nome ou IP)."), QStringLiteral("HOST")},
        {QStringLiteral("porta"), QStringLiteral("Porta TCP (5002)."), QStringLiteral("N"), QStringLiteral("5002")},
        {QStringLiteral("nome"), QStringLiteral("Apelido do robô."), QStringLiteral("NOME")},
        {QStringLiteral("cor"), QStringLiteral("Cor do peão (clRed, $00FF8800, ...); sem ela, uma cor tirada do nome."), QStringLiteral("COR")},
        {QStringLiteral("local"), QStringLiteral("Endereço local de onde conectar."), QStringLiteral("ADDR")},
        {QStringLiteral("computador"), QStringLiteral("Nome de computador anunciado (padrão: o endereço local)."), QStringLiteral("NOME")},
        {QStringLiteral("acerto"), QStringLiteral("Probabilidade de acertar, 0 a 1 (1)."), QStringLiteral("P"), QStringLiteral("1")},
        {QStringLiteral("ritmo"), QStringLiteral("Milissegundos entre ações (300)."), QStringLiteral("MS"), QStringLiteral("300")},
        {QStringLiteral("rapido"), QStringLiteral("Dado e pausa curtos (testes).")},
        {QStringLiteral("semente"), QStringLiteral("Semente das escolhas do robô."), QStringLiteral("N")},
    });
    p.process(app);

    const QString servidor = p.value(QStringLiteral("servidor"));
    const QString nome = Forma::LimpaNome(p.value(QStringLiteral("nome")));
    if (servidor.isEmpty())
        Falha(QStringLiteral("--servidor é obrigatório."));
    if (nome.trimmed().isEmpty())
        Falha(QStringLiteral("--nome é obrigatório."));
    bool ok = false;
    const int porta = p.value(QStringLiteral("porta")).toInt(&ok);
    if (!ok || porta < 1 || porta > 65535)
        Falha(QStringLiteral("--porta deve ser de 1 a 65535."));
    const double acerto = p.value(QStringLiteral("acerto")).toDouble(&ok);
    if (!ok || acerto < 0 || acerto > 1)
        Falha(QStringLiteral("--acerto deve ser de 0 a 1."));
    const int ritmo = p.value(QStringLiteral("ritmo")).toInt(&ok);
    if (!ok || ritmo < 0)
        Falha(QStringLiteral("--ritmo deve ser um número de milissegundos."));
    TCor cor = 0;
    if (p.isSet(QStringLiteral("cor"))) {
        const auto lida = Forma::LeCor(p.value(QStringLiteral("cor")));
        if (!lida)
            Falha(QStringLiteral("--cor não é uma cor."));
        cor = *lida & 0xFFFFFF;
    } else {
        // The server refuses a colour already taken: each name its own.
        cor = qHash(nome, 0x5a17) & 0xFFFFFF;
    }
    const QString local = p.value(QStringLiteral("local"));
    if (!local.isEmpty() && !EhIPv4(local))
        Falha(QStringLiteral("--local deve ser um endereço IPv4."));
    quint64 semente = std::random_device{}();
    if (p.isSet(QStringLiteral("semente")))
        semente = p.value(QStringLiteral("semente")).toULongLong();

    TSoqueteCliente soquete;
    TNomesRobo nomes(p.value(QStringLiteral("computador")), local, soquete);
    TCliente cliente(soquete, nomes);
    if (p.isSet(QStringLiteral("rapido"))) {
        TCliente::Intervalos i;
        i.PausaMs = 300;
        i.DadoFaceMs = 20;
        i.DadoTotalMs = 120;
        cliente.DefineIntervalos(i);
    }
    TRobo robo(cliente, acerto, ritmo, semente);
    cliente.DefineControle(&robo);
    cliente.NomeUsuario = nome;
    cliente.CorPeao = cor;
    cliente.Porta = porta;

    QObject::connect(&cliente, &TCliente::Conectado,
                     [](int codigo) { Linha(QStringLiteral("CONECTADO %1").arg(codigo)); });
    QObject::connect(&cliente, &TCliente::Iniciou, [] { Linha(QStringLiteral("INICIOU")); });
    QObject::connect(&cliente, &TCliente::DadoLancado,
                     [](int face) { Linha(QStringLiteral("DADO %1").arg(face)); });
    QObject::connect(&cliente, &TCliente::Chegada, [] { Linha(QStringLiteral("CHEGOU")); });
    QObject::connect(&cliente, &TCliente::Lugar,
                     [](const QString &lugar) { Linha(QStringLiteral("LUGAR %1").arg(lugar)); });
    // Lost or failed before the board existed (the board reports it otherwise).
    QObject::connect(&cliente, &TCliente::ConexaoPerdida, &robo, [&robo] {
        if (!robo.Saindo())
            robo.Erro(TCliente::TextoConexaoPerdida);
    });

    cliente.Conecta(servidor);
    return app.exec();
}
