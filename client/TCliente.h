#pragma once

#include "net/Protocolo.h"
#include "tutor/ExpressionSettings.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <random>

class TControleCliente;
class TFormAgente;
class TMapa;
class TNomes;
class TSoqueteCliente;
class TVisaoCliente;

// The playing side of a match, on every copy (the teacher's as well): the
// connection to the server, what this copy knows of the match, the handling
// of the server's messages, the turn cycle and the keypad rules.
//
// Screens reach it through the controller and talk back through
// TVisaoCliente; it never touches a widget.
class TCliente final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCliente)
public:
    // Directions of Movimenta.
    enum Direcao : int { Cima = 0, Baixo = 1, Esquerda = 2, Direita = 3 };
    // What blinks.
    enum AlvoPiscar : uint8_t { PiscaDado = 0, PiscaExpressao = 1, PiscaTutor = 2, PiscaChat = 3 };

    static constexpr TCor kCorPainel = 0x996600;
    static constexpr TCor kCorControle = 0x66CCFF;
    static constexpr TCor kCorLima = 0x00FF00;
    static constexpr TCor kCorVermelha = 0x0000FF;
    static constexpr int kTicksPisca = 20;

    // Texts the player reads.
    static const QString TextoAguarde;
    static const QString TextoJaExisteNome;
    static const QString TextoServerOff;
    static const QString TextoRecusada;
    static const QString TextoFimDoJogo;
    static const QString TextoConexaoPerdida;

    // `socket` is the controller's; `nomes` names this computer.
    TCliente(TSoqueteCliente &socket, const TNomes &nomes, QObject *parent = nullptr);
    ~TCliente() override;

    void DefineControle(TControleCliente *controle) { controle_ = controle; }

    // Timer intervals; tests shorten them. The die shows a face every
    // `dadoFaceMs` and stops after `dadoTotalMs`.
    struct Intervalos
    {
        int PausaMs = 3000;
        int DadoFaceMs = 200;
        int DadoTotalMs = 1200;
        int PiscaMs = 200;
        int RelogioMs = 1000;
    };
    void DefineIntervalos(const Intervalos &intervalos);
    const Intervalos &IntervalosAtuais() const { return intervalos_; }

    // ---- fields
    int32_t NumLancamentos = 0;
    QString NomeUsuario;
    QString IpServidor;
    int32_t Porta = 0;
    int32_t Codigo = 0;
    TCor CorPeao = 0;
    int32_t PosX = 0, PosY = 0;
    bool EhServidor = false;
    bool Movendo = false;
    TSoqueteCliente &ClientSocket;
    std::unique_ptr<TMapa> Mapa;
    int32_t Segundos = 0;
    int32_t Bonus = 0;
    int32_t NumJogadores = 0;
    QStringList Nomes;
    QStringList Cores;
    QStringList Codigos;
    QStringList Posicoes;
    std::array<int32_t, Protocolo::kNumDados + 1> Dados{}; // 1..32; [0] unused
    ExpressionSettings Opcoes;
    int32_t PosChegadaX = 0, PosChegadaY = 0;
    bool Chegou = false;
    QString ExpressaoAtual;
    QString RespostaCerta;
    int32_t TicksPisca = 0;
    uint8_t AlvoPisca = 0;
    bool Limpou = false;

    // The keypad as the board shows it.
    QString TextoResposta = QStringLiteral("0");
    QString LegendaSinal = QStringLiteral("-");
    bool TecladoHabilitado = false;
    bool ResponderHabilitado = false;
    int FaceDado = 2;

    QTimer TimerCliente; // the match clock
    QTimer TimerPisca;

    // ---- connection
    void Conecta(const QString &host);
    void ClientSocketConnect();
    void ClientSocketError(int codigo);
    void ClientSocketDisconnect();
    // The client steps of ending a match: clock and turn timers stopped,
    // connection closed, board forgotten.
    void TerminaJogo();

    // ---- messages
    void TrataMensagemCliente(const QString &texto);

    // ---- turn play
    void IniciaPartida();
    void ProximaExpressao();
    void RespostaCorreta();
    void RespostaIncorreta();
    void LancaDado();
    void DadoParou(); // rxDice1Stop
    void AtualizaMovimento();
    void AtualizaControles();
    void Movimenta(int direcao);
    void EnviaMovimento();
    void CentraVisao(int32_t indice);
    void Pisca(uint8_t alvo);
    void TimerPiscaTimer();
    void TimerClienteTimer();
    // Whether the neighbour cell in that direction lies on the map and is no wall.
    bool DirecaoAberta(int direcao) const;

    // ---- keypad and keyboard
    void TeclaDigito(int digito);
    void TeclaSinal();
    void TeclaLimpar();    // "&Limpar", Backspace, Delete
    void TeclaResponder(); // the "&Responder" button: nothing while disabled
    void TeclaEnter();     // Enter in the answer display: checks even while disabled
    void AtalhoResposta(); // Ctrl+A / Ctrl+F7

    static QString FormataTempo(int32_t segundos);
    int32_t IndiceJogador(int32_t codigo) const;

    // ---- state the board and the robot read
    TVisaoCliente *Visao() const { return visao_; }
    TFormAgente *Tutor() const { return tutor_.get(); }
    bool Registrado() const { return registrado_; }
    bool EmPartida() const { return emPartida_; }
    bool Pausado() const { return pausa_.isActive(); }
    bool Rolando() const { return dado_.isActive(); }
    // Seeds the faces the die shows while it rolls.
    void FixaSementeDado(uint64_t semente) { geradorDado_.seed(semente); }

signals:
    // Events for tools that follow a match (the robot prints them).
    void Conectado(int codigo);
    void Iniciou();
    void Lugar(const QString &lugar);
    void ConexaoPerdida();
    void DadoLancado(int face);
    void Chegada(); // CHEGUEI sent

private:
    void Envia(const QString &texto);
    QString IpProprio() const;
    void ConfereResposta(bool explicita);
    void ParaPisca();
    void FimDaPausa();
    void TickDado();
    void MostraResposta();
    void ErroDeMensagem(const QString &comando);
    void TrataMapa(const QStringList &params);
    bool TrataPosicoes(const QStringList &params);
    void AdotaPosicaoDoServidor(int x, int y);

    const TNomes &nomes_;
    TControleCliente *controle_ = nullptr;
    TVisaoCliente *visao_ = nullptr;
    std::unique_ptr<TFormAgente> tutor_;
    Intervalos intervalos_;
    QTimer pausa_;
    QTimer dado_;
    int ticksDado_ = 0;
    std::mt19937_64 geradorDado_{std::random_device{}()};
    bool registrado_ = false;  // CONECTADO received, not yet ended
    bool esperando_ = false;   // the waiting notice is open
    bool emPartida_ = false;   // between MAPA and the end of the match
    // Cells sent in MOVIMENTO that no POSICOES has shown yet, oldest first.
    QList<QPoint> pendentes_;
};
