// Grid operations: counting, the two scan orders, the brush and the rule of
// one start and one finish.
#include "ApoioMapa.h"

#include "support/Registro.h"

#include <QTest>

Q_DECLARE_METATYPE(QPoint)

class TstGradeMapa : public QObject
{
    Q_OBJECT
private slots:
    void criaBlocos();
    void contaTipo();
    void ordensDeVarredura_data();
    void ordensDeVarredura();
    void pincel_data();
    void pincel();
    void unicidade_data();
    void unicidade();
    void preencheParedes();
};

void TstGradeMapa::criaBlocos()
{
    TMapa mapa;
    mapa.Largura = 4;
    mapa.Altura = 3;
    // These are set to non-zero values so the test can check that CriaBlocos resets them.
    mapa.Modificado = mapa.Salvo = true;
    mapa.Pincel = 2;
    mapa.CriaBlocos();
    QCOMPARE(mapa.ContaTipo(0), 12);
    QCOMPARE(mapa.ContaTipo(TipoBloco::Nenhum), 12);
    // Each cell holds its own 1-based coordinates.
    QCOMPARE(mapa.Bloco(4, 3)->X, 4);
    QCOMPARE(mapa.Bloco(4, 3)->Y, 3);
    QCOMPARE(mapa.Bloco(2, 1)->Tipo(), TipoBloco::Nenhum);
    // Any position outside 1..Largura and 1..Altura gives a null cell.
    QVERIFY(!mapa.Bloco(5, 1) && !mapa.Bloco(1, 4) && !mapa.Bloco(0, 1) && !mapa.Bloco(1, -1));
    QVERIFY(!mapa.Modificado && !mapa.Salvo);
    QCOMPARE(mapa.Pincel, quint8(0));
    mapa.LiberaBlocos();
    QVERIFY(!mapa.Bloco(1, 1));
    QCOMPARE(mapa.ContaTipo(0), 0);

    // A size that cannot be held makes no cell beyond the storage.
    mapa.Largura = 60;
    mapa.Altura = -2;
    mapa.CriaBlocos();
    QCOMPARE(mapa.ContaTipo(0), 0);
    mapa.Altura = 50;
    mapa.CriaBlocos();
    // 2500 = 50 × 50, so the width of 60 is not stored in full.
    QCOMPARE(mapa.ContaTipo(0), 2500);
}

void TstGradeMapa::contaTipo()
{
    TMapa mapa;
    // Rows are written top first. The grid holds two 1s, two 2s, four 3s and four 4s.
    CARREGA_GRADE(mapa, QStringList({"1234", "3334", "2144"}));
    QCOMPARE(mapa.ContaTipo(0), 12);
    QCOMPARE(mapa.ContaTipo(TipoBloco::Largada), 2);
    QCOMPARE(mapa.ContaTipo(TipoBloco::Chegada), 2);
    QCOMPARE(mapa.ContaTipo(TipoBloco::Caminho), 4);
    QCOMPARE(mapa.ContaTipo(TipoBloco::Parede), 4);
}

void TstGradeMapa::ordensDeVarredura_data()
{
    QTest::addColumn<QStringList>("grade");
    QTest::addColumn<QPoint>("largadaLinhas");  // file's start line: row by row, the last
    QTest::addColumn<QPoint>("largadaColunas"); // route measures: column by column, the last
    QTest::addColumn<QPoint>("chegada");
    // Row y = 2 is "314", so the only start is (2, 2). Row y = 1 is "332", so the finish is (3,
    // 1).
    QTest::newRow("uma de cada") << QStringList{"443", "314", "332"} << QPoint(2, 2) << QPoint(2, 2) << QPoint(3, 1);
    // Starts at (1, 3) and (3, 1): the highest row wins one scan, the
    // rightmost column the other.
    QTest::newRow("duas largadas") << QStringList{"133", "323", "331"} << QPoint(1, 3) << QPoint(3, 1) << QPoint(2, 2);
    // Both starts are on row 2, at x 1 and x 3. Both scans end on the rightmost one, (3, 2).
    QTest::newRow("mesma linha") << QStringList{"1312", "3332"} << QPoint(3, 2) << QPoint(3, 2) << QPoint(4, 2);
    // Both starts are in column 1, at y 1 and y 3. Both scans end on the top one, (1, 3).
    QTest::newRow("mesma coluna") << QStringList{"13", "33", "12"} << QPoint(1, 3) << QPoint(1, 3) << QPoint(2, 1);
    // With no start and no finish, all three positions come back as (0, 0).
    QTest::newRow("nenhuma") << QStringList{"33", "34"} << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0);
}

void TstGradeMapa::ordensDeVarredura()
{
    QFETCH(QStringList, grade);
    QFETCH(QPoint, largadaLinhas);
    QFETCH(QPoint, largadaColunas);
    QFETCH(QPoint, chegada);
    TMapa mapa;
    CARREGA_GRADE(mapa, grade);
    QCOMPARE(mapa.PosicaoLargada(), largadaLinhas);
    QCOMPARE(mapa.LargadaDaBusca(), largadaColunas);
    QCOMPARE(mapa.PosicaoChegada(), chegada);
    // The saved start lines follow the row-by-row scan. The finish lines hold the finish position.
    const QStringList linhas = mapa.SalvaEmLista();
    const int h = grade.size();
    QCOMPARE(QPoint(linhas[h + 6].toInt(), linhas[h + 7].toInt()), largadaLinhas);
    QCOMPARE(QPoint(linhas[h + 8].toInt(), linhas[h + 9].toInt()), chegada);
}

void TstGradeMapa::pincel_data()
{
    QTest::addColumn<int>("pincel");
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("depois");
    // Brush 0 toggles. A start or finish becomes path, path and wall swap, and type 0 stays 0.
    QTest::newRow("alterna largada") << 0 << 1 << 3;
    QTest::newRow("alterna chegada") << 0 << 2 << 3;
    QTest::newRow("alterna caminho") << 0 << 3 << 4;
    QTest::newRow("alterna parede") << 0 << 4 << 3;
    QTest::newRow("alterna sem tipo") << 0 << 0 << 0;
    // Brushes 1 and 2 overwrite whatever type the cell had.
    QTest::newRow("largada na parede") << 1 << 4 << 1;
    QTest::newRow("largada na chegada") << 1 << 2 << 1;
    QTest::newRow("chegada no caminho") << 2 << 3 << 2;
    QTest::newRow("chegada na largada") << 2 << 1 << 2;
    // An unknown brush leaves the cell as it was.
    QTest::newRow("pincel desconhecido") << 7 << 3 << 3;
}

void TstGradeMapa::pincel()
{
    QFETCH(int, pincel);
    QFETCH(int, antes);
    QFETCH(int, depois);
    TMapa mapa;
    mapa.Largura = mapa.Altura = 2;
    mapa.CriaBlocos();
    TBloco *bloco = mapa.Bloco(2, 1);
    bloco->DefineTipo(static_cast<quint8>(antes));
    mapa.Pincel = static_cast<quint8>(pincel);
    mapa.PintaBloco(bloco);
    QCOMPARE(int(bloco->Tipo()), depois);
    // On this 2 × 2 map, (3, 1) is null like nullptr, so painting either must do nothing.
    mapa.PintaBloco(nullptr);
    mapa.PintaBloco(mapa.Bloco(3, 1));
}

void TstGradeMapa::unicidade_data()
{
    QTest::addColumn<QStringList>("grade");
    QTest::addColumn<int>("pincel");
    QTest::addColumn<QPoint>("clique");
    QTest::addColumn<QStringList>("esperado");
    // The old start (1, 2) becomes a wall, and the new start at (4, 2) stays.
    QTest::newRow("segunda largada") << QStringList{"1333", "3332"} << 1 << QPoint(4, 2)
                                     << QStringList{"4331", "3332"};
    // The old finish (4, 1) becomes a wall, and the new finish at (1, 1) stays.
    QTest::newRow("segunda chegada") << QStringList{"1333", "3332"} << 2 << QPoint(1, 1)
                                     << QStringList{"1333", "2334"};
    // With two starts already, the first in the column-by-column scan goes.
    QTest::newRow("coluna antes da linha") << QStringList{"3331", "1333", "3333"} << 1 << QPoint(3, 1)
                                           << QStringList{"3331", "4333", "3313"};
    // Column 1 has starts at y 2 and y 3. The lower one, (1, 2), comes first in the scan and is
    // the one cleared.
    QTest::newRow("mesma coluna, linha de baixo primeiro") << QStringList{"1333", "1333", "3333"} << 1 << QPoint(4, 1)
                                                           << QStringList{"1333", "4333", "3331"};
    // Brush 0 on the start turns it into path, and nothing else changes.
    QTest::newRow("alternar largada vira caminho") << QStringList{"1332"} << 0 << QPoint(1, 1)
                                                    << QStringList{"3332"};
    QTest::newRow("caminho vira parede") << QStringList{"1332"} << 0 << QPoint(2, 1) << QStringList{"1432"};
    // Painting a start over the only start keeps it, so the grid is unchanged.
    QTest::newRow("largada sobre si mesma") << QStringList{"1332"} << 1 << QPoint(1, 1) << QStringList{"1332"};
}

void TstGradeMapa::unicidade()
{
    QFETCH(QStringList, grade);
    QFETCH(int, pincel);
    QFETCH(QPoint, clique);
    QFETCH(QStringList, esperado);
    TMapa mapa;
    CARREGA_GRADE(mapa, grade);
    mapa.Pincel = static_cast<quint8>(pincel);
    mapa.AtualX = clique.x();
    mapa.AtualY = clique.y();
    mapa.PintaBloco(mapa.Bloco(clique.x(), clique.y()));
    mapa.GaranteUnicidade();
    QCOMPARE(mapa.SalvaEmLista().mid(2, grade.size()), esperado);
}

void TstGradeMapa::preencheParedes()
{
    TMapa mapa;
    mapa.Largura = 3;
    mapa.Altura = 2;
    mapa.CriaBlocos();
    mapa.PreencheParedes();
    QCOMPARE(mapa.ContaTipo(TipoBloco::Parede), 0); // neither loaded nor confirmed
    mapa.NovoConfirmado = true;
    mapa.PreencheParedes();
    // Every cell of the 3 × 2 grid becomes a wall, and the map is not marked modified.
    QCOMPARE(mapa.ContaTipo(TipoBloco::Parede), 6);
    QVERIFY(!mapa.Modificado);

    TMapa carregado;
    CARREGA_GRADE(carregado, QStringList({"123"}));
    // Carregado also allows the fill. All three cells, start and finish included, become walls.
    carregado.Carregado = true;
    carregado.Modificado = true;
    carregado.PreencheParedes();
    QCOMPARE(carregado.ContaTipo(TipoBloco::Parede), 3);
    // Modificado keeps the true value it was given before the fill.
    QVERIFY(carregado.Modificado);
}

ZORVEL_TESTE(TstGradeMapa)
#include "tst_grade.moc"
