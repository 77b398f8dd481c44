// Route measures: distances, the shortest route, completeness and the branch
// count, checked against the plain search over every route.
#include "ApoioMapa.h"

#include "map/Ramos.h"
#include "support/Registro.h"

#include <QRandomGenerator>
#include <QTest>

// Checks TMapa's per-cell distances, its shortest-distance search and branch count, and the
// standalone ContaRamos, on grids written as digit strings with the top row first (1 start, 2
// finish, 3 path, 4 wall, as the rows use them). CARREGA_GRADE loads the strings into a TMapa,
// while Grade turns them into a TGradeTipos for ContaRamos and TBuscaSimples. Branch counts are
// compared with TBuscaSimples, an exhaustive backtracking search, on hand-written rows and on 6000
// seeded random grids. Large grids, where that search is hopeless, are checked only against known
// answers and for ContaRamos finishing under its limit.
Q_DECLARE_METATYPE(QPoint)

namespace {

// The branch count by its definition: follow every route from the start that
// visits no cell twice and, at each cell, count the neighbours that still
// lead to a finish. Exponential; only for small grids.
class TBuscaSimples
{
public:
    // Keeps a reference to the grid, so the grid must outlive the search; m_marcado holds one
    // clear flag per cell.
    explicit TBuscaSimples(const TGradeTipos &g) : m_g(g), m_marcado(g.Tipos.size(), 0) {}

    // Returns 0 when the start is not walkable, otherwise the largest branch count seen at any
    // cell of any route. m_melhor is never reset, so each object serves one call.
    int Conta(int x, int y)
    {
        if (!Andavel(x, y))
            return 0;
        Busca(x, y);
        return m_melhor;
    }

private:
    // Offsets to the four side neighbours; y grows upwards, since Grade puts the first string at
    // the top.
    static constexpr int kDx[4] = {1, -1, 0, 0};
    static constexpr int kDy[4] = {0, 0, 1, -1};

    bool Andavel(int x, int y) const { const quint8 t = m_g.Tipo(x, y); return t == 1 || t == 3; }
    // Row-major index of a 1-based cell with y = 1 as the first row; only reached for cells
    // Andavel accepted, so it stays in range.
    char &Marca(int x, int y) { return m_marcado[static_cast<size_t>((x - 1) + (y - 1) * m_g.Largura)]; }

    // Breadth-first search from (x0, y0) that treats the current route as walls by starting from a
    // copy of m_marcado, answering true once any reached cell touches a finish. Callers have
    // already checked that (x0, y0) is walkable and unmarked.
    bool Alcanca(int x0, int y0)
    {
        std::vector<char> visto(m_marcado);
        std::vector<std::pair<int, int>> fila{{x0, y0}};
        visto[static_cast<size_t>((x0 - 1) + (y0 - 1) * m_g.Largura)] = 1;
        for (size_t i = 0; i < fila.size(); ++i) {
            const auto [x, y] = fila[i];
            for (int k = 0; k < 4; ++k) {
                const int nx = x + kDx[k], ny = y + kDy[k];
                // A finish ends the search but is never queued, matching routes that stop at the
                // finish.
                if (m_g.Tipo(nx, ny) == 2)
                    return true;
                if (!Andavel(nx, ny))
                    continue;
                char &v = visto[static_cast<size_t>((nx - 1) + (ny - 1) * m_g.Largura)];
                if (!v) {
                    v = 1;
                    fila.emplace_back(nx, ny);
                }
            }
        }
        return false;
    }

    // Follows every route from the start that repeats no cell. At each cell it counts the
    // neighbours still worth taking: a finish, or an unmarked walkable cell from which Alcanca
    // reaches a finish without crossing the route. The cell the route came from is marked, so only
    // the start can score 4: in "quatro na largada" the start (2, 2) has finishes left, above and
    // below, plus a path cell on the right that reaches one.
    void Busca(int x, int y)
    {
        Marca(x, y) = 1;
        int k = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (m_g.Tipo(nx, ny) == 2 || (Andavel(nx, ny) && !Marca(nx, ny) && Alcanca(nx, ny)))
                ++k;
        }
        // A maximum over all cells of all routes, not a sum.
        m_melhor = std::max(m_melhor, k);
        // Dead ends are explored too, so their cells are counted; finishes are not walkable, so no
        // route continues past one.
        for (int d = 0; d < 4; ++d) {
            const int nx = x + kDx[d], ny = y + kDy[d];
            if (Andavel(nx, ny) && !Marca(nx, ny))
                Busca(nx, ny);
        }
        // Unmarking on the way back lets later routes pass through this cell again.
        Marca(x, y) = 0;
    }

    const TGradeTipos &m_g;
    std::vector<char> m_marcado;
    int m_melhor = 0;
};

// Width comes from the first string and every string is taken to be that long; string Altura - y
// becomes row y, and each character minus '0' is the cell type.
TGradeTipos Grade(const QStringList &linhas)
{
    TGradeTipos g;
    g.Altura = static_cast<int>(linhas.size());
    g.Largura = g.Altura ? static_cast<int>(linhas.first().size()) : 0;
    g.Tipos.resize(static_cast<size_t>(g.Largura * g.Altura));
    for (int y = 1; y <= g.Altura; ++y) {
        for (int x = 1; x <= g.Largura; ++x)
            g.Tipos[static_cast<size_t>((x - 1) + (y - 1) * g.Largura)] =
                static_cast<quint8>(linhas[g.Altura - y][x - 1].unicode() - u'0');
    }
    return g;
}

// The inverse of Grade for failure messages: rows from top to bottom, each closed by '/'.
QString Desenho(const TGradeTipos &g)
{
    QString s;
    for (int y = g.Altura; y >= 1; --y) {
        for (int x = 1; x <= g.Largura; ++x)
            s += QChar(u'0' + g.Tipo(x, y));
        s += u'/';
    }
    return s;
}

} // namespace

class TstRotasMapa : public QObject
{
    Q_OBJECT
private slots:
    void distancia_data();
    void distancia();
    void distanciaSegueAsMudancas();
    void menorDistancia_data();
    void menorDistancia();
    void duasLargadas();
    void ramosContraBuscaSimples();
    void ramosEmGradesGrandes_data();
    void ramosEmGradesGrandes();
};

void TstRotasMapa::distancia_data()
{
    QTest::addColumn<QStringList>("grade");
    QTest::addColumn<QPoint>("celula");
    QTest::addColumn<int>("esperada");
    // Distancia counts the cells of the shortest route, both ends included: from (2, 1) the route
    // goes up to (2, 2), right to (4, 2) and up to the finish (4, 3), five cells, and the finish
    // itself counts 1. Walls, off-grid cells and cells cut off from every finish give SemCaminho.
    const QStringList exemplo{"44424", "43334", "41444"};
    const int sem = TMapa::SemCaminho;
    QTest::newRow("largada do exemplo") << exemplo << QPoint(2, 1) << 5;
    QTest::newRow("caminho do exemplo") << exemplo << QPoint(3, 2) << 3;
    QTest::newRow("chegada") << exemplo << QPoint(4, 3) << 1;
    QTest::newRow("parede") << exemplo << QPoint(1, 1) << sem;
    QTest::newRow("coluna 0") << exemplo << QPoint(0, 1) << sem;
    QTest::newRow("coluna L + 1") << exemplo << QPoint(6, 1) << sem;
    QTest::newRow("linha 0") << exemplo << QPoint(2, 0) << sem;
    QTest::newRow("linha A + 1") << exemplo << QPoint(4, 4) << sem;
    QTest::newRow("largada junto da chegada") << QStringList{"3312"} << QPoint(3, 1) << 2;
    QTest::newRow("ilhado") << QStringList{"3412"} << QPoint(1, 1) << sem;
    // Another start cell is walkable like a path cell.
    QTest::newRow("por outra largada") << QStringList{"3444", "3213", "3333"} << QPoint(4, 2) << 3;
    // Routes stop at the finish: the cells beyond it are measured from it.
    QTest::newRow("alem da chegada") << QStringList{"13233"} << QPoint(5, 1) << 3;
    QTest::newRow("duas chegadas, a mais perto") << QStringList{"233332"} << QPoint(2, 1) << 2;
    QTest::newRow("sem chegada") << QStringList{"1333"} << QPoint(1, 1) << sem;
}

void TstRotasMapa::distancia()
{
    QFETCH(QStringList, grade);
    QFETCH(QPoint, celula);
    QFETCH(int, esperada);
    TMapa mapa;
    CARREGA_GRADE(mapa, grade);
    QCOMPARE(mapa.Distancia(celula.x(), celula.y()), esperada);
}

void TstRotasMapa::distanciaSegueAsMudancas()
{
    TMapa mapa;
    CARREGA_GRADE(mapa, QStringList({"3332", "3443", "1333"}));
    // Both ways round the walls take six cells: up the left column and along the top, or along the
    // bottom and up the right column.
    QCOMPARE(mapa.Distancia(1, 1), 6);
    mapa.Pincel = 0;
    mapa.PintaBloco(mapa.Bloco(1, 2)); // the left way closes
    QCOMPARE(mapa.Distancia(1, 1), 6);
    mapa.PintaBloco(mapa.Bloco(4, 2)); // and the right one
    QCOMPARE(mapa.Distancia(1, 1), TMapa::SemCaminho);
    mapa.PintaBloco(mapa.Bloco(2, 2)); // a way through the middle opens
    // Through the middle it is (1, 1), (2, 1), (2, 2), (2, 3), (3, 3), (4, 3), still six; from (2,
    // 2) alone it is four.
    QCOMPARE(mapa.Distancia(1, 1), 6);
    QCOMPARE(mapa.Distancia(2, 2), 4);
    mapa.PintaBloco(mapa.Bloco(2, 1)); // the start is shut in
    QCOMPARE(mapa.Distancia(1, 1), TMapa::SemCaminho);
    // Distances are kept for every cell, so (2, 2) keeps its four while the start is shut in.
    QCOMPARE(mapa.Distancia(2, 2), 4);
    mapa.Pincel = 2;
    mapa.PintaBloco(mapa.Bloco(1, 2)); // a finish beside it
    QCOMPARE(mapa.Distancia(1, 1), 2);
    // Reloading a grid two wide and one high replaces everything: (1, 2) is now off the grid.
    QVERIFY(mapa.CarregaDeLista(LinhasDeGrade({"12"})));
    QCOMPARE(mapa.Distancia(1, 1), 2);
    QCOMPARE(mapa.Distancia(1, 2), TMapa::SemCaminho);
}

void TstRotasMapa::menorDistancia_data()
{
    QTest::addColumn<QStringList>("grade");
    QTest::addColumn<int>("retorno");
    QTest::addColumn<int>("menor");   // MenorDistancia afterwards (-1: kept from before)
    QTest::addColumn<int>("caminhos");
    QTest::addColumn<bool>("completo");
    const int sem = TMapa::SemCaminho;
    QTest::newRow("exemplo 5x3") << QStringList{"44424", "43334", "41444"} << 5 << 5 << 1 << true;
    // Start and finish side by side give distance 2 and two branches at the start: the finish
    // itself and the path cell above, which reaches it over the top row.
    QTest::newRow("bloco 2x2") << QStringList{"33", "12"} << 2 << 2 << 2 << true;
    // Rows lacking a start, a finish or any path cell return 0 and leave MenorDistancia untouched,
    // while "sem rota" writes SemCaminho into it.
    QTest::newRow("largada junto sem caminho") << QStringList{"12"} << 0 << -1 << 0 << false;
    QTest::newRow("sem chegada") << QStringList{"1334"} << 0 << -1 << 0 << false;
    QTest::newRow("sem largada") << QStringList{"3332"} << 0 << -1 << 0 << false;
    QTest::newRow("sem rota") << QStringList{"13432"} << sem << sem << 0 << false;
    QTest::newRow("anel") << QStringList{"333", "343", "132"} << 3 << 3 << 2 << true;
    QTest::newRow("cruz") << QStringList{"44333", "44343", "13332", "44343", "44333"} << 5 << 5 << 3 << true;
    QTest::newRow("quatro na largada") << QStringList{"323", "213", "323"} << 2 << 2 << 4 << true;
    QTest::newRow("volta longa") << QStringList{"3333", "3443", "1432"} << 8 << 8 << 1 << true;
    QTest::newRow("largada no meio da sala") << QStringList{"33333", "31333", "33323"} << 4 << 4 << 4 << true;
    // The start's only way out leads into a loop: 2 at the loop's entry.
    QTest::newRow("beco ate um anel") << QStringList{"4333", "1343", "4332"} << 5 << 5 << 2 << true;
    QTest::newRow("sala aberta") << QStringList{"33332", "33333", "33333", "13333"} << 8 << 8 << 3 << true;
    QTest::newRow("duas chegadas lado a lado") << QStringList{"32", "12"} << 2 << 2 << 2 << true;
}

void TstRotasMapa::menorDistancia()
{
    QFETCH(QStringList, grade);
    QFETCH(int, retorno);
    QFETCH(int, menor);
    QFETCH(int, caminhos);
    QFETCH(bool, completo);
    TMapa mapa;
    CARREGA_GRADE(mapa, grade);
    // Sentinels that show whether CalculaMenorDistancia writes MenorDistancia and NumCaminhos;
    // NumCaminhos is expected to be written in every row.
    mapa.MenorDistancia = -1;
    mapa.NumCaminhos = 9;
    QCOMPARE(mapa.CalculaMenorDistancia(), retorno);
    QCOMPARE(mapa.MenorDistancia, menor);
    QCOMPARE(mapa.NumCaminhos, caminhos);
    QCOMPARE(mapa.Completo(), completo);
    const QPoint largada = mapa.LargadaDaBusca();
    // Rows returning 0 are skipped: on "12" the brute force scores 1 at the start, while
    // NumCaminhos is expected to be 0.
    if (retorno != 0)
        QCOMPARE(TBuscaSimples(Grade(grade)).Conta(largada.x(), largada.y()), caminhos);
    // The search must clear every Visitado flag it sets before returning.
    for (int x = 1; x <= mapa.Largura; ++x) {
        for (int y = 1; y <= mapa.Altura; ++y)
            QVERIFY(!mapa.Bloco(x, y)->Visitado);
    }
}

void TstRotasMapa::duasLargadas()
{
    // Starts at (1, 3) (last in the row-by-row scan, what the file's start
    // line names) and (3, 1) (last column by column, what is measured).
    TMapa mapa;
    CARREGA_GRADE(mapa, QStringList({"13333", "44443", "23133"}));
    // From the measured start (3, 1) the finish is three cells away; from (1, 3) the route runs
    // along the top, down the right column and back along the bottom, eleven cells.
    QCOMPARE(mapa.CalculaMenorDistancia(), 3);
    QCOMPARE(mapa.Distancia(1, 3), 11);
    // Entries 9 and 10 of the saved list name the row-scan start, not the start that was measured.
    const QStringList linhas = mapa.SalvaEmLista();
    QCOMPARE(linhas[8], QStringLiteral("3"));
    QCOMPARE(linhas.mid(9, 2), QStringList({"1", "3"}));
}

void TstRotasMapa::ramosContraBuscaSimples()
{
    // Random small grids of every mix, several starts and finishes
    // included, against the definition itself.
    QRandomGenerator gerador(20261215);
    int comparados = 0;
    int porValor[5] = {};
    // The fixed seed draws the same 6000 grids on every run, so a failure repeats and Desenho's
    // message identifies its grid.
    for (int caso = 0; caso < 6000; ++caso) {
        TGradeTipos g;
        // Sides of 1 to 6 with the area capped at 30 by shrinking the height (6 x 6 becomes 6 x
        // 5), which keeps the exponential search short.
        g.Largura = 1 + gerador.bounded(6);
        g.Altura = 1 + gerador.bounded(6);
        if (g.Largura * g.Altura > 30)
            g.Altura = 30 / g.Largura;
        // paredes is the wall percentage, 0 to 44; the rest is path up to 96, then 2 % finish and
        // 2 % start.
        const int paredes = gerador.bounded(45);
        g.Tipos.resize(static_cast<size_t>(g.Largura * g.Altura));
        for (auto &t : g.Tipos) {
            const int r = gerador.bounded(100);
            t = r < paredes ? 4 : r < 96 ? 3 : r < 98 ? 2 : 1;
        }
        const int xs = 1 + gerador.bounded(g.Largura);
        const int ys = 1 + gerador.bounded(g.Altura);
        // The chosen start is forced, so its count is always a real search; other random starts
        // may remain.
        g.Tipos[static_cast<size_t>((xs - 1) + (ys - 1) * g.Largura)] = 1;
        // Two draws in three also place a finish unless it lands on the start; otherwise only the
        // random 2 % supply finishes.
        if (gerador.bounded(3)) {
            const int xc = 1 + gerador.bounded(g.Largura);
            const int yc = 1 + gerador.bounded(g.Altura);
            if (xc != xs || yc != ys)
                g.Tipos[static_cast<size_t>((xc - 1) + (yc - 1) * g.Largura)] = 2;
        }
        const TResultadoRamos rapido = ContaRamos(g, xs, ys);
        const int simples = TBuscaSimples(g).Conta(xs, ys);
        // The counts are only comparable if ContaRamos finished without hitting its limit.
        QVERIFY(!rapido.Limitado);
        QVERIFY2(rapido.Ramos == simples,
                 qPrintable(QStringLiteral("%1 largada (%2,%3): %4 em vez de %5")
                                .arg(Desenho(g)).arg(xs).arg(ys).arg(rapido.Ramos).arg(simples)));
        // A cell has four neighbours, so the count lies between 0 and 4 and fits porValor.
        ++porValor[simples];
        ++comparados;
    }
    QCOMPARE(comparados, 6000);
    // The mix must exercise every value, or the comparison proves little.
    for (int v = 0; v <= 4; ++v)
        QVERIFY2(porValor[v] > 50, qPrintable(QStringLiteral("valor %1: %2 casos").arg(v).arg(porValor[v])));
}

void TstRotasMapa::ramosEmGradesGrandes_data()
{
    QTest::addColumn<QStringList>("grade");
    QTest::addColumn<int>("caminhos");
    // Shapes where the answer is known and the routes are far too many to
    // follow one by one.
    QStringList sala;
    for (int y = 0; y < 50; ++y)
        sala << QString(50, u'3');
    // String 0 is the top row, so the finish sits at (50, 50) and the start at (1, 1). A corner
    // start has only two neighbours, and every later cell has its predecessor marked, so 3 is the
    // most possible.
    sala[0][49] = u'2';
    sala[49][0] = u'1';
    QTest::newRow("sala 50x50 de canto a canto") << sala << 3;
    // A ladder two cells wide: many routes, no cell with four open sides.
    QStringList escada;
    for (int y = 0; y < 50; ++y)
        escada << QStringLiteral("33") + QString(48, u'4');
    // Start at (1, 1) and finish at (1, 50) in a strip two wide: each cell has at most three open
    // sides, one of them its marked predecessor, so no cell can score more than 2.
    escada[0][0] = u'2';
    escada[49][0] = u'1';
    QTest::newRow("escada de largura 2") << escada << 2;
    // One corridor the whole width: a single route.
    QStringList corredor;
    // Fifty cells in one row, start at (1, 1) and finish at (50, 1).
    corredor << QStringLiteral("1") + QString(48, u'3') + QStringLiteral("2");
    QTest::newRow("corredor") << corredor << 1;
}

void TstRotasMapa::ramosEmGradesGrandes()
{
    QFETCH(QStringList, grade);
    QFETCH(int, caminhos);
    TMapa mapa;
    CARREGA_GRADE(mapa, grade);
    // Only NumCaminhos is checked; the returned distance is ignored.
    mapa.CalculaMenorDistancia();
    QCOMPARE(mapa.NumCaminhos, caminhos);
    const QPoint s = mapa.LargadaDaBusca();
    // ContaRamos on the same grid and start must also finish without reaching its limit.
    QVERIFY(!ContaRamos(Grade(grade), s.x(), s.y()).Limitado);
}

ZORVEL_TESTE(TstRotasMapa)
#include "tst_rotas.moc"
