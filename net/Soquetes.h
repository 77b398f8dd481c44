#pragma once

#include "net/Receptor.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTcpServer;
class QTcpSocket;
class TNomes;

// One accepted connection of the server. Its remote address is read once, at
// accept time, so it is still known when the connection has closed.
class TConexao final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TConexao)
public:
    explicit TConexao(QTcpSocket *socket, QObject *parent = nullptr);

    QString EnderecoRemoto() const { return endereco_; }
    bool Aberta() const;
    // Sends the text as Windows-1252; nothing is reported.
    void Envia(const QString &texto);
    TReceptor &Receptor() { return receptor_; }

signals:
    void Mensagem(TConexao *conexao, const QString &mensagem);
    void Fechou(TConexao *conexao);

private:
    QTcpSocket *socket_;
    QString endereco_;
    TReceptor receptor_;
};

// The listening side. Connections are kept in the order they were accepted.
class TSoqueteServidor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSoqueteServidor)
public:
    explicit TSoqueteServidor(QObject *parent = nullptr);
    ~TSoqueteServidor() override;

    // Listens on every local address (or on `endereco`) at `porta`; 0 picks a
    // free port. False when the port cannot be had.
    bool AbreServidor(quint16 porta, const QHostAddress &endereco = QHostAddress::Any);
    // Stops listening and closes every connection (what was already sent is
    // still delivered). No departure events are raised for them.
    void FechaServidor();
    bool Ativo() const;
    quint16 Porta() const;
    QString ErroTexto() const;

    int NumConexoes() const { return int(conexoes_.size()); }
    TConexao *Conexao(int i) const { return conexoes_.value(i); }

signals:
    // One received message, with the connection it came on.
    void LeituraCliente(TConexao *conexao, const QString &mensagem);
    // A connection closed by its peer; its address is still readable.
    void ClienteDesconectou(TConexao *conexao, const QString &endereco);

private:
    void NovaConexao();
    void Fechou(TConexao *conexao);

    QTcpServer *servidor_;
    QList<TConexao *> conexoes_;
};

// Sends to every open connection whose remote address differs from
// `excluido` (an empty one excludes nobody).
void EnviaParaTodosExceto(const TSoqueteServidor &soquete, const QString &texto,
                          const QString &excluido);
// Sends to every open connection whose remote address equals the message's
// address field; none: the message is lost, silently.
void EnviaParaEndereco(const TSoqueteServidor &soquete, const QString &mensagem);

// The playing side's single connection.
class TSoqueteCliente final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSoqueteCliente)
public:
    // Windows Sockets codes, which the screens and texts expect.
    static constexpr int kRecusada = 10061;
    static constexpr int kTempoEsgotado = 10060;
    static constexpr int kHostDesconhecido = 11001;

    explicit TSoqueteCliente(QObject *parent = nullptr);
    ~TSoqueteCliente() override;

    // The local address to bind to before connecting; empty lets the system
    // choose. Tests and robots use it to look like other computers.
    void DefineEnderecoLocal(const QString &endereco) { local_ = endereco; }
    void DefineTempoConexaoMs(int ms) { tempoConexao_.setInterval(ms); }

    // Starts connecting and returns at once.
    void AbreCliente(quint16 porta, const QString &host);
    // Closes the connection; what was already sent is still delivered. Raises
    // no event.
    void FechaCliente();
    bool Ativo() const;      // connecting or connected
    bool Conectado() const;
    QString EnderecoRemoto() const;
    QString EnderecoLocalAtual() const;
    void Envia(const QString &texto);

signals:
    void Conectou();
    void Mensagem(const QString &mensagem);
    // The connection could not be made, or failed; a Windows Sockets code.
    void Erro(int codigo);
    // An established connection was closed by the other side or the network.
    void Desconectou();

private:
    void Descarta();

    QPointer<QTcpSocket> socket_;
    TReceptor *receptor_ = nullptr;
    QString local_;
    QTimer tempoConexao_;
    bool conectado_ = false;
};

void EnviaDoCliente(TSoqueteCliente &soquete, const QString &texto);

// Connections we closed that are still delivering what was sent to them
// (each gives up after a few seconds). A program about to exit waits for
// them, so its last words ("FIM") are not lost.
int ConexoesEmFechamento();
