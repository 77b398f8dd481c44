/*
 * Checks how settings are read and written through the accessors, each called with TAcesso::Ler or
 * TAcesso::Gravar on a value passed by reference: the port, the expression options and the player
 * name. Before each test a fresh TConfiguracoesTemporarias is made, and it is dropped afterwards.
 * Guardadas lets a test inspect or tamper with the stored keys between a write and a read. The
 * tests pin down the defaults a missing or bad value falls back to, and whether a read also
 * writes.
 */
#include "app/Configuracoes.h"
#include "net/Nomes.h"
#include "support/ConfiguracoesTemporarias.h"
#include "support/Registro.h"

#include <QSettings>
#include <QTest>

namespace {
// Returned by value, so each check opens the store anew and sees what is stored at that moment.
QSettings Guardadas() { return QSettings(QStringLiteral("Brelquin"), QStringLiteral("Zorvel")); }

// Differs from ExpressionSettings{} (itens 4 against 3, maxExp 3 against 2, oper[1] off,
// oper[3..5] on), so a read that keeps its input instead of loading defaults fails a comparison.
ExpressionSettings Fora()
{
    ExpressionSettings o;
    o.oper = {false, false, true, true, true, true};
    o.itens = 4;
    o.maxExp = 3;
    o.apenasXItens = true;
    o.semNegativos = true;
    return o;
}
} // namespace

class TstConfiguracoes : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts from its own temporary settings and drops them afterwards, so what one test
    // writes is not seen by the next.
    void init() { temp_ = std::make_unique<TConfiguracoesTemporarias>(); }
    void cleanup() { temp_.reset(); }
    void portaPadraoGravadaNaHora();
    void portaGuardada_data();
    void portaGuardada();
    void opcoesIdaEVolta();
    void umaOpcaoRuimZeraAsNove_data();
    void umaOpcaoRuimZeraAsNove();
    void booleanoEhQualquerNaoZero();
    void nome();

private:
    std::unique_ptr<TConfiguracoesTemporarias> temp_;
};

void TstConfiguracoes::portaPadraoGravadaNaHora()
{
    QVERIFY(!Guardadas().contains("porta"));
    // Seeded with 1 so the comparison proves the read replaced it.
    int32_t porta = 1;
    AcessaPortaFromRegistro(TAcesso::Ler, porta);
    QCOMPARE(porta, 5002);
    QCOMPARE(Guardadas().value("porta").toInt(), 5002);
    // The name and the options are not created by reading the port.
    QVERIFY(!Guardadas().contains("nome"));
    QVERIFY(!Guardadas().contains("itens"));
}

void TstConfiguracoes::portaGuardada_data()
{
    QTest::addColumn<QVariant>("guardada");
    QTest::addColumn<int>("lida");
    QTest::newRow("numero") << QVariant(6000) << 6000;
    // A value that is not a number falls back to the default 5002.
    QTest::newRow("texto") << QVariant("abc") << 5002;
    // 2^40 does not fit in int32_t, so it also falls back to 5002 rather than being cut down to
    // its low bits.
    QTest::newRow("alem de 32 bits") << QVariant(qint64(1) << 40) << 5002;
}

void TstConfiguracoes::portaGuardada()
{
    QFETCH(QVariant, guardada);
    // Stored directly, not through the accessor, to see how a read treats a raw value.
    Guardadas().setValue("porta", guardada);
    int32_t porta = 0;
    AcessaPortaFromRegistro(TAcesso::Ler, porta);
    QTEST(int(porta), "lida");
    // Whatever the first read gave, a write followed by a read must round-trip 7000.
    porta = 7000;
    AcessaPortaFromRegistro(TAcesso::Gravar, porta);
    porta = 0;
    AcessaPortaFromRegistro(TAcesso::Ler, porta);
    QCOMPARE(porta, 7000);
}

void TstConfiguracoes::opcoesIdaEVolta()
{
    ExpressionSettings o = Fora();
    // Every field of Fora's values is overwritten with the default, none kept.
    AcessaOpcoesFromRegistro(TAcesso::Ler, o); // nothing stored yet
    QCOMPARE(o, ExpressionSettings{});
    QVERIFY(!Guardadas().contains("itens")); // reading creates nothing

    o = Fora();
    AcessaOpcoesFromRegistro(TAcesso::Gravar, o);
    // Booleans are stored as the integer 1, not as text.
    QCOMPARE(Guardadas().value("oper3").toInt(), 1);
    QCOMPARE(Guardadas().value("apenasXItens").toInt(), 1);
    ExpressionSettings lidas;
    AcessaOpcoesFromRegistro(TAcesso::Ler, lidas);
    QCOMPARE(lidas, Fora());
}

void TstConfiguracoes::umaOpcaoRuimZeraAsNove_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("remove");
    // Seven keys, each in two rows: key removed, or key replaced by text.
    for (const char *nome : {"itens", "maxExp", "apenasXItens", "semNegativos", "oper1", "oper3", "oper5"}) {
        QTest::addRow("%s ausente", nome) << nome << true;
        QTest::addRow("%s texto", nome) << nome << false;
    }
}

void TstConfiguracoes::umaOpcaoRuimZeraAsNove()
{
    QFETCH(QString, valor);
    QFETCH(bool, remove);
    ExpressionSettings o = Fora();
    AcessaOpcoesFromRegistro(TAcesso::Gravar, o);
    // Exactly one key of an otherwise complete set is spoiled.
    if (remove)
        Guardadas().remove(valor);
    else
        Guardadas().setValue(valor, "sim");
    AcessaOpcoesFromRegistro(TAcesso::Ler, o);
    // A single bad key resets the whole set to defaults, not just that field; the checks after
    // this one fix what those defaults are.
    QCOMPARE(o, ExpressionSettings{});
    QCOMPARE(o.itens, 3);
    QCOMPARE(o.maxExp, 2);
    QVERIFY(o.oper[1] && o.oper[2] && !o.oper[3] && !o.oper[4] && !o.oper[5]);
}

void TstConfiguracoes::booleanoEhQualquerNaoZero()
{
    ExpressionSettings o;
    AcessaOpcoesFromRegistro(TAcesso::Gravar, o);
    // Written straight into the store: any non-zero integer, here 7 and -1, must read as true.
    Guardadas().setValue("oper4", 7);
    Guardadas().setValue("semNegativos", -1);
    AcessaOpcoesFromRegistro(TAcesso::Ler, o);
    QVERIFY(o.oper[4]);
    QVERIFY(o.semNegativos);
}

void TstConfiguracoes::nome()
{
    const TNomesFixos pc("PC07", "127.0.0.7");
    // Fixed names make the fallback computer name the known PC07.
    DefineNomes(&pc);
    QString nome;
    AcessaNomeFromRegistro(TAcesso::Ler, nome);
    // The default is the login name, or the computer name PC07 when there is no login name.
    const QString padrao = NomeDoUsuario().isEmpty() ? QString("PC07") : NomeDoUsuario();
    QCOMPARE(nome, padrao);
    QVERIFY(!Guardadas().contains("nome")); // not written by a read

    nome = "Ana";
    AcessaNomeFromRegistro(TAcesso::Gravar, nome);
    nome.clear();
    AcessaNomeFromRegistro(TAcesso::Ler, nome);
    QCOMPARE(nome, QString("Ana"));

    // An empty stored name reads as the login name.
    nome.clear();
    // Writing an empty name stores the empty string and also sets the variable to the default.
    AcessaNomeFromRegistro(TAcesso::Gravar, nome);
    QCOMPARE(Guardadas().value("nome").toString(), QString());
    QCOMPARE(nome, padrao);
    nome.clear();
    AcessaNomeFromRegistro(TAcesso::Ler, nome);
    QCOMPARE(nome, padrao);
    // Unregistered before pc goes out of scope, so later tests never reach the destroyed local.
    DefineNomes(nullptr);
}

ZORVEL_TESTE(TstConfiguracoes)
#include "tst_configuracoes.moc"
