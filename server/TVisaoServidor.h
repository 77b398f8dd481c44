#pragma once

#include "net/Protocolo.h"

#include <QList>
#include <QString>

// One row of the lobby's player list.
struct TLinhaLobby
{
    QString Nome;
    QString Computador;
    QString IP;
    TCor Cor = 0;
};

// What the hosting side needs from whoever shows it: the lobby screen, the
// headless server, a test. MostraAviso stands for a modal box; the lobby's
// runs a nested event loop, so callers show it as their last step.
class TVisaoServidor
{
public:
    virtual ~TVisaoServidor() = default;
    // Every slot used, in slot order, players who left included.
    virtual void AtualizaListaJogadores(const QList<TLinhaLobby> &linhas) = 0;
    virtual void MostraAviso(const QString &texto) = 0;
    // The match started: the lobby screen goes away.
    virtual void FechaLobby() = 0;
};
