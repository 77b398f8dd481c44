// zorvel-servidor as scripts use it: its exit codes, its event lines and its
// commands, with pupils on loopback.
#include "Mesa.h"

#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "support/Registro.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

namespace {

QString Programa()
{
    // Builds the server's path from the ZORVEL_BINARY_DIR environment variable, so the binary must
    // sit under tools/servidor in that directory.
    return qEnvironmentVariable("ZORVEL_BINARY_DIR") + "/tools/servidor/zorvel-servidor";
}

// Runs the server as a child process. HOME and XDG_CONFIG_HOME point at a fresh temporary
// directory, so any settings it reads or writes stay out of the user's home and each test starts
// without them.
class TServidorExterno
{
public:
    explicit TServidorExterno(const QStringList &argumentos)
    {
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert("HOME", casa.path());
        amb.insert("XDG_CONFIG_HOME", casa.path());
        processo.setProcessEnvironment(amb);
        processo.start(Programa(), argumentos);
    }
    ~TServidorExterno()
    {
        // Kills a server that is still running and waits for it, so no child outlives a test that
        // returned early on a failed check.
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished(kEspera);
        }
    }
    // The port it announces on standard error.
    quint16 Porta()
    {
        // Takes the digits between a colon and a comma in standard error. Standard error is added
        // to erro on each poll, because each read consumes it. The result is 0 when the process
        // ends or the wait runs out with no match, and callers check for that.
        static const QRegularExpression re(":(\\d+),");
        QRegularExpressionMatch m;
        QTest::qWaitFor([&] {
            erro += processo.readAllStandardError();
            m = re.match(QString::fromUtf8(erro));
            return m.hasMatch() || processo.state() == QProcess::NotRunning;
        }, kEspera);
        return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
    }
    QStringList Saida()
    {
        // Output is collected across calls, because each read consumes it. Splitting drops empty
        // pieces, so a final newline adds no empty line.
        saida += processo.readAllStandardOutput();
        return QString::fromUtf8(saida).split('\n', Qt::SkipEmptyParts);
    }
    bool EsperaLinha(const QString &linha)
    {
        // Rereads the output on every poll until this exact whole line is there.
        return QTest::qWaitFor([&] { return Saida().contains(linha); }, kEspera);
    }

    // Declared before processo, so it exists before the constructor starts the server and is
    // destroyed only after the process object.
    QTemporaryDir casa;
    QProcess processo;
    QByteArray saida, erro;
};

} // namespace

class TstFerramenta : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mapaIncompletoSaiCom2_data();
    void mapaIncompletoSaiCom2();
    void partidaPeloTerminal();
    void sigtermFinaliza();

private:
    QString EscreveMapa(const QString &nome, const QStringList &linhas);
    QTemporaryDir dir_;
};

void TstFerramenta::initTestCase()
{
    // Stops the whole test with the path as the message when the binary is missing.
    QVERIFY2(QFile::exists(Programa()), qPrintable(Programa()));
}

QString TstFerramenta::EscreveMapa(const QString &nome, const QStringList &linhas)
{
    QFile f(dir_.filePath(nome));
    f.open(QIODevice::WriteOnly);
    // Lines are joined with CRLF, so the file has no line end after its last line. Every test
    // writes into the one dir_, and reusing a name overwrites the earlier file.
    f.write(linhas.join("\r\n").toLatin1());
    return f.fileName();
}

void TstFerramenta::mapaIncompletoSaiCom2_data()
{
    // Each row breaks kLinhasMapa in one way, as its name says, and the last row is an empty file.
    QTest::addColumn<QStringList>("linhas");
    QStringList curto = kLinhasMapa;
    curto.removeLast();
    QStringList casaRuim = kLinhasMapa;
    casaRuim[3] = "43534";
    QStringList semLargada = kLinhasMapa;
    semLargada[4] = "44444";
    QStringList grande = kLinhasMapa;
    grande[0] = "51";
    QStringList largadaFora = kLinhasMapa;
    largadaFora[9] = "9";
    QTest::newRow("linha a menos") << curto;
    QTest::newRow("casa 5") << casaRuim;
    QTest::newRow("sem largada") << semLargada;
    QTest::newRow("largura 51") << grande;
    QTest::newRow("largada fora") << largadaFora;
    QTest::newRow("vazio") << QStringList{};
}

void TstFerramenta::mapaIncompletoSaiCom2()
{
    QFETCH(QStringList, linhas);
    // Port 0 is passed in every test. Here the server must refuse the map at once, exit with code
    // 2 and name the complete map on standard error.
    TServidorExterno s({"--mapa", EscreveMapa("ruim.map", linhas), "--porta", "0"});
    QVERIFY(s.processo.waitForFinished(kEspera));
    QCOMPARE(s.processo.exitCode(), 2);
    QVERIFY(s.processo.readAllStandardError().contains("mapa completo"));
}

void TstFerramenta::partidaPeloTerminal()
{
    // The map without a final line end still counts all its lines.
    const QString mapa = EscreveMapa("bom.map", kLinhasMapa);
    // No "iniciar" is ever written, so the match starting with two pupils shows that the server
    // starts by itself once the count in --iniciar-com has joined.
    TServidorExterno s({"--mapa", mapa, "--porta", "0", "--endereco", "127.0.0.1",
                        "--iniciar-com", "2", "--itens", "4", "--operacoes", "+*"});
    const quint16 porta = s.Porta();
    QVERIFY(porta != 0);

    // Each pupil binds its own loopback address, so the server sees two computers. Codes 31 and 32
    // follow the order in which they join.
    TAlunoRoteirizado a("127.0.0.2", "PC2"), b("127.0.0.3", "PC3");
    QVERIFY(a.Entra(porta, "Ana", "clRed"));
    QVERIFY(b.Entra(porta, "Bia Luz", "clBlue"));
    QVERIFY(a.Espera(Protocolo::INICIAR) && b.Espera(Protocolo::INICIAR));
    QCOMPARE(ExtraiParametros(a.Ultima("NIVEL")).mid(0, 6),
             (QStringList{"4", "-1", "0", "-1", "0", "0"}));
    QCOMPARE(ExtraiParametros(a.Ultima("MAPA")), kLinhasMapa);
    QCOMPARE(ExtraiParametros(a.Ultima("POSICOES")), (QStringList{"2", "1", "2", "1"}));

    // The move brings a new POSICOES, which Ana answers with her arrival. The event line carries
    // her code, her place and her name.
    a.NaChegada = true;
    a.Movimento(4, 3);
    QVERIFY(s.EsperaLinha("CHEGOU 31 1 Ana"));
    b.Fecha();
    QVERIFY(s.EsperaLinha("SAIU 32 Bia Luz"));

    // Writing "fim" on standard input ends the match with exit code 0. The event lines come out in
    // the order the events happened, while the notice about the leaver goes to standard error.
    s.processo.write("fim\n");
    QVERIFY(s.processo.waitForFinished(kEspera));
    QCOMPARE(s.processo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(s.processo.exitCode(), 0);
    QCOMPARE(s.Saida(), (QStringList{"ENTROU 31 Ana", "ENTROU 32 Bia Luz", "INICIOU",
                                     "CHEGOU 31 1 Ana", "SAIU 32 Bia Luz", "FIM"}));
    QVERIFY(a.Espera("FIM"));
    QVERIFY(s.processo.readAllStandardError().contains("Jogador Bia Luz abandonou o jogo."));
}

void TstFerramenta::sigtermFinaliza()
{
    // Same as the terminal start, except this one starts with "iniciar" on standard input and ends
    // with SIGTERM. SIGTERM must still give exit code 0, a FIM to each pupil and a final FIM line.
    TServidorExterno s({"--mapa", EscreveMapa("bom.map", kLinhasMapa), "--porta", "0",
                        "--endereco", "127.0.0.1"});
    const quint16 porta = s.Porta();
    QVERIFY(porta != 0);
    TAlunoRoteirizado a("127.0.0.2", "PC2");
    QVERIFY(a.Entra(porta, "Ana", "clRed"));
    s.processo.write("iniciar\n");
    QVERIFY(a.Espera(Protocolo::INICIAR));
    ::kill(pid_t(s.processo.processId()), SIGTERM);
    QVERIFY(s.processo.waitForFinished(kEspera));
    QCOMPARE(s.processo.exitCode(), 0);
    QVERIFY(a.Espera("FIM"));
    QCOMPARE(s.Saida(), (QStringList{"ENTROU 31 Ana", "INICIOU", "FIM"}));
}

ZORVEL_TESTE(TstFerramenta)
#include "tst_ferramenta.moc"
