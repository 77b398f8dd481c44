#include "map/AvisoMapa.h"
#include "map/TMapa.h"
#include "map/cena/Cena.h"
#include "map/cena/Jpeg.h"
#include "map/cena/Recursos.h"
#include "map/cena/gl/ImagemOffscreen.h"

#include "support/Cores.h"
#include "support/Registro.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

class TAvisos final : public TAvisoMapa
{
public:
    void MostraAviso(const QString &texto) override { textos << texto; }
    QStringList textos;
};



// Scene point to pixel in the overview: 4 units over the smaller side.
QPointF Pixel(QPointF p, QSize vista)
{
    const double porPixel = 4.0 / std::min(vista.width(), vista.height());
    return QPointF(vista.width() / 2.0 + p.x() / porPixel, vista.height() / 2.0 - p.y() / porPixel);
}

const QStringList Exemplo{"5", "3", "44424", "43334", "41444", "Exemplo", "Eu", "01/02/2024", "5", "2", "1", "4", "3"};

} // namespace

// A real map drawn as the board's overview shows it, and the map tool's
// pictures.
class TstMapaDesenhado : public QObject
{
    Q_OBJECT
private slots:
    void exemploCelulasEPeoes();
    void ferramentaPng();
};

void TstMapaDesenhado::exemploCelulasEPeoes()
{
    TGLScene cena;
    TAvisos avisos;
    TMapa mapa(&avisos);
    mapa.Recipiente = cena.Objects()->AddNewChild<TGLDummyCube>();
    mapa.LarguraTotal = mapa.AlturaTotal = 4.0f;
    mapa.Espaco = 0;
    QVERIFY(mapa.CarregaDeLista(Exemplo));
    QVERIFY2(avisos.textos.isEmpty(), qPrintable(avisos.textos.join(u'|')));
    auto *camera = cena.Objects()->AddNewChild<TGLCamera>();
    camera->SetCameraStyle(TGLEstiloCamera::Orthogonal);
    camera->SetSceneScale(0.5f);
    camera->Position.SetZ(6);
    cena.Objects()->AddNewChild<TGLLightSource>()->Position.Set(0, 0, 6);

    QColor medias[5];
    const char *nomes[5] = {nullptr, "Largada.jpg", "Chegada.jpg", "Caminho.jpg", "asfalto.jpg"};
    for (int k = 1; k <= 4; ++k) {
        QImage img;
        QString erro;
        QVERIFY2(CarregaJpeg(LocalizaRecurso(QString::fromLatin1(nomes[k])), img, &erro), qPrintable(erro));
        medias[k] = Media(img, img.rect());
    }

    // Each cell, averaged over its inside, looks like its own picture and
    // nearer to it than to any other; the models far up leave the
    // background around the map untouched.
    const QSize vista(240, 200);
    const QColor fundo(0, 0x66, 0x99);
    QString erro;
    const QImage img = DesenhaCena(&cena, camera, vista, fundo, &erro);
    QVERIFY2(!img.isNull(), qPrintable(erro));
    const double porPixel = 4.0 / 200;
    for (int x = 1; x <= 5; ++x)
        for (int y = 1; y <= 3; ++y) {
            const QPointF c = Pixel(mapa.CentroBloco(x, y), vista);
            const QSizeF meio(mapa.LarguraBloco / porPixel / 2 - 2, mapa.AlturaBloco / porPixel / 2 - 2);
            const QRect dentro = QRectF(c.x() - meio.width(), c.y() - meio.height(), 2 * meio.width(), 2 * meio.height())
                                     .toRect();
            const QColor lida = Media(img, dentro);
            const int tipo = mapa.Bloco(x, y)->Tipo();
            for (int k = 1; k <= 4; ++k)
                QVERIFY2(k == tipo || Distancia(lida, medias[tipo]) + 20 < Distancia(lida, medias[k]),
                         qPrintable(QStringLiteral("(%1, %2) %3 parece %4").arg(x).arg(y).arg(lida.name()).arg(nomes[k])));
            QVERIFY2(Distancia(lida, medias[tipo]) < 30,
                     qPrintable(QStringLiteral("(%1, %2) %3, imagem %4").arg(x).arg(y).arg(lida.name(), medias[tipo].name())));
        }
    for (const QPoint fora : {QPoint(5, 100), QPoint(234, 100), QPoint(5, 5), QPoint(234, 195)})
        QVERIFY(Distancia(img.pixelColor(fora), fundo) <= 3);

    // Two pawns on the path cell (3, 2): their own colours at their slots,
    // one sixth of the cell left and right of the centre, on the bottom row.
    // Drawn larger, so that the ring is a few pixels wide.
    mapa.PosicionaPeoes(2, {"3", "2", "3", "2"}, {"clRed", "$00FF00FF"});
    const QSize grande(600, 600);
    const QImage comPeoes = DesenhaCena(&cena, camera, grande, fundo, &erro);
    const QPointF centro = mapa.CentroBloco(3, 2);
    const QPointF vaga1 = centro + QPointF(-mapa.LarguraBloco / 6, -mapa.AlturaBloco / 6);
    const QPointF vaga2 = centro + QPointF(mapa.LarguraBloco / 6, -mapa.AlturaBloco / 6);
    QVERIFY(Distancia(comPeoes.pixelColor(Pixel(vaga1, grande).toPoint()), QColor(255, 0, 0)) <= 6);
    QVERIFY(Distancia(comPeoes.pixelColor(Pixel(vaga2, grande).toPoint()), QColor(255, 0, 255)) <= 6);
    // The black ring just outside the disk (radius a quarter of half a cell).
    const QPointF anel = vaga1 + QPointF(1.1 * mapa.LarguraBloco / 8, 0);
    QVERIFY(Distancia(comPeoes.pixelColor(Pixel(anel, grande).toPoint()), Qt::black) <= 30);
    // The row above stays free of pawns.
    const QPointF acima = centro + QPointF(-mapa.LarguraBloco / 6, mapa.AlturaBloco / 6);
    QVERIFY(Distancia(comPeoes.pixelColor(Pixel(acima, grande).toPoint()), QColor(255, 0, 0)) > 100);
}

void TstMapaDesenhado::ferramentaPng()
{
    const QString ferramenta = qEnvironmentVariable("ZORVEL_BINARY_DIR") + QStringLiteral("/tools/mapa/zorvel-mapa");
    const QString mapa = qEnvironmentVariable("ZORVEL_SOURCE_DIR") + QStringLiteral("/maps/trilha_do_comeco.map");
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString saida = pasta.filePath(QStringLiteral("trilha.png"));
    QProcess p;
    p.start(ferramenta, {QStringLiteral("png"), mapa, saida, QStringLiteral("--tamanho"), QStringLiteral("160")});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QImage img(saida);
    QCOMPARE(img.size(), QSize(160, 160));
    // The 8 × 7 map fills the picture: cells of 20 × 22 pixels, many colours,
    // every corner on a wall cell rather than the black background.
    QSet<QRgb> cores;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            cores.insert(img.pixel(x, y));
    QVERIFY2(cores.size() > 20, qPrintable(QString::number(cores.size())));
    for (const QPoint canto : {QPoint(3, 3), QPoint(156, 3), QPoint(3, 156), QPoint(156, 156)})
        QVERIFY(Distancia(img.pixelColor(canto), Qt::black) > 30);

    // A map that cannot be read: failure, and no picture.
    const QString outra = pasta.filePath(QStringLiteral("nada.png"));
    p.start(ferramenta, {QStringLiteral("png"), pasta.filePath(QStringLiteral("falta.map")), outra});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(!QFile::exists(outra));
}

ZORVEL_TESTE(TstMapaDesenhado)
#include "tst_mapadesenhado.moc"
