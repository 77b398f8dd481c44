/*
 * Ties the server and the teacher's own client to one pair of sockets, one port and one screen
 * number, Tela, which the server reads back through TelaAtual. The constructor loads the stored
 * port into both sides. AbreLobby and then iniciaJogo move Tela from 7 to 2 and 3, and iniciaJogo
 * starts a 100 ms poll that runs until all players are ready or the time limit passes. SaiDoLobby
 * sets Tela to 1, and FinalizaJogoServidor sets it back to 7.
 */
#include "app/TDataModuleJogo.h"

#include "app/Configuracoes.h"
#include "net/Nomes.h"
#include "net/Protocolo.h"
#include "server/TVisaoServidor.h"

#include <cmath>

TDataModuleJogo::TDataModuleJogo()
    : TDataModuleJogo(Nomes())
{
}

// Servidor and Cliente take ServerSocket and ClientSocket, which are declared before them, so the
// sockets already exist when these members are built; reordering the fields would break that.
TDataModuleJogo::TDataModuleJogo(const TNomes &nomes, QObject *parent)
    : QObject(parent)
    , Servidor(ServerSocket, nomes)
    , Cliente(ClientSocket, nomes)
    , nomes_(nomes)
{
    AcessaPortaFromRegistro(TAcesso::Ler, Porta);
    Tela = 7;
    Servidor.Porta = Porta;
    Servidor.Computador = nomes_.NomeDoComputador();
    Servidor.IP = nomes_.HostParaIP(Servidor.Computador);
    Servidor.TempoLimite = 60;
    // Registers this object as the server's TControleServidor, through which the server can call
    // iniciaJogo and read TelaAtual.
    Servidor.DefineControle(this);
    Cliente.Porta = Porta;

    TimerInicio.setInterval(kIntervaloInicioMs);
    connect(&TimerInicio, &QTimer::timeout, this, &TDataModuleJogo::TimerInicioTimer);
    connect(&ServerSocket, &TSoqueteServidor::LeituraCliente, this,
            &TDataModuleJogo::ServerSocketClientRead);
    connect(&ServerSocket, &TSoqueteServidor::ClienteDesconectou, this,
            &TDataModuleJogo::ServerSocketClientDisconnect);
}

TDataModuleJogo::~TDataModuleJogo()
{
    TimerInicio.stop();
    // Cuts the socket's signals to this object before the members are torn down, so no read or
    // disconnect slot runs on a half-destroyed controller.
    ServerSocket.disconnect(this);
    Cliente.TerminaJogo();
}

void TDataModuleJogo::DefinePorta(int32_t porta)
{
    // All three copies of the port are kept equal; nothing is written to the settings here.
    Porta = porta;
    Servidor.Porta = porta;
    Cliente.Porta = porta;
}

void TDataModuleJogo::DefineVisaoServidor(TVisaoServidor *visao)
{
    visao_ = visao;
    Servidor.DefineVisao(visao);
}

bool TDataModuleJogo::AbreLobby()
{
    // Tela stays unchanged when the server cannot start, so the current screen stays as it is.
    if (!Servidor.IniciaServidor())
        return false;
    Tela = 2;
    return true;
}

void TDataModuleJogo::iniciaJogo()
{
    Tela = 3;
    // Inicio is set before the timer starts, so the first tick measures from this moment.
    Servidor.Inicio = Servidor.Agora();
    TimerInicio.start();
    Servidor.SorteiaDados();
    Servidor.EnviaMapa();
}

void TDataModuleJogo::TimerInicioTimer()
{
    // The scaled difference is floored and compared with TempoLimite, which is 60 from the
    // constructor: 60 does not yet exceed it, 61 does. The limit is checked before readiness, so a
    // tick where both hold ends in a timeout.
    const double decorrido = std::floor(100000.0 * (Servidor.Agora() - Servidor.Inicio));
    if (decorrido > Servidor.TempoLimite) {
        // Stopped before the box: its nested loop must not tick again.
        TimerInicio.stop();
        emit TempoLimiteExcedido();
        if (visao_)
            visao_->MostraAviso(QStringLiteral("Tempo limite excedido!"));
        return;
    }
    if (Servidor.TodosProntos()) {
        TimerInicio.stop();
        Servidor.EnviaIniciar();
        if (visao_)
            visao_->FechaLobby();
    }
}

void TDataModuleJogo::ServerSocketClientRead(TConexao *conexao, const QString &mensagem)
{
    // Only the address is kept: the connection may be gone once a nested
    // loop has run.
    const QString origem = conexao->EnderecoRemoto();
    Servidor.TrataMensagemServidor(mensagem, origem);
}

void TDataModuleJogo::ServerSocketClientDisconnect(TConexao *, const QString &endereco)
{
    Servidor.ConexaoFechou(endereco);
}

void TDataModuleJogo::SaiDoLobby()
{
    // This computer's own connection is the teacher's client, which is closed
    // on its own, without a notice.
    EnviaParaTodosExceto(ServerSocket, Protocolo::ServerOff(),
                         nomes_.HostParaIP(nomes_.NomeDoComputador()));
    if (Cliente.EhServidor && ClientSocket.Ativo())
        ClientSocket.FechaCliente();
    // Closing comes after the notice above, so the pupils' connections still exist to carry it.
    ServerSocket.FechaServidor();
    Tela = 1;
}

void TDataModuleJogo::FinalizaJogoServidor()
{
    // A wait still running would go on to "start" a match nobody is in.
    TimerInicio.stop();
    Servidor.FinalizaJogo();
    Tela = 7;
}

void TDataModuleJogo::TerminaJogo() { Cliente.TerminaJogo(); }
