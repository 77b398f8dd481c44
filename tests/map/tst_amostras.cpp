// Our sample maps and the zorvel-mapa tool that checks them.
#include "ApoioMapa.h"

#include "bench/mapa/MapasAdversos.h"
#include "map/Ramos.h"
#include "support/Registro.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Samples are read from the maps folder under ZORVEL_SOURCE_DIR. When the variable is unset, the
// path becomes "/maps".
QString PastaMapas()
{
    return qEnvironmentVariable("ZORVEL_SOURCE_DIR") + QStringLiteral("/maps");
}

// Files are listed in name order, so every call gives the same order. ferramentaInfo relies on
// this when it finds a file's output line by the file's index in this list.
QStringList Amostras()
{
    const QDir pasta(PastaMapas());
    QStringList arquivos;
    for (const QString &nome : pasta.entryList({QStringLiteral("*.map")}, QDir::Files, QDir::Name))
        arquivos << pasta.filePath(nome);
    return arquivos;
}

// The tool is looked up under ZORVEL_BINARY_DIR. The two tool tests skip when it is not there,
// instead of failing.
QString Ferramenta()
{
    return qEnvironmentVariable("ZORVEL_BINARY_DIR") + QStringLiteral("/tools/mapa/zorvel-mapa");
}

} // namespace

class TstAmostrasMapa : public QObject
{
    Q_OBJECT
private slots:
    void amostrasCompletasEFieis();
    void adversosSemLimite();
    void ferramentaInfo();
    void ferramentaErros();
};

void TstAmostrasMapa::amostrasCompletasEFieis()
{
    const QStringList arquivos = Amostras();
    // At least five samples must be found. The folder path is printed so that a wrong or unset
    // source folder shows at once.
    QVERIFY2(arquivos.size() >= 5, qPrintable(PastaMapas()));
    int maior = 0;
    for (const QString &arquivo : arquivos) {
        TAvisosColetados avisos;
        TMapa mapa(&avisos);
        QVERIFY2(mapa.AbreMapa(arquivo), qPrintable(arquivo + avisos.Textos.join(u' ')));
        // MenorDistancia must be the same after Completo() as when it was read from the file.
        const int guardada = mapa.MenorDistancia;
        QVERIFY2(mapa.Completo(), qPrintable(arquivo));
        QCOMPARE(mapa.MenorDistancia, guardada);
        QCOMPARE(mapa.ContaTipo(TipoBloco::Largada), 1);
        QCOMPARE(mapa.ContaTipo(TipoBloco::Chegada), 1);
        QVERIFY(!mapa.Nome.isEmpty() && !mapa.Criador.isEmpty());
        // Written in the exact form: saving gives the file's bytes, the
        // date line aside (it follows this machine's date form).
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList original = TMapa::LinhasDeBytes(f.readAll());
        QVERIFY(f.seek(0));
        // Every sample must end with CRLF after its last line, the same form that BytesDeLinhas
        // writes.
        QVERIFY(f.readAll().endsWith("\r\n"));
        QStringList salvas = mapa.SalvaEmLista();
        // Index Altura + 4 is the date line: width, height, Altura grid rows, name, creator, then
        // the date. For a 3-row map that is index 7.
        original.removeAt(mapa.Altura + 4);
        salvas.removeAt(mapa.Altura + 4);
        QCOMPARE(salvas, original);
        maior = std::max(maior, mapa.Largura * mapa.Altura);
    }
    // A width or height of 51 is refused, so each side is at most 50. A largest area of 2500
    // therefore means at least one sample is the full 50 × 50.
    QCOMPARE(maior, 2500);
}

void TstAmostrasMapa::adversosSemLimite()
{
    // The benchmark's shapes: the count is reached without cutting the search short.
    for (const auto &m : adversos::Todos()) {
        TMapa mapa;
        CARREGA_GRADE(mapa, m.Grade);
        // The branch count starts from the column-by-column start, the one the route measure uses.
        const QPoint s = mapa.LargadaDaBusca();
        TGradeTipos g;
        // Each shape is taken to be kLado square. Types are pushed from row 1 upward with x as the
        // inner loop, so cell (x, y) sits at index (y − 1) × Largura + (x − 1).
        g.Largura = g.Altura = adversos::kLado;
        for (int y = 1; y <= g.Altura; ++y)
            for (int x = 1; x <= g.Largura; ++x)
                g.Tipos.push_back(mapa.Bloco(x, y)->Tipo());
        // Limitado set would mean the count stopped before it finished the search.
        QVERIFY2(!ContaRamos(g, s.x(), s.y()).Limitado, m.Nome);
    }
}

void TstAmostrasMapa::ferramentaInfo()
{
    if (!QFile::exists(Ferramenta()))
        QSKIP("zorvel-mapa not built");
    QProcess processo;
    processo.start(Ferramenta(), QStringList{QStringLiteral("info")} + Amostras());
    QVERIFY(processo.waitForFinished(30000));
    QCOMPARE(processo.exitCode(), 0);
    // The tool prints one JSON object per line, in the order the files were given.
    const QList<QByteArray> linhas = processo.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(linhas.size(), Amostras().size());
    const QStringList chaves{"branch_count", "complete", "creator", "finish", "height", "name", "path",
                             "shortest_distance", "start", "stored_distance", "valid", "width"};
    for (const QByteArray &linha : linhas) {
        const QJsonObject o = QJsonDocument::fromJson(linha).object();
        // QJsonObject returns its keys sorted. Comparing them with this sorted list checks the
        // exact key set, with nothing missing and nothing extra.
        QCOMPARE(o.keys(), chaves);
        QVERIFY(o.value("valid").toBool());
        QVERIFY(o.value("complete").toBool());
        QCOMPARE(o.value("shortest_distance").toInt(), o.value("stored_distance").toInt());
        QVERIFY(o.value("branch_count").toInt() >= 1);
        QCOMPARE(o.value("start").toArray().size(), 2);
    }
    // The accented name must come through unchanged from the file's bytes to the JSON text.
    const QJsonObject praca = QJsonDocument::fromJson(linhas[Amostras().indexOf(PastaMapas() + "/praca_central.map")]).object();
    QCOMPARE(praca.value("name").toString(), QString::fromUtf8("Praça Central"));
}

void TstAmostrasMapa::ferramentaErros()
{
    if (!QFile::exists(Ferramenta()))
        QSKIP("zorvel-mapa not built");
    QTemporaryDir pasta;
    const QString largo = pasta.filePath(QStringLiteral("largo.map"));
    const QString semRota = pasta.filePath(QStringLiteral("sem_rota.map"));
    QStringList l = LinhasDeGrade({"1432"});
    // Only the width line is changed, to 51, over a one-row grid. This puts the width above the
    // limit, so the tool must call the file invalid.
    l[0] = QStringLiteral("51");
    QVERIFY(TMapa::GravaLinhas(largo, l));
    // In "1432" the start is at x 1, a wall at x 2, a path at x 3 and the finish at x 4. The file
    // is valid, but the wall cuts off every route.
    QVERIFY(TMapa::GravaLinhas(semRota, LinhasDeGrade({"1432"}, QString::fromUtf8("Sem saída"))));

    QProcess processo;
    processo.start(Ferramenta(), {QStringLiteral("info"), largo, semRota, pasta.filePath("nada.map")});
    QVERIFY(processo.waitForFinished(30000));
    // Exit code 1 marks that some file failed. Output is still one line per path given.
    QCOMPARE(processo.exitCode(), 1);
    const QList<QByteArray> linhas = processo.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(linhas.size(), 3);
    const QJsonObject a = QJsonDocument::fromJson(linhas[0]).object();
    // An invalid file still reports the width and height it declares, next to the error.
    QCOMPARE(a.keys(), QStringList({"error", "height", "path", "valid", "width"}));
    QCOMPARE(a.value("width").toInt(), 51);
    QVERIFY(!a.value("valid").toBool());
    const QJsonObject b = QJsonDocument::fromJson(linhas[1]).object();
    QVERIFY(b.value("valid").toBool());
    QVERIFY(!b.value("complete").toBool());
    // With no route there is no shortest distance, so it is null, and there are zero branches.
    QVERIFY(b.value("shortest_distance").isNull());
    QCOMPARE(b.value("branch_count").toInt(), 0);
    QCOMPARE(b.value("name").toString(), QString::fromUtf8("Sem saída"));
    QCOMPARE(b.value("finish").toArray(), QJsonArray({4, 1}));
    const QJsonObject c = QJsonDocument::fromJson(linhas[2]).object();
    // A missing file gets only error, path and valid, because there is nothing to measure.
    QCOMPARE(c.keys(), QStringList({"error", "path", "valid"}));

    // No command, info with no files, and an unrecognised command all end with code 2. This keeps
    // usage errors apart from code 1, the per-file failure.
    for (const QStringList &args : {QStringList{}, QStringList{"info"}, QStringList{"desenha", largo}}) {
        processo.start(Ferramenta(), args);
        QVERIFY(processo.waitForFinished(30000));
        QCOMPARE(processo.exitCode(), 2);
    }
}

ZORVEL_TESTE(TstAmostrasMapa)
#include "tst_amostras.moc"
