#pragma once

#include "tutor/ExpressionSettings.h"

#include <QString>

#include <cstdint>

// What outlives a run: the TCP port, the last nickname and the expression
// options of the last game set up. Kept with QSettings under "Brelquin" /
// "Zorvel" (the current user's registry key "Software\Brelquin\Zorvel" on
// Windows, Qt's native file elsewhere). Errors are never reported; defaults
// apply.

enum class TAcesso { Ler = 0, Gravar = 1 };

inline constexpr int32_t kPortaPadrao = 5002;

// Read: a missing or non-integer "porta" gives 5002, which is written back
// at once.
void AcessaPortaFromRegistro(TAcesso modo, int32_t &porta);
// Either way, an empty name comes back as the login name, or else the
// computer name.
void AcessaNomeFromRegistro(TAcesso modo, QString &nome);
// Read: if any of the nine values is missing or not an integer, all nine get
// their defaults.
void AcessaOpcoesFromRegistro(TAcesso modo, ExpressionSettings &opcoes);
