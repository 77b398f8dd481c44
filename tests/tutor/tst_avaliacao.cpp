// How the tutor evaluates a set of terms and writes it: the worked examples,
// the whole-quotient rule and the running-sum rule.

#include "Avaliador.h"

#include "net/Cp1252.h"
#include "support/Registro.h"
#include "tutor/TFormAgente.h"

#include <QTest>

using namespace tutor_teste;

class TstAvaliacao : public QObject
{
    Q_OBJECT
private slots:
    void exemplos_data();
    void exemplos();
    void textoEmCp1252();
    void binomioESinal_data();
    void binomioESinal();
};

// Each row is a text in the tutor's own format, whether every quotient is whole, whether some
// running sum of groups drops below zero, and the value. Example "9-2*5": the groups are 9 and
// −10, running sums 9 then −1, so negativa is true and the value is −1. For "2-5+9" the sums are
// 2, −3, 6. "1-1" ends at 0, which is not below zero. For "2/4*8", 2 % 4 ≠ 0, so the row is not
// acceptable and its value is ignored.
void TstAvaliacao::exemplos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceitavel");  // every quotient whole
    QTest::addColumn<bool>("negativa");   // some running sum below zero
    QTest::addColumn<double>("valor");

    auto linha = [](const char *texto, bool aceitavel, bool negativa, double valor) {
        QTest::newRow(texto) << QString::fromUtf8(texto) << aceitavel << negativa << valor;
    };
    linha("3+4", true, false, 7);
    linha("-5+2", true, true, -3);
    linha("7*8/4", true, false, 14);
    linha("4*6-2", true, false, 22);
    linha("5+(3²)-2", true, false, 12);
    linha("-(2²)+7-(3²)+1", true, true, -5);
    linha("8/4/2", true, false, 1);
    linha("6/3*2", true, false, 4);
    linha("2/4*8", false, false, 0);
    linha("6/4*2", false, false, 0);
    linha("2-5+9", true, true, 6);
    linha("1-1", true, false, 0);
    // A product takes the sign of the group it closes.
    linha("9-2*5", true, true, -1);
    linha("2*3-8/4", true, false, 4);
    linha("1+(2³)", true, false, 9);
    linha("(9²)*(9²)", true, false, 6561);
}

// The text is parsed by the reference reader, its terms are loaded into the agent, and both
// verdicts are compared. Sign and value are checked only for acceptable rows. geraString must then
// reproduce the input exactly, so the fixture texts use no spaces and keep powers in parentheses.
void TstAvaliacao::exemplos()
{
    QFETCH(QString, texto);
    QFETCH(bool, aceitavel);
    QFETCH(bool, negativa);
    QFETCH(double, valor);

    const Leitura lida = Le(texto);
    // This guards PoeTermos, which writes slots 1 through the term count.
    QVERIFY(lida.valida && lida.termos.size() <= TFormAgente::MaxItens);
    TFormAgente agente;
    PoeTermos(agente, lida);

    const TFormAgente::Avaliacao a = agente.AvaliaTermos();
    QCOMPARE(a.Aceitavel, aceitavel);
    QCOMPARE(lida.inteira, aceitavel); // the reference agrees on the fixture
    if (aceitavel) {
        QCOMPARE(a.Negativa, negativa);
        QCOMPARE(a.Valor, valor);
        QCOMPARE(static_cast<double>(lida.valor), valor);
    }
    agente.geraString();
    QCOMPARE(agente.Expressao, texto);
}

void TstAvaliacao::textoEmCp1252()
{
    TFormAgente agente;
    PoeTermos(agente, Le(QString::fromUtf8("5+(3²)-(2³)")));
    agente.geraString();
    QCOMPARE(ParaCp1252(agente.Expressao), QByteArray("5+(3\xb2)-(2\xb3)"));
    agente.Resultado = -5;
    QCOMPARE(agente.ResultadoTexto(), QStringLiteral("-5"));
    agente.Resultado = 0;
    QCOMPARE(agente.ResultadoTexto(), QStringLiteral("0"));
}

void TstAvaliacao::binomioESinal_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<double>("valor");
    QTest::addColumn<char>("sinal");
    QTest::newRow("0") << 0 << 0.0 << ' ';
    QTest::newRow("adicao") << 1 << 10.0 << '+';
    QTest::newRow("subtracao") << 2 << 6.0 << '-';
    QTest::newRow("multiplicacao") << 3 << 16.0 << '*';
    QTest::newRow("divisao") << 4 << 4.0 << '/';
    QTest::newRow("potencia") << 5 << 0.0 << ' ';
    QTest::newRow("negativo") << -1 << 0.0 << ' ';
}

// With operands 8 and 2, ops 1 to 4 give 10, 6, 16 and 4 with their signs. Rows 0, 5 and −1 expect
// 0 and a blank.
void TstAvaliacao::binomioESinal()
{
    QFETCH(int, op);
    QFETCH(double, valor);
    QFETCH(char, sinal);
    QCOMPARE(TFormAgente::CalculaBinomio(op, 8, 2), valor);
    QCOMPARE(TFormAgente::GetSinal(op), sinal);
}

// The shared main runs this class.
ZORVEL_TESTE(TstAvaliacao)
#include "tst_avaliacao.moc"
