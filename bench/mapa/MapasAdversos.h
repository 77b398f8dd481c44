#pragma once

// 50 × 50 maps on which following every route one by one never ends: open
// rooms, pillars, chains of loops, mazes with loops, spirals, combs. Grid
// rows top row first, as in a .map file; kinds as digits.

#include <QString>
#include <QStringList>

#include <random>
#include <utility>
#include <vector>

namespace adversos {

constexpr int kLado = 50;

class TTela
{
public:
    explicit TTela(char fundo) : m_c(kLado * kLado, fundo) {}
    // x, y from 1, y = 1 the bottom row.
    char &at(int x, int y) { return m_c[static_cast<size_t>((x - 1) + (y - 1) * kLado)]; }
    bool dentro(int x, int y) const { return x >= 1 && y >= 1 && x <= kLado && y <= kLado; }
    QStringList Linhas() const
    {
        QStringList linhas;
        for (int y = kLado; y >= 1; --y) {
            QString l;
            for (int x = 1; x <= kLado; ++x)
                l += QLatin1Char(m_c[static_cast<size_t>((x - 1) + (y - 1) * kLado)]);
            linhas << l;
        }
        return linhas;
    }

private:
    std::vector<char> m_c;
};

inline QStringList SalaAberta()
{
    TTela t('3');
    t.at(1, 1) = '1';
    t.at(50, 50) = '2';
    return t.Linhas();
}

inline QStringList SalaComPilares()
{
    TTela t('3');
    for (int x = 2; x <= kLado; x += 2)
        for (int y = 2; y <= kLado; y += 2)
            t.at(x, y) = '4';
    t.at(1, 1) = '1';
    t.at(49, 49) = '2';
    return t.Linhas();
}

// Rings of 3 × 3 around a wall, 12 × 12 of them, joined one after the other
// in a snake by single cells: 144 loops in series, 2^144 routes.
inline QStringList CadeiaDeAneis()
{
    TTela t('4');
    const int n = 12;
    auto canto = [](int i, int j) { return std::pair<int, int>(1 + 4 * i, 1 + 4 * j); };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const auto [x0, y0] = canto(i, j);
            for (int dx = 0; dx < 3; ++dx)
                for (int dy = 0; dy < 3; ++dy)
                    t.at(x0 + dx, y0 + dy) = (dx == 1 && dy == 1) ? '4' : '3';
        }
        const bool paraDireita = j % 2 == 0;
        for (int i = 0; i + 1 < n; ++i) {
            const auto [x0, y0] = canto(i, j);
            t.at(x0 + 3, y0 + 1) = '3';
        }
        if (j + 1 < n) {
            const auto [x0, y0] = canto(paraDireita ? n - 1 : 0, j);
            t.at(x0 + 1, y0 + 3) = '3';
        }
    }
    t.at(1, 2) = '1';
    const auto [xf, yf] = canto(n % 2 ? n - 1 : 0, n - 1);
    t.at(xf + 1, yf + 1) = '2';
    return t.Linhas();
}

// Lattice maze carved by a random depth-first walk; cells at odd x and y.
// maxGrau 3 keeps every junction a T; extra opens more walls afterwards
// (those between two lattice cells), making loops.
inline QStringList Labirinto(unsigned semente, int maxGrau, int extra)
{
    TTela t('4');
    std::mt19937 rng(semente);
    const int n = 25; // lattice cells (2i + 1, 2j + 1), i, j = 0..24
    auto grau = [&](int x, int y) {
        int g = 0;
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &v : d)
            g += t.dentro(x + v[0], y + v[1]) && t.at(x + v[0], y + v[1]) != '4';
        return g;
    };
    std::vector<char> visto(n * n, 0);
    std::vector<std::pair<int, int>> pilha{{0, 0}};
    visto[0] = 1;
    t.at(1, 1) = '3';
    while (!pilha.empty()) {
        const auto [i, j] = pilha.back();
        std::vector<std::pair<int, int>> opcoes;
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &v : d) {
            const int a = i + v[0], b = j + v[1];
            if (a >= 0 && b >= 0 && a < n && b < n && !visto[a + b * n] && grau(2 * i + 1, 2 * j + 1) < maxGrau)
                opcoes.emplace_back(a, b);
        }
        if (opcoes.empty()) {
            pilha.pop_back();
            continue;
        }
        const auto [a, b] = opcoes[rng() % opcoes.size()];
        visto[a + b * n] = 1;
        t.at(i + a + 1, j + b + 1) = '3';
        t.at(2 * a + 1, 2 * b + 1) = '3';
        pilha.emplace_back(a, b);
    }
    // Lattice cells a walk with the degree limit could not reach join a
    // neighbour that still has room.
    for (int tentativas = 0; tentativas < extra * 40 && extra > 0;) {
        const int x = 1 + 2 * static_cast<int>(rng() % n);
        const int y = 1 + 2 * static_cast<int>(rng() % n);
        const bool horizontal = rng() % 2;
        const int px = horizontal ? x + 1 : x, py = horizontal ? y : y + 1;
        const int qx = horizontal ? x + 2 : x, qy = horizontal ? y : y + 2;
        ++tentativas;
        if (!t.dentro(qx, qy) || t.at(px, py) != '4')
            continue;
        if (grau(x, y) >= maxGrau || grau(qx, qy) >= maxGrau)
            continue;
        t.at(px, py) = '3';
        if (--extra == 0)
            break;
    }
    t.at(1, 1) = '1';
    t.at(49, 49) = '2';
    return t.Linhas();
}

// Concentric square walls 3 apart, each with one opening, the openings on
// alternating sides: corridors two cells wide wind in to the centre.
inline QStringList Espiral()
{
    TTela t('3');
    int k = 0;
    for (int m = 3; m <= 24; m += 3, ++k) {
        const int a = m, b = kLado + 1 - m;
        for (int x = a; x <= b; ++x) {
            t.at(x, a) = '4';
            t.at(x, b) = '4';
        }
        for (int y = a; y <= b; ++y) {
            t.at(a, y) = '4';
            t.at(b, y) = '4';
        }
        const int meio = (a + b) / 2;
        if (k % 2 == 0) {
            t.at(a, meio) = '3';
            t.at(a, meio + 1) = '3';
        } else {
            t.at(b, meio) = '3';
            t.at(b, meio + 1) = '3';
        }
    }
    t.at(1, 1) = '1';
    t.at(25, 25) = '2';
    return t.Linhas();
}

// A spine three cells wide along the bottom with teeth three cells wide
// going up: big dead ends full of cells with four open sides.
inline QStringList Pente()
{
    TTela t('4');
    for (int x = 1; x <= kLado; ++x)
        for (int y = 1; y <= 3; ++y)
            t.at(x, y) = '3';
    for (int x0 = 2; x0 + 2 <= kLado; x0 += 4)
        for (int x = x0; x < x0 + 3; ++x)
            for (int y = 4; y <= 49; ++y)
                t.at(x, y) = '3';
    t.at(1, 2) = '1';
    t.at(50, 2) = '2';
    return t.Linhas();
}

// Random cells, some walls: mixed shapes of every size.
inline QStringList Aleatorio(unsigned semente, int paredesPorCento)
{
    TTela t('3');
    std::mt19937 rng(semente);
    for (int x = 1; x <= kLado; ++x)
        for (int y = 1; y <= kLado; ++y)
            if (static_cast<int>(rng() % 100) < paredesPorCento)
                t.at(x, y) = '4';
    t.at(2, 1) = t.at(1, 2) = t.at(49, 50) = t.at(50, 49) = '3';
    t.at(1, 1) = '1';
    t.at(50, 50) = '2';
    return t.Linhas();
}

// Found by hill climbing on the work of the branch count (flip a cell, keep
// the flip when the count costs more): 24 x 24 in a corner of walls. Many
// cells with four open sides and no count of 3 anywhere, the hardest shape
// for the method; the answer is 2.
inline QStringList Escalada()
{
    static const char *const kLinhas[] = {
        "434334434444433443343342",
        "434434344433444344334433",
        "444334443434334444344333",
        "434433344444334434433343",
        "334333434333333343334443",
        "444443444333434333333333",
        "334334344343333344443434",
        "333344443343334333333333",
        "333344443343343334444333",
        "343433443343344333334344",
        "333433333334344443333334",
        "333333434434433343433334",
        "343343333333343443433444",
        "334443343433444444433334",
        "433433433434334343433333",
        "333334433433334334343444",
        "334433333333333334444344",
        "333344444344444334334434",
        "433444433344444333344443",
        "434333344444434433443343",
        "333433333333433434433443",
        "343334333343433333333433",
        "333434334434333333333344",
        "133433333333334434444334",
    };
    TTela t('4');
    for (int i = 0; i < 24; ++i)
        for (int x = 1; x <= 24; ++x)
            t.at(x, 24 - i) = kLinhas[i][x - 1];
    return t.Linhas();
}

struct TMapaAdverso
{
    const char *Nome;
    QStringList Grade;
};

inline std::vector<TMapaAdverso> Todos()
{
    return {
        {"sala_aberta", SalaAberta()},
        {"sala_com_pilares", SalaComPilares()},
        {"cadeia_de_aneis", CadeiaDeAneis()},
        {"labirinto_so_T", Labirinto(7, 3, 0)},
        {"labirinto_so_T_com_lacos", Labirinto(11, 3, 150)},
        {"labirinto_com_lacos", Labirinto(5, 4, 200)},
        {"espiral", Espiral()},
        {"pente", Pente()},
        {"aleatorio_20", Aleatorio(3, 20)},
        {"aleatorio_35", Aleatorio(4, 35)},
        {"escalada_24", Escalada()},
    };
}

} // namespace adversos
