// zorvel-servidor: hosts a match with no screens. The same controller and
// server the teacher's lobby drives; events go to standard output, one line
// each, so that scripts can follow a match.
#include "MapaCompleto.h"

#include "app/Configuracoes.h"
#include "app/TDataModuleJogo.h"
#include "net/Nomes.h"
#include "net/Soquetes.h"
#include "server/TVisaoServidor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QElapsedTimer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Self-pipe for signals, -1 until socketpair fills it. The handler writes to end 1, and a notifier
// on end 0 does the real work inside the event loop.
int g_sinal[2] = {-1, -1};

// Does nothing but write one byte. Its result is dropped, because the handler cannot report
// anything.
void AoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_sinal[1], &c, 1);
}

// Flushes after every event so that a script reading a pipe sees each line at once, not when a
// buffer fills.
void Linha(const QString &texto)
{
    std::fputs(texto.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Erro(const QString &texto)
{
    std::fputs(("zorvel-servidor: " + texto + "\n").toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// The lobby of a terminal: boxes become lines on standard error.
class TVisaoTerminal final : public TVisaoServidor
{
public:
    void AtualizaListaJogadores(const QList<TLinhaLobby> &) override {}
    // Server warnings become error lines. Player-list updates and the lobby closing have nothing
    // to show here.
    void MostraAviso(const QString &texto) override { Erro(texto); }
    void FechaLobby() override {}
};

// Exits at once without the event loop. Code 2 means bad options or a bad map, and code 1 means a
// socket or listening failure.
[[noreturn]] void Sai(int codigo, const QString &texto)
{
    Erro(texto);
    std::exit(codigo);
}

// Returns only a value within the inclusive range de..ate. Otherwise the process exits with code
// 2, naming the option and its range.
int InteiroEntre(const QCommandLineParser &p, const QString &opcao, int de, int ate)
{
    bool ok = false;
    const int v = p.value(opcao).toInt(&ok);
    if (!ok || v < de || v > ate)
        Sai(2, QStringLiteral("--%1 deve ser um número de %2 a %3").arg(opcao).arg(de).arg(ate));
    return v;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zorvel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brelquin"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Servidor de Zorvel Matemática sem telas."));
    p.addHelpOption();
    p.addOptions({
        {"mapa", "Arquivo .map da partida.", "arquivo"},
        {"porta", "Porta TCP (padrão: a guardada nas configurações).", "n"},
        {"endereco", "Endereço em que escutar (padrão: todos).", "ip"},
        {"itens", "Termos por expressão, 2..4.", "n"},
        {"operacoes", "Operações, entre \"+-*/^\".", "ops"},
        {"max-exp", "Maior expoente, 2..3.", "n"},
        {"apenas-x-itens", "Só expressões com exatamente o número de termos."},
        {"sem-negativos", "Sem resultados negativos."},
        {"iniciar-com", "Inicia a partida quando houver K jogadores ativos.", "k"},
    });
    p.process(app);

    if (!p.isSet("mapa"))
        Sai(2, QStringLiteral("falta --mapa ARQUIVO"));
    // An absolute path, so that the file name stored in the server points to the same file
    // whatever the current directory is.
    const QString mapa = QFileInfo(p.value("mapa")).absoluteFilePath();
    const auto linhas = LinhasDoArquivo(mapa, TServidor::kMaiorArquivoMapa);
    if (!linhas)
        Sai(2, QStringLiteral("não foi possível ler o mapa \"%1\"").arg(mapa));
    QString problema;
    // The map is checked before anything listens, so a bad file ends the process before any player
    // can join.
    const auto pontas = MapaCompleto(*linhas, problema);
    if (!pontas)
        Sai(2, QStringLiteral("\"%1\" não é um mapa completo: %2").arg(mapa, problema));

    TDataModuleJogo jogo;
    TServidor &servidor = jogo.Servidor;
    TVisaoTerminal visao;
    jogo.DefineVisaoServidor(&visao);

    // The accepted range includes 0. The listening line below reports the port taken from the
    // socket, not this value.
    if (p.isSet("porta"))
        jogo.DefinePorta(InteiroEntre(p, "porta", 0, 65535));
    if (p.isSet("endereco")) {
        // QHostAddress is null when the text is not an address it can parse.
        const QHostAddress endereco(p.value("endereco"));
        if (endereco.isNull())
            Sai(2, QStringLiteral("--endereco \"%1\" não é um endereço").arg(p.value("endereco")));
        servidor.EnderecoEscuta = endereco;
    }

    // The options of the last game set up, changed by what is given here.
    ExpressionSettings opcoes;
    // Starts from the saved options and overrides only the fields whose options are given.
    AcessaOpcoesFromRegistro(TAcesso::Ler, opcoes);
    if (p.isSet("itens"))
        opcoes.itens = InteiroEntre(p, "itens", 2, 4);
    if (p.isSet("max-exp"))
        opcoes.maxExp = InteiroEntre(p, "max-exp", 2, 3);
    if (p.isSet("operacoes")) {
        const QString ops = p.value("operacoes");
        const QString todas = QStringLiteral("+-*/^");
        if (ops.isEmpty())
            Sai(2, QStringLiteral("--operacoes precisa de ao menos uma operação"));
        for (int k = 1; k <= 5; ++k)
            opcoes.oper[k] = ops.contains(todas[k - 1]);
        for (const QChar c : ops)
            if (!todas.contains(c))
                Sai(2, QStringLiteral("--operacoes: \"%1\" não é uma de \"+-*/^\"").arg(c));
    }
    if (p.isSet("apenas-x-itens"))
        opcoes.apenasXItens = true;
    if (p.isSet("sem-negativos"))
        opcoes.semNegativos = true;
    servidor.Opcoes = opcoes;
    servidor.ArquivoMapa = mapa;
    servidor.LargadaX = pontas->LargadaX;
    servidor.LargadaY = pontas->LargadaY;
    servidor.ChegadaX = pontas->ChegadaX;
    servidor.ChegadaY = pontas->ChegadaY;
    // 0 means no automatic start; the match then begins only on the "iniciar" command.
    const int iniciarCom = p.isSet("iniciar-com") ? InteiroEntre(p, "iniciar-com", 1, 30) : 0;

    bool iniciou = false;
    const auto podeIniciar = [&] {
        // In the lobby, or back in it after the wait timed out.
        return !iniciou && !jogo.TimerInicio.isActive() && (jogo.Tela == 2 || jogo.Tela == 3);
    };
    QObject::connect(&servidor, &TServidor::Entrou, &app, [&](int codigo, const QString &nome) {
        Linha(QStringLiteral("ENTROU %1 %2").arg(codigo).arg(nome));
        // The start is deferred to the event loop instead of running inside this signal's handler.
        // Tela is checked again when the deferred call runs, because it may have changed since the
        // join.
        if (iniciarCom > 0 && jogo.Tela == 2 && servidor.NumAtivos() >= iniciarCom)
            QTimer::singleShot(0, &jogo, [&] {
                if (jogo.Tela == 2)
                    jogo.iniciaJogo();
            });
    });
    QObject::connect(&servidor, &TServidor::Iniciou, &app, [&] {
        // Once this is set, podeIniciar refuses any later "iniciar" command.
        iniciou = true;
        Linha(QStringLiteral("INICIOU"));
    });
    QObject::connect(&jogo, &TDataModuleJogo::TempoLimiteExcedido, &app,
                     [] { Linha(QStringLiteral("TEMPO_LIMITE")); });
    QObject::connect(&servidor, &TServidor::Chegou, &app, [](int codigo, int lugar, const QString &nome) {
        Linha(QStringLiteral("CHEGOU %1 %2 %3").arg(codigo).arg(lugar).arg(nome));
    });
    QObject::connect(&servidor, &TServidor::Saiu, &app, [](int codigo, const QString &nome) {
        Linha(QStringLiteral("SAIU %1 %2").arg(codigo).arg(nome));
    });
    QObject::connect(&servidor, &TServidor::Fim, &app, [] { Linha(QStringLiteral("FIM")); });

    bool terminando = false;
    const auto termina = [&] {
        // A signal and a "fim" command can both arrive, so only the first call does anything.
        if (terminando)
            return;
        terminando = true;
        // After finishing the match, polls every 20 ms until no connection is still closing, or
        // until 6000 ms have passed, and then quits. relogio is captured by copy, so it keeps its
        // start time after termina returns.
        jogo.FinalizaJogoServidor();
        // The closing connections still deliver what is queued for them,
        // "FIM" last, before we go.
        auto *espera = new QTimer(&app);
        QElapsedTimer relogio;
        relogio.start();
        QObject::connect(espera, &QTimer::timeout, &app, [&app, espera, relogio] {
            if (ConexoesEmFechamento() == 0 || relogio.elapsed() > 6000) {
                espera->stop();
                app.quit();
            }
        });
        espera->start(20);
    };

    // Without the pair, signals could not reach the event loop, so the process exits with code 1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        Sai(1, QStringLiteral("socketpair falhou"));
    QSocketNotifier sinais(g_sinal[0], QSocketNotifier::Read);
    QObject::connect(&sinais, &QSocketNotifier::activated, &app, [&] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_sinal[0], &c, 1);
        termina();
    });
    // SIGINT and SIGTERM end the match the same way as the "fim" command.
    std::signal(SIGINT, AoSinal);
    std::signal(SIGTERM, AoSinal);

    // Commands come on standard input, one per line. Bytes without a newline stay in pendente
    // until the rest of the line arrives.
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pendente;
    QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // Returns 0 at end of input and below 0 on error. The notifier is turned off, otherwise it
        // would keep firing on the closed descriptor.
        if (n <= 0) { // end of input: go on without it
            entrada.setEnabled(false);
            return;
        }
        pendente.append(buf, n);
        qsizetype fim;
        while ((fim = pendente.indexOf('\n')) >= 0) {
            const QString comando = QString::fromUtf8(pendente.left(fim)).trimmed();
            pendente.remove(0, fim + 1);
            if (comando == u"iniciar") {
                if (podeIniciar())
                    jogo.iniciaJogo();
                else
                    Erro(QStringLiteral("a partida já começou ou está começando"));
            } else if (comando == u"fim") {
                termina();
            } else if (!comando.isEmpty()) {
                Erro(QStringLiteral("comando desconhecido \"%1\" (use \"iniciar\" ou \"fim\")").arg(comando));
            }
        }
        // More than 4096 bytes with no newline are dropped, so a line that never ends cannot grow
        // the buffer without limit.
        if (pendente.size() > 4096)
            pendente.clear();
    });

    // Failing to listen is fatal, and the message includes the socket's error text.
    if (!jogo.AbreLobby())
        Sai(1, QStringLiteral("não foi possível escutar na porta %1: %2")
                   .arg(servidor.Porta).arg(jogo.ServerSocket.ErroTexto()));
    // The startup line goes to standard error, so standard output carries only match events.
    Erro(QStringLiteral("escutando em %1:%2, mapa \"%3\"")
             .arg(servidor.EnderecoEscuta.toString())
             .arg(jogo.ServerSocket.Porta())
             .arg(mapa));
    return app.exec();
}
