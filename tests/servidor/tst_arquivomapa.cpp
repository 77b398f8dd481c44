// The map file as the server sends it: read from disk at each start, with
// any line end, in Windows-1252.
#include "Mesa.h"

#include "net/Mensagem.h"
#include "support/Registro.h"

#include <QTest>

class TstArquivoMapa : public QObject
{
    Q_OBJECT
private slots:
    void linhas_data();
    void linhas();
    void arquivoGrandeOuAusente();
    void mapaLidoACadaInicio();
};

void TstArquivoMapa::linhas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("esperadas");
    // Line ends may be CR LF, LF or CR; a terminator at the end of the file does not add an empty
    // line.
    QTest::newRow("CR LF") << QByteArray("5\r\n3\r\n") << QStringList{"5", "3"};
    QTest::newRow("LF") << QByteArray("5\n3\n") << QStringList{"5", "3"};
    QTest::newRow("CR") << QByteArray("5\r3\r") << QStringList{"5", "3"};
    QTest::newRow("misturados") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("ultima sem fim") << QByteArray("5\r\n3") << QStringList{"5", "3"};
    // An empty line before the final terminator is kept as an empty string.
    QTest::newRow("linha vazia a mais") << QByteArray("5\r\n\r\n") << QStringList{"5", ""};
    // CR then CR LF counts as two line ends, so an empty line lies between a and b.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    // The bytes are read as Windows-1252, as the expected text shows.
    QTest::newRow("Windows-1252") << QByteArray("Jo\xe3o \x80\r\n") << QStringList{"João €"};
    // An empty file gives an empty list, not a failure.
    QTest::newRow("vazio") << QByteArray() << QStringList{};
}

void TstArquivoMapa::linhas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, esperadas);
    QTemporaryDir dir;
    QFile f(dir.filePath("m.map"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The second argument is the largest file size accepted, in bytes.
    const auto lidas = LinhasDoArquivo(f.fileName(), 1024);
    QVERIFY(lidas);
    QCOMPARE(*lidas, esperadas);
}

void TstArquivoMapa::arquivoGrandeOuAusente()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("grande.map"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2000, '4'));
    f.close();
    // The limit includes its own value: a 2000-byte file is refused at 1999 and read at 2000; a
    // missing file is also refused.
    QVERIFY(!LinhasDoArquivo(f.fileName(), 1999));
    QVERIFY(LinhasDoArquivo(f.fileName(), 2000));
    QVERIFY(!LinhasDoArquivo(dir.filePath("nao-existe.map"), 1000));
}

void TstArquivoMapa::mapaLidoACadaInicio()
{
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    QVERIFY(a);
    // With RespondeCadeia off, the pupil does not answer, so the start stops after MAPA.
    a->RespondeCadeia = false;

    // The file changed after it was chosen: the start sends what is on disk.
    QStringList outro = kLinhasMapa;
    // Index 5 of kLinhasMapa is the map's name line.
    outro[5] = "Outro nome";
    QFile f(mesa.jogo.Servidor.ArquivoMapa);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is rewritten with LF only and no final line end, which LinhasDoArquivo also
    // accepts.
    f.write(outro.join("\n").toLatin1());
    f.close();
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("MAPA"));
    QCOMPARE(ExtraiParametros(a->Ultima("MAPA")), outro);

    // A file that is gone: a box, no map, and the wait runs to its limit.
    QVERIFY(QFile::remove(mesa.jogo.Servidor.ArquivoMapa));
    // Moving the clock past the wait produces the first box, which the next line waits for.
    mesa.AvancaSegundos(60);
    QTRY_COMPARE_WITH_TIMEOUT(mesa.visao.avisos.size(), 1, kEspera);
    mesa.jogo.iniciaJogo();
    QTRY_COMPARE_WITH_TIMEOUT(mesa.visao.avisos.size(), 2, kEspera);
    QVERIFY(mesa.visao.avisos[1].startsWith("Não foi possível ler o arquivo de mapa"));
    QTest::qWait(100);
    // The failed start sent no second MAPA, and the wait's timer is still running.
    QCOMPARE(a->Conta("MAPA"), 1);
    QVERIFY(mesa.jogo.TimerInicio.isActive());
}

ZORVEL_TESTE(TstArquivoMapa)
#include "tst_arquivomapa.moc"
