#pragma once

#include "net/Protocolo.h"
#include "server/TJogador.h"
#include "server/TVisaoServidor.h"
#include "tutor/ExpressionSettings.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class TNomes;
class TSoqueteServidor;
class TVisaoServidor;

// What the server reads from, and asks of, the game controller.
class TControleServidor
{
public:
    virtual ~TControleServidor() = default;
    virtual uint8_t TelaAtual() const = 0;
    virtual void iniciaJogo() = 0;
};

// The hosting side of a match: the player table, the chosen map, the options,
// the die values, and the handling of every message a pupil sends.
//
// The table is a fixed array of values, never reallocated or freed while the
// server lives: a handler that is re-entered from a box's nested event loop,
// or a player who leaves in the middle of the chain, can never leave a
// dangling row behind.
class TServidor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TServidor)
public:
    static constexpr int kMaxJogadores = 30;
    static constexpr int kBaseCodigo = 30;
    // A map is at most 50 x 50 cells plus ten lines; anything much larger is
    // not a map and must not be read into memory and sent to every pupil.
    static constexpr qint64 kMaiorArquivoMapa = 64 * 1024;

    TServidor(TSoqueteServidor &socket, const TNomes &nomes, QObject *parent = nullptr);

    // ---- state
    int32_t NumJogadores = 0;
    QString ArquivoMapa;
    int32_t LargadaX = 0, LargadaY = 0;
    int32_t ChegadaX = 0, ChegadaY = 0;
    QString IP;
    QString Computador;
    int32_t Porta = 0;
    QHostAddress EnderecoEscuta = QHostAddress::Any;
    double Inicio = 0; // days, as Agora() gives them
    int32_t TempoLimite = 60;
    Protocolo::TDados Dados{};
    ExpressionSettings Opcoes;

    void DefineControle(TControleServidor *controle) { controle_ = controle; }
    void DefineVisao(TVisaoServidor *visao) { visao_ = visao; }
    TVisaoServidor *Visao() const { return visao_; }
    const TNomes &Nomes() const { return nomes_; }
    TSoqueteServidor &Socket() const { return socket_; }

    // The clock in days (the fraction is the time of day). Tests replace it
    // so that the start's time limit passes without waiting for it.
    void DefineRelogio(std::function<double()> relogio) { relogio_ = std::move(relogio); }
    double Agora() const;
    // A fixed seed makes every draw repeatable; none seeds from the clock.
    void DefineSemente(std::optional<quint32> semente) { semente_ = semente; }

    // Slot 1..NumJogadores, else nullptr.
    const TJogador *Jogador(int slot) const;

    // ---- table
    TJogador *BuscaJogador(int32_t codigo);
    bool JaExisteNome(const QString &nome, const QString &corTexto) const;
    bool TodosProntos() const;
    void SorteiaDados();
    int NumAtivos() const;

    // Lists of the active players, in slot order.
    QStringList ListaJogadores() const; // names
    QList<int> ListaCodigos() const;
    QList<TCor> ListaCores() const;
    QList<std::pair<int, int>> ListaPosicoes() const;
    QStringList ListaDados() const;
    QList<TLinhaLobby> ListaLobby() const; // every slot used

    // ---- match flow
    bool IniciaServidor();
    void TrataMensagemServidor(const QString &texto, const QString &origem);
    void JogadorChegou(int32_t codigo);
    void JogadorSaiu(int32_t codigo);
    // Every active player whose computer has this address leaves.
    void ConexaoFechou(const QString &endereco);
    void FinalizaJogo();

    // ---- sends
    bool EnviaMapa();
    void EnviaNivel(const QString &endereco);
    void EnviaDados(int32_t codigo);
    void EnviaLista(int32_t codigo);
    void EnviaListaATodos();
    void EnviaCodigos(int32_t codigo);
    void EnviaCores(int32_t codigo);
    void EnviaPosicoes(int32_t codigo);
    void EnviaIniciar();
    // The teacher sends one player home from the board's player list.
    void EnviaFimAoJogador(int32_t codigo);

signals:
    // Events the headless server prints and tests follow.
    void Entrou(int codigo, const QString &nome);
    void Iniciou();
    void Chegou(int codigo, int lugar, const QString &nome);
    void Saiu(int codigo, const QString &nome);
    void Fim();

private:
    void Envia(const QString &mensagem) const;
    void EnviaATodos(const QString &mensagem) const;
    void Avisa(const QString &texto) const;
    // The active player with this code, only if it is on the computer the
    // message came from.
    TJogador *JogadorDaOrigem(int32_t codigo, const QString &origem);
    std::optional<QString> TrataHelo(const QString &texto, const QStringList &linhas,
                                     const QString &origem);

    TSoqueteServidor &socket_;
    const TNomes &nomes_;
    TControleServidor *controle_ = nullptr;
    TVisaoServidor *visao_ = nullptr;
    std::array<TJogador, kMaxJogadores> jogadores_{};
    std::function<double()> relogio_;
    std::optional<quint32> semente_;
    QRandomGenerator gerador_;
};

// A text file's lines; CR LF, a lone CR or a lone LF ends a line, and a last
// line without one still counts. Windows-1252. Nothing when the file cannot
// be read or is larger than `limite` bytes.
std::optional<QStringList> LinhasDoArquivo(const QString &caminho, qint64 limite);
