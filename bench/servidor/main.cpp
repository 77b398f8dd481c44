// Load on the headless server: 30 pupils on 127.0.0.2..31 join, walk the
// chain and make 100 moves each, one move at a time. For every move: the
// time from sending "MOVIMENTO" to the moment the last pupil has the
// "POSICOES" it causes, and that every pupil got that tail with the new
// position in it. The server runs as its own process, so its CPU time and
// peak memory are its own.
#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "support/AlunoRoteirizado.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAlunos = 30;
constexpr int kMovimentosPorAluno = 100;

// Reads the process's user and system CPU time from /proc, or returns -1 when the file cannot be
// opened.
double SegundosDeCpu(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    // Fields after the command's closing parenthesis; utime and stime are
    // the 14th and 15th of the whole line.
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    // The split starts after the ") " that ends the command, so index 0 is the 3rd field and the
    // 14th and 15th fields fall at indexes 11 and 12; dividing by the clock ticks per second turns
    // them into seconds.
    return (campos.value(11).toDouble() + campos.value(12).toDouble()) / ticks;
}

// Returns the rest of the first /proc status line that starts with the given field name, trimmed,
// or "?" when the file or the field is missing.
QByteArray CampoDeStatus(qint64 pid, const char *nome)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(nome))
            return l.mid(qstrlen(nome) + 1).trimmed();
    return "?";
}

double Percentil(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    // Picks the nearest rank on the sorted copy: with 3000 values, p 0.5 gives index 1500 and p
    // 0.99 gives index 2969.
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

[[noreturn]] void Falha(const char *texto)
{
    std::fprintf(stderr, "bench_servidor: %s\n", texto);
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // A 5 × 3 map, written below with CRLF line ends as Latin-1 text; its grid rows are the three
    // strings after the width and height.
    const QStringList mapa{"5", "3", "44424", "43334", "41444", "Carga", "Banco", "01/02/2026",
                           "5", "2", "1", "4", "3"};
    QFile arquivo(dir.filePath("carga.map"));
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(mapa.join("\r\n").toLatin1() + "\r\n");
    arquivo.close();

    QProcess servidor;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_CONFIG_HOME point at the temporary directory, so whatever the server stores
    // with QSettings lands there and not in the user's own configuration.
    amb.insert("HOME", dir.path());
    amb.insert("XDG_CONFIG_HOME", dir.path());
    servidor.setProcessEnvironment(amb);
    servidor.start(QStringLiteral(ZORVEL_SERVIDOR_EXE),
                   {"--mapa", arquivo.fileName(), "--porta", "0", "--endereco", "127.0.0.1",
                    "--iniciar-com", QString::number(kAlunos)});
    QByteArray erro;
    quint16 porta = 0;
    QTest::qWaitFor([&] {
        erro += servidor.readAllStandardError();
        // The first digits between a colon and a comma in the accumulated standard error are taken
        // as the port. The wait also ends if the process exits first, which leaves porta at 0.
        const auto m = QRegularExpression(":(\\d+),").match(QString::fromUtf8(erro));
        porta = m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
        return porta != 0 || servidor.state() == QProcess::NotRunning;
    }, 10000);
    if (porta == 0)
        Falha("o servidor não começou a escutar");
    const qint64 pid = servidor.processId();

    std::vector<std::unique_ptr<TAlunoRoteirizado>> alunos;
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < kAlunos; ++i) {
        auto a = std::make_unique<TAlunoRoteirizado>(QStringLiteral("127.0.0.%1").arg(i + 2),
                                                     QStringLiteral("PC%1").arg(i + 2));
        a->GuardaTextos = false;
        if (!a->Entra(porta, QStringLiteral("Aluno%1").arg(i + 2), Forma::Cor(TCor(i + 1)), 10000))
            Falha("um aluno não conseguiu entrar");
        alunos.push_back(std::move(a));
    }
    for (auto &a : alunos)
        if (!a->Espera(Protocolo::INICIAR, 1, 20000))
            Falha("a partida não começou");
    const double entradaMs = relogio.nsecsElapsed() / 1e6;
    QTest::qWait(200); // the start's chat and the last acknowledgements settle
    for (auto &a : alunos)
        a->Esquece();

    const double cpuAntes = SegundosDeCpu(pid);
    // The move under way: who moved where, and how many pupils still lack
    // its "POSICOES".
    int moveu = -1, coluna = 0, linha = 0, faltam = 0, erradas = 0;
    qint64 t0 = 0, t1 = 0;
    QEventLoop laco;
    for (int i = 0; i < kAlunos; ++i) {
        // Every POSICOES received counts down faltam, right or not, and a wrong list also bumps
        // erradas. A right list holds 60 values, with the mover's column and row at 2 × moveu and
        // 2 × moveu + 1. The last one to arrive stamps t1 and ends the wait.
        alunos[i]->AoReceber = [&, i](const QString &comando, const QString &mensagem) {
            Q_UNUSED(i);
            if (comando != Protocolo::POSICOES)
                return;
            const QStringList l = ExtraiParametros(mensagem);
            if (l.size() != 2 * kAlunos || l.value(2 * moveu) != QString::number(coluna)
                || l.value(2 * moveu + 1) != QString::number(linha))
                ++erradas;
            if (--faltam == 0) {
                t1 = relogio.nsecsElapsed();
                laco.quit();
            }
        };
    }

    std::vector<double> latencias;
    const int total = kAlunos * kMovimentosPorAluno;
    latencias.reserve(total);
    const qint64 inicioMovimentos = relogio.nsecsElapsed();
    for (int m = 0; m < total; ++m) {
        // Movers go round the 30 pupils in turn; m = 31 has pupil 1 move to column 2, row 2, and
        // the column steps by one after each full round.
        moveu = m % kAlunos;
        coluna = 1 + (m / kAlunos) % 5;
        linha = 1 + m % 3;
        faltam = kAlunos;
        t0 = relogio.nsecsElapsed();
        alunos[moveu]->Movimento(coluna, linha);
        // A fresh 5 s guard for each move quits the loop if some pupil never gets the POSICOES.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, &laco, &QEventLoop::quit);
        guarda.start(5000);
        // If every POSICOES already arrived while Movimento ran, the quit came before exec and
        // would be lost, so the loop is entered only when some are still due.
        if (faltam > 0)
            laco.exec();
        if (faltam > 0)
            Falha("um movimento não chegou a todos em 5 s");
        // t1 - t0 spans from just before the move is sent to the last pupil's arrival, converted
        // to milliseconds.
        latencias.push_back((t1 - t0) / 1e6);
    }
    const double movimentosS = (relogio.nsecsElapsed() - inicioMovimentos) / 1e9;
    const double cpuDepois = SegundosDeCpu(pid);
    const QByteArray pico = CampoDeStatus(pid, "VmHWM:");

    int perdidas = 0;
    // Each pupil should count each of the four commands exactly total times; every missing or
    // extra message adds its difference to perdidas.
    for (auto &a : alunos)
        for (const QString &c : {Protocolo::LISTA, Protocolo::CODIGOS, Protocolo::CORES,
                                 Protocolo::POSICOES})
            perdidas += std::abs(a->Conta(c) - total);

    // After "fim" goes to the server's standard input, each pupil must see one FIM within 5 s;
    // all_of stops at the first pupil that does not.
    servidor.write("fim\n");
    const bool fim = std::all_of(alunos.begin(), alunos.end(),
                                 [](auto &a) { return a->Espera(Protocolo::FIM, 1, 5000); });
    servidor.waitForFinished(5000);

    std::printf("alunos %d, movimentos %d (um de cada vez)\n", kAlunos, total);
    std::printf("entrada e cadeia de %d alunos ate INICIAR: %.1f ms\n", kAlunos, entradaMs);
    std::printf("MOVIMENTO -> ultimo POSICOES: mediana %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentil(latencias, 0.5), Percentil(latencias, 0.99),
                *std::max_element(latencias.begin(), latencias.end()));
    std::printf("duracao dos movimentos: %.2f s (%.0f movimentos/s)\n", movimentosS,
                total / movimentosS);
    std::printf("CPU do servidor: %.2f s no total, %.2f s nos movimentos (%.1f us por movimento)\n",
                cpuDepois, cpuDepois - cpuAntes, (cpuDepois - cpuAntes) * 1e6 / total);
    std::printf("memoria de pico do servidor (VmHWM): %s\n", pico.constData());
    std::printf("mensagens do fim da cadeia faltando ou sobrando: %d; POSICOES erradas: %d; "
                "FIM a todos: %s; saida do servidor: %d\n",
                perdidas, erradas, fim ? "sim" : "nao", servidor.exitCode());
    // The exit code is 0 only when no message was missing or extra, no POSICOES was wrong and FIM
    // reached every pupil.
    return perdidas == 0 && erradas == 0 && fim ? 0 : 1;
}
