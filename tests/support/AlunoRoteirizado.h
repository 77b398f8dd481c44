#pragma once

#include "net/Soquetes.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A pupil's copy reduced to a script: connects from a loopback address of
// its own (127.0.0.2, 127.0.0.3, ...), keeps every message it gets, and can
// walk the distribution chain the way a real client does.
class TAlunoRoteirizado final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAlunoRoteirizado)
public:
    TAlunoRoteirizado(QString endereco, QString computador, QObject *parent = nullptr);

    // Connects and waits for it; false on error or after `ms`.
    bool Conecta(quint16 porta, const QString &host = QStringLiteral("127.0.0.1"), int ms = 5000);
    // "HELO" with a colour text as given (it need not be a colour).
    void Helo(const QString &nome, const QString &corTexto);
    // Connects, greets and waits for "CONECTADO"; false otherwise.
    bool Entra(quint16 porta, const QString &nome, const QString &corTexto, int ms = 5000);
    void Envia(const QString &mensagem) { soquete_.Envia(mensagem); }
    void Fecha() { soquete_.FechaCliente(); }
    bool Conectado() const { return soquete_.Conectado(); }

    void Movimento(int coluna, int linha);
    void Msg(int alvo, const QStringList &texto);

    // Messages received with this command.
    int Conta(const QString &comando) const { return contagem_.value(comando); }
    // Waits until at least `n` of them arrived.
    bool Espera(const QString &comando, int n = 1, int ms = 5000);
    QString Ultima(const QString &comando) const;
    QStringList Todas(const QString &comando) const;
    QStringList Comandos() const; // in arrival order
    void Esquece();

    QString Endereco;
    QString Computador;
    QString Nome;
    int Codigo = 0;
    // Answers MAPA .. POSICOES as a client does.
    bool RespondeCadeia = true;
    // Its pawn stands on the finish: the first "POSICOES" is answered with
    // "CHEGUEI", later ones not at all.
    bool NaChegada = false;
    // Keep the texts (the benchmark keeps only the counts).
    bool GuardaTextos = true;
    // Called for every message, after it is counted and before it is answered.
    std::function<void(const QString &comando, const QString &mensagem)> AoReceber;

signals:
    void Recebeu(const QString &comando);
    void Caiu();

private:
    void Trata(const QString &mensagem);

    TSoqueteCliente soquete_;
    QStringList recebidas_;
    QHash<QString, int> contagem_;
    bool chegueiEnviado_ = false;
};
