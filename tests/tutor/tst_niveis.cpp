// Choosing the level from the pawn's progress, and the tutor's generator.

#include "support/Registro.h"
#include "tutor/TFormAgente.h"

#include <QSet>
#include <QTest>

class TstNiveis : public QObject
{
    Q_OBJECT
private slots:
    void limitesDe20();
    void nivelPeloProgresso_data();
    void nivelPeloProgresso();
    void alemDoUltimoLimiteMantemOAnterior();
    void sementeFixaRepete();
    void relogioVaria();
};

namespace {

ExpressionSettings Todas()
{
    ExpressionSettings o;
    o.oper = {false, true, true, true, true, true};
    o.itens = 4;
    o.maxExp = 3;
    return o;
}

QStringList Sequencia(TFormAgente &agente, int quantas)
{
    QStringList textos;
    agente.Opcoes = Todas();
    agente.DistTotal = 20;
    agente.DistRestante = 10; // level 3
    agente.IniciaNiveis();
    for (int i = 0; i < quantas; ++i) {
        agente.GeraNivel();
        textos << agente.Expressao;
    }
    return textos;
}

} // namespace

void TstNiveis::limitesDe20()
{
    TFormAgente agente;
    agente.FixaSemente(1);
    agente.DistTotal = 20;
    agente.DistRestante = 20;
    agente.IniciaNiveis();
    const std::array<double, 6> esperados{0, 1, 2, 9, 16, 20};
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(agente.LimiteNivel[k], esperados[k]);
    QCOMPARE(agente.NivelAtual, 1);
}

void TstNiveis::nivelPeloProgresso_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("percorrida");
    QTest::addColumn<int>("nivel");

    // Every step of a 20-cell route.
    const int de20[21] = {1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5};
    for (int p = 0; p <= 20; ++p)
        QTest::addRow("20: %d", p) << 20.0 << double(p) << de20[p];
    // Limits are fractional: 30 gives 1.5, 3, 13.5, 24, 30.
    QTest::newRow("30: 1") << 30.0 << 1.0 << 1;
    QTest::newRow("30: 2") << 30.0 << 2.0 << 2;
    QTest::newRow("30: 13") << 30.0 << 13.0 << 3;
    QTest::newRow("30: 14") << 30.0 << 14.0 << 4;
    QTest::newRow("30: 24") << 30.0 << 24.0 << 4;
    QTest::newRow("30: 25") << 30.0 << 25.0 << 5;
    // A short route: 7 gives 0.35, 0.7, 3.15, 5.6, 7.
    QTest::newRow("7: 1") << 7.0 << 1.0 << 3;
    QTest::newRow("7: 4") << 7.0 << 4.0 << 4;
    QTest::newRow("7: 6") << 7.0 << 6.0 << 5;
    // A cell without a route to the finish lies "behind" the start.
    QTest::newRow("sem caminho") << 20.0 << 20.0 - 1073741823.0 << 1;
    QTest::newRow("negativa") << 20.0 << -3.0 << 1;
}

void TstNiveis::nivelPeloProgresso()
{
    QFETCH(double, total);
    QFETCH(double, percorrida);
    QFETCH(int, nivel);

    TFormAgente agente;
    agente.FixaSemente(2);
    agente.Opcoes = Todas();
    agente.DistTotal = total;
    agente.IniciaNiveis();
    agente.DistRestante = total - percorrida;
    agente.GeraNivel();
    QCOMPARE(agente.DistPercorrida, percorrida);
    QCOMPARE(agente.NivelAtual, nivel);

    const int itens[6] = {0, 2, 2, 3, 3, 4};
    QCOMPARE(agente.NumItens, itens[nivel]);
    QCOMPARE(agente.MaxOperando, 9);
    QCOMPARE(agente.OperNivel[5], nivel >= 4);
    // Exponents stop at 2 even though the options allow 3.
    if (nivel >= 4)
        QCOMPARE(agente.MaxExpoente, 2);
}

void TstNiveis::alemDoUltimoLimiteMantemOAnterior()
{
    TFormAgente agente;
    agente.FixaSemente(3);
    agente.Opcoes = Todas();
    agente.DistTotal = 20;
    agente.DistRestante = 5; // level 4: three terms, powers, no products
    agente.IniciaNiveis();
    QCOMPARE(agente.NivelAtual, 4);
    const auto operNivel = agente.OperNivel;

    agente.DistRestante = -1; // progress 21, past the last limit
    for (int i = 0; i < 200; ++i) {
        agente.GeraNivel();
        QCOMPARE(agente.NivelAtual, 0);
        QCOMPARE(agente.NumItens, 3);
        QCOMPARE(agente.OperNivel, operNivel);
        QVERIFY(!agente.Expressao.contains(u'*'));
        QVERIFY(!agente.Expressao.contains(u'/'));
    }
}

void TstNiveis::sementeFixaRepete()
{
    TFormAgente a;
    TFormAgente b;
    a.FixaSemente(42);
    b.FixaSemente(42);
    const QStringList primeira = Sequencia(a, 30);
    QCOMPARE(Sequencia(b, 30), primeira);
    QVERIFY(QSet<QString>(primeira.begin(), primeira.end()).size() > 1);
}

void TstNiveis::relogioVaria()
{
    // Without a fixed seed every call draws afresh from the clock: two tutors
    // side by side must not tell the same story.
    TFormAgente a;
    TFormAgente b;
    QVERIFY(Sequencia(a, 30) != Sequencia(b, 30));
}

ZORVEL_TESTE(TstNiveis)
#include "tst_niveis.moc"
