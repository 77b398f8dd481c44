// End to end: zorvel-servidor and three zorvel-robo, each a separate
// process on its own loopback address, play a sample map until all three
// have arrived; plus the robot's refusals as scripts see them.
#include "support/Registro.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// kEspera limits a wait for a single line or exit; kPartida limits one robot's whole match.
constexpr int kEspera = 10000;
constexpr int kPartida = 120000;

QString Binario(const QString &caminho)
{
    // caminho starts with "/", so it is added straight onto the build directory given in the
    // environment.
    return qEnvironmentVariable("ZORVEL_BINARY_DIR") + caminho;
}

// A program whose output lines the test follows.
struct TProcesso
{
    QProcess processo;
    // readAll* drains the process's pipes, so each output stream is kept here in full and every
    // call re-reads everything seen so far.
    QByteArray saida, erro;

    QStringList Linhas()
    {
        saida += processo.readAllStandardOutput();
        // A line still being written appears cut short until the rest arrives; EsperaLinha
        // compares whole lines, so it matches only once the line is complete.
        return QString::fromUtf8(saida).split(u'\n', Qt::SkipEmptyParts);
    }
    QString Erro()
    {
        erro += processo.readAllStandardError();
        return QString::fromUtf8(erro);
    }
    bool EsperaLinha(const QString &linha, int ms = kEspera)
    {
        return QTest::qWaitFor([&] { return Linhas().contains(linha); }, ms);
    }
    bool EsperaFim(int ms = kEspera)
    {
        return QTest::qWaitFor([&] { return processo.state() == QProcess::NotRunning; }, ms);
    }
    // A process still running at destruction is killed and waited for, so a failed check does not
    // leave servers or robots running.
    ~TProcesso()
    {
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished(kEspera);
        }
    }
};

} // namespace

class TstPontaAPonta : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tresRobosAteAChegada();

private:
    std::unique_ptr<TProcesso> Servidor(const QString &mapa, int iniciarCom);
    std::unique_ptr<TProcesso> Robo(const QString &nome, int local, const QStringList &extra = {});

    // The temporary directory is the server's HOME and XDG_CONFIG_HOME, so its settings are read
    // from and written to this directory only.
    QTemporaryDir casa_;
    // Servidor sets porta_ and Robo reads it, so Servidor must run first.
    quint16 porta_ = 0;
};

void TstPontaAPonta::initTestCase()
{
    QVERIFY(casa_.isValid());
    // The test fails early if the built programs are not found where the environment variable
    // points.
    QVERIFY(QFile::exists(Binario("/tools/servidor/zorvel-servidor")));
    QVERIFY(QFile::exists(Binario("/tools/robo/zorvel-robo")));
}

std::unique_ptr<TProcesso> TstPontaAPonta::Servidor(const QString &mapa, int iniciarCom)
{
    auto s = std::make_unique<TProcesso>();
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert("HOME", casa_.path());
    amb.insert("XDG_CONFIG_HOME", casa_.path());
    s->processo.setProcessEnvironment(amb);
    // With --porta 0 the port is chosen at run time, and the server reports it on stderr.
    s->processo.start(Binario("/tools/servidor/zorvel-servidor"),
                      {"--mapa", qEnvironmentVariable("ZORVEL_SOURCE_DIR") + "/maps/" + mapa,
                       "--porta", "0", "--endereco", "127.0.0.1",
                       "--iniciar-com", QString::number(iniciarCom)});
    static const QRegularExpression re(":(\\d+),");
    QRegularExpressionMatch m;
    // The wait also ends if the server exits; porta_ is then 0, and the test's QVERIFY fails.
    QTest::qWaitFor([&] {
        m = re.match(s->Erro());
        return m.hasMatch() || s->processo.state() == QProcess::NotRunning;
    }, kEspera);
    porta_ = m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
    return s;
}

std::unique_ptr<TProcesso> TstPontaAPonta::Robo(const QString &nome, int local, const QStringList &extra)
{
    auto r = std::make_unique<TProcesso>();
    r->processo.start(Binario("/tools/robo/zorvel-robo"),
                      QStringList{"--servidor", "127.0.0.1", "--porta", QString::number(porta_),
                                  "--nome", nome, "--local", QStringLiteral("127.0.0.%1").arg(local),
                                  "--ritmo", "0", "--rapido", "--semente", QString::number(local)}
                          + extra);
    return r;
}

void TstPontaAPonta::tresRobosAteAChegada()
{
    // The server is started with --iniciar-com 3, and the match is expected to begin once the
    // third robot joins, as the INICIOU wait after r3 shows.
    auto servidor = Servidor("trilha_do_comeco.map", 3);
    QVERIFY(porta_ != 0);

    // One after the other, so that the codes are known.
    auto r1 = Robo("Robo1", 2);
    // Codes are handed out in joining order, so the robots start one at a time to get 31 and then
    // 32.
    QVERIFY(r1->EsperaLinha("CONECTADO 31"));
    auto r2 = Robo("Robo2", 3, {"--acerto", "0.7"});
    QVERIFY(r2->EsperaLinha("CONECTADO 32"));

    // A taken name in the lobby: refused, the server's text on stderr.
    auto repetido = Robo("Robo1", 9);
    // A robot refused in the lobby exits with code 1, and the server's text appears on its stderr.
    QVERIFY(repetido->EsperaFim());
    QCOMPARE(repetido->processo.exitCode(), 1);
    QVERIFY(repetido->Erro().contains(QStringLiteral("Já existe um usuário cadastrado")));

    auto r3 = Robo("Robo3", 4, {"--cor", "clLime"});
    QVERIFY(servidor->EsperaLinha("INICIOU"));
    for (auto *r : {r1.get(), r2.get(), r3.get()})
        QVERIFY(r->EsperaLinha("INICIOU"));

    // Too late for this match.
    auto atrasado = Robo("Robo4", 5);
    QVERIFY(atrasado->EsperaFim());
    QCOMPARE(atrasado->processo.exitCode(), 1);
    QVERIFY(atrasado->Erro().contains(QStringLiteral("já iniciou")));

    // Every robot arrives and gets its place; places 1, 2 and 3.
    QStringList lugares;
    for (auto *r : {r1.get(), r2.get(), r3.get()}) {
        // The wait ends when exactly one LUGAR line appears or when the robot exits; on failure,
        // the message shows the last 2000 characters of output plus stderr.
        QVERIFY2(QTest::qWaitFor([&] {
                     return r->Linhas().filter(QRegularExpression("^LUGAR ")).size() == 1
                         || r->processo.state() == QProcess::NotRunning;
                 }, kPartida),
                 qPrintable(r->Linhas().join(u'\n').right(2000) + r->Erro()));
        QVERIFY2(r->Linhas().contains("CHEGOU"), qPrintable(r->Erro()));
        // mid(6) removes "LUGAR " and leaves the place number.
        lugares << r->Linhas().filter(QRegularExpression("^LUGAR ")).first().mid(6);
    }
    lugares.sort();
    QCOMPARE(lugares, (QStringList{"1", "2", "3"}));
    QCOMPARE(servidor->Linhas().filter(QRegularExpression("^CHEGOU ")).size(), 3);
    for (auto *r : {r1.get(), r2.get(), r3.get()}) {
        QVERIFY(!r->Linhas().filter(QRegularExpression("^PASSO ")).isEmpty());
        // Each robot must have printed at least one roll, between 1 and 6.
        QVERIFY(!r->Linhas().filter(QRegularExpression("^DADO [1-6]$")).isEmpty());
    }
    // Robo2 was started with --acerto 0.7 and must have answered at least one question, either
    // right or wrong.
    QVERIFY(!r2->Linhas().filter(QRegularExpression("^RESPOSTA errada ")).isEmpty()
            || !r2->Linhas().filter(QRegularExpression("^RESPOSTA certa ")).isEmpty());

    // The teacher ends the game: every robot prints FIM and exits 0.
    servidor->processo.write("fim\n");
    for (auto *r : {r1.get(), r2.get(), r3.get()}) {
        QVERIFY(r->EsperaFim());
        QCOMPARE(r->processo.exitCode(), 0);
        QCOMPARE(r->Linhas().last(), QStringLiteral("FIM"));
    }
    QVERIFY(servidor->EsperaFim());
    QCOMPARE(servidor->processo.exitCode(), 0);
}

ZORVEL_TESTE(TstPontaAPonta)
#include "tst_pontaaponta.moc"
