#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class TVisaoCliente;

// What the client asks of the game controller: screens are opened, shown and
// closed there only.
class TControleCliente
{
public:
    virtual ~TControleCliente() = default;

    // A new board screen, hidden (a board left from an earlier match is
    // discarded first). The controller keeps it until TerminaJogo.
    virtual TVisaoCliente *CriaTabuleiro() = 0;
    // Shows the board made by CriaTabuleiro.
    virtual void MostraTabuleiro() = 0;
    // The full-screen notice: show a new one with `texto` and `botoes`
    // buttons, or (mostra false) close the current one.
    virtual void MostraMensagem(const QString &texto, int botoes, bool mostra,
                                const QStringList &legendas) = 0;
    // The main menu, the board hidden (not closed).
    virtual void MostraMenu() = 0;
    // Ends the match on this copy: runs TCliente::TerminaJogo (clock stopped,
    // connection closed) and discards the board. The board pointer the client
    // held is no longer used afterwards.
    virtual void TerminaJogo() = 0;
    virtual void DefineTela(uint8_t tela) = 0;
    // A modal information box with a fixed text.
    virtual void MostraAviso(const QString &texto) = 0;
};
