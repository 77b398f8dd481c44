// Many generated expressions per (level, options): their shape follows the
// level and the options, and their text, evaluated apart, gives Resultado.

#include "Avaliador.h"

#include "support/Registro.h"
#include "tutor/TFormAgente.h"

#include <QSet>
#include <QTest>

using namespace tutor_teste;

class TstGeracao : public QObject
{
    Q_OBJECT
private slots:
    void expressoes_data();
    void expressoes();
    void opcoesForaDaFaixa_data();
    void opcoesForaDaFaixa();
};

namespace {

// Each row draws this many expressions. The coverage checks at the end depend on the count being
// large enough for every allowed choice to appear.
constexpr int Amostras = 3000;

QSet<QChar> Conjunto(const QString &sinais)
{
    return QSet<QChar>(sinais.begin(), sinais.end());
}

QString Ordena(const QSet<QChar> &s)
{
    QString texto;
    for (const QChar c : QStringLiteral("+-*/^"))
        if (s.contains(c))
            texto += c;
    return texto;
}

} // namespace

void TstGeracao::expressoes_data()
{
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("operacoes");
    QTest::addColumn<int>("itens");
    QTest::addColumn<int>("maxExp");
    QTest::addColumn<bool>("apenasXItens");
    QTest::addColumn<bool>("semNegativos");
    auto linha = [](const char *nome, int nivel, const char *operacoes, int itens, int maxExp,
                    bool apenasXItens, bool semNegativos) {
        QTest::newRow(nome) << nivel << QString::fromLatin1(operacoes) << itens << maxExp
                            << apenasXItens << semNegativos;
    };

    linha("1 padrao", 1, "+-", 3, 2, false, false);
    linha("1 sem negativos", 1, "+-", 4, 2, false, true);
    linha("1 apenas 4 itens", 1, "+-*/^", 4, 2, true, false);
    linha("2 todas", 2, "+-*/^", 4, 3, false, false);
    linha("2 sem negativos", 2, "+-*/", 3, 2, false, true);
    linha("2 so divisao, 4 itens", 2, "-/", 4, 2, true, false);
    linha("2 so subtracao", 2, "-", 3, 2, false, false);
    linha("2 subtracao e potencia", 2, "-^", 4, 3, true, false);
    linha("3 todas", 3, "+-*/^", 4, 3, false, false);
    linha("3 sem negativos, 4 itens", 3, "+-*/", 4, 2, true, true);
    linha("3 itens 2", 3, "+-*/", 2, 2, false, false);
    linha("4 max-exp 3", 4, "+-*/^", 4, 3, false, false);
    linha("4 sem potencia", 4, "+-*/", 4, 2, false, false);
    linha("4 sem negativos", 4, "+-^", 3, 3, false, true);
    linha("5 itens 2", 5, "+-^", 2, 3, false, false);
    linha("5 sem negativos", 5, "+-*/^", 4, 2, false, true);
    linha("5 so subtracao e potencia", 5, "-^", 4, 2, true, false);
    // Options no setup screen produces, as a peer might send them: the
    // tutor must still answer.
    linha("par: nenhuma operacao", 3, "", 3, 2, false, false);
    linha("par: so produtos, nivel 1", 1, "*/", 3, 2, false, false);
    linha("par: so produtos, nivel 3", 3, "*/", 4, 2, true, false);
    // permitidas is {-}, so demais is {-}; removing the leading minus empties primeiro, which
    // falls back to {+}.
    linha("par: subtracao sem negativos", 1, "-", 3, 2, false, true);
    linha("par: subtracao sem negativos, nivel 5", 5, "-^", 4, 3, true, true);
}

// Every expected property is derived below from the level table and the options, and then checked
// against 3000 draws.
void TstGeracao::expressoes()
{
    QFETCH(int, nivel);
    QFETCH(QString, operacoes);
    QFETCH(int, itens);
    QFETCH(int, maxExp);
    QFETCH(bool, apenasXItens);
    QFETCH(bool, semNegativos);

    // What the level table and the options allow, worked out here from the
    // rules rather than read back from the tutor.
    const QString operacoesDoNivel[6] = {{}, "+-", "*/", "+-*/", "+-^", "+-^"};
    // Without apenasXItens the term count is min(level's count, itens). Example: level 1 with
    // itens 3 gives 2 terms, while level 1 with itens 4 and apenasXItens gives 4.
    const int itensDoNivel[6] = {0, 2, 2, 3, 3, 4};
    QSet<QChar> doNivel = Conjunto(operacoesDoNivel[nivel]);
    if (!doNivel.contains(u'+') && !doNivel.contains(u'-'))
        doNivel.insert(u'+');
    const QSet<QChar> permitidas = doNivel & Conjunto(operacoes);
    // Only these four can join terms; '^' shows up as an exponent, not as an operator.
    QSet<QChar> demais = permitidas & Conjunto("+-*/");
    if (demais.isEmpty())
        demais = {u'+'}; // nothing drawable: addition
    // The first term may carry only '+' or '-'. semNegativos forbids a leading minus, and level 2
    // always starts unsigned. Example: level 2 with "-/" gives permitidas {/}, demais {/} and
    // primeiro {+}.
    QSet<QChar> primeiro = permitidas & Conjunto("+-");
    if (semNegativos)
        primeiro.remove(u'-');
    if (nivel == 2 || primeiro.isEmpty())
        primeiro = {u'+'};
    const bool potencias = permitidas.contains(u'^');
    const int termos = apenasXItens ? itens : std::min(itensDoNivel[nivel], itens);

    ExpressionSettings opcoes;
    for (int c = 1; c <= 5; ++c)
        opcoes.oper[c] = operacoes.contains(QStringLiteral("+-*/^")[c - 1]);
    opcoes.itens = itens;
    opcoes.maxExp = maxExp;
    opcoes.apenasXItens = apenasXItens;
    opcoes.semNegativos = semNegativos;

    TFormAgente agente;
    // A fixed seed per level makes any failure repeat.
    agente.FixaSemente(1000 + nivel);
    agente.Opcoes = opcoes;
    agente.DistTotal = 20;
    const double progressoDoNivel[6] = {0, 0, 2, 5, 12, 18};
    // The progress chosen for each level must make IniciaNiveis land on that level; NivelAtual is
    // checked on every draw.
    agente.DistRestante = 20 - progressoDoNivel[nivel];
    agente.IniciaNiveis();

    QSet<QChar> vistosPrimeiro;
    QSet<QChar> vistosDemais;
    bool vistaPotencia = false;
    for (int n = 0; n < Amostras; ++n) {
        agente.GeraNivel();
        const QString &texto = agente.Expressao;
        QCOMPARE(agente.NivelAtual, nivel);
        const Leitura l = Le(texto);
        QVERIFY2(l.valida, qPrintable(texto));
        QCOMPARE(l.termos.size(), termos);
        // The tutor never writes a leading '+', though the reader reports an unsigned first term
        // as '+'.
        QVERIFY2(!texto.startsWith(u'+'), qPrintable(texto));
        QVERIFY2(primeiro.contains(l.termos[0].operador), qPrintable(texto));
        vistosPrimeiro.insert(l.termos[0].operador);
        for (qsizetype i = 1; i < l.termos.size(); ++i) {
            QVERIFY2(demais.contains(l.termos[i].operador), qPrintable(texto));
            vistosDemais.insert(l.termos[i].operador);
        }
        for (const Termo &t : l.termos) {
            // Every operand is a single digit, 1 to 9.
            QVERIFY2(t.operando >= 1 && t.operando <= 9, qPrintable(texto));
            // Even when maxExp is 3, only squares are accepted; with no '^' allowed, every
            // exponent must be 1.
            QVERIFY2(t.expoente <= (potencias ? 2 : 1), qPrintable(texto));
            vistaPotencia = vistaPotencia || t.expoente == 2;
        }
        QVERIFY2(l.inteira, qPrintable(texto));
        QCOMPARE(agente.Resultado, static_cast<double>(l.valor));
        QCOMPARE(agente.ResultadoTexto(), QString::number(l.valor));
        if (semNegativos)
            QVERIFY2(l.menorParcial >= 0, qPrintable(texto));
    }
    // Over many draws every allowed choice turns up: a draw that can never
    // pick some operator, or never a leading minus, is a fault too.
    QCOMPARE(Ordena(vistosPrimeiro), Ordena(primeiro));
    // The operators after the first, and powers, must cover exactly what is allowed: each allowed
    // one appears, and nothing else.
    QCOMPARE(Ordena(vistosDemais), Ordena(demais));
    QCOMPARE(vistaPotencia, potencias);
}

// Each row gives out-of-range options, the term count the tutor must still produce (at most 4, at
// least 2), and the largest exponent it must reach: 2 while powers fit, 1 once maxExp is 1 or
// below.
void TstGeracao::opcoesForaDaFaixa_data()
{
    QTest::addColumn<int>("itens");
    QTest::addColumn<int>("maxExp");
    QTest::addColumn<bool>("apenasXItens");
    QTest::addColumn<int>("termos");
    QTest::addColumn<int>("maiorExpoente");

    QTest::newRow("itens 9, exatos") << 9 << 2 << true << 4 << 2;
    QTest::newRow("itens 1, exatos") << 1 << 2 << true << 2 << 2;
    QTest::newRow("itens 0") << 0 << 2 << false << 2 << 2;
    QTest::newRow("itens negativos") << -3 << 2 << true << 2 << 2;
    QTest::newRow("max-exp 9") << 4 << 9 << false << 4 << 2;
    QTest::newRow("max-exp 1") << 4 << 1 << false << 4 << 1;
    QTest::newRow("max-exp 0") << 4 << 0 << false << 4 << 1;
    QTest::newRow("max-exp negativo") << 4 << -5 << false << 4 << 1;
}

void TstGeracao::opcoesForaDaFaixa()
{
    // Options as a peer might send them: the tutor stays inside its four
    // terms and still answers at the top level.
    QFETCH(int, itens);
    QFETCH(int, maxExp);
    QFETCH(bool, apenasXItens);
    QFETCH(int, termos);
    QFETCH(int, maiorExpoente);

    TFormAgente agente;
    agente.FixaSemente(77);
    // Index 0 is unused; 1 to 5 turn on every operator, power included.
    agente.Opcoes.oper = {false, true, true, true, true, true};
    agente.Opcoes.itens = itens;
    agente.Opcoes.maxExp = maxExp;
    agente.Opcoes.apenasXItens = apenasXItens;
    agente.DistTotal = 20;
    agente.DistRestante = 0; // level 5
    agente.IniciaNiveis();
    // Tracking the largest exponent over 500 draws, the equality at the end requires squares to
    // actually appear when expected, not just stay within the bound.
    int maior = 0;
    for (int n = 0; n < 500; ++n) {
        agente.GeraNivel();
        const Leitura l = Le(agente.Expressao);
        QVERIFY2(l.valida && l.inteira, qPrintable(agente.Expressao));
        QCOMPARE(l.termos.size(), termos);
        QCOMPARE(agente.Resultado, static_cast<double>(l.valor));
        for (const Termo &t : l.termos)
            maior = std::max(maior, t.expoente);
    }
    QCOMPARE(maior, maiorExpoente);
}

// The shared main runs this class.
ZORVEL_TESTE(TstGeracao)
#include "tst_geracao.moc"
