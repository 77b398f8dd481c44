#pragma once

#include "net/Protocolo.h"

#include <QString>

#include <cstdint>

// One row of the server's player table.
struct TJogador
{
    QString Nome;       // as given in the "HELO"
    QString IP;         // where every message to the player goes
    QString Computador; // the "HELO" sender field, for display only
    int32_t Codigo = 0; // slot + 30
    TCor Cor = 0;
    bool Pronto = false;
    bool Ativo = false;
    int32_t X = 0;
    int32_t Y = 0;
    bool Chegou = false;
};
