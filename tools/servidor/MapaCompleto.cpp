/*
 * Checks that a map file's lines form a playable map and returns its start and finish cells, or
 * puts the first problem found in erro and returns nothing. The checks run in a fixed order: size
 * lines, total line count, grid rows, numeric tail lines, then the start and finish cells. Each
 * step only reads lines that the earlier steps have shown to exist.
 */
#include "MapaCompleto.h"

namespace {

// QStringList::value gives an empty string past the end, and toInt fails on it, so a missing line
// counts as not a number and is never read out of range.
std::optional<int> Inteiro(const QStringList &linhas, int n) // n is 1-based
{
    bool ok = false;
    const int v = linhas.value(n - 1).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

std::optional<TPontasDoMapa> MapaCompleto(const QStringList &linhas, QString &erro)
{
    const auto w = Inteiro(linhas, 1);
    const auto h = Inteiro(linhas, 2);
    if (!w || !h) {
        erro = QStringLiteral("a largura e a altura (linhas 1 e 2) não são números");
        return std::nullopt;
    }
    if (*w < 1 || *w > 50 || *h < 1 || *h > 50) {
        erro = QStringLiteral("o tamanho %1 x %2 está fora de 1..50").arg(*w).arg(*h);
        return std::nullopt;
    }
    // For example, h = 5 needs 15 lines: 2 size lines, 5 grid rows and 8 more.
    if (linhas.size() != *h + 10) {
        erro = QStringLiteral("tem %1 linhas, e um mapa de altura %2 tem %3")
                   .arg(linhas.size()).arg(*h).arg(*h + 10);
        return std::nullopt;
    }
    // Row y of the map is line h + 3 - y of the file.
    const auto tipo = [&](int x, int y) { return linhas[*h + 2 - y][x - 1]; };
    for (int n = 3; n <= *h + 2; ++n) {
        const QString &l = linhas[n - 1];
        if (l.size() != *w) {
            erro = QStringLiteral("a linha %1 da grade não tem %2 casas").arg(n).arg(*w);
            return std::nullopt;
        }
        for (const QChar c : l)
            if (c < u'1' || c > u'4') {
                erro = QStringLiteral("a linha %1 da grade tem a casa \"%2\"").arg(n).arg(c);
                return std::nullopt;
            }
    }
    for (int n = *h + 6; n <= *h + 10; ++n)
        if (!Inteiro(linhas, n)) {
            erro = QStringLiteral("a linha %1 não é um número").arg(n);
            return std::nullopt;
        }
    // The last four lines are start x, start y, finish x and finish y, in that order. Line h + 6
    // must be a number but is not kept.
    TPontasDoMapa p{*Inteiro(linhas, *h + 7), *Inteiro(linhas, *h + 8), *Inteiro(linhas, *h + 9),
                    *Inteiro(linhas, *h + 10)};
    const auto confere = [&](int x, int y, QChar esperado, const QString &qual) {
        if (x < 1 || x > *w || y < 1 || y > *h || tipo(x, y) != esperado) {
            erro = QStringLiteral("não há %1 na casa (%2, %3) que o arquivo indica")
                       .arg(qual).arg(x).arg(y);
            return false;
        }
        return true;
    };
    if (!confere(p.LargadaX, p.LargadaY, u'1', QStringLiteral("largada"))
        || !confere(p.ChegadaX, p.ChegadaY, u'2', QStringLiteral("chegada")))
        return std::nullopt;
    return p;
}
