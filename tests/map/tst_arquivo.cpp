// The .map file: reading, refusing, writing back, line ends, text and dates.
#include "ApoioMapa.h"

#include "support/Registro.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The seconds are not zero, so the time part is written and must read back.
QDateTime UmaData()
{
    return QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26));
}

// The 5 × 3 corridor: start (2, 1), path (2..4, 2), finish (4, 3).
QStringList Exemplo()
{
    // Lines follow file order: width, height, grid rows from the top, name, creator, date, stored
    // distance, start x and y, finish x and y. That is Altura + 10 lines, 13 here.
    return {QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("44424"), QStringLiteral("43334"),
            QStringLiteral("41444"), QString::fromUtf8("Trilha Única"), QString::fromUtf8("Profª Lúcia Araújo"),
            TMapa::TextoDeData(UmaData()), QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("1"),
            QStringLiteral("4"), QStringLiteral("3")};
}

// Rows run from the top (y = Altura) down, each type written as a digit and each row ended by '/'.
// The result reads like the file's grid; the example gives "44424/43334/41444/".
QString GradeComoTexto(const TMapa &mapa)
{
    QString texto;
    for (int y = mapa.Altura; y >= 1; --y) {
        for (int x = 1; x <= mapa.Largura; ++x)
            texto += QChar(u'0' + mapa.Bloco(x, y)->Tipo());
        texto += u'/';
    }
    return texto;
}

} // namespace

class TstArquivoMapa : public QObject
{
    Q_OBJECT
private slots:
    void exemploCarregaEVoltaIgual();
    void textoEmWindows1252();
    void finsDeLinha_data();
    void finsDeLinha();
    void listaRecusada_data();
    void listaRecusada();
    void dataDeTexto_data();
    void dataDeTexto();
    void dataIlegivelMantemAnterior();
    void abreMapa();
    void abreMapaRecusado_data();
    void abreMapaRecusado();
    void leInformacoesNaoMexeNasCelulas();
    void salvaTipoForaDeFaixaComoZero();
};

void TstArquivoMapa::exemploCarregaEVoltaIgual()
{
    TAvisosColetados avisos;
    TMapa mapa(&avisos);
    QVERIFY(TMapa::ValidaLista(Exemplo()));
    QVERIFY(mapa.CarregaDeLista(Exemplo()));
    QVERIFY(avisos.Textos.isEmpty());
    QCOMPARE(mapa.Largura, 5);
    QCOMPARE(mapa.Altura, 3);
    // Row "41444" is y = 1, because the grid's last line is the bottom row.
    QCOMPARE(mapa.Bloco(2, 1)->Tipo(), TipoBloco::Largada);
    QCOMPARE(mapa.Bloco(4, 3)->Tipo(), TipoBloco::Chegada);
    QCOMPARE(GradeComoTexto(mapa), QStringLiteral("44424/43334/41444/"));
    QCOMPARE(mapa.Nome, QString::fromUtf8("Trilha Única"));
    QCOMPARE(mapa.Data, UmaData());
    QCOMPARE(mapa.MenorDistancia, 5);
    QCOMPARE(QPoint(mapa.LargadaX, mapa.LargadaY), QPoint(2, 1));
    QCOMPARE(QPoint(mapa.ChegadaX, mapa.ChegadaY), QPoint(4, 3));
    // Type 0 counts every cell, not only cells of type 0: 5 × 3 = 15 here.
    QCOMPARE(mapa.ContaTipo(0), 15);

    const QStringList salvas = mapa.SalvaEmLista();
    // Saving gives back every line, the date line included, because that line was itself written
    // by TextoDeData.
    QCOMPARE(salvas, Exemplo());
    QCOMPARE(TMapa::BytesDeLinhas(salvas), TMapa::BytesDeLinhas(Exemplo()));
    QVERIFY(TMapa::BytesDeLinhas(salvas).endsWith("\r\n3\r\n"));
    // 13 lines give 13 CRLF, since the last line has its own line end too.
    QCOMPARE(TMapa::BytesDeLinhas(salvas).count("\r\n"), 13);
    QCOMPARE(mapa.NumCaminhos, 1);
}

void TstArquivoMapa::textoEmWindows1252()
{
    // Bytes 0x80..0x9F are where Windows-1252 and Latin-1 part ways.
    QByteArray bytes = TMapa::BytesDeLinhas(Exemplo());
    // The Ú byte run is swapped for bytes E9, 80, 93 and 94. The expected name shows them as
    // Windows-1252 characters, and saving must rebuild exactly these bytes.
    bytes.replace(QByteArray("Trilha \xdanica"), QByteArray("Caf\xe9 \x80 \x93N\x94"));
    // This guards against a replace that matched nothing, which would let the test pass without
    // testing anything.
    QVERIFY(bytes.contains("Caf\xe9"));
    TMapa mapa;
    QVERIFY(mapa.CarregaDeLista(TMapa::LinhasDeBytes(bytes)));
    QCOMPARE(mapa.Nome, QString::fromUtf8("Café € “N”"));
    QCOMPARE(TMapa::BytesDeLinhas(mapa.SalvaEmLista()), bytes);
}

void TstArquivoMapa::finsDeLinha_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valida");
    // Every variant comes from the CRLF form of the example, so all of them describe the same map.
    const QByteArray crlf = TMapa::BytesDeLinhas(Exemplo());
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    QByteArray misto = crlf;
    misto.replace("4\r\n2\r\n", "4\n2\r");
    QTest::newRow("crlf") << crlf << true;
    QTest::newRow("lf") << lf << true;
    QTest::newRow("cr") << cr << true;
    QTest::newRow("misto") << misto << true;
    // A last line with no line end is still read as a line.
    QTest::newRow("ultima sem fim") << crlf.chopped(2) << true;
    // A trailing empty line makes height + 11 lines, and that count is refused.
    QTest::newRow("linha vazia a mais") << crlf + "\r\n" << false;
    // With LF and CR swapped, the pair must not be read as one line end, so the list is refused.
    QTest::newRow("cr lf trocados") << QByteArray(crlf).replace("\r\n", "\n\r") << false;
}

void TstArquivoMapa::finsDeLinha()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valida);
    TMapa mapa;
    // Every accepted variant must give the same grid and finish row as the CRLF original.
    QCOMPARE(mapa.CarregaDeLista(TMapa::LinhasDeBytes(bytes)), valida);
    if (valida) {
        QCOMPARE(GradeComoTexto(mapa), QStringLiteral("44424/43334/41444/"));
        QCOMPARE(mapa.ChegadaY, 3);
    }
}

void TstArquivoMapa::listaRecusada_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<bool>("comDetalhe"); // a conversion failure: the notice says which line

    // Copies the example with one line replaced. By index: 0 is width, 1 is height, 3 and 4 are
    // grid rows, 8 is the distance, 12 is the finish y.
    const auto troca = [](int i, const QString &valor) {
        QStringList l = Exemplo();
        l[i] = valor;
        return l;
    };
    // The line count must be exactly height + 10. One more or one fewer is refused.
    QTest::newRow("H + 11 linhas") << (Exemplo() << QString()) << false;
    QTest::newRow("H + 9 linhas") << Exemplo().mid(0, 12) << false;
    // Each grid row must be exactly Largura characters long. A trailing space or a short row is
    // refused.
    QTest::newRow("branco no fim da grade") << troca(3, QStringLiteral("43334 ")) << false;
    QTest::newRow("grade curta") << troca(3, QStringLiteral("4333")) << false;
    // Only the digits 1 to 4 are allowed in the grid. 0 and 5 are refused with the plain notice,
    // while a letter fails to convert and gets a detail line.
    QTest::newRow("0 na grade") << troca(3, QStringLiteral("43034")) << false;
    QTest::newRow("5 na grade") << troca(4, QStringLiteral("41454")) << false;
    QTest::newRow("x na grade") << troca(3, QStringLiteral("433x4")) << true;
    // Width and height must each lie between 1 and 50.
    QTest::newRow("largura 0") << troca(0, QStringLiteral("0")) << false;
    QTest::newRow("largura 51") << troca(0, QStringLiteral("51")) << false;
    QTest::newRow("altura negativa") << troca(1, QStringLiteral("-3")) << false;
    // These ten lines match the count for height 0, yet the zero height itself is refused.
    QTest::newRow("altura 0 com 10 linhas")
        << QStringList{"5", "0", "n", "c", "", "0", "0", "0", "0", "0"} << false;
    QTest::newRow("altura 51") << troca(1, QStringLiteral("51")) << false;
    QTest::newRow("largura texto") << troca(0, QStringLiteral("cinco")) << true;
    QTest::newRow("largura com branco") << troca(0, QStringLiteral(" 5")) << true;
    // A number too large to convert counts as a conversion failure, so the notice carries a
    // detail.
    QTest::newRow("altura enorme") << troca(1, QStringLiteral("99999999999")) << true;
    QTest::newRow("distancia texto") << troca(8, QStringLiteral("5a")) << true;
    QTest::newRow("posicao vazia") << troca(12, QString()) << true;
    QTest::newRow("uma linha") << QStringList{"5"} << true;
    QTest::newRow("vazia") << QStringList{} << true;
}

void TstArquivoMapa::listaRecusada()
{
    QFETCH(QStringList, linhas);
    QFETCH(bool, comDetalhe);
    TAvisosColetados avisos;
    TMapa mapa(&avisos);
    // A 2 × 2 map is loaded first, so the test can show that a refused list leaves it as it was.
    const QStringList antes = LinhasDeGrade({"33", "12"}, QStringLiteral("Antes"));
    QVERIFY(mapa.CarregaDeLista(antes));

    // ValidaLista, CarregaDeLista and ExaminaLista must all agree that the list is refused.
    QVERIFY(!TMapa::ValidaLista(linhas));
    QVERIFY(!mapa.CarregaDeLista(linhas));
    // Each refusal gives exactly one notice.
    QCOMPARE(avisos.Textos.size(), 1);
    const QString texto = avisos.Textos.first();
    if (comDetalhe) {
        QVERIFY2(texto.startsWith(TMapa::ErroArquivo + u'\n'), qPrintable(texto));
        // The detail must add real text after the header and the newline, not just a character or
        // two.
        QVERIFY(texto.size() > TMapa::ErroArquivo.size() + 5);
    } else {
        QCOMPARE(texto, QStringLiteral("Erro no arquivo de mapa"));
    }
    QVERIFY(!TMapa::ExaminaLista(linhas).Erro.isEmpty());
    // Nothing of the map changed.
    QCOMPARE(mapa.Largura, 2);
    QCOMPARE(mapa.Altura, 2);
    QCOMPARE(mapa.Nome, QStringLiteral("Antes"));
    QCOMPARE(GradeComoTexto(mapa), QStringLiteral("33/12/"));
}

void TstArquivoMapa::dataDeTexto_data()
{
    QTest::addColumn<QDateTime>("data");
    QTest::newRow("tarde") << UmaData();
    QTest::newRow("meia-noite") << QDateTime(QDate(2025, 1, 2), QTime(0, 0));
    QTest::newRow("um segundo depois") << QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1));
    QTest::newRow("antiga") << QDateTime(QDate(2001, 7, 9), QTime(23, 59, 59));
}

void TstArquivoMapa::dataDeTexto()
{
    QFETCH(QDateTime, data);
    const QString texto = TMapa::TextoDeData(data);
    const QLocale local = QLocale::system();
    const QString soData = local.toString(data.date(), QLocale::ShortFormat);
    // Exact midnight is written as the date alone. Any other time, even one second after midnight,
    // adds a space and the locale's long time.
    if (data.time() == QTime(0, 0))
        QCOMPARE(texto, soData);
    else
        QCOMPARE(texto, soData + u' ' + local.toString(data.time(), QLocale::LongFormat));
    // The text must read back to the same date and time, so saving and loading keep it.
    const auto lida = TMapa::DataDeTexto(texto);
    QVERIFY2(lida.has_value(), qPrintable(texto));
    QCOMPARE(*lida, data);
}

void TstArquivoMapa::dataIlegivelMantemAnterior()
{
    TMapa mapa;
    QVERIFY(mapa.CarregaDeLista(Exemplo()));
    QStringList linhas = Exemplo();
    // An unreadable date does not refuse the list. The other lines load (the name changes), and
    // Data keeps its earlier value.
    linhas[7] = QStringLiteral("ontem à tarde");
    linhas[5] = QStringLiteral("Outro");
    QVERIFY(mapa.CarregaDeLista(linhas));
    QCOMPARE(mapa.Nome, QStringLiteral("Outro"));
    QCOMPARE(mapa.Data, UmaData());
}

void TstArquivoMapa::abreMapa()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("trilha.map"));
    QVERIFY(TMapa::GravaLinhas(caminho, Exemplo()));
    TAvisosColetados avisos;
    TMapa mapa(&avisos);
    // Set beforehand so the test can see AbreMapa clear it.
    mapa.Modificado = true;
    QVERIFY(mapa.AbreMapa(caminho));
    QVERIFY(avisos.Textos.isEmpty());
    QCOMPARE(mapa.Arquivo, caminho);
    QVERIFY(mapa.Carregado);
    QVERIFY(mapa.Salvo);
    QVERIFY(!mapa.Modificado);
    // Distancia at the start cell gives 5, the example's stored distance.
    QCOMPARE(mapa.Distancia(2, 1), 5);
}

void TstArquivoMapa::abreMapaRecusado_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<bool>("comDetalhe");
    QByteArray zero = TMapa::BytesDeLinhas(Exemplo());
    zero.replace("43334", "43304");
    QByteArray letra = TMapa::BytesDeLinhas(Exemplo());
    letra.replace("43334", "4333x");
    // Both variants change the row "43334", so the file's line count and row length stay valid.
    QTest::newRow("0 na grade") << zero << false;
    QTest::newRow("x na grade") << letra << true;
    // Arbitrary binary bytes are refused with a detail line.
    QTest::newRow("binario") << QByteArray("\x00\x01\xff\xfe", 4) << true;
    QTest::newRow("inexistente") << QByteArray() << true;
}

void TstArquivoMapa::abreMapaRecusado()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, comDetalhe);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("ruim.map"));
    // Empty bytes mean the file is never created, so the path does not exist.
    if (!bytes.isEmpty()) {
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes);
    }
    TAvisosColetados avisos;
    TMapa mapa(&avisos);
    QVERIFY(!mapa.AbreMapa(caminho));
    QCOMPARE(avisos.Textos.size(), 1);
    if (comDetalhe)
        QVERIFY(avisos.Textos.first().startsWith(QString::fromUtf8("Não foi possível abrir o mapa\n")));
    else
        QCOMPARE(avisos.Textos.first(), QString::fromUtf8("Não foi possível abrir o mapa"));
    // A failed open leaves no file name, Carregado false and no cells.
    QVERIFY(mapa.Arquivo.isEmpty());
    QVERIFY(!mapa.Carregado);
    QVERIFY(!mapa.Bloco(1, 1));
}

void TstArquivoMapa::leInformacoesNaoMexeNasCelulas()
{
    QTemporaryDir pasta;
    const QString valido = pasta.filePath(QStringLiteral("a.map"));
    const QString invalido = pasta.filePath(QStringLiteral("b.map"));
    QVERIFY(TMapa::GravaLinhas(valido, Exemplo()));
    QStringList ruim = Exemplo();
    // The header claims 7 × 4, but only 3 grid rows follow, so the list is invalid.
    ruim[0] = QStringLiteral("7");
    ruim[1] = QStringLiteral("4");
    QVERIFY(TMapa::GravaLinhas(invalido, ruim));

    TMapa mapa;
    // In this 2 × 2 grid the bottom row is "12", so (1, 1) is a start.
    CARREGA_GRADE(mapa, QStringList({"33", "12"}));
    mapa.Arquivo = valido;
    // LeInformacoes reads the fields from the file in Arquivo without rebuilding cells. Largura
    // becomes 5 while the cells stay 2 × 2, so (3, 1) has no cell.
    QVERIFY(mapa.LeInformacoes());
    QCOMPARE(mapa.Largura, 5);
    QCOMPARE(mapa.Nome, QString::fromUtf8("Trilha Única"));
    QCOMPARE(mapa.MenorDistancia, 5);
    QCOMPARE(mapa.ChegadaX, 4);
    QCOMPARE(mapa.Bloco(1, 1)->Tipo(), TipoBloco::Largada); // cells untouched
    QVERIFY(!mapa.Bloco(3, 1));

    mapa.Nome = QStringLiteral("fica");
    mapa.Arquivo = invalido;
    QVERIFY(!mapa.LeInformacoes());
    QCOMPARE(mapa.Largura, 7); // the size is read even from an invalid file
    QCOMPARE(mapa.Altura, 4);
    QCOMPARE(mapa.Nome, QStringLiteral("fica"));
    // With a size that does not match the cells nothing reaches a missing cell.
    QCOMPARE(mapa.ContaTipo(0), 4);
    QCOMPARE(mapa.Distancia(7, 4), TMapa::SemCaminho);
    // 14 = height 4 + 10 lines: the saved list is sized from Altura, not from the cells.
    QCOMPARE(mapa.SalvaEmLista().size(), 14);

    mapa.Arquivo = pasta.filePath(QStringLiteral("nenhum.map"));
    // A missing file returns false and leaves the fields as they were.
    QVERIFY(!mapa.LeInformacoes());
    QCOMPARE(mapa.Largura, 7);
}

void TstArquivoMapa::salvaTipoForaDeFaixaComoZero()
{
    TMapa mapa;
    mapa.Largura = 3;
    mapa.Altura = 1;
    mapa.CriaBlocos();
    mapa.Bloco(1, 1)->DefineTipo(TipoBloco::Largada);
    // 9 lies outside the range of types that the grid accepts on load.
    mapa.Bloco(3, 1)->DefineTipo(9);
    const QStringList linhas = mapa.SalvaEmLista();
    // Row "100": the start is 1, the untouched middle cell is 0, and the type 9 is saved as 0.
    QCOMPARE(linhas.mid(0, 3), QStringList({"3", "1", "100"}));
    // Indices 6 to 10 hold distance 0, start (1, 1) and finish (0, 0), since the grid has no
    // finish.
    QCOMPARE(linhas.mid(6), QStringList({"0", "1", "1", "0", "0"}));
}

ZORVEL_TESTE(TstArquivoMapa)
#include "tst_arquivo.moc"
