#pragma once

#include "net/Soquetes.h"

#include <QObject>
#include <QString>
#include <QStringList>

// A server reduced to a script, for client tests: listens on 127.0.0.1 at a
// free port, keeps every message a client sends, and sends whatever the test
// tells it to the one connection it accepted last.
class TServidorRoteirizado final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TServidorRoteirizado)
public:
    explicit TServidorRoteirizado(QObject *parent = nullptr);

    bool Abre();
    quint16 Porta() const { return soquete_.Porta(); }
    bool EsperaConexao(int ms = 5000);
    // To the last accepted connection.
    void Envia(const QString &mensagem);
    // Closes every connection, as a server that went away.
    void Fecha() { soquete_.FechaServidor(); }
    QString EnderecoCliente() const;

    // Received messages, in order.
    const QStringList &Recebidas() const { return recebidas_; }
    // Waits until at least `n` messages arrived in all; false after `ms`.
    bool EsperaTotal(int n, int ms = 5000);
    // Waits for the next message after the first `desde` and returns it
    // (empty after `ms`).
    QString Proxima(int desde, int ms = 5000);
    int Conta(const QString &comando) const;
    void Esquece() { recebidas_.clear(); }

private:
    TSoqueteServidor soquete_;
    TConexao *conexao_ = nullptr;
    QStringList recebidas_;
};
