// zorvel-tutor as a teacher runs it: good options give checked expressions,
// bad ones a message and status 2.

#include "Avaliador.h"

#include "support/Registro.h"

#include <QProcess>
#include <QTest>

using namespace tutor_teste;

class TstFerramenta : public QObject
{
    Q_OBJECT
private slots:
    void opcoesRuins_data();
    void opcoesRuins();
    void imprimeExpressoesCorretas_data();
    void imprimeExpressoesCorretas();
    void sementeRepete();
};

namespace {

// status stays −1 unless the process exits normally.
struct Saida
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// ZORVEL_TUTOR_EXE names the program to run. After 30 s it is killed and an empty Saida with
// status −1 is returned. A crash also yields −1, so checks expecting 0 or 2 fail.
Saida Executa(const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral(ZORVEL_TUTOR_EXE), argumentos);
    Saida s;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return s;
    }
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = p.readAllStandardOutput();
    s.err = p.readAllStandardError();
    return s;
}

} // namespace

// Each row holds bad arguments and a piece of text the error message must contain, either an
// option name or the name of a field of --progresso.
void TstFerramenta::opcoesRuins_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("mencao"); // what the message must name

    auto linha = [](const char *nome, const QStringList &a, const char *mencao) {
        QTest::newRow(nome) << a << QString::fromUtf8(mencao);
    };
    linha("sem nivel", {}, "--nivel");
    linha("nivel e progresso", {"--nivel", "2", "--progresso", "1/20"}, "--progresso");
    linha("nivel 0", {"--nivel", "0"}, "--nivel");
    linha("nivel 6", {"--nivel", "6"}, "--nivel");
    linha("nivel texto", {"--nivel", "dois"}, "--nivel");
    linha("itens 1", {"--nivel", "1", "--itens", "1"}, "--itens");
    linha("itens 5", {"--nivel", "1", "--itens", "5"}, "--itens");
    linha("max-exp 4", {"--nivel", "4", "--max-exp", "4"}, "--max-exp");
    linha("operacao estranha", {"--nivel", "1", "--operacoes", "+x"}, "--operacoes");
    linha("sem + nem -", {"--nivel", "1", "--operacoes", "*/"}, "--operacoes");
    linha("sem negativos sem +", {"--nivel", "1", "--operacoes", "-", "--sem-negativos"}, "--sem-negativos");
    linha("progresso sem barra", {"--progresso", "12"}, "--progresso");
    linha("progresso alem do total", {"--progresso", "21/20"}, "PERCORRIDA");
    linha("progresso negativo", {"--progresso", "-1/20"}, "PERCORRIDA");
    linha("total zero", {"--progresso", "0/0"}, "TOTAL");
    linha("n zero", {"--nivel", "1", "-n", "0"}, "-n");
    linha("n sem valor", {"--nivel", "1", "-n"}, "n");
    linha("opcao desconhecida", {"--nivel", "1", "--cor"}, "cor");
    linha("argumento solto", {"--nivel", "1", "extra"}, "extra");
}

// A rejected command must exit with status 2, print nothing on stdout and name the problem on
// stderr. stderr is shown when the check fails.
void TstFerramenta::opcoesRuins()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, mencao);
    const Saida s = Executa(argumentos);
    QCOMPARE(s.status, 2);
    QVERIFY(s.out.isEmpty());
    QVERIFY2(QString::fromUtf8(s.err).contains(mencao), s.err.constData());
}

void TstFerramenta::imprimeExpressoesCorretas_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("termos");
    QTest::addColumn<QString>("operadores");
    QTest::addColumn<bool>("semNegativos");

    QTest::newRow("nivel 5 com potencias")
        << QStringList{"--nivel", "5", "--operacoes", "+-^", "--itens", "4", "--max-exp", "3"}
        << 4 << "+-" << false;
    QTest::newRow("progresso 2/20 e nivel 2")
        << QStringList{"--progresso", "2/20", "--operacoes", "+-*/"} << 2 << "+*/" << false;
    QTest::newRow("progresso 10/20 sem negativos")
        << QStringList{"--progresso", "10/20", "--operacoes", "+-^", "--sem-negativos"} << 3 << "+-"
        << true;
    QTest::newRow("apenas 4 itens no nivel 1")
        << QStringList{"--nivel", "1", "--itens", "4", "--apenas-x-itens"} << 4 << "+-" << false;
}

void TstFerramenta::imprimeExpressoesCorretas()
{
    QFETCH(QStringList, argumentos);
    QFETCH(int, termos);
    QFETCH(QString, operadores);
    QFETCH(bool, semNegativos);

    // Each line must read "expression = value". The reference reader must find it valid with whole
    // quotients, and its value, written by QString::number, must match the right-hand side.
    const Saida s = Executa(argumentos << "-n" << "200");
    QCOMPARE(s.status, 0);
    const QStringList linhas = QString::fromUtf8(s.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 200);
    bool potencia = false;
    for (const QString &linha : linhas) {
        const QStringList partes = linha.split(QStringLiteral(" = "));
        QCOMPARE(partes.size(), 2);
        const Leitura l = Le(partes[0]);
        QVERIFY2(l.valida && l.inteira, qPrintable(linha));
        QCOMPARE(l.termos.size(), termos);
        for (const Termo &t : l.termos) {
            QVERIFY2(operadores.contains(t.operador), qPrintable(linha));
            QVERIFY2(t.expoente <= 2, qPrintable(linha));
            potencia = potencia || t.expoente == 2;
        }
        // An integer is compared as text, so "7.0" or a trailing space fails.
        QCOMPARE(partes[1], QString::number(l.valor));
        if (semNegativos)
            QVERIFY2(l.menorParcial >= 0, qPrintable(linha));
    }
    // "²" reaches the terminal as UTF-8.
    QCOMPARE(potencia, s.out.contains("\xc2\xb2"));
}

// The same --semente must give byte-identical output on two separate runs.
void TstFerramenta::sementeRepete()
{
    const QStringList a{"--nivel", "3", "--operacoes", "+-*/", "-n", "50", "--semente", "9"};
    const Saida primeira = Executa(a);
    QCOMPARE(primeira.status, 0);
    QCOMPARE(Executa(a).out, primeira.out);
}

// The shared main runs this class.
ZORVEL_TESTE(TstFerramenta)
#include "tst_ferramenta.moc"
