/*
 * Builds grids of cells with the support helpers, draws them through an orthogonal or perspective
 * camera into offscreen images or the viewer widget, and reads pixels back to compare colours
 * within a tolerance. Pixel turns a scene point into an image pixel for the overview camera, so
 * most checks sample a cell or pawn centre and expect that cell's plain colour or the pawn's. Lisa
 * gives each kind a one-colour picture so those expectations are exact up to shading. initTestCase
 * runs before every test and stops the run when no offscreen surface can be made. The redraw test
 * also checks the renderer's counts of draw calls and rebuilt items.
 */
#include "map/cena/Jpeg.h"
#include "map/cena/Recursos.h"
#include "map/cena/gl/ImagemOffscreen.h"
#include "map/cena/gl/TGLRenderizador.h"
#include "ui/cena/TGLSceneViewer.h"

#include "support/GradeCena.h"
#include "support/Cores.h"
#include "support/Registro.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Indexed by kind minus one: Corredor's kinds 1 to 4 (start, finish, path, everything else) pick
// these in order.
const QColor CoresLisas[4] = {QColor(20, 200, 40), QColor(220, 30, 30), QColor(230, 220, 170), QColor(60, 60, 70)};
// The same colour the viewer test sets as BGR 0x996600.
const QColor Fundo(0, 0x66, 0x99);



// The overview's camera: orthogonal, 4 units over the smaller side.
TGLCamera *CameraGeral(TGradeCena &g)
{
    // Each call also adds a light at the camera's position, so a grid should get only one overview
    // camera.
    auto *c = g.cena.Objects()->AddNewChild<TGLCamera>();
    c->SetCameraStyle(TGLEstiloCamera::Orthogonal);
    c->SetFocalLength(50);
    c->SetSceneScale(0.5f);
    c->Position.SetZ(6);
    g.cena.Objects()->AddNewChild<TGLLightSource>()->Position.Set(0, 0, 6);
    return c;
}

QPoint Pixel(QVector3D p, QSize vista)
{
    // The scene origin sits at the image centre and image rows grow downward, hence the minus for
    // y. For 200 × 160, porPixel is 4 / 160 = 0.025, so the point (1, 0.5) lands on (140, 60).
    const float porPixel = 4.0f / std::min(vista.width(), vista.height());
    return QPoint(int(vista.width() / 2.0 + p.x() / porPixel), int(vista.height() / 2.0 - p.y() / porPixel));
}

// Kinds of the 5 × 3 corridor map: start, path, finish in the middle row.
int Corredor(int x, int y)
{
    // Rows 1 and 3 are walls. In row 2, column 1 is the start, column 5 the finish, and columns 2
    // to 4 are path.
    if (y != 2)
        return 4;
    return x == 1 ? 1 : x == 5 ? 2 : 3;
}

#define COR_PROXIMA(lida, esperada, tolerancia)                                                    \
    QVERIFY2(Distancia(lida, esperada) <= tolerancia,                                             \
             qPrintable(QStringLiteral("lida %1, esperada %2").arg(lida.name(), esperada.name())))

} // namespace

// Frames drawn offscreen and in the viewer widget, read back pixel by pixel.
class TstDesenho : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void coresDasCelulasEDoPeao();
    void redesenhaSoOQueMudou();
    void texturasReaisVistasDeLonge();
    void cameraEmPerspectiva();
    void visorDesenhaEEscolhe();

private:
    std::unique_ptr<TGradeCena> Lisa(int colunas, int linhas, std::function<int(int, int)> tipo)
    {
        // Kind k gets a picture in the single colour CoresLisas[k - 1].
        return CriaGrade(colunas, linhas, 4, 4, 0, tipo, [](int k) { return ImagemLisa(CoresLisas[k - 1]); });
    }
};

void TstDesenho::initTestCase()
{
    TGLScene vazia;
    QString erro;
    // An 8 × 8 image over an empty scene only probes whether offscreen OpenGL works; Valida fills
    // erro when it doesn't.
    TGLImagemOffscreen tela(&vazia, QSize(8, 8));
    if (!tela.Valida(&erro))
        QFAIL(qPrintable(erro));
}

void TstDesenho::coresDasCelulasEDoPeao()
{
    auto g = Lisa(5, 3, Corredor);
    TGLCamera *camera = CameraGeral(*g);
    TGLDisk *peao = g->PoePeao(3, 2, 0xFF00FF, 100); // magenta
    const QSize vista(200, 160);
    const QImage img = DesenhaCena(&g->cena, camera, vista, Fundo);
    QCOMPARE(img.size(), vista);
    for (int x = 1; x <= 5; ++x)
        for (int y = 1; y <= 3; ++y) {
            // The pawn covers this cell's centre, which is checked on its own below.
            if (x == 3 && y == 2)
                continue;
            const QPoint p = Pixel(g->Centro(x, y), vista);
            COR_PROXIMA(img.pixelColor(p), CoresLisas[Corredor(x, y) - 1], 6);
        }
    const QVector3D c = g->Centro(3, 2);
    COR_PROXIMA(img.pixelColor(Pixel(c, vista)), QColor(255, 0, 255), 6);
    // Black ring between 0.5 and 0.6 of half a cell.
    COR_PROXIMA(img.pixelColor(Pixel(c + QVector3D(0.55f * g->larguraBloco / 2, 0, 0), vista)), QColor(Qt::black), 6);
    // At 0.8 of half a cell, past the ring, the path cell (kind 3, index 2) shows again.
    COR_PROXIMA(img.pixelColor(Pixel(c + QVector3D(0.8f * g->larguraBloco / 2, 0, 0), vista)), CoresLisas[2], 6);
    // Beyond the map (200 px over 4.9 units), the background.
    COR_PROXIMA(img.pixelColor(2, 80), Fundo, 3);
    Q_UNUSED(peao);
}

void TstDesenho::redesenhaSoOQueMudou()
{
    // With 1 + (x + 2y) % 4, every kind appears. The 30 pawns sit on row 20, in columns 11 to 40.
    auto g = Lisa(50, 50, [](int x, int y) { return 1 + (x + 2 * y) % 4; });
    TGLCamera *camera = CameraGeral(*g);
    std::vector<TGLDisk *> peoes;
    for (int k = 1; k <= 30; ++k)
        peoes.push_back(g->PoePeao(10 + k, 20, 0xFFFFFF, 100 * k));
    const QSize vista(400, 400); // 8 pixels a cell
    TGLImagemOffscreen tela(&g->cena, vista);
    tela.Desenha(camera, Fundo);
    // Cells of one picture in one draw: four pictures and the pawns.
    QCOMPARE(tela.Renderizador()->ChamadasDeDesenho(), 5);
    // The return value is dropped, so the count checked after the next draw should cover only the
    // changes made in between.
    tela.Renderizador()->ItensRefeitos();
    QImage img = tela.Imagem();
    // Cell (7, 9) has kind 1 + (7 + 18) % 4 = 2, which is index 1 = (7 + 18) % 4.
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(7, 9), vista)), CoresLisas[(7 + 18) % 4], 6);
    // Pawn k = 5 stands on column 10 + 5 = 15.
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(15, 20), vista)), QColor(Qt::white), 6);

    g->MudaTipo(7, 9, 4);
    // peoes[4] is the pawn on (15, 20). Once it moves, that cell shows kind 1 + (15 + 40) % 4 = 4,
    // checked below.
    peoes[4]->Position.SetX(g->Centro(40, 40).x());
    peoes[4]->Position.SetY(g->Centro(40, 40).y());
    tela.Desenha(camera, Fundo);
    QCOMPARE(tela.Renderizador()->ItensRefeitos(), 3); // one cell, one disk, its ring
    img = tela.Imagem();
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(7, 9), vista)), CoresLisas[3], 6);
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(15, 20), vista)), CoresLisas[(15 + 40) % 4], 6);
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(40, 40), vista)), QColor(Qt::white), 6);

    // Many kind changes in a row, each moving a cell between batches: every
    // cell still shows its own kind.
    std::vector<int> tipos(2500);
    // This table mirrors the expected kind of every cell at index (x - 1) * 50 + y - 1, including
    // the earlier change of (7, 9) to kind 4.
    for (int x = 1; x <= 50; ++x)
        for (int y = 1; y <= 50; ++y)
            tipos[size_t((x - 1) * 50 + y - 1)] = x == 7 && y == 9 ? 4 : 1 + (x + 2 * y) % 4;
    quint32 semente = 12345;
    for (int i = 0; i < 3000; ++i) {
        // A fixed-seed linear congruential step, wrapping modulo 2^32, makes the run repeatable.
        // After each shift the value fits below 2^31, so the int stays non-negative and % gives 0
        // to 49 or 0 to 3.
        semente = semente * 1103515245u + 12345u;
        const int x = 1 + int(semente >> 8) % 50, y = 1 + int(semente >> 16) % 50, tipo = 1 + int(semente >> 4) % 4;
        g->MudaTipo(x, y, tipo);
        tipos[size_t((x - 1) * 50 + y - 1)] = tipo;
        // Six draws during the changes (at i = 0, 500, …, 2500) rebuild the batches partway
        // through, not only at the end.
        if (i % 500 == 0)
            tela.Desenha(camera, Fundo);
    }
    // Hidden pawns would otherwise cover row 20's centres and (40, 40).
    for (TGLDisk *d : peoes)
        d->SetVisible(false);
    tela.Desenha(camera, Fundo);
    img = tela.Imagem();
    for (int x = 1; x <= 50; ++x)
        for (int y = 1; y <= 50; ++y)
            COR_PROXIMA(img.pixelColor(Pixel(g->Centro(x, y), vista)), CoresLisas[tipos[size_t((x - 1) * 50 + y - 1)] - 1], 6);

    // All pawns gone: the cells show again.
    for (TGLDisk *d : peoes)
        delete d;
    tela.Desenha(camera, Fundo);
    // With no pawns left, only the four per-picture draws remain.
    QCOMPARE(tela.Renderizador()->ChamadasDeDesenho(), 4);
    img = tela.Imagem();
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(40, 40), vista)), CoresLisas[tipos[size_t(39 * 50 + 39)] - 1], 6);
}

void TstDesenho::texturasReaisVistasDeLonge()
{
    // The board's overview: 50 × 50 cells in 141 × 137 pixels, under 3
    // pixels a cell. Each cell must still tell its kind: its colour is
    // nearer its own picture's average than any other picture's.
    QImage imagens[4];
    const char *nomes[4] = {"Largada.jpg", "Chegada.jpg", "Caminho.jpg", "asfalto.jpg"};
    for (int k = 0; k < 4; ++k) {
        QString erro;
        QVERIFY2(CarregaJpeg(LocalizaRecurso(QString::fromLatin1(nomes[k])), imagens[k], &erro), qPrintable(erro));
    }
    // The kind stays the same over runs of three columns and three rows, so neighbouring samples
    // often share a picture.
    auto tipo = [](int x, int y) { return 1 + ((x / 3) + (y / 3)) % 4; };
    auto g = CriaGrade(50, 50, 4, 4, 0, tipo, [&](int k) { return imagens[k - 1]; });
    TGLCamera *camera = CameraGeral(*g);
    const QSize vista(141, 137);
    const QImage img = DesenhaCena(&g->cena, camera, vista, Qt::black);
    QColor medias[4];
    for (int k = 0; k < 4; ++k)
        medias[k] = Media(imagens[k]);
    for (int x = 2; x <= 49; x += 3)
        for (int y = 2; y <= 49; y += 3) {
            const QColor lida = img.pixelColor(Pixel(g->Centro(x, y), vista));
            const int certo = tipo(x, y) - 1;
            // The sample must be nearer its own picture's average by a margin of more than 40 than
            // it is to any other average.
            for (int k = 0; k < 4; ++k)
                QVERIFY2(k == certo || Distancia(lida, medias[certo]) + 40 < Distancia(lida, medias[k]),
                         qPrintable(QStringLiteral("(%1, %2) %3 parece %4").arg(x).arg(y).arg(lida.name()).arg(nomes[k])));
        }
}

void TstDesenho::cameraEmPerspectiva()
{
    // The board's close-up: a perspective camera on a scaled pivot.
    auto g = Lisa(50, 50, [](int x, int y) { return 1 + (x + y) % 4; });
    auto *pivo = g->cena.Objects()->AddNewChild<TGLDummyCube>();
    const QVector3D alvo = g->Centro(30, 20);
    pivo->Position.Set(alvo.x(), alvo.y(), 2);
    // The camera is a child of this pivot 2 units above the target, so it looks straight down at
    // (30, 20).
    pivo->Scale.Set(2.4f, 2.4f, 1);
    auto *camera = pivo->AddNewChild<TGLCamera>();
    camera->SetSceneScale(15.0f / 18);
    TGLDisk *peao = g->PoePeao(31, 20, 0x00FFFF, 100); // yellow
    const QSize vista(349, 349);
    const QImage img = DesenhaCena(&g->cena, camera, vista, Fundo);
    // 1.2 units from the centre to the edge, at a distance of 2.
    const float porPixel = 1.2f / 174.5f;
    // 174.5 is the middle of the 349-pixel side. Offsets are measured from the target, not from
    // the scene origin.
    auto pixel = [&](QVector3D p) {
        return QPoint(int(174.5f + (p.x() - alvo.x()) / porPixel), int(174.5f - (p.y() - alvo.y()) / porPixel));
    };
    COR_PROXIMA(img.pixelColor(pixel(alvo)), CoresLisas[(30 + 20) % 4], 6);
    COR_PROXIMA(img.pixelColor(pixel(g->Centro(29, 21))), CoresLisas[(29 + 21) % 4], 6);
    // Pawn colours are given in BGR order, so 0x00FFFF reads back as yellow (255, 255, 0).
    COR_PROXIMA(img.pixelColor(pixel(g->Centro(31, 20))), QColor(255, 255, 0), 6);
    QCOMPARE(SelecionaObjeto(g->cena, *camera, vista.width(), vista.height(), pixel(g->Centro(31, 20)).x(),
                             pixel(g->Centro(31, 20)).y()),
             peao);
}

void TstDesenho::visorDesenhaEEscolhe()
{
    auto g = Lisa(5, 3, Corredor);
    TGLCamera *camera = CameraGeral(*g);
    g->PoePeao(5, 2, 0x0000FF, 100);
    TGLSceneViewer visor;
    visor.resize(200, 160);
    visor.SetScene(&g->cena);
    visor.SetCamera(camera);
    visor.SetBackgroundColorBgr(0x996600);
    QSignalSpy antes(&visor, &TGLSceneViewer::BeforeRender);
    QSignalSpy depois(&visor, &TGLSceneViewer::AfterRender);
    QSignalSpy cliques(&visor, &TGLSceneViewer::MouseDown);
    visor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&visor));
    // Polls for up to 5 seconds until the first frame has finished.
    QTRY_VERIFY_WITH_TIMEOUT(depois.count() > 0, 5000);
    QVERIFY(antes.count() >= depois.count());

    const QImage img = visor.grabFramebuffer();
    // Colours are sampled at the grabbed image's own size, which may differ from the widget's 200
    // × 160.
    const QSize vista = img.size();
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(1, 2), vista)), CoresLisas[0], 6);
    // 0x0000FF in BGR is red.
    COR_PROXIMA(img.pixelColor(Pixel(g->Centro(5, 2), vista)), QColor(255, 0, 0), 6);
    COR_PROXIMA(img.pixelColor(2, 2), QColor(0, 0x66, 0x99), 3);

    // Picking and mouse events use widget coordinates, so this point is computed for the widget's
    // 200 × 160 rather than the framebuffer's size.
    const QPoint sobreLargada = Pixel(g->Centro(1, 2), QSize(200, 160));
    TGLBaseSceneObject *o = visor.GetPickedObject(sobreLargada.x(), sobreLargada.y());
    QVERIFY(o);
    QCOMPARE(o->Tag, 1);
    QCOMPARE(o->TagFloat, 2.0f);
    QCOMPARE(visor.GetPickedObject(2, 2), nullptr);
    QTest::mouseClick(&visor, Qt::LeftButton, {}, sobreLargada);
    QCOMPARE(cliques.count(), 1);
    // Arguments 2 and 3 of MouseDown carry the click's x and y.
    QCOMPARE(cliques.at(0).at(2).toInt(), sobreLargada.x());
    QCOMPARE(cliques.at(0).at(3).toInt(), sobreLargada.y());

    // Freeing the camera leaves the viewer drawing the background only.
    delete camera;
    // Deleting the camera clears the viewer's pointer to it, and picking then finds nothing.
    QCOMPARE(visor.Camera(), nullptr);
    QCOMPARE(visor.GetPickedObject(sobreLargada.x(), sobreLargada.y()), nullptr);
    const int feitos = depois.count();
    // The check waits for a frame drawn after the deletion, so the grab cannot be a stale frame.
    QTRY_VERIFY_WITH_TIMEOUT(depois.count() > feitos, 5000);
    COR_PROXIMA(visor.grabFramebuffer().pixelColor(Pixel(g->Centro(1, 2), vista)), QColor(0, 0x66, 0x99), 3);
}

ZORVEL_TESTE(TstDesenho)
#include "tst_desenho.moc"
