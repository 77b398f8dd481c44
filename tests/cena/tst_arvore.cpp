/*
 * Tests the scene tree. A TGLScene owns a root from Objects(); children join with AddNewChild or
 * AddChild, leave through RemoveChild as a unique_ptr the caller owns, or are freed with delete.
 * Each change is reported to observers registered with AdicionaObservador, and Registro records
 * those reports. Desenhos flattens, through ItensDe, what an object draws into a list of drawn
 * objects and, if asked, a matrix. The tests also cover proxies that draw a master object, the
 * depth limit when a proxy draws its own parent, the camera's scale and target, and how Up orients
 * the local matrix.
 */
#include "map/cena/Cena.h"

#include "support/Registro.h"

#include <QTest>

namespace {

// Records what the scene reports.
struct Registro final : TGLObservadorCena
{
    // Kept as const pointers: after removal or deletion these objects are only compared, never
    // used.
    std::vector<const TGLBaseSceneObject *> adicionados, removidos;
    std::vector<std::pair<const TGLBaseSceneObject *, TGLMudanca>> mudancas;
    bool destruida = false;
    void ObjetoAdicionado(TGLBaseSceneObject *o) override { adicionados.push_back(o); }
    void ObjetoRemovido(TGLBaseSceneObject *o) override { removidos.push_back(o); }
    void ObjetoMudou(TGLBaseSceneObject *o, TGLMudanca m) override { mudancas.emplace_back(o, m); }
    void CenaDestruida() override { destruida = true; }
};

// Walks from dono with its absolute matrix and collects each item's Desenho in visit order; when
// matriz is given it ends holding the matrix of the last item visited, which the tests read only
// when one item is drawn.
std::vector<const TGLBaseSceneObject *> Desenhos(const TGLBaseSceneObject *dono, QMatrix4x4 *matriz = nullptr)
{
    std::vector<const TGLBaseSceneObject *> lista;
    ItensDe(dono, dono->MatrizAbsoluta(), [&](const TGLItem &item) {
        lista.push_back(item.Desenho);
        if (matriz)
            *matriz = item.Matriz;
    });
    return lista;
}

} // namespace

class TstArvoreCena : public QObject
{
    Q_OBJECT
private slots:
    void criaRemoveELibera();
    void recusaCiclosEPaisDuplos();
    void avisaSoMudancasReais();
    void proxySegueOMestre();
    void mestreLiberadoDeixaProxyVazio();
    void proxyDeSiMesmoNaoTravaNada();
    void cameraAvisaEEsqueceAlvo();
    void orientacaoPeloUp_data();
    void orientacaoPeloUp();
};

void TstArvoreCena::criaRemoveELibera()
{
    TGLScene cena;
    Registro reg;
    cena.AdicionaObservador(&reg);
    auto *raiz = cena.Objects();
    // Four objects on two levels: the descendant count includes grandchildren, and each add is
    // reported once.
    auto *grupo = raiz->AddNewChild<TGLDummyCube>();
    auto *disco = grupo->AddNewChild<TGLDisk>();
    auto *cubo = grupo->AddNewChild<TGLCube>();
    auto *sprite = raiz->AddNewChild<TGLSprite>();
    QCOMPARE(raiz->ContaDescendentes(), 4);
    QCOMPARE(disco->Parent(), grupo);
    QCOMPARE(cubo->Scene(), &cena);
    QCOMPARE(reg.adicionados.size(), size_t(4));

    // Taken out: the caller owns it, and it has left the scene.
    std::unique_ptr<TGLBaseSceneObject> solto = grupo->RemoveChild(disco);
    QCOMPARE(solto.get(), disco);
    QCOMPARE(disco->Parent(), nullptr);
    QCOMPARE(disco->Scene(), nullptr);
    QCOMPARE(grupo->Count(), 1);
    QCOMPARE(reg.removidos.back(), disco);
    QVERIFY(!grupo->RemoveChild(disco)); // no longer its child
    // ... and can be put elsewhere.
    QCOMPARE(sprite->AddChild(std::move(solto)), disco);
    QCOMPARE(disco->Scene(), &cena);

    // Freeing an object takes it out of its parent, with its subtree.
    delete grupo;
    // The root keeps only sprite, with disco under it: 2 descendants.
    QCOMPARE(raiz->Count(), 1);
    QCOMPARE(raiz->ContaDescendentes(), 2);
    QCOMPARE(reg.removidos.back(), grupo);

    // Frees disco, so only the sprite remains below the root.
    sprite->DeleteChildren();
    QCOMPARE(sprite->Count(), 0);
    QCOMPARE(raiz->ContaDescendentes(), 1);
    cena.RemoveObservador(&reg);
}

void TstArvoreCena::recusaCiclosEPaisDuplos()
{
    TGLScene cena;
    auto *a = cena.Objects()->AddNewChild<TGLDummyCube>();
    auto *b = a->AddNewChild<TGLDummyCube>();
    // a is detached first so it has no parent; the only reason left for AddChild to refuse it is
    // the cycle.
    std::unique_ptr<TGLBaseSceneObject> solto = cena.Objects()->RemoveChild(a);
    // a would become its own grandchild: refused, and a stays with us.
    QCOMPARE(b->AddChild(std::move(solto)), nullptr);
    // A refused AddChild leaves ownership with the caller's pointer instead of destroying a.
    QVERIFY(solto);
    QCOMPARE(a->Count(), 1);
    // An object that already has a parent cannot get a second one.
    std::unique_ptr<TGLBaseSceneObject> outro(new TGLSprite);
    QVERIFY(b->AddChild(std::move(outro)));
    // Wrapping b's existing child in a second unique_ptr tests the check for an object that
    // already has a parent.
    std::unique_ptr<TGLBaseSceneObject> falso(b->Child(0));
    QCOMPARE(a->AddChild(std::move(falso)), nullptr);
    (void)falso.release(); // still owned by b
    // a still holds b and b holds the sprite: 2 descendants, unchanged by the refusal.
    QCOMPARE(a->ContaDescendentes(), 2);
}

void TstArvoreCena::avisaSoMudancasReais()
{
    TGLScene cena;
    auto *disco = cena.Objects()->AddNewChild<TGLDisk>();
    Registro reg;
    cena.AdicionaObservador(&reg);
    // Six setters, four reports: the repeated SetX and the scale already at 1, 1, 1 change
    // nothing, and hiding is reported as a Transformacao change.
    disco->Position.SetX(2);
    disco->Position.SetX(2); // same value: nothing to redo
    disco->Scale.Set(1, 1, 1);
    disco->SetOuterRadius(0.7f);
    disco->Material.SetEmissionCor(0x0000FF);
    disco->SetVisible(false);
    QCOMPARE(reg.mudancas.size(), size_t(4));
    QCOMPARE(reg.mudancas[0].second, TGLMudanca::Transformacao);
    QCOMPARE(reg.mudancas[1].second, TGLMudanca::Geometria);
    QCOMPARE(reg.mudancas[2].second, TGLMudanca::Material);
    QCOMPARE(reg.mudancas[3].second, TGLMudanca::Transformacao);
    QCOMPARE(disco->Material.Emission(), QVector4D(1, 0, 0, 1)); // 0x00BBGGRR: red
    QCOMPARE(disco->Position.Valor(), QVector3D(2, 0, 0));
    // Observers hear of the scene's end, so they never touch it afterwards.
    auto outra = std::make_unique<TGLScene>();
    Registro r2;
    outra->AdicionaObservador(&r2);
    outra->Objects()->AddNewChild<TGLCube>();
    // Destroying the scene with the observer still registered must notify it.
    outra.reset();
    QVERIFY(r2.destruida);
    cena.RemoveObservador(&reg);
}

void TstArvoreCena::proxySegueOMestre()
{
    TGLScene cena;
    auto *raiz = cena.Objects();
    auto *m1 = raiz->AddNewChild<TGLSprite>();
    auto *m2 = raiz->AddNewChild<TGLDisk>();
    // Opposite Y offsets of 1000 cancel in the drawn matrix, which shows that both the master's
    // position and the proxy's are applied.
    m1->Position.Set(0, 1000, 0);
    m1->Scale.Set(2, 3, 1);
    auto *proxy = raiz->AddNewChild<TGLProxyObject>();
    proxy->Position.Set(5, -1000, 0);
    // With no master set, a proxy draws nothing.
    QVERIFY(Desenhos(proxy).empty());

    Registro reg;
    cena.AdicionaObservador(&reg);
    proxy->SetMasterObject(m1);
    // Setting a master is reported as a Mestre change on the proxy, and the master lists the proxy
    // among its references.
    QCOMPARE(reg.mudancas.back(), std::make_pair(static_cast<const TGLBaseSceneObject *>(proxy), TGLMudanca::Mestre));
    QCOMPARE(m1->Referencias().size(), size_t(1));
    QMatrix4x4 m;
    QCOMPARE(Desenhos(proxy, &m), std::vector<const TGLBaseSceneObject *>{m1});
    // The master's own place and size apply within the proxy's frame.
    QCOMPARE(m.map(QVector3D(0, 0, 0)), QVector3D(5, 0, 0));
    // Scale 2, 3 takes (0.5, 0.5, 0) to (1, 1.5, 0); the master's (0, 1000, 0) plus the proxy's
    // (5, -1000, 0) then give (6, 1.5, 0).
    QCOMPARE(m.map(QVector3D(0.5f, 0.5f, 0)), QVector3D(6, 1.5f, 0));
    // The master's move shows on the next walk without any call on the proxy.
    m1->Position.SetX(1);
    Desenhos(proxy, &m);
    QCOMPARE(m.map(QVector3D(0, 0, 0)), QVector3D(6, 0, 0));

    proxy->SetMasterObject(m2);
    QCOMPARE(Desenhos(proxy), std::vector<const TGLBaseSceneObject *>{m2});
    // Switching masters removes the proxy from the old master's references.
    QVERIFY(m1->Referencias().empty());
    // A master's children come along.
    auto *filho = m2->AddNewChild<TGLCube>();
    QCOMPARE(Desenhos(proxy), (std::vector<const TGLBaseSceneObject *>{m2, filho}));
    cena.RemoveObservador(&reg);
}

void TstArvoreCena::mestreLiberadoDeixaProxyVazio()
{
    TGLScene cena;
    auto *mestre = cena.Objects()->AddNewChild<TGLSprite>();
    auto *p1 = cena.Objects()->AddNewChild<TGLProxyObject>();
    auto *p2 = cena.Objects()->AddNewChild<TGLProxyObject>();
    p1->SetMasterObject(mestre);
    p2->SetMasterObject(mestre);
    delete p2; // a freed proxy no longer counts as a reference
    QCOMPARE(mestre->Referencias().size(), size_t(1));
    // Deleting the master clears the remaining proxy's pointer, so it draws nothing.
    delete mestre;
    QCOMPARE(p1->MasterObject(), nullptr);
    QVERIFY(Desenhos(p1).empty());
}

void TstArvoreCena::proxyDeSiMesmoNaoTravaNada()
{
    TGLScene cena;
    auto *grupo = cena.Objects()->AddNewChild<TGLDummyCube>();
    grupo->AddNewChild<TGLSprite>();
    auto *proxy = grupo->AddNewChild<TGLProxyObject>();
    proxy->SetMasterObject(grupo); // draws the group that holds it
    proxy->SetMasterObject(proxy); // refused
    QCOMPARE(proxy->MasterObject(), grupo);
    // The group draws its sprite and the proxy, which draws the group again; the walk still stops,
    // after exactly ProfundidadeMaximaProxy items.
    int n = 0;
    ItensDe(proxy, QMatrix4x4(), [&](const TGLItem &) { ++n; });
    QCOMPARE(n, ProfundidadeMaximaProxy);
    // The camera is outside the scene and only sets the viewpoint at z = 5 for picking, which must
    // also stop on this tree.
    TGLCamera camera;
    camera.Position.SetZ(5);
    SelecionaObjeto(cena, camera, 10, 10, 5, 5); // ends
}

void TstArvoreCena::cameraAvisaEEsqueceAlvo()
{
    TGLScene cena;
    auto *camera = cena.Objects()->AddNewChild<TGLCamera>();
    auto *alvo = cena.Objects()->AddNewChild<TGLCube>();
    alvo->Position.Set(3, 0, 0);
    Registro reg;
    cena.AdicionaObservador(&reg);
    // Viewers redraw on a zoom: the change must be heard.
    camera->SetSceneScale(15.0f / 18);
    // The same scale a second time brings no report, so there is one change in all.
    camera->SetSceneScale(15.0f / 18);
    QCOMPARE(reg.mudancas.size(), size_t(1));
    camera->SetTargetObject(alvo);
    // With the target at (3, 0, 0), the view matrix puts it 3 units straight ahead, on the
    // negative Z axis.
    QVERIFY(qFuzzyCompare(camera->MatrizVista().map(QVector3D(3, 0, 0)), QVector3D(0, 0, -3)));
    // Deleting the target clears the camera's pointer, and the view matrix must still be
    // computable without it.
    delete alvo;
    QCOMPARE(camera->TargetObject(), nullptr);
    camera->MatrizVista();
    cena.RemoveObservador(&reg);
}

void TstArvoreCena::orientacaoPeloUp_data()
{
    QTest::addColumn<QVector3D>("up");
    QTest::addColumn<QVector3D>("eixoX");
    QTest::addColumn<QVector3D>("eixoY");
    QTest::newRow("padrao") << QVector3D(0, 1, 0) << QVector3D(1, 0, 0) << QVector3D(0, 1, 0);
    // Up along -X turns the local X axis to +Y, a quarter turn.
    QTest::newRow("deitado") << QVector3D(-1, 0, 0) << QVector3D(0, 1, 0) << QVector3D(-1, 0, 0);
    QTest::newRow("invertido") << QVector3D(0, -1, 0) << QVector3D(-1, 0, 0) << QVector3D(0, -1, 0);
}

void TstArvoreCena::orientacaoPeloUp()
{
    QFETCH(QVector3D, up);
    QFETCH(QVector3D, eixoX);
    QFETCH(QVector3D, eixoY);
    TGLCube cubo;
    cubo.Up.Set(up);
    cubo.Scale.Set(2, 3, 1);
    cubo.Position.Set(1, 1, 0);
    const QMatrix4x4 m = cubo.MatrizLocal();
    // Unit X is stretched by 2 along the turned X axis, then moved by the position (1, 1, 0).
    QVERIFY(qFuzzyCompare(m.map(QVector3D(1, 0, 0)), QVector3D(1, 1, 0) + 2 * eixoX));
    QVERIFY(qFuzzyCompare(m.map(QVector3D(0, 1, 0)), QVector3D(1, 1, 0) + 3 * eixoY));
}

ZORVEL_TESTE(TstArvoreCena)
#include "tst_arvore.moc"
