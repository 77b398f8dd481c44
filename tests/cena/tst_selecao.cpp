/*
 * Checks SelecionaObjeto on grids built by CriaGrade, with no TMapa involved. The picked object is
 * compared against a cell's Tag (column) and TagFloat (row), or against the grid's own objects.
 * Cameras sit either on a scaled pivot or straight in the scene, and each test works out by hand
 * the pixel a scene point should land on.
 */
#include "map/cena/Cena.h"

#include "support/GradeCena.h"
#include "support/Registro.h"

#include <QTest>

#include <cmath>

namespace {

// A square area of total × total. Kinds follow 1 + (x + y) mod 4, and every kind gets a flat grey
// image.
std::unique_ptr<TGradeCena> Grade(int colunas, int linhas, float total, float espaco)
{
    return CriaGrade(colunas, linhas, total, total, espaco, [](int x, int y) { return 1 + (x + y) % 4; },
                     [](int) { return ImagemLisa(Qt::gray); });
}

} // namespace

// Picking on grids laid out like the maps: the editor's, the board's
// overview and the board's close-up.
class TstSelecao : public QObject
{
    Q_OBJECT
private slots:
    void cadaCentroDeCelula_data();
    void cadaCentroDeCelula();
    void peaoSobreACelula();
    void invisivelNaoEscolhido();
};

void TstSelecao::cadaCentroDeCelula_data()
{
    QTest::addColumn<int>("colunas");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<float>("total");
    QTest::addColumn<float>("espaco");
    QTest::addColumn<bool>("perspectiva");
    QTest::addColumn<float>("focal");
    QTest::addColumn<float>("escala");
    QTest::addColumn<QSize>("vista");
    QTest::addColumn<QPoint>("pivo"); // cell under the camera; (0, 0): the map's centre
    // Units over the view's smaller side: orthogonal 100 / (focal × scale),
    // perspective 2 × distance × 25 / (focal × scale).
    QTest::newRow("editor 10x10") << 10 << 10 << 18.0f << 0.05f << false << 5.0f << 1.0f << QSize(405, 417) << QPoint();
    QTest::newRow("tabuleiro 50x50") << 50 << 50 << 4.0f << 0.0f << false << 50.0f << 0.5f << QSize(141, 137) << QPoint();
    QTest::newRow("previa 7x12") << 7 << 12 << 4.0f << 0.0f << false << 50.0f << 0.5f << QSize(141, 141) << QPoint();
    QTest::newRow("aproximado") << 50 << 50 << 4.0f << 0.0f << true << 50.0f << 15.0f / 18 << QSize(349, 349) << QPoint(30, 20);
}

void TstSelecao::cadaCentroDeCelula()
{
    QFETCH(int, colunas);
    QFETCH(int, linhas);
    QFETCH(float, total);
    QFETCH(float, espaco);
    QFETCH(bool, perspectiva);
    QFETCH(float, focal);
    QFETCH(float, escala);
    QFETCH(QSize, vista);
    QFETCH(QPoint, pivo);
    auto g = Grade(colunas, linhas, total, espaco);
    // Height of the pivot above the map.
    const float altura = 2.0f;
    // The close-up camera rides a scaled pivot, as on the board.
    auto *pivoObj = g->cena.Objects()->AddNewChild<TGLDummyCube>();
    const QVector3D alvo = pivo.isNull() ? QVector3D() : g->Centro(pivo.x(), pivo.y());
    pivoObj->Position.Set(alvo.x(), alvo.y(), altura);
    pivoObj->Scale.Set(2.4f, 2.4f, 1);
    auto *camera = pivoObj->AddNewChild<TGLCamera>();
    camera->SetCameraStyle(perspectiva ? TGLEstiloCamera::Perspective : TGLEstiloCamera::Orthogonal);
    camera->SetFocalLength(focal);
    camera->SetSceneScale(escala);
    // Scene units across the view's smaller side. The editor row gives 100/(5 × 1) = 20 units over
    // 405 pixels; the close-up gives 2 × 2 × 25/(50 × 15/18) = 2.4 units.
    const float campo = perspectiva ? 2 * altura * 25 / (focal * escala) : 100 / (focal * escala);
    const float porPixel = campo / std::min(vista.width(), vista.height());
    // Pixel of a scene point measured from the pivot, with y flipped because pixel rows grow
    // downwards.
    auto pixel = [&](QVector3D p) {
        return QPointF(vista.width() / 2.0 + (p.x() - alvo.x()) / porPixel,
                       vista.height() / 2.0 - (p.y() - alvo.y()) / porPixel);
    };
    int vistos = 0;
    for (int x = 1; x <= colunas; ++x)
        for (int y = 1; y <= linhas; ++y) {
            const QPointF px = pixel(g->Centro(x, y));
            // The close-up shows only part of the 50 × 50 grid, so cells whose centre falls
            // outside the view are skipped.
            if (px.x() < 0 || px.y() < 0 || px.x() >= vista.width() || px.y() >= vista.height())
                continue;
            ++vistos;
            TGLBaseSceneObject *o = SelecionaObjeto(g->cena, *camera, vista.width(), vista.height(), px.x(), px.y());
            QVERIFY2(o, qPrintable(QStringLiteral("nada em (%1, %2)").arg(x).arg(y)));
            QCOMPARE(o->Tag, x);
            QCOMPARE(o->TagFloat, float(y));
        }
    // At least every cell, or 400 of them, must be checked, so the skipping cannot pass a view
    // that shows almost nothing.
    QVERIFY(vistos >= std::min(colunas * linhas, 400));
    // Beyond the map's border there is nothing, though the models exist.
    const QPointF fora = pixel(g->Centro(1, 1) - QVector3D(g->larguraBloco, g->alturaBloco, 0));
    if (fora.x() >= 0 && fora.y() < vista.height())
        QCOMPARE(SelecionaObjeto(g->cena, *camera, vista.width(), vista.height(), fora.x(), fora.y()), nullptr);
    // Points outside the view itself, left of it and one row past its bottom, hit nothing.
    QCOMPARE(SelecionaObjeto(g->cena, *camera, vista.width(), vista.height(), -1, 3), nullptr);
    QCOMPARE(SelecionaObjeto(g->cena, *camera, vista.width(), vista.height(), 3, vista.height()), nullptr);
}

void TstSelecao::peaoSobreACelula()
{
    auto g = Grade(10, 10, 18, 0.05f);
    auto *camera = g->cena.Objects()->AddNewChild<TGLCamera>();
    camera->SetCameraStyle(TGLEstiloCamera::Orthogonal);
    camera->SetFocalLength(5);
    camera->SetDepthOfView(20);
    camera->Position.SetZ(5);
    const QSize vista(405, 417);
    // Focal length 5 gives 100/5 = 20 units over the 405-pixel side; (202.5, 208.5) is the view's
    // centre.
    const float porPixel = 20.0f / 405;
    auto escolhe = [&](QVector3D p) {
        return SelecionaObjeto(g->cena, *camera, vista.width(), vista.height(), 202.5 + p.x() / porPixel,
                               208.5 - p.y() / porPixel);
    };
    TGLDisk *disco = g->PoePeao(3, 4, 0x0000FF, 100);
    const QVector3D c = g->Centro(3, 4);
    QCOMPARE(escolhe(c), disco);
    // The ring (radius 0.5 to 0.6 of half a cell) answers for itself.
    const float meia = g->larguraBloco / 2;
    // At 0.55 of half a cell the hit is the ring, the disk's first child, not the disk.
    QCOMPARE(escolhe(c + QVector3D(0.55f * meia, 0, 0)), disco->Child(0));
    // At 0.8 the point is past the ring, and the cell answers.
    QCOMPARE(escolhe(c + QVector3D(0.8f * meia, 0, 0)), g->Bloco(3, 4));
    // A new kind for the cell keeps its answer.
    g->MudaTipo(3, 4, 2);
    QCOMPARE(escolhe(c + QVector3D(0.8f * meia, 0, 0)), g->Bloco(3, 4));
    // Once the disk is deleted, the cell under it answers at the centre.
    delete disco;
    QCOMPARE(escolhe(c), g->Bloco(3, 4));
}

void TstSelecao::invisivelNaoEscolhido()
{
    auto g = Grade(5, 5, 4, 0);
    auto *camera = g->cena.Objects()->AddNewChild<TGLCamera>();
    // The camera keeps its defaults apart from z = 3. The centre pixel of a 100 × 100 view falls
    // on the middle cell (3, 3).
    camera->Position.SetZ(3);
    QCOMPARE(SelecionaObjeto(g->cena, *camera, 100, 100, 50, 50), g->Bloco(3, 3));
    g->Bloco(3, 3)->SetVisible(false);
    // A hidden cell is not hit, and nothing is found behind it.
    QCOMPARE(SelecionaObjeto(g->cena, *camera, 100, 100, 50, 50), nullptr);
    g->Bloco(3, 3)->SetVisible(true);
    // Hiding the container hides every cell under it.
    g->recipiente->SetVisible(false);
    QCOMPARE(SelecionaObjeto(g->cena, *camera, 100, 100, 50, 50), nullptr);
}

ZORVEL_TESTE(TstSelecao)
#include "tst_selecao.moc"
