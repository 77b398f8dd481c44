#include "map/cena/gl/TGLRenderizador.h"

#include "support/GradeCena.h"
#include "support/Registro.h"

#include <QTest>

// How the renderer keeps its batches as the scene changes: only what
// changed is rewritten, whatever the size of the map. No drawing here.
class TstLotes : public QObject
{
    Q_OBJECT
private slots:
    void grade50x50EmQuatroLotes();
    void mudancasRefazemSoOQueMudou();
    void liberarTudoEsvaziaOsLotes();
};

namespace {

std::unique_ptr<TGradeCena> Grade50()
{
    return CriaGrade(50, 50, 4, 4, 0, [](int x, int y) { return 1 + (x * 7 + y) % 4; },
                     [](int k) { return ImagemLisa(QColor::fromHsv(k * 80, 200, 200)); });
}

} // namespace

void TstLotes::grade50x50EmQuatroLotes()
{
    auto g = Grade50();
    TGLRenderizador r(&g->cena);
    for (int k = 1; k <= 30; ++k)
        g->PoePeao(1 + k, 1 + k, 0x00FF00, 100 * k);
    r.Sincroniza();
    // One batch per picture (cells and the models themselves), one for the
    // pawns' disks and rings.
    QCOMPARE(r.NumLotes(), 5);
    QCOMPARE(r.ItensNosLotes(), 2500 + 4 + 60);
}

void TstLotes::mudancasRefazemSoOQueMudou()
{
    auto g = Grade50();
    TGLRenderizador r(&g->cena);
    std::vector<TGLDisk *> peoes;
    for (int k = 1; k <= 30; ++k)
        peoes.push_back(g->PoePeao(k, 50 - k, 0x0000FF, 100 * k));
    r.Sincroniza();
    r.ItensRefeitos();

    g->MudaTipo(10, 10, 4);
    g->MudaTipo(10, 10, 2);
    g->MudaTipo(11, 10, 3);
    r.Sincroniza();
    QCOMPARE(r.ItensRefeitos(), 2);

    peoes[3]->Position.SetX(1.5f); // the disk and its ring
    r.Sincroniza();
    QCOMPARE(r.ItensRefeitos(), 2);

    // Pawns placed afresh after a move: only the pawns.
    for (TGLDisk *d : peoes)
        delete d;
    peoes.clear();
    for (int k = 1; k <= 30; ++k)
        peoes.push_back(g->PoePeao(k, k, 0x0000FF, 100 * k));
    r.Sincroniza();
    QCOMPARE(r.ItensRefeitos(), 60);
    QCOMPARE(r.ItensNosLotes(), 2500 + 4 + 60);

    // A model that changes touches exactly the cells that show it.
    int mostram = 0;
    for (TGLProxyObject *p : g->blocos)
        mostram += p->MasterObject() == g->modelos[1];
    g->modelos[1]->Scale.SetX(0.05f);
    r.Sincroniza();
    QCOMPARE(r.ItensRefeitos(), mostram + 1);
    QCOMPARE(r.NumLotes(), 5);
}

void TstLotes::liberarTudoEsvaziaOsLotes()
{
    auto g = Grade50();
    TGLRenderizador r(&g->cena);
    g->PoePeao(3, 3, 0xFFFFFF, 100);
    r.Sincroniza();
    // Models first: their proxies then draw nothing.
    for (TGLSprite *m : g->modelos)
        delete m;
    r.Sincroniza();
    QCOMPARE(r.ItensNosLotes(), 2);
    g->recipiente->DeleteChildren();
    r.Sincroniza();
    QCOMPARE(r.ItensNosLotes(), 0);
    QCOMPARE(r.NumLotes(), 0);
    // A proxy taken out of the scene and freed there is never touched again.
    auto *modelo = g->recipiente->AddNewChild<TGLSprite>();
    auto *solto = g->recipiente->AddNewChild<TGLProxyObject>();
    solto->SetMasterObject(modelo);
    r.Sincroniza();
    auto fora = g->recipiente->RemoveChild(solto);
    modelo->Scale.SetX(2);
    fora.reset();
    r.Sincroniza();
    QCOMPARE(r.ItensNosLotes(), 1);
    delete modelo;
    // Built again in the same scene.
    auto *s = g->recipiente->AddNewChild<TGLSprite>();
    auto *p = g->recipiente->AddNewChild<TGLProxyObject>();
    p->SetMasterObject(s);
    r.Sincroniza();
    QCOMPARE(r.ItensNosLotes(), 2);
}

ZORVEL_TESTE(TstLotes)
#include "tst_lotes.moc"
