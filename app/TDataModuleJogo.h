#pragma once

#include "client/TCliente.h"
#include "net/Soquetes.h"
#include "server/TServidor.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

class TNomes;
class TVisaoServidor;

// The game controller: owns the sockets, the timers and the server, keeps the
// mode, the screen state and the port. Screens reach the game only through
// it; it reaches screens only through view interfaces.
class TDataModuleJogo final : public QObject, public TControleServidor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDataModuleJogo)
public:
    static constexpr int kIntervaloInicioMs = 100;

    // Reads the stored port; `nomes` names this computer (tests make it any
    // loopback "computer").
    explicit TDataModuleJogo(const TNomes &nomes, QObject *parent = nullptr);
    TDataModuleJogo();
    ~TDataModuleJogo() override;

    // ---- state
    int32_t Porta = 0;
    uint8_t Tela = 7;
    uint8_t Modo = 0;
    QString MapaDoEditor;
    TSoqueteServidor ServerSocket;
    QTimer TimerInicio;
    TServidor Servidor;
    // The playing side, the teacher's own as well; its match clock is
    // Cliente.TimerCliente. The screens give it its controller
    // (Cliente.DefineControle).
    TSoqueteCliente ClientSocket;
    TCliente Cliente;

    uint8_t TelaAtual() const override { return Tela; }

    // The port for the server from now on (the options screen stores it for
    // the next run; tools and tests set it here; 0 picks a free one).
    void DefinePorta(int32_t porta);
    void DefineVisaoServidor(TVisaoServidor *visao);

    // ---- server side
    // The server steps of "Avançar" on the setup screen: listen, empty the
    // table, open the lobby. False when the port cannot be had.
    bool AbreLobby();
    // Sends the map to everybody and starts the wait for the players.
    void iniciaJogo() override;
    void TimerInicioTimer();
    void ServerSocketClientRead(TConexao *conexao, const QString &mensagem);
    void ServerSocketClientDisconnect(TConexao *conexao, const QString &endereco);
    // The server steps of "Voltar" in the lobby: pupils on other computers
    // are told, the server closes, the setup screen comes back.
    void SaiDoLobby();
    // The teacher ends the game: "FIM" to everybody, server closed.
    void FinalizaJogoServidor();

    // ---- client side
    // The client steps of ending a match on this copy: clock stopped,
    // connection closed. Discarding the board is the screens' part.
    void TerminaJogo();

signals:
    void TempoLimiteExcedido();

private:
    const TNomes &nomes_;
    TVisaoServidor *visao_ = nullptr;
};
