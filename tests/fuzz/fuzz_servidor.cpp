// Arbitrary messages from arbitrary loopback computers into the server's
// dispatcher, in the lobby and in the match. The table must keep its
// invariants after every one: at most 30 slots, codes by slot, distinct
// names among active players, and the four lists of one length.
#include "net/Cp1252.h"
#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "net/Nomes.h"
#include "net/Soquetes.h"
#include "server/TServidor.h"
#include "server/TVisaoServidor.h"

#include <QCoreApplication>
#include <QSet>

#include <cstddef>
#include <cstdint>

namespace {

struct TControle final : TControleServidor
{
    uint8_t tela = 2;
    uint8_t TelaAtual() const override { return tela; }
    void iniciaJogo() override { tela = 3; }
};

struct TVisaoMuda final : TVisaoServidor
{
    void AtualizaListaJogadores(const QList<TLinhaLobby> &) override {}
    void MostraAviso(const QString &) override {}
    void FechaLobby() override {}
};

void Confere(const TServidor &s)
{
    if (s.NumJogadores < 0 || s.NumJogadores > TServidor::kMaxJogadores)
        __builtin_trap();
    QSet<QString> nomes;
    for (int slot = 1; slot <= s.NumJogadores; ++slot) {
        const TJogador *j = s.Jogador(slot);
        if (!j || j->Codigo != slot + TServidor::kBaseCodigo)
            __builtin_trap();
        if (j->Ativo && nomes.contains(j->Nome))
            __builtin_trap();
        if (j->Ativo)
            nomes.insert(j->Nome);
    }
    const qsizetype n = s.NumAtivos();
    if (s.ListaJogadores().size() != n || s.ListaCodigos().size() != n
        || s.ListaCores().size() != n || s.ListaPosicoes().size() != n)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TNomesFixos nomes(QStringLiteral("SALA"), QStringLiteral("127.0.0.1"));
    TSoqueteServidor soquete; // not listening: every send goes nowhere
    TServidor servidor(soquete, nomes);
    TControle controle;
    TVisaoMuda visao;
    servidor.DefineControle(&controle);
    servidor.DefineVisao(&visao);
    servidor.DefineSemente(1);

    static const QString comandos[] = {
        Protocolo::HELO,        Protocolo::SOZINHO,      Protocolo::MAPARECV,  Protocolo::NIVELRECV,
        Protocolo::DADOSRECV,   Protocolo::UPDATE,       Protocolo::LISTARECV, Protocolo::CODIGOSRECV,
        Protocolo::CORESRECV,   Protocolo::POSICOESRECV, Protocolo::MOVIMENTO, Protocolo::MSG,
        Protocolo::CHEGUEI,     Protocolo::BYE};

    // Records: one byte for the origin (127.0.0.1..4) and the form, then the
    // text up to the next 0 byte. A built record's first character picks a
    // command and the rest are its lines, split at LF; a raw one is cut as
    // received text.
    size_t i = 0;
    while (i < size) {
        const uint8_t cabeca = data[i];
        const QString origem = QStringLiteral("127.0.0.%1").arg(1 + cabeca % 4);
        ++i;
        size_t fim = i;
        while (fim < size && data[fim] != 0)
            ++fim;
        QString texto = DeCp1252(QByteArray(reinterpret_cast<const char *>(data + i),
                                            static_cast<qsizetype>(fim - i)));
        i = fim + 1;
        if ((cabeca & 4) && !texto.isEmpty()) {
            const QString &comando = comandos[texto[0].unicode() % std::size(comandos)];
            QStringList linhas = texto.mid(1).split(u'\n');
            texto = MontaMensagem(comando, QStringLiteral("x"), QStringLiteral("PC"), linhas);
        }
        SeparaMensagens(texto, [&](const QString &m) {
            servidor.TrataMensagemServidor(m, origem);
            Confere(servidor);
        });
    }
    return 0;
}
