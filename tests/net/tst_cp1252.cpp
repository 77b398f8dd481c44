/*
 * Checks the conversion between Windows-1252 bytes and QString: each printable byte must survive
 * DeCp1252 followed by ParaCp1252, the named rows must convert both ways, and characters the code
 * page lacks must become '?'.
 */
#include "net/Cp1252.h"

#include "support/Registro.h"

#include <QTest>

class TstCp1252 : public QObject
{
    Q_OBJECT
private slots:
    void idaEVoltaDeCadaByte();
    void caracteresConhecidos_data();
    void caracteresConhecidos();
    void foraDaPaginaViraInterrogacao();
};

void TstCp1252::idaEVoltaDeCadaByte()
{
    // Bytes below 0x20 are left out of the round trip.
    for (int b = 0x20; b <= 0xFF; ++b) {
        const QByteArray um(1, static_cast<char>(b));
        QCOMPARE(ParaCp1252(DeCp1252(um)), um);
    }
}

void TstCp1252::caracteresConhecidos_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto");
    QTest::newRow("euro") << QByteArray("\x80") << QString(QChar(0x20AC));
    QTest::newRow("aspas") << QByteArray("\x93\x94") << QString::fromUtf8("“”");
    QTest::newRow("travessao") << QByteArray("\x96") << QString(QChar(0x2013));
    QTest::newRow("acentos") << QByteArray("Matem\xe1tica \xe7\xe3o") << QString::fromUtf8("Matemática ção");
    QTest::newRow("expoentes") << QByteArray("3\xb2+2\xb3") << QString::fromUtf8("3²+2³");
    QTest::newRow("ordinal") << QByteArray("1\xba lugar") << QString::fromUtf8("1º lugar");
}

void TstCp1252::caracteresConhecidos()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    QCOMPARE(DeCp1252(bytes), texto);
    QCOMPARE(ParaCp1252(texto), bytes);
}

void TstCp1252::foraDaPaginaViraInterrogacao()
{
    // The arrow has no byte in the code page and becomes '?', while the euro sign still maps to
    // its byte.
    QCOMPARE(ParaCp1252(QString::fromUtf8("a→b€")), QByteArray("a?b\x80"));
}

ZORVEL_TESTE(TstCp1252)
#include "tst_cp1252.moc"
