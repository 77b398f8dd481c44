/*
 * Scripts a server for client tests. Every message from any connection goes into one list through
 * the LeituraCliente signal, while sending only uses the newest accepted connection. Conta,
 * EsperaTotal and Proxima all read that list, so Esquece also resets their indices.
 */
#include "support/ServidorRoteirizado.h"

#include "net/Mensagem.h"

#include <QHostAddress>
#include <QTest>

TServidorRoteirizado::TServidorRoteirizado(QObject *parent) : QObject(parent)
{
    connect(&soquete_, &TSoqueteServidor::LeituraCliente, this,
            [this](TConexao *, const QString &m) { recebidas_.append(m); });
}

// Port 0 lets the system pick a free port, read back through Porta().
bool TServidorRoteirizado::Abre() { return soquete_.AbreServidor(0, QHostAddress(QStringLiteral("127.0.0.1"))); }

bool TServidorRoteirizado::EsperaConexao(int ms)
{
    // Only a connection accepted after this call counts; the newest one, at the last index,
    // becomes the target of Envia.
    const int antes = soquete_.NumConexoes();
    if (!QTest::qWaitFor([&] { return soquete_.NumConexoes() > antes; }, ms))
        return false;
    conexao_ = soquete_.Conexao(soquete_.NumConexoes() - 1);
    return true;
}

void TServidorRoteirizado::Envia(const QString &mensagem)
{
    if (conexao_ && conexao_->Aberta())
        conexao_->Envia(mensagem);
}

QString TServidorRoteirizado::EnderecoCliente() const
{
    return conexao_ ? conexao_->EnderecoRemoto() : QString();
}

bool TServidorRoteirizado::EsperaTotal(int n, int ms)
{
    return QTest::qWaitFor([&] { return recebidas_.size() >= n; }, ms);
}

QString TServidorRoteirizado::Proxima(int desde, int ms)
{
    // desde is a zero-based index: Proxima(0) waits for one message and returns the first.
    if (!EsperaTotal(desde + 1, ms))
        return {};
    return recebidas_.at(desde);
}

int TServidorRoteirizado::Conta(const QString &comando) const
{
    int n = 0;
    for (const QString &m : recebidas_)
        n += ExtraiComando(m) == comando;
    return n;
}
