/*
 * Checks the text formats of the wire protocol. Forma writes colours and booleans as text and
 * reads them back into optionals. Protocolo builds each message type as a MontaMensagem string,
 * and LeNivel and LeDados rebuild values from parameter lists, refusing malformed ones.
 */
#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "support/Registro.h"

#include <QTest>

using Lista = QStringList;

class TstProtocolo : public QObject
{
    Q_OBJECT
private slots:
    void cores_data();
    void cores();
    void leituraDeCor_data();
    void leituraDeCor();
    void booleanos_data();
    void booleanos();
    void mensagens_data();
    void mensagens();
    void nivelIdaEVolta();
    void nivelTortoRecusado();
};

void TstProtocolo::cores_data()
{
    QTest::addColumn<uint>("cor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("preto") << 0x000000u << "clBlack";
    QTest::newRow("vermelho") << 0x0000FFu << "clRed";
    QTest::newRow("azul") << 0xFF0000u << "clBlue";
    QTest::newRow("marrom") << 0x000080u << "clMaroon";
    QTest::newRow("creme") << 0xF0FBFFu << "clCream";
    QTest::newRow("ceu") << 0xF0CAA6u << "clSkyBlue";
    QTest::newRow("cinza medio") << 0xA4A0A0u << "clMedGray";
    // A colour without a name is written as '$' followed by eight uppercase hex digits.
    QTest::newRow("laranja sem nome") << 0x0077FFu << "$000077FF";
    QTest::newRow("hex em maiusculas") << 0xABCDEFu << "$00ABCDEF";
}

void TstProtocolo::cores()
{
    QFETCH(uint, cor);
    QFETCH(QString, texto);
    // LeCor must return exactly the value that Cor wrote, so each row is also a round trip.
    QCOMPARE(Forma::Cor(cor), texto);
    QCOMPARE(Forma::LeCor(texto), std::optional<TCor>(cor));
}

void TstProtocolo::leituraDeCor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<uint>("cor");
    // LeCor also accepts plain decimal, lowercase hex after '$' and names in any case; anything
    // else gives an empty optional.
    QTest::newRow("decimal") << "255" << true << 0xFFu;
    QTest::newRow("hex minusculo") << "$00ff00" << true << 0xFF00u;
    QTest::newRow("nome sem caixa") << "CLRED" << true << 0xFFu;
    QTest::newRow("vazio") << "" << false << 0u;
    QTest::newRow("palavra") << "vermelho" << false << 0u;
    QTest::newRow("hex torto") << "$xyz" << false << 0u;
}

void TstProtocolo::leituraDeCor()
{
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    QFETCH(uint, cor);
    const auto lida = Forma::LeCor(texto);
    QCOMPARE(lida.has_value(), valida);
    if (valida)
        QCOMPARE(*lida, cor);
}

void TstProtocolo::booleanos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("valor"); // -1 invalid
    // Any nonzero integer reads as true, -1 included, and Booleano writes true as -1.
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("7") << "7" << 1;
    QTest::newRow("nada") << "nada" << -1;
    QTest::newRow("vazio") << "" << -1;
}

void TstProtocolo::booleanos()
{
    QFETCH(QString, texto);
    QFETCH(int, valor);
    const auto b = Forma::LeBooleano(texto);
    QCOMPARE(b.has_value(), valor >= 0);
    if (b)
        QCOMPARE(int(*b), valor);
    QCOMPARE(Forma::Booleano(true), QString("-1"));
    QCOMPARE(Forma::Booleano(false), QString("0"));
}

void TstProtocolo::mensagens_data()
{
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("esperada");
    using namespace Protocolo;
    QTest::newRow("HELO") << Helo("10.0.0.7", "PC07", "Ana", 0x0000FF) << "#HELO#[10.0.0.7]<PC07>Ana\rclRed";
    QTest::newRow("CONECTADO") << Conectado("10.0.0.7", "SALA1", 31) << "#CONECTADO#[10.0.0.7]<SALA1>31";
    QTest::newRow("JAEXISTENOME") << JaExisteNome("10.0.0.7", "SALA1") << "#JAEXISTENOME#[10.0.0.7]<SALA1> ";
    QTest::newRow("JAINICIOU") << JaIniciou("10.0.0.7", "SALA1") << "#JAINICIOU#[10.0.0.7]<SALA1>nada";
    // Messages without parameters carry either " " or "nada" as their body, depending on the
    // message, and each row expects its exact body.
    QTest::newRow("FIM a todos") << FimParaTodos() << "#FIM#[192.168.0.0]<HOST> ";
    QTest::newRow("FIM a um") << FimParaJogador("10.0.0.7") << "#FIM#[10.0.0.7]<192.168.0.0>nada";
    QTest::newRow("SERVEROFF") << ServerOff() << "#SERVEROFF#[192.168.0.0]<HOST> ";
    QTest::newRow("MAPARECV") << MapaRecv("10.0.0.7", 31) << "#MAPARECV#[192.168.0.0]<10.0.0.7>31";
    QTest::newRow("NIVELRECV") << NivelRecv("", 31) << "#NIVELRECV#[]<HOST>31";
    // Each point contributes its x and then its y.
    QTest::newRow("POSICOES") << Posicoes("10.0.0.7", "SALA1", {{2, 1}, {4, 3}})
                              << "#POSICOES#[10.0.0.7]<SALA1>2\r1\r4\r3";
    QTest::newRow("CORES") << Cores("10.0.0.7", {0xFF, 0x0077FF}) << "#CORES#[10.0.0.7]<HOST>clRed\r$000077FF";
    // '#' is removed from chat text because SeparaMensagens would take it as the start of another
    // message.
    QTest::newRow("MSG sem cerquilhas") << Msg(31, 0, "Ana", {"oi #1", "tudo#bem"})
                                        << "#MSG#[196.168.0.0]<HP>31\r0\r<Ana>oi 1\rtudobem";
    QTest::newRow("CHAT relay") << ChatParaTodos({"<Ana>a#b"}) << "#CHAT#[192.168.0.0]<HOST><Ana>ab";
    QTest::newRow("chegou") << ChatChegou("10.0.0.7", "SALA1", "Ana", 2)
                            << QString::fromUtf8("#CHAT#[10.0.0.7]<SALA1><::ZORVEL::>Jogador Ana chegou em 2º lugar.");
    QTest::newRow("saiu") << ChatSaiu("SALA1", "Ana") << "#CHAT#[192.168.0.0]<SALA1><::ZORVEL::>Ana saiu do jogo.";
    QTest::newRow("INICIAR") << Iniciar("SALA1") << "#INICIAR#[192.168.0.0]<SALA1>nada";
}

void TstProtocolo::mensagens()
{
    QFETCH(QString, mensagem);
    QFETCH(QString, esperada);
    QCOMPARE(mensagem, esperada);
}

void TstProtocolo::nivelIdaEVolta()
{
    ExpressionSettings o;
    o.oper = {false, true, false, true, true, false};
    o.itens = 4;
    o.maxExp = 3;
    o.apenasXItens = true;
    const QString m = Protocolo::Nivel("10.0.0.7", "10.0.0.1", o);
    // The list starts with the item count, then oper[1] to oper[5] as booleans, then maxExp and
    // apenasXItens. oper[0] is not in the list, yet LeNivel must still rebuild settings equal to
    // o.
    QCOMPARE(ExtraiParametros(m), (Lista{"4", "-1", "0", "-1", "-1", "0", "3", "-1", "0"}));
    QCOMPARE(ExtraiRemetente(m), QString("10.0.0.1"));
    QCOMPARE(Protocolo::LeNivel(ExtraiParametros(m)), std::optional<ExpressionSettings>(o));
}

void TstProtocolo::nivelTortoRecusado()
{
    // A list that is too short and a non-numeric item count are both refused.
    QVERIFY(!Protocolo::LeNivel({"3", "-1"}).has_value());
    QVERIFY(!Protocolo::LeNivel({"x", "-1", "0", "0", "0", "0", "2", "0", "0"}).has_value());
    // LeDados draws its line between 31 entries, which it refuses, and 32, which it accepts.
    QVERIFY(!Protocolo::LeDados(Lista(31, "3")).has_value());
    QVERIFY(Protocolo::LeDados(Lista(32, "3")).has_value());
}

ZORVEL_TESTE(TstProtocolo)
#include "tst_protocolo.moc"
