/*
 * Checks message framing. MontaMensagem builds the command between '#' signs, the address in
 * square brackets and the sender in angle brackets, followed by the parameters joined by CR. The
 * Extrai functions read each field back from such text, and SeparaMensagens cuts a received stream
 * into messages, passing each to a callback.
 */
#include "net/Mensagem.h"
#include "support/Registro.h"

#include <QTest>

using Lista = QStringList;

class TstMensagem : public QObject
{
    Q_OBJECT
private slots:
    void montaSemParametrosAcrescentaLinhaEspaco();
    void idaEVolta_data();
    void idaEVolta();
    void campos_data();
    void campos();
    void separa_data();
    void separa();
};

void TstMensagem::montaSemParametrosAcrescentaLinhaEspaco()
{
    QStringList linhas;
    // With no parameters the body is a single space, and MontaMensagem also puts that space into
    // the caller's empty list. ExtraiParametros reads it back as one parameter " ", not as an
    // empty list.
    const QString m = MontaMensagem("FIM", "192.168.0.0", "HOST", linhas);
    QCOMPARE(m, QString("#FIM#[192.168.0.0]<HOST> "));
    QCOMPARE(linhas, Lista{" "});
    QCOMPARE(ExtraiParametros(m), Lista{" "});
}

// Parameters as built, and as they arrive on the other side.
void TstMensagem::idaEVolta_data()
{
    QTest::addColumn<Lista>("enviadas");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<Lista>("recebidas");
    QTest::newRow("uma") << Lista{"31"} << "31" << Lista{"31"};
    QTest::newRow("tres") << Lista{"31", "5", "7"} << "31\r5\r7" << Lista{"31", "5", "7"};
    // A trailing empty parameter leaves a final CR that ExtraiParametros drops, while empties at
    // the start or in the middle survive.
    QTest::newRow("vazia no fim se perde") << Lista{"a", ""} << "a\r" << Lista{"a"};
    QTest::newRow("vazia no inicio fica") << Lista{"", "a"} << "\ra" << Lista{"", "a"};
    QTest::newRow("vazia no meio fica") << Lista{"a", "", "b"} << "a\r\rb" << Lista{"a", "", "b"};
    // Only CR separates parameters; an LF stays inside its parameter.
    QTest::newRow("LF e texto comum") << Lista{"a\nb"} << "a\nb" << Lista{"a\nb"};
}

void TstMensagem::idaEVolta()
{
    QFETCH(Lista, enviadas);
    QFETCH(QString, corpo);
    QFETCH(Lista, recebidas);
    const QString m = MontaMensagem("MOVIMENTO", "10.0.0.7", "PC07", enviadas);
    QCOMPARE(m, "#MOVIMENTO#[10.0.0.7]<PC07>" + corpo);
    QCOMPARE(ExtraiCorpo(m), corpo);
    QCOMPARE(ExtraiParametros(m), recebidas);
}

void TstMensagem::campos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("remetente");
    QTest::addColumn<QString>("corpo");
    QTest::newRow("normal") << "#HELO#[10.0.0.7]<PC07>Ana\rclRed" << "HELO" << "10.0.0.7" << "PC07"
                            << "Ana\rclRed";
    QTest::newRow("endereco vazio") << "#MOVIMENTO#[]<PC07>31\r5\r7" << "MOVIMENTO" << "" << "PC07"
                                    << "31\r5\r7";
    // Either delimiter opens the field; the scan starts at the beginning.
    // Only the closing character is left out, so an opening one that ends the
    // field stays in it.
    QTest::newRow("fecho antes da abertura") << "#A#]x[<s>b" << "A" << "x[" << "s" << "";
    // With no closing bracket the address runs to the end of the text, and the sender and body are
    // empty.
    QTest::newRow("sem fecho vai ao fim") << "#A#[abc" << "A" << "abc" << "" << "";
    QTest::newRow("sem delimitador") << "abc" << "" << "" << "" << "";
    QTest::newRow("vazio") << "" << "" << "" << "" << "";
    // A missing field still moves the body to a + c + s + 7.
    QTest::newRow("sem endereco") << "#CMD#<S>body" << "CMD" << "" << "S" << "dy";
    // Counting from 1, the body of "#CMD#<S>body" starts at 3 + 0 + 1 + 7 = 11, the 'd'; for
    // "#CMD#[a]" it starts at 3 + 1 + 0 + 7 = 11, past all eight characters, so the body is empty.
    QTest::newRow("corpo alem do fim") << "#CMD#[a]" << "CMD" << "a" << "" << "";
}

void TstMensagem::campos()
{
    QFETCH(QString, texto);
    QTEST(ExtraiComando(texto), "comando");
    QTEST(ExtraiEndereco(texto), "endereco");
    QTEST(ExtraiRemetente(texto), "remetente");
    QTEST(ExtraiCorpo(texto), "corpo");
}

void TstMensagem::separa_data()
{
    QTest::addColumn<QString>("recebido");
    QTest::addColumn<Lista>("mensagens");
    QTest::newRow("uma") << "#A#[x]<y>1" << Lista{"#A#[x]<y>1"};
    QTest::newRow("duas") << "#A#[x]<y>1#B#[x]<y>2" << Lista{"#A#[x]<y>1", "#B#[x]<y>2"};
    QTest::newRow("tres") << "#A#[x]<y>1#B#[x]<y>2\r3#C#[x]<y> "
                          << Lista{"#A#[x]<y>1", "#B#[x]<y>2\r3", "#C#[x]<y> "};
    // Text with no message start passes through whole, and an empty read makes no call at all.
    QTest::newRow("sem cerquilha") << "abc" << Lista{"abc"};
    QTest::newRow("uma cerquilha") << "a#bc" << Lista{"a#bc"};
    QTest::newRow("vazio") << "" << Lista{};
    // Anything before the first message stays attached to it.
    QTest::newRow("lixo antes fica com a primeira") << "zz#A#[x]<y>1#B#[x]<y>2"
                                                    << Lista{"zz#A#[x]<y>1", "#B#[x]<y>2"};
    // A sender "#" alone is whole; sharing a read, the cuts fall wrong.
    QTest::newRow("remetente cerquilha sozinho") << "#HELO#[]<#>Ana\rclRed"
                                                 << Lista{"#HELO#[]<#>Ana\rclRed"};
    QTest::newRow("remetente cerquilha com outra") << "#HELO#[]<#>Ana#B#[x]<y>2"
                                                   << Lista{"#HELO#[]<", "#>Ana#B", "#[x]<y>2"};
}

void TstMensagem::separa()
{
    QFETCH(QString, recebido);
    QStringList vistas;
    // The callback runs once for each message, in stream order.
    SeparaMensagens(recebido, [&](const QString &m) { vistas.append(m); });
    QTEST(vistas, "mensagens");
}

ZORVEL_TESTE(TstMensagem)
#include "tst_mensagem.moc"
