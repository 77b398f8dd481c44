/*
 * Checks how TReceptor rebuilds server messages from reads that break at any point. A table of
 * split reads, each piece encoded with ParaCp1252, is compared with the messages handed to the
 * callback and with whether anything is still pending. Other cases cover a short deadline that
 * flushes an old partial tail, the cap on pending bytes, Recebe called again from inside the
 * callback, and the receptor deleted by its own handler. Each case records the callback's calls in
 * order, so the expectations are about both content and sequence.
 */
#include "net/Cp1252.h"
#include "net/Receptor.h"
#include "support/Registro.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using Lista = QStringList;

namespace {

// A "MAPA" of `altura` rows as the server sends it: height + 10 lines.
QString Mapa(int largura, int altura)
{
    // Six lines come before the rows and four after them, which gives the height + 10 count;
    // Mapa(5, 3) has 6 + 3 + 4 = 13 lines.
    QStringList l{QString::number(largura), QString::number(altura), "Nome", "Autor", "01/02/2026",
                  "7"};
    for (int r = 0; r < altura; ++r)
        l.append(QString(largura, u'3'));
    l << "1" << "1" << QString::number(largura) << QString::number(altura);
    // The envelope is #command#[address]<computer>, then the body, whose lines are separated by
    // CR; the split rows below rely on this layout.
    return "#MAPA#[192.168.0.0]<HOST>" + l.join(u'\r');
}

} // namespace

class TstReceptor : public QObject
{
    Q_OBJECT
private slots:
    void leituras_data();
    void leituras();
    void caudaVelhaSaiNoPrazo();
    void caudaGrandeDemaisSai();
    void reentradaMantemAOrdem();
    void apagadoDentroDoTratador();
};

// Each row: the reads, split at "|", and the messages handed on after all of
// them; "pendente" is what is still kept.
void TstReceptor::leituras_data()
{
    QTest::addColumn<QString>("leituras");
    QTest::addColumn<Lista>("mensagens");
    QTest::addColumn<bool>("pendente");
    QTest::newRow("inteira") << "#A#[x]<y>1" << Lista{"#A#[x]<y>1"} << false;
    QTest::newRow("cabecalho partido") << "#CONEC|TADO#[1.2.3.4]<S>31" << Lista{"#CONECTADO#[1.2.3.4]<S>31"}
                                       << false;
    QTest::newRow("partido no endereco") << "#A#[1.2|.3.4]<S>31" << Lista{"#A#[1.2.3.4]<S>31"} << false;
    QTest::newRow("partido antes do corpo") << "#A#[x]<y>|31" << Lista{"#A#[x]<y>31"} << false;
    QTest::newRow("completa e metade") << "#A#[x]<y>1#B#[x|]<y>2" << Lista{"#A#[x]<y>1", "#B#[x]<y>2"}
                                       << false;
    // The envelope's closing > never arrives, so nothing is delivered and the tail stays pending.
    QTest::newRow("so um pedaco") << "#A#[x]<y" << Lista{} << true;
    // A header that cannot be an envelope is not held back; it is handed on as it is.
    QTest::newRow("cabecalho torto sai logo") << "#A#x" << Lista{"#A#x"} << false;
    QTest::newRow("sem cerquilha sai logo") << "lixo" << Lista{"lixo"} << false;
    const QString mapa = Mapa(5, 3);
    // The prefix is 25 characters long, so a cut at 40 falls inside the body; the expectation
    // shows that the receptor waits for all of the MAPA's height + 10 lines.
    QTest::newRow("mapa em duas") << mapa.left(40) + "|" + mapa.mid(40) << Lista{mapa} << false;
    // A cut at 27 falls right after the width line "5\r", and a cut at 37 falls after the first
    // row.
    QTest::newRow("mapa em tres") << mapa.left(27) + "|" + mapa.mid(27, 10) + "|" + mapa.mid(37)
                                  << Lista{mapa} << false;
    // A declared height of 99999 is not waited for; the message goes out at once and nothing stays
    // pending.
    QTest::newRow("mapa com altura absurda sai logo") << "#MAPA#[a]<b>5\r99999\rx" << Lista{"#MAPA#[a]<b>5\r99999\rx"}
                                                      << false;
    // Sixty characters end partway through the rows, so the map is held and nothing is delivered.
    QTest::newRow("mapa curto espera") << mapa.left(60) << Lista{} << true;
    const QString nivel = "#NIVEL#[a]<b>3\r-1\r-1\r0\r0\r0\r2\r0\r0";
    QTest::newRow("nivel partido no corpo") << nivel.left(20) + "|" + nivel.mid(20) << Lista{nivel} << false;
    QStringList dados(32, "4");
    const QString msgDados = "#DADOS#[a]<HOST>" + dados.join(u'\r');
    QTest::newRow("dados partido no corpo") << msgDados.left(40) + "|" + msgDados.mid(40) << Lista{msgDados}
                                            << false;
    // LISTA's body is not waited for, unlike MAPA, NIVEL and DADOS, so a split in its body gives
    // two separate messages.
    QTest::newRow("outro partido no corpo sai") << "#LISTA#[a]<b>Ana\rBe|a"
                                                << Lista{"#LISTA#[a]<b>Ana\rBe", "a"} << false;
}

void TstReceptor::leituras()
{
    QFETCH(QString, leituras);
    QStringList vistas;
    TReceptor r([&](const QString &m) { vistas.append(m); });
    for (const QString &pedaco : leituras.split(u'|'))
        r.Recebe(ParaCp1252(pedaco));
    QTEST(vistas, "mensagens");
    // Pendente() is compared as a bool against the row's expectation.
    QTEST(r.Pendente() > 0, "pendente");
}

void TstReceptor::caudaVelhaSaiNoPrazo()
{
    QStringList vistas;
    TReceptor r([&](const QString &m) { vistas.append(m); });
    // A 50 ms deadline lets the wait below, which runs the event loop for up to 2000 ms, see the
    // tail flushed.
    r.DefinePrazoMs(50);
    r.Recebe("#A#[x]<y");
    QVERIFY(vistas.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(vistas, Lista{"#A#[x]<y"}, 2000);
    // After the flush nothing is held, so the next complete message is delivered right away.
    QCOMPARE(r.Pendente(), 0);
    // Served as before afterwards.
    r.Recebe("#B#[x]<y>1");
    QCOMPARE(vistas.last(), QString("#B#[x]<y>1"));
}

void TstReceptor::caudaGrandeDemaisSai()
{
    int recebidas = 0;
    qsizetype maior = 0;
    TReceptor r([&](const QString &m) {
        ++recebidas;
        maior = std::max(maior, m.size());
    });
    // "#A#[" opens an envelope that never closes, so every following kilobyte joins the same tail.
    r.Recebe("#A#[");
    const QByteArray kilo(1024, 'x');
    for (int i = 0; i < 1024; ++i) {
        r.Recebe(kilo);
        // This is checked after each read: the pending bytes may pass the limit by at most the one
        // read just added.
        QVERIFY(r.Pendente() <= TReceptor::kLimitePendente + kilo.size());
    }
    // The oversized tail must have been handed on at least once, and no delivered piece may be
    // larger than the limit plus one read.
    QVERIFY(recebidas > 0);
    QVERIFY(maior <= TReceptor::kLimitePendente + kilo.size());
}

void TstReceptor::reentradaMantemAOrdem()
{
    QStringList vistas;
    TReceptor *r = nullptr;
    TReceptor receptor([&](const QString &m) {
        vistas.append(m);
        // A nested event loop delivering the next read in the middle.
        if (m.startsWith("#A"))
            r->Recebe("#C#[x]<y>3");
    });
    r = &receptor;
    receptor.Recebe("#A#[x]<y>1#B#[x]<y>2");
    // The nested read must not jump ahead: C comes after B, even though it arrived while A was
    // being handled.
    QCOMPARE(vistas, (Lista{"#A#[x]<y>1", "#B#[x]<y>2", "#C#[x]<y>3"}));
}

void TstReceptor::apagadoDentroDoTratador()
{
    int vistas = 0;
    QPointer<TReceptor> r;
    // A QPointer becomes null when the receptor is deleted, so the check below can tell that the
    // deletion happened.
    r = new TReceptor([&](const QString &) {
        ++vistas;
        delete r.data(); // the connection went away inside the handler
    });
    r->Recebe("#A#[x]<y>1#B#[x]<y>2");
    // Only A is delivered; B, which came in the same read, is dropped once the handler has deleted
    // the receptor.
    QCOMPARE(vistas, 1);
    QVERIFY(r.isNull());
}

ZORVEL_TESTE(TstReceptor)
#include "tst_receptor.moc"
