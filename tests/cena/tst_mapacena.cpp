/*
 * Builds maps through TMapa inside a TGLScene container and checks the scene objects the map
 * makes: four model sprites parked far up at y = 1000, one proxy per cell that shows its kind's
 * sprite at the cell centre, and a disk with a border ring for each pawn. TMapaEmCena creates the
 * scene, the container, the warning sink and the map in that order, and each test loads a grid
 * through Carrega before it touches cells or pawns. Picking goes through SelecionaObjeto with a
 * camera added to the same scene, and Pixel gives the pixel a scene point should land on. The last
 * tests run the map with no container, or with the container freed under it.
 */
#include "map/AvisoMapa.h"
#include "map/TMapa.h"
#include "map/cena/Cena.h"

#include "support/Registro.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <unordered_set>

namespace {

// Warning sink that keeps every text the map shows, so a test can assert that none was raised and
// print them when one was.
class TAvisos final : public TAvisoMapa
{
public:
    void MostraAviso(const QString &texto) override { textos << texto; }
    QStringList textos;
};

// A map drawn into a scene the way a screen sets it up.
struct TMapaEmCena
{
    TGLScene cena;
    // Declared after cena because it is created in the scene's object list; the constructor hands
    // it to the map as Recipiente.
    TGLDummyCube *recipiente = cena.Objects()->AddNewChild<TGLDummyCube>();
    TAvisos avisos;
    // Built after avisos so the pointer it takes refers to a member that already exists; declared
    // last, it is also destroyed first, before the scene that owns its objects.
    TMapa mapa{&avisos};

    // Total width and height are set equal, so every grid here is laid out in a square area
    // whatever its cell counts.
    TMapaEmCena(float total, float espaco)
    {
        mapa.Recipiente = recipiente;
        mapa.LarguraTotal = total;
        mapa.AlturaTotal = total;
        mapa.Espaco = espaco;
    }

    // A map of w × h whose kinds run 1..4 over the cells.
    bool Carrega(int w, int h)
    {
        QStringList linhas{QString::number(w), QString::number(h)};
        // Rows go top first. For w = 3, h = 2 the loop writes "234" for y = 2 and then "412" for y
        // = 1, each character being 1 + (x + 2y) mod 4.
        for (int y = h; y >= 1; --y) {
            QString linha;
            for (int x = 1; x <= w; ++x)
                linha += QChar(u'1' + (x + 2 * y) % 4);
            linhas << linha;
        }
        // The lines after the grid complete what CarregaDeLista reads; disposicao checks that they
        // load without a warning.
        linhas << QStringLiteral("Teste") << QStringLiteral("Eu") << QStringLiteral("01/02/2024") << QStringLiteral("5")
               << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("2");
        return mapa.CarregaDeLista(linhas);
    }

    // Same formula as Carrega, giving the kind a cell had when it was loaded; for example (2, 1)
    // gives 1 + 4 mod 4 = 1.
    static int TipoEsperado(int x, int y) { return 1 + (x + 2 * y) % 4; }
};

// The pixel (y downwards) where a scene point lands in a view.
QPointF Pixel(const TGLCamera &camera, QSize vista, QVector3D p)
{
    // Projection times view takes the point to normalised device coordinates, −1..1 on each axis.
    const QVector3D ndc = (camera.MatrizProjecao(vista.width(), vista.height()) * camera.MatrizVista()).map(p);
    // x maps −1..1 to 0..width, and y is flipped so that +1 lands on row 0. An ndc of (0, 0) gives
    // the view's centre, (250, 240) in a 500 × 480 view.
    return QPointF((ndc.x() + 1) / 2 * vista.width(), (1 - ndc.y()) / 2 * vista.height());
}

// Cell centre from the map's own layout, placed on the z = 0 plane where the proxies stand.
QVector3D Centro(const TMapa &m, int x, int y)
{
    const QPointF c = m.CentroBloco(x, y);
    return QVector3D(float(c.x()), float(c.y()), 0);
}

} // namespace

// The scene a map builds of itself: layout, picking, cells changing kind,
// pawns and their slots, and the map living without a scene.
class TstMapaCena : public QObject
{
    Q_OBJECT
private slots:
    void disposicao_data();
    void disposicao();
    void selecaoDeCadaCelula_data();
    void selecaoDeCadaCelula();
    void mudancasDeTipoSoTrocamOMestre();
    void vagasDosPeoes_data();
    void vagasDosPeoes();
    void peoesNaoRefazemAsCelulas();
    void peoesComEntradaRuim();
    void corContraste_data();
    void corContraste();
    void semCenaSoAGrade();
    void recipienteLiberadoAntesDoMapa();
};

void TstMapaCena::disposicao_data()
{
    QTest::addColumn<int>("lado");
    QTest::addColumn<float>("total");
    QTest::addColumn<float>("espaco");
    QTest::addColumn<float>("bloco");
    QTest::addColumn<float>("primeiro"); // centre of column 1 (and row 1)
    // Each row fits a cell pitch of total / lado, a cell of pitch − espaco and a first centre of
    // −total/2 + pitch/2. For the editor that is 18/10 = 1.8, then 1.8 − 0.05 = 1.75, then −9 +
    // 0.9 = −8.1.
    QTest::newRow("editor 10x10") << 10 << 18.0f << 0.05f << 1.75f << -8.1f;
    // With no gap the cell fills its pitch: 4/50 = 0.08, and the first centre is −2 + 0.04 =
    // −1.96.
    QTest::newRow("tabuleiro 50x50") << 50 << 4.0f << 0.0f << 0.08f << -1.96f;
    // A single cell covers the whole area and sits at the origin.
    QTest::newRow("previa 1x1") << 1 << 4.0f << 0.0f << 4.0f << 0.0f;
}

void TstMapaCena::disposicao()
{
    QFETCH(int, lado);
    QFETCH(float, total);
    QFETCH(float, espaco);
    QFETCH(float, bloco);
    QFETCH(float, primeiro);
    TMapaEmCena m(total, espaco);
    QVERIFY(m.Carrega(lado, lado));
    // The load must raise no warning; on failure the texts are joined with | in the message.
    QVERIFY2(m.avisos.textos.isEmpty(), qPrintable(m.avisos.textos.join(u'|')));
    QVERIFY(qFuzzyCompare(m.mapa.LarguraBloco, bloco));
    QVERIFY(qFuzzyCompare(m.mapa.AlturaBloco, bloco));
    // Kinds 1 to 4 each own a textured sprite parked at y = 1000 and sized to one cell; the
    // proxies draw these masters.
    for (int k = 1; k <= 4; ++k) {
        const TGLSprite *s = m.mapa.Modelos[size_t(k)]->Sprite;
        QVERIFY(s);
        QVERIFY(s->Material.Texture.Enabled());
        QCOMPARE(s->Position.Y(), 1000.0f);
        QVERIFY(qFuzzyCompare(s->Scale.X(), bloco));
        QVERIFY(qFuzzyCompare(s->Scale.Y(), bloco));
    }
    // The layout is symmetric about 0, so the last column's centre is the first one negated.
    const float ultimo = -primeiro;
    // Three corners cover both ends of each axis; for the 1 × 1 map all three are the same cell.
    for (const QPoint p : {QPoint(1, 1), QPoint(lado, lado), QPoint(1, lado)}) {
        const TGLProxyObject *proxy = m.mapa.Bloco(p.x(), p.y())->Proxy;
        // The proxy carries its column in Tag and its row in TagFloat, which is what picking hands
        // back.
        QCOMPARE(proxy->Tag, p.x());
        QCOMPARE(proxy->TagFloat, float(p.y()));
        const float esperadoX = p.x() == 1 ? primeiro : ultimo;
        const float esperadoY = p.y() == 1 ? primeiro : ultimo;
        QVERIFY(std::abs(proxy->Position.X() - esperadoX) < 1e-4f);
        // The proxy's own Y is the centre minus 1000, which cancels the master sprite's height of
        // 1000 once both matrices are combined below.
        QVERIFY(std::abs(proxy->Position.Y() - (esperadoY - 1000)) < 1e-3f);
        QCOMPARE(proxy->Position.Z(), 0.0f);
        // Where the picture really lands: the cell's centre, at the cell's size.
        const QMatrix4x4 m4 = proxy->MatrizAbsoluta() * proxy->MasterObject()->MatrizLocal();
        QVERIFY((m4.map(QVector3D(0, 0, 0)) - QVector3D(esperadoX, esperadoY, 0)).length() < 1e-3f);
        // Mapping the unit square's edges at ±0.5 through the combined matrix gives the drawn
        // width, which must equal one cell.
        QVERIFY(std::abs((m4.map(QVector3D(0.5f, 0, 0)) - m4.map(QVector3D(-0.5f, 0, 0))).x() - bloco) < 1e-4f);
    }
}

void TstMapaCena::selecaoDeCadaCelula_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("altura");
    QTest::addColumn<float>("total");
    QTest::addColumn<float>("espaco");
    QTest::addColumn<float>("escala"); // orthogonal view: 100 / (50 × escala) units high
    QTest::addColumn<QSize>("vista");
    // 0.1 gives 100/(50 × 0.1) = 20 units high, room for the 18-unit map; 0.4 gives 5 units for
    // the 4-unit boards.
    QTest::newRow("editor 10x10") << 10 << 10 << 18.0f << 0.05f << 0.1f << QSize(500, 480);
    QTest::newRow("tabuleiro 50x50") << 50 << 50 << 4.0f << 0.0f << 0.4f << QSize(300, 300);
    // 13 columns by 4 rows in a 200 × 180 view: the counts differ and the view is not square.
    QTest::newRow("previa 13x4") << 13 << 4 << 4.0f << 0.0f << 0.4f << QSize(200, 180);
}

void TstMapaCena::selecaoDeCadaCelula()
{
    QFETCH(int, largura);
    QFETCH(int, altura);
    QFETCH(float, total);
    QFETCH(float, espaco);
    QFETCH(float, escala);
    QFETCH(QSize, vista);
    TMapaEmCena m(total, espaco);
    QVERIFY(m.Carrega(largura, altura));
    // Placed at z = 10, while the cells stand at z = 0.
    auto *camera = m.cena.Objects()->AddNewChild<TGLCamera>();
    camera->SetCameraStyle(TGLEstiloCamera::Orthogonal);
    camera->SetSceneScale(escala);
    camera->Position.SetZ(10);
    // Every cell's centre is projected and picked. The hit must be that cell's proxy, and its tags
    // must name the same column and row.
    for (int x = 1; x <= largura; ++x) {
        for (int y = 1; y <= altura; ++y) {
            const QPointF p = Pixel(*camera, vista, Centro(m.mapa, x, y));
            const TGLBaseSceneObject *obj = SelecionaObjeto(m.cena, *camera, vista.width(), vista.height(), p.x(), p.y());
            QVERIFY2(obj, qPrintable(QStringLiteral("nada em %1,%2").arg(x).arg(y)));
            QCOMPARE(obj, m.mapa.Bloco(x, y)->Proxy);
            QCOMPARE(obj->Tag, x);
            QCOMPARE(obj->TagFloat, float(y));
        }
    }
    // Beyond each border of the map: nothing (the models far up included).
    const QPointF baixoEsq = Pixel(*camera, vista, QVector3D(-total / 2, -total / 2, 0));
    const QPointF cimaDir = Pixel(*camera, vista, QVector3D(total / 2, total / 2, 0));
    const double meioX = vista.width() / 2.0, meioY = vista.height() / 2.0;
    // Two pixels beyond each edge on the middle lines, plus the view's top-left corner. With y
    // downwards the bottom edge is at baixoEsq.y(), and +2 moves below it.
    for (const QPointF fora : {QPointF(baixoEsq.x() - 2, meioY), QPointF(cimaDir.x() + 2, meioY),
                               QPointF(meioX, baixoEsq.y() + 2), QPointF(meioX, cimaDir.y() - 2), QPointF(1, 1)})
        QCOMPARE(SelecionaObjeto(m.cena, *camera, vista.width(), vista.height(), fora.x(), fora.y()), nullptr);

    // A pawn's disk is picked over its cell, and the cell beside it still answers.
    m.mapa.PosicionaPeoes(2, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1")},
                          {QStringLiteral("clRed"), QStringLiteral("clBlue")});
    // Positions come in x, y pairs, so pawn 1 stands on (2, 3) and pawn 2 on (1, 1).
    const TPeao *p1 = m.mapa.Peoes[1].get();
    QVERIFY(p1 && p1->Disco);
    // The disk's absolute matrix applied to the origin gives its centre, which lies inside cell
    // (2, 3).
    const QPointF noPeao = Pixel(*camera, vista, p1->Disco->MatrizAbsoluta().map(QVector3D()));
    QCOMPARE(SelecionaObjeto(m.cena, *camera, vista.width(), vista.height(), noPeao.x(), noPeao.y()), p1->Disco);
    // Disks are tagged 100 × the pawn's number, so a picked disk can be told from a cell, whose
    // Tag is its column.
    QCOMPARE(p1->Disco->Tag, 100);
    QCOMPARE(m.mapa.Peoes[2]->Disco->Tag, 200);
    // (3, 3) is right of the pawn's cell, so its centre must still hit its own proxy.
    const QPointF vizinha = Pixel(*camera, vista, Centro(m.mapa, 3, 3));
    QCOMPARE(SelecionaObjeto(m.cena, *camera, vista.width(), vista.height(), vizinha.x(), vizinha.y()),
             m.mapa.Bloco(3, 3)->Proxy);
}

void TstMapaCena::mudancasDeTipoSoTrocamOMestre()
{
    TMapaEmCena m(18.0f, 0.05f);
    QVERIFY(m.Carrega(12, 9));
    // One proxy per cell plus the four model sprites.
    const int objetos = 12 * 9 + 4;
    QCOMPARE(m.recipiente->ContaDescendentes(), objetos);
    std::vector<const TGLProxyObject *> proxies;
    // Proxies are noted column by column; the check further down walks the same order with its own
    // index.
    for (int x = 1; x <= 12; ++x)
        for (int y = 1; y <= 9; ++y)
            proxies.push_back(m.mapa.Bloco(x, y)->Proxy);
    // A fixed seed makes the 5000 random kind changes the same on every run.
    QRandomGenerator aleatorio(7);
    for (int i = 0; i < 5000; ++i) {
        // bounded(12) gives 0..11, so columns range over 1..12, rows over 1..9 and kinds over
        // 1..4.
        TBloco *b = m.mapa.Bloco(1 + aleatorio.bounded(12), 1 + aleatorio.bounded(9));
        b->DefineTipo(quint8(1 + aleatorio.bounded(4)));
        m.mapa.AtualizaBloco(b);
    }
    // Kind 0 keeps the picture it had.
    TBloco *zero = m.mapa.Bloco(5, 5);
    const TGLBaseSceneObject *antes = zero->Proxy->MasterObject();
    zero->DefineTipo(0);
    m.mapa.AtualizaBloco(zero);
    QCOMPARE(zero->Proxy->MasterObject(), antes);
    // Set back to a real kind so the sweep below can compare against Modelos[Tipo()].
    zero->DefineTipo(3);
    m.mapa.AtualizaBloco(zero);

    // No change of kind added or removed an object; only masters were swapped.
    QCOMPARE(m.recipiente->ContaDescendentes(), objetos);
    size_t i = 0;
    for (int x = 1; x <= 12; ++x)
        for (int y = 1; y <= 9; ++y) {
            const TBloco *b = m.mapa.Bloco(x, y);
            QCOMPARE(b->Proxy, proxies[i++]);
            // Each cell's master is the sprite of the kind it holds now.
            QCOMPARE(b->Proxy->MasterObject(), m.mapa.Modelos[b->Tipo()]->Sprite);
        }
    // A new load starts from a clean container.
    QVERIFY(m.Carrega(3, 2));
    // The 12 × 9 proxies are gone, leaving 3 × 2 proxies plus the four models.
    QCOMPARE(m.recipiente->ContaDescendentes(), 3 * 2 + 4);
    // After the reload, cell (2, 1) has kind 1 + (2 + 2) mod 4 = 1.
    QCOMPARE(m.mapa.Bloco(2, 1)->Proxy->MasterObject(),
             m.mapa.Modelos[size_t(TMapaEmCena::TipoEsperado(2, 1))]->Sprite);
}

void TstMapaCena::vagasDosPeoes_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<QPointF>>("vagas"); // offsets in cells, pawn 1..n
    const double s = 1.0 / 6, q = 0.25;
    QTest::newRow("1") << 1 << QList<QPointF>{{0, 0}};
    // Offsets run along x first, then y. Both tables fit a slot spacing of 1/(a + 1) with a = ⌈√n⌉
    // per side; for n = 4 the first offset is (0 − 0.5)/3 = −1/6.
    QTest::newRow("4") << 4 << QList<QPointF>{{-s, -s}, {s, -s}, {-s, s}, {s, s}};
    QTest::newRow("9") << 9
                       << QList<QPointF>{{-q, -q}, {0, -q}, {q, -q}, {-q, 0}, {0, 0}, {q, 0}, {-q, q}, {0, q}, {q, q}};
}

void TstMapaCena::vagasDosPeoes()
{
    QFETCH(int, n);
    QFETCH(QList<QPointF>, vagas);
    TMapaEmCena m(18.0f, 0.05f);
    QVERIFY(m.Carrega(10, 10));
    QStringList posicoes, cores;
    // Every pawn stands on (4, 7). Colours are "$00" plus six hex digits of k × 20, so k = 1 gives
    // "$00000014", which must be read back as 20.
    for (int k = 1; k <= n; ++k) {
        posicoes << QStringLiteral("4") << QStringLiteral("7");
        cores << QStringLiteral("$00%1").arg(k * 20, 6, 16, QLatin1Char('0')).toUpper();
    }
    m.mapa.PosicionaPeoes(n, posicoes, cores);
    QCOMPARE(m.mapa.NumPeoes, n);
    // Pawns per side: 1, 2 and 3 for n = 1, 4 and 9.
    const int a = int(std::ceil(std::sqrt(double(n))));
    const QVector3D c = Centro(m.mapa, 4, 7);
    for (int k = 1; k <= n; ++k) {
        const TPeao *p = m.mapa.Peoes[size_t(k)].get();
        QVERIFY(p);
        QCOMPARE(p->X, 4);
        QCOMPARE(p->Y, 7);
        QCOMPARE(p->Cor, quint32(k * 20));
        QCOMPARE(p->Disco->Tag, 100 * k);
        QCOMPARE(p->Disco->Parent(), m.recipiente);
        QCOMPARE(p->Borda->Parent(), p->Disco);
        const QPointF v = vagas[k - 1];
        // 1.75 is one cell of the 18/10 map with gap 0.05, so offsets given in cells become scene
        // units.
        QVERIFY(std::abs(p->Disco->Position.X() - (c.x() + 1.75f * float(v.x()))) < 1e-4f);
        QVERIFY(std::abs(p->Disco->Position.Y() - (c.y() + 1.75f * float(v.y()))) < 1e-4f);
        // Just above the cells at z = 0.
        QCOMPARE(p->Disco->Position.Z(), 0.0001f);
        // The disk is scaled to half a cell and its radius is 0.5/a, so with a = 2 its radius in
        // the scene is 0.875 × 0.25 ≈ 0.22.
        QCOMPARE(p->Disco->Scale.X(), 1.75f / 2);
        QVERIFY(qFuzzyCompare(p->Disco->OuterRadius(), 0.5f / float(a)));
        // The border ring starts where the disk ends and reaches 1.2 times its radius.
        QCOMPARE(p->Borda->InnerRadius(), p->Disco->OuterRadius());
        QVERIFY(qFuzzyCompare(p->Borda->OuterRadius(), 1.2f * p->Disco->OuterRadius()));
        // The pawn's colour lights the disk through emission, while diffuse stays black.
        QCOMPARE(p->Disco->Material.Emission(), TGLMaterial::CorParaVetor(quint32(k * 20)));
        QCOMPARE(p->Disco->Material.Diffuse(), QVector4D(0, 0, 0, 1));
        QCOMPARE(p->Borda->Material.Diffuse(), QVector4D(0, 0, 0, 1));
    }
    // A pawn keeps its slot when the others stand elsewhere.
    if (n > 1) {
        // Pawn 1 moves to (1, 7). The last pawn, left with the others, must keep the offset of its
        // own number rather than be repacked.
        posicoes[0] = QStringLiteral("1");
        m.mapa.PosicionaPeoes(n, posicoes, cores);
        const TPeao *ultimo = m.mapa.Peoes[size_t(n)].get();
        QVERIFY(std::abs(ultimo->Disco->Position.X() - (c.x() + 1.75f * float(vagas.last().x()))) < 1e-4f);
    }
}

void TstMapaCena::peoesNaoRefazemAsCelulas()
{
    TMapaEmCena m(4.0f, 0.0f);
    QVERIFY(m.Carrega(50, 50));
    // Each cell's proxy and its master, noted before any pawn exists.
    std::vector<std::pair<const TGLProxyObject *, const TGLBaseSceneObject *>> antes;
    for (int x = 1; x <= 50; ++x)
        for (int y = 1; y <= 50; ++y)
            antes.emplace_back(m.mapa.Bloco(x, y)->Proxy, m.mapa.Bloco(x, y)->Proxy->MasterObject());

    // Proxies report every change of theirs; none may come from the pawns.
    struct Contador final : TGLObservadorCena
    {
        std::unordered_set<const TGLBaseSceneObject *> blocos;
        int tocados = 0;
        // count is 0 or 1, so only events on the noted proxies add up.
        void ObjetoAdicionado(TGLBaseSceneObject *o) override { tocados += blocos.count(o); }
        void ObjetoRemovido(TGLBaseSceneObject *o) override { tocados += blocos.count(o); }
        void ObjetoMudou(TGLBaseSceneObject *o, TGLMudanca) override { tocados += blocos.count(o); }
        void CenaDestruida() override {}
    } contador;
    for (const auto &par : antes)
        contador.blocos.insert(par.first);
    // Added after the load, so only changes made from here on are counted.
    m.cena.AdicionaObservador(&contador);

    for (int passo = 0; passo < 20; ++passo) {
        QStringList posicoes, cores;
        for (int k = 1; k <= 30; ++k) {
            // Both coordinates stay in 1..50 for any k and step, so all 30 pawns land on the grid,
            // and the positions shift with each step.
            posicoes << QString::number(1 + (k * 7 + passo) % 50) << QString::number(1 + (k * 3 + passo) % 50);
            cores << QStringLiteral("clRed");
        }
        m.mapa.PosicionaPeoes(30, posicoes, cores);
        // Two objects per pawn, the disk and its ring, and no objects of earlier steps are left
        // behind.
        QCOMPARE(m.recipiente->ContaDescendentes(), 50 * 50 + 4 + 2 * 30);
    }
    // Removed before LiberaBlocos, whose removal of every proxy would be counted, and before
    // contador goes out of scope while the scene still exists.
    m.cena.RemoveObservador(&contador);
    QCOMPARE(contador.tocados, 0);
    size_t i = 0;
    for (int x = 1; x <= 50; ++x)
        for (int y = 1; y <= 50; ++y, ++i) {
            QCOMPARE(m.mapa.Bloco(x, y)->Proxy, antes[i].first);
            QCOMPARE(m.mapa.Bloco(x, y)->Proxy->MasterObject(), antes[i].second);
        }
    // Freeing the blocks empties the container and drops every pawn.
    m.mapa.LiberaBlocos();
    QCOMPARE(m.recipiente->ContaDescendentes(), 0);
    for (const auto &p : m.mapa.Peoes)
        QVERIFY(!p);
}

void TstMapaCena::peoesComEntradaRuim()
{
    TMapaEmCena m(4.0f, 0.0f);
    QVERIFY(m.Carrega(5, 3));
    // n beyond the positions given, a position off the grid, one that is no
    // number, a colour that is no colour, fewer colours than pawns.
    m.mapa.PosicionaPeoes(40,
                          {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("1"),
                           QStringLiteral("x"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("3"),
                           QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("7")},
                          {QStringLiteral("clRed"), QStringLiteral("clBlue"), QStringLiteral("clLime"),
                           QStringLiteral("verde")});
    // Eleven strings make five whole pairs; the odd "7" and n = 40 are both ignored.
    QCOMPARE(m.mapa.NumPeoes, 5);
    QVERIFY(m.mapa.Peoes[1] && m.mapa.Peoes[1]->Disco);
    // Pawn 1 stands on (1, 1) with clRed, stored as 0x0000FF since red sits in the low byte.
    QCOMPARE(m.mapa.Peoes[1]->Cor, quint32(0x0000FF));
    // Pawn 2 at (6, 1) is off a 5-wide grid, and pawn 3 has the x "x"; neither gets an object.
    QVERIFY(!m.mapa.Peoes[2]);
    QVERIFY(!m.mapa.Peoes[3]);
    QVERIFY(m.mapa.Peoes[4] && m.mapa.Peoes[4]->Disco);
    // Pawn 4 at (5, 3) has the colour "verde" and pawn 5 at (2, 2) has none; both get colour 0 but
    // still get a disk.
    QCOMPARE(m.mapa.Peoes[4]->Cor, 0u);
    QVERIFY(m.mapa.Peoes[5] && m.mapa.Peoes[5]->Disco);
    QCOMPARE(m.mapa.Peoes[5]->Cor, 0u);
    // There is no sixth pair, so nothing exists past pawn 5.
    QVERIFY(!m.mapa.Peoes[6]);
    // Only pawns 1, 4 and 5 add a disk and a ring each.
    QCOMPARE(m.recipiente->ContaDescendentes(), 5 * 3 + 4 + 2 * 3);
    // No positions at all: no pawns.
    m.mapa.PosicionaPeoes(3, {}, {});
    // The three pawns' objects are removed; the cells and models stay.
    QCOMPARE(m.recipiente->ContaDescendentes(), 5 * 3 + 4);
}

void TstMapaCena::corContraste_data()
{
    QTest::addColumn<quint32>("cor"); // 0x00BBGGRR
    QTest::addColumn<quint32>("contraste");
    // Red goes in the low byte and blue in the third.
    auto bgr = [](quint32 r, quint32 g, quint32 b) { return r | (g << 8) | (b << 16); };
    // Each expected value is 255 minus each channel, with red and blue exchanged: (255, 0, 0)
    // becomes (0, 255, 255) and then (255, 255, 0).
    QTest::newRow("vermelho") << bgr(255, 0, 0) << bgr(255, 255, 0);
    QTest::newRow("azul") << bgr(0, 0, 255) << bgr(0, 255, 255);
    QTest::newRow("cinza medio") << bgr(128, 128, 128) << 0u;
    // Greys with every channel in 120..134 give black; 119 on red, or 135 on green, already falls
    // outside.
    QTest::newRow("limites do cinza") << bgr(120, 134, 127) << 0u;
    QTest::newRow("fora do cinza") << bgr(119, 128, 128) << bgr(127, 127, 136);
    QTest::newRow("acima do cinza") << bgr(128, 135, 128) << bgr(127, 120, 127);
    QTest::newRow("branco") << bgr(255, 255, 255) << 0u;
    QTest::newRow("preto") << 0u << bgr(255, 255, 255);
    // (10, 100, 40) becomes (245, 155, 215), and exchanging red and blue gives (215, 155, 245).
    QTest::newRow("verde escuro") << bgr(10, 100, 40) << bgr(215, 155, 245);
}

void TstMapaCena::corContraste()
{
    QFETCH(quint32, cor);
    QFETCH(quint32, contraste);
    QCOMPARE(TMapa::CorContraste(cor), contraste);
}

void TstMapaCena::semCenaSoAGrade()
{
    TAvisos avisos;
    // No Recipiente is set, so loading builds only the grid.
    TMapa mapa(&avisos);
    // 5 × 3 with rows top first; row y = 1 is "41444", whose second cell has kind 1.
    QVERIFY(mapa.CarregaDeLista({"5", "3", "44424", "43334", "41444", "Exemplo", "Eu", "01/02/2024", "5", "2", "1",
                                 "4", "3"}));
    QVERIFY(avisos.textos.isEmpty());
    QCOMPARE(mapa.Bloco(2, 1)->Tipo(), quint8(1));
    QCOMPARE(mapa.Bloco(2, 1)->Proxy, nullptr);
    QVERIFY(!mapa.Modelos[1]);
    // Pawns are still placed from the positions, pawn 2 at (4, 3), but they get no disk.
    mapa.PosicionaPeoes(2, {"2", "1", "4", "3"}, {"clRed", "clBlue"});
    QVERIFY(mapa.Peoes[2]);
    QCOMPARE(mapa.Peoes[2]->X, 4);
    QCOMPARE(mapa.Peoes[2]->Disco, nullptr);
    mapa.LiberaBlocos();
    QVERIFY(!mapa.Peoes[1]);
}

void TstMapaCena::recipienteLiberadoAntesDoMapa()
{
    // The screen frees its scene objects before the map: the map must not
    // free them again, and stays usable as a grid.
    {
        auto m = std::make_unique<TMapaEmCena>(4.0f, 0.0f);
        QVERIFY(m->Carrega(6, 6));
        m->mapa.PosicionaPeoes(1, {"1", "1"}, {"clRed"});
        // Freeing the container, as its owner would, must clear the map's pointer to it, the
        // proxies and the pawn's disk.
        delete m->recipiente;
        QCOMPARE(m->mapa.Recipiente, nullptr);
        QCOMPARE(m->mapa.Bloco(1, 1)->Proxy, nullptr);
        QCOMPARE(m->mapa.Peoes[1]->Disco, nullptr);
        // With no container, the reload builds a plain grid.
        QVERIFY(m->Carrega(4, 4));
        QCOMPARE(m->mapa.Bloco(1, 1)->Proxy, nullptr);
    }
    {
        auto cena = std::make_unique<TGLScene>();
        // Default-constructed with no warning sink; the sizes are set by hand and CriaBlocos
        // builds the cells directly.
        TMapa mapa;
        mapa.Recipiente = cena->Objects()->AddNewChild<TGLDummyCube>();
        mapa.Largura = mapa.Altura = 3;
        mapa.CriaBlocos();
        mapa.PosicionaPeoes(1, {"2", "2"}, {"clRed"});
        // Destroying the whole scene also clears the proxies the map holds.
        cena.reset();
        QCOMPARE(mapa.Bloco(2, 2)->Proxy, nullptr);
        // Runs after the scene is gone and must not touch its freed objects.
        mapa.LiberaBlocos();
    }
}

ZORVEL_TESTE(TstMapaCena)
#include "tst_mapacena.moc"
