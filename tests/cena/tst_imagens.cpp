/*
 * Tests the cell images. LocalizaRecurso finds a file by bare name and reports failures through an
 * error string; CarregaJpeg and GravaJpeg decode and encode JPEG; a texture's LoadFromFile puts an
 * image into a sprite's material. The checks cover lookup from another current folder, how far
 * apart the four images' average colours are, refusal of empty, non-image, truncated and oversized
 * files with the path in the message, and a save-and-load round trip.
 */
#include "map/cena/Cena.h"
#include "map/cena/Jpeg.h"
#include "map/cena/Recursos.h"

#include "support/Cores.h"
#include "support/Registro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {



} // namespace

// The cell images: found wherever the program runs from, decoded by
// libjpeg, and bad files refused with a message that names them.
class TstImagens : public QObject
{
    Q_OBJECT
private slots:
    void achaAsQuatroForaDaPastaAtual();
    void coresBemDistintas();
    void arquivoRuimDaErroComONome_data();
    void arquivoRuimDaErroComONome();
    void nomeInexistenteOuComPasta();
    void gravaELeDeVolta();
};

void TstImagens::achaAsQuatroForaDaPastaAtual()
{
    // The setup screen changes the current directory to the map folder.
    QTemporaryDir vazia;
    // Restored at the end so later tests run from the folder they expect.
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(vazia.path()));
    for (const char *nome : {"Largada.jpg", "Chegada.jpg", "Caminho.jpg", "asfalto.jpg"}) {
        QString erro;
        const QString caminho = LocalizaRecurso(QString::fromLatin1(nome), &erro);
        QVERIFY2(!caminho.isEmpty(), qPrintable(erro));
        TGLSprite sprite;
        QVERIFY2(sprite.Material.Texture.LoadFromFile(caminho, &erro), qPrintable(erro));
        QCOMPARE(sprite.Material.Texture.Image().size(), QSize(256, 256));
    }
    QDir::setCurrent(antes);
}

void TstImagens::coresBemDistintas()
{
    // A cell a few pixels wide shows little more than the average colour:
    // the four must stay far apart, start and finish from everything.
    QColor media[4];
    int i = 0;
    for (const char *nome : {"Largada.jpg", "Chegada.jpg", "Caminho.jpg", "asfalto.jpg"}) {
        QImage img;
        QVERIFY(CarregaJpeg(LocalizaRecurso(QString::fromLatin1(nome)), img));
        media[i++] = Media(img);
    }
    // Pairs with a = 0 or 1 involve start or finish and must be more than 150 apart; the only
    // other pair, path against asphalt, needs more than 120.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            QVERIFY2(Distancia(media[a], media[b]) > (a < 2 ? 150 : 120),
                     qPrintable(QStringLiteral("%1 e %2 parecidas").arg(a).arg(b)));
}

void TstImagens::arquivoRuimDaErroComONome_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QByteArray jpeg;
    {
        // A real image file serves as the base of the truncated and oversized rows.
        QFile f(LocalizaRecurso(QStringLiteral("Caminho.jpg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        jpeg = f.readAll();
    }
    QTest::newRow("vazio") << QByteArray();
    QTest::newRow("texto") << QByteArray("isto nao e uma imagem");
    // The first 200 bytes keep the start of the file but cut off the image data.
    QTest::newRow("so o cabecalho") << jpeg.left(200);
    QByteArray gigante = jpeg;
    // Frame header (SOF0) claiming 60000 × 60000 pixels.
    const int sof = gigante.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(sof > 0);
    gigante[sof + 5] = char(0xEA);
    gigante[sof + 6] = char(0x60);
    gigante[sof + 7] = char(0xEA);
    gigante[sof + 8] = char(0x60);
    QTest::newRow("tamanho absurdo") << gigante;
}

void TstImagens::arquivoRuimDaErroComONome()
{
    QFETCH(QByteArray, conteudo);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("Largada.jpg"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    TGLSprite sprite;
    // A 2 × 2 image is set first so the test can see that a failed load leaves the old image in
    // place.
    sprite.Material.Texture.SetImage(QImage(2, 2, QImage::Format_RGB888));
    QString erro;
    QVERIFY(!sprite.Material.Texture.LoadFromFile(caminho, &erro));
    QVERIFY2(erro.contains(caminho), qPrintable(erro));
    QCOMPARE(sprite.Material.Texture.Image().size(), QSize(2, 2)); // old image kept
}

void TstImagens::nomeInexistenteOuComPasta()
{
    QString erro;
    // An unknown name yields an empty path and an error that names it.
    QVERIFY(LocalizaRecurso(QStringLiteral("NaoExiste.jpg"), &erro).isEmpty());
    QVERIFY2(erro.contains(QStringLiteral("NaoExiste.jpg")), qPrintable(erro));
    // A name with a folder part is refused as well.
    QVERIFY(LocalizaRecurso(QStringLiteral("../assets/Largada.jpg"), &erro).isEmpty());
    QImage nada;
    QVERIFY(!CarregaJpeg(QStringLiteral("/nao/existe/Chegada.jpg"), nada, &erro));
    QVERIFY(erro.contains(QStringLiteral("/nao/existe/Chegada.jpg")));
}

void TstImagens::gravaELeDeVolta()
{
    QTemporaryDir pasta;
    QImage img(40, 30, QImage::Format_RGB888);
    img.fill(QColor(200, 40, 90));
    const QString caminho = pasta.filePath(QStringLiteral("x.jpg"));
    // Quality 95; JPEG loses detail, so the colour is compared within a distance of 12 rather than
    // exactly.
    QVERIFY(GravaJpeg(img, caminho, 95));
    QImage lida;
    QVERIFY(CarregaJpeg(caminho, lida));
    QCOMPARE(lida.size(), img.size());
    QVERIFY(Distancia(lida.pixelColor(20, 15), QColor(200, 40, 90)) < 12);
}

ZORVEL_TESTE(TstImagens)
#include "tst_imagens.moc"
