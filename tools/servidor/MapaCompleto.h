#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The start and finish of a map file that a match can be played on.
struct TPontasDoMapa
{
    int LargadaX = 0, LargadaY = 0;
    int ChegadaX = 0, ChegadaY = 0;
};

// A map file's lines are a complete map: a well-formed grid of 1..50 by
// 1..50 cells, numeric information lines, and a start and a finish cell
// where the file says they are. Otherwise `erro` tells why.
std::optional<TPontasDoMapa> MapaCompleto(const QStringList &linhas, QString &erro);
