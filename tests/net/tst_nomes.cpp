/*
 * Checks name and address handling. HostParaIP turns names or IPv4 text into IPv4 text and gives
 * empty text when nothing resolves. TextoIPv4 unwraps IPv4-mapped IPv6 addresses, and EhIPv4
 * accepts only four numbers from 0 to 255. DefineNomes swaps in a fixed TNomesFixos, and passing
 * nullptr puts the normal lookup back.
 */
#include "net/Nomes.h"
#include "support/Registro.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QTest>

class TstNomes : public QObject
{
    Q_OBJECT
private slots:
    void hostParaIP_data();
    void hostParaIP();
    void esteComputadorNaoEhLoopback();
    void ipv4Mapeado();
    void ehIPv4_data();
    void ehIPv4();
    void substituicaoParaTestes();
};

void TstNomes::hostParaIP_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("ip");
    // IPv4 text comes back unchanged, loopback included; empty text and "#" give empty text.
    QTest::newRow("ip da a si") << "10.0.0.7" << "10.0.0.7";
    QTest::newRow("loopback") << "127.0.0.3" << "127.0.0.3";
    QTest::newRow("localhost") << "localhost" << "127.0.0.1";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("cerquilha") << "#" << "";
}

void TstNomes::hostParaIP()
{
    QFETCH(QString, nome);
    QTEST(HostParaIP(nome), "ip");
}

void TstNomes::esteComputadorNaoEhLoopback()
{
    // Only looks the address up; nothing is sent to it.
    const QString ip = HostParaIP(NomeDoComputador());
    QVERIFY(EhIPv4(ip));
    bool temOutro = false;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        temOutro |= a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback();
    // The machine's own name should resolve to loopback only when none of its interfaces has
    // another IPv4 address.
    QCOMPARE(QHostAddress(ip).isLoopback(), !temOutro);
    QCOMPARE(ObtemInfo(0, NomeDoComputador()), ip);
    QCOMPARE(ObtemInfo(3, {}), NomeDoComputador());
}

void TstNomes::ipv4Mapeado()
{
    // A mapped IPv6 address is unwrapped, while a plain IPv6 address gives empty text.
    QCOMPARE(TextoIPv4(QHostAddress("::ffff:10.0.0.7")), QString("10.0.0.7"));
    QCOMPARE(TextoIPv4(QHostAddress("127.0.0.2")), QString("127.0.0.2"));
    QCOMPARE(TextoIPv4(QHostAddress("fe80::1")), QString());
}

void TstNomes::ehIPv4_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("eh");
    QTest::newRow("ok") << "192.168.0.10" << true;
    // Out-of-range parts, missing parts and signs are all rejected.
    QTest::newRow("256") << "1.2.3.256" << false;
    QTest::newRow("tres partes") << "1.2.3" << false;
    QTest::newRow("nome") << "sala1" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("sinal") << "1.2.3.-4" << false;
}

void TstNomes::ehIPv4()
{
    QFETCH(QString, texto);
    QTEST(EhIPv4(texto), "eh");
}

void TstNomes::substituicaoParaTestes()
{
    const TNomesFixos pc("PC02", "127.0.0.2", "127.0.0.2");
    // DefineNomes receives the address of a local, so the override is removed before the function
    // returns.
    DefineNomes(&pc);
    QCOMPARE(NomeDoComputador(), QString("PC02"));
    // Fixed names match regardless of case, and unknown names give empty text.
    QCOMPARE(HostParaIP("pc02"), QString("127.0.0.2"));
    QCOMPARE(HostParaIP("PC03"), QString());
    QCOMPARE(Nomes().EnderecoLocal(), QString("127.0.0.2"));
    DefineNomes(nullptr);
    QVERIFY(NomeDoComputador() != QString("PC02"));
}

ZORVEL_TESTE(TstNomes)
#include "tst_nomes.moc"
