#pragma once

#include "net/Protocolo.h" // TCor

#include <QString>
#include <QStringList>

class TMapa;

// The board screen as the turn play sees it: one call per control it changes.
// The real board (a window) and the robot implement it; tests record the
// calls. The client keeps the state (keypad text, bonus, die face, ...) and
// only tells the board what to show, so a board never decides a rule.
class TVisaoCliente
{
public:
    virtual ~TVisaoCliente() = default;

    // ---- the match's map and pawns
    // The map has been loaded (or failed to load: then it is empty); the board
    // builds its scene from it. The map outlives the board.
    virtual void MapaCarregado(const TMapa &mapa) = 0;
    // Rebuilds all pawns: pawn k (1..n) at column posicoes[2k-2], row
    // posicoes[2k-1], colour cores[k-1] (colour text). n is already bounded by
    // both lists and by 30.
    virtual void PosicionaPeoes(int n, const QStringList &posicoes, const QStringList &cores) = 0;
    // Close-up pivot onto the centre of cell (coluna, linha).
    virtual void CentraNaCelula(int coluna, int linha) = 0;
    // "Centrar Visualização": pivot on the whole map, zoom bar to its minimum.
    virtual void CentraMapaInteiro() = 0;
    // True while the zoom bar stands at its minimum (8).
    virtual bool ZoomNoMinimo() const = 0;
    // Re-creates the close-up view's drawing surface (tenth second of the clock).
    virtual void RenovaVistaParcial() = 0;

    // ---- labels
    virtual void DefineNomeJogador(const QString &texto) = 0;      // lblNomeJogador
    virtual void DefineTempo(const QString &texto) = 0;            // lblTempo
    virtual void DefineBonus(const QString &texto, TCor cor) = 0;  // lblBonus, text and font colour
    virtual void DefineTutor(const QString &texto) = 0;            // rxLblTutor caption
    virtual void DefineDicaTutor(const QString &texto) = 0;        // rxLblTutor hint
    virtual void DefineCorTutor(TCor cor) = 0;                     // rxLblTutor background
    // Paint now: the tutor line must be seen before a pause begins.
    virtual void Redesenha() = 0;

    // ---- expression and keypad
    virtual void DefineExpressao(const QString &texto) = 0;   // listBoxExpressoes; empty = no line
    virtual void DefineCorExpressao(TCor cor) = 0;
    virtual void HabilitaTeclado(bool habilitado) = 0;         // PanelTeclado
    virtual void DefineResposta(const QString &texto) = 0;     // memoResposta; empty = no line
    virtual void DefineLegendaSinal(const QString &texto) = 0; // SpeedButtonSinal: "-" or "+"
    virtual void HabilitaResponder(bool habilitado) = 0;       // SpeedButtonResponder
    // Keyboard focus, when the control can take it (otherwise nothing happens).
    virtual void FocaResposta() = 0;
    virtual void FocaChat() = 0;
    // The whole board takes no input while false (the pause after a wrong
    // answer); messages from the server are still shown.
    virtual void AceitaEntrada(bool aceita) = 0;

    // ---- die and arrows
    virtual void DefineFaceDado(int face) = 0;   // rxDice1, 1..6
    virtual void HabilitaDado(bool habilitado) = 0;
    virtual void DefineCorDado(TCor cor) = 0;    // die background
    // sbUp/sbDown/sbLeft/sbRight and the popup items Cima/Baixo/Esquerda/Direita.
    virtual void HabilitaSetas(bool cima, bool baixo, bool esquerda, bool direita) = 0;

    // ---- players and chat
    // lvUsuarios and the chat addressee box: "<Todos>" then the names,
    // "<Todos>" selected. cores is the last colour list (may be out of step).
    virtual void DefineJogadores(const QStringList &nomes, const QStringList &cores) = 0;
    virtual void AcrescentaChat(const QStringList &linhas) = 0; // appends and scrolls
    virtual void DefineCorChat(TCor cor) = 0;

    // ---- the connection
    // The server can no longer be reached: the board tells the player plainly
    // (the text is given) and stays as it is.
    virtual void ConexaoPerdida(const QString &texto) = 0;
};
