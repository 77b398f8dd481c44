#pragma once

#include <QtGlobal>

#include <vector>

// Kinds of a grid of cells, column x and row y from 1, stored at
// (x - 1) + (y - 1) * Largura. Positions outside block, like walls.
struct TGradeTipos
{
    int Largura = 0;
    int Altura = 0;
    std::vector<quint8> Tipos;

    quint8 Tipo(int x, int y) const
    {
        if (x < 1 || y < 1 || x > Largura || y > Altura)
            return 4;
        return Tipos[static_cast<size_t>((x - 1) + (y - 1) * Largura)];
    }
};

struct TResultadoRamos
{
    int Ramos = 0;
    // The search hit its work limit before it could rule out a count of 3;
    // Ramos is then the best found (never above the truth).
    bool Limitado = false;
    // Number of times the remaining graph was cut into blocks (the work done).
    int Cortes = 0;
    // Nodes visited by all the cuts and quick searches (the work limit counts these).
    long long Trabalho = 0;
};

// The branch count of the editor ("Nº de Caminhos"): over every route from
// the start (x, y) that visits no cell twice, the largest number of
// neighbours of a cell of the route that still lead to a finish, where the
// finish cells end a route and are never passed through. 0 when no route
// exists. Walkable cells are kinds 1 and 3.
TResultadoRamos ContaRamos(const TGradeTipos &grade, int xLargada, int yLargada);
