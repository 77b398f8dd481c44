/*
 * Wraps Qt TCP sockets for the match server and for the single client connection. Each connection
 * feeds its reads into a TReceptor, which cuts them into messages that come back out as `Mensagem`
 * signals. The server keeps its accepted TConexao objects in a list and routes sends by remote
 * address. The client guards its connect attempt with a timer and turns Qt socket errors into
 * Windows Sockets codes. Any socket closed on purpose goes through FechaComEntrega, which detaches
 * it so it can drain alone, and each one still draining is counted.
 */
#include "net/Soquetes.h"

#include "net/Cp1252.h"
#include "net/Mensagem.h"
#include "net/Nomes.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A connection we close is given this long to deliver what was sent.
constexpr int kPrazoFechamentoMs = 5000;
// Number of sockets handed to FechaComEntrega and not yet destroyed. Each is counted up there and
// counted down by its own `destroyed` signal.
int g_emFechamento = 0;

void FechaComEntrega(QTcpSocket *socket)
{
    // Cuts every signal first, so no handler of the old owner runs while the socket drains.
    socket->disconnect();
    ++g_emFechamento;
    QObject::connect(socket, &QObject::destroyed, [] { --g_emFechamento; });
    // Taking the socket out of its parent keeps the owner's deletion from destroying it before the
    // written data is delivered.
    socket->setParent(nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so this lambda is dropped if the socket was destroyed
    // first. Otherwise, after the grace period, unsent data is thrown away.
    QTimer::singleShot(kPrazoFechamentoMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromHost();
    // Covers a socket that is already unconnected at this point, for example one that never
    // connected. `disconnected` may never come for it, so deletion is scheduled here.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

// Unlisted Qt errors all map to the same default code, so `Erro` always carries some Windows
// Sockets number.
int CodigoWinsock(QAbstractSocket::SocketError erro)
{
    switch (erro) {
    case QAbstractSocket::ConnectionRefusedError: return TSoqueteCliente::kRecusada;
    case QAbstractSocket::HostNotFoundError: return TSoqueteCliente::kHostDesconhecido;
    case QAbstractSocket::SocketTimeoutError: return TSoqueteCliente::kTempoEsgotado;
    case QAbstractSocket::RemoteHostClosedError: return 10054;
    case QAbstractSocket::NetworkError: return 10051;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    default: return 10022;
    }
}

} // namespace

// Read by a program about to exit, which waits until this reaches zero.
int ConexoesEmFechamento() { return g_emFechamento; }

// ---------------------------------------------------------------- TConexao

TConexao::TConexao(QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , socket_(socket)
    , endereco_(TextoIPv4(socket->peerAddress()))
    , receptor_([this](const QString &m) { emit Mensagem(this, m); }, this)
{
    // As a child, the socket is deleted with the connection, unless FechaComEntrega takes it out
    // first.
    socket_->setParent(this);
    // Disables Nagle's algorithm, so short messages are sent at once instead of being batched.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket_, &QTcpSocket::readyRead, this,
            [this] { receptor_.Recebe(socket_->readAll()); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        // Recebe can run the Mensagem handler, which may destroy this connection. The guard keeps
        // `Fechou` from being emitted on a dead object.
        QPointer<TConexao> vivo(this);
        receptor_.Recebe(socket_->readAll());
        if (vivo)
            emit Fechou(this);
    });
}

bool TConexao::Aberta() const
{
    // Only the connected state counts, so Envia silently drops text while the socket is connecting
    // or closing.
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void TConexao::Envia(const QString &texto)
{
    if (Aberta())
        socket_->write(ParaCp1252(texto));
}

// -------------------------------------------------------- TSoqueteServidor

TSoqueteServidor::TSoqueteServidor(QObject *parent)
    : QObject(parent)
    , servidor_(new QTcpServer(this))
{
    connect(servidor_, &QTcpServer::newConnection, this, &TSoqueteServidor::NovaConexao);
}

// The destructor also closes every connection with delivery, so what was already written is not
// cut off.
TSoqueteServidor::~TSoqueteServidor() { FechaServidor(); }

bool TSoqueteServidor::AbreServidor(quint16 porta, const QHostAddress &endereco)
{
    // Reopening first drops the old listener and all its connections, without departure events.
    FechaServidor();
    return servidor_->listen(endereco, porta);
}

void TSoqueteServidor::FechaServidor()
{
    servidor_->close();
    // The list is emptied before the loop. A `Fechou` arriving later then finds nothing to remove
    // and returns early.
    const QList<TConexao *> todas = std::exchange(conexoes_, {});
    for (TConexao *c : todas) {
        // The connection stops signalling both this server and anyone else, so no message or
        // departure is reported for it after this point.
        c->disconnect(this);
        c->disconnect();
        // The socket is the connection's child. FechaComEntrega reparents it, so the connection's
        // deferred deletion leaves the draining socket alive.
        if (auto *s = c->findChild<QTcpSocket *>())
            FechaComEntrega(s);
        c->deleteLater();
    }
}

bool TSoqueteServidor::Ativo() const { return servidor_->isListening(); }
quint16 TSoqueteServidor::Porta() const { return servidor_->serverPort(); }
QString TSoqueteServidor::ErroTexto() const { return servidor_->errorString(); }

void TSoqueteServidor::NovaConexao()
{
    // A single `newConnection` signal can stand for several waiting sockets, so all of them are
    // taken.
    while (QTcpSocket *s = servidor_->nextPendingConnection()) {
        auto *c = new TConexao(s, this);
        conexoes_.append(c);
        connect(c, &TConexao::Mensagem, this, &TSoqueteServidor::LeituraCliente);
        connect(c, &TConexao::Fechou, this, &TSoqueteServidor::Fechou);
        // A peer may have sent and gone before we got here.
        if (s->bytesAvailable() > 0)
            QMetaObject::invokeMethod(s, &QTcpSocket::readyRead, Qt::QueuedConnection);
    }
}

void TSoqueteServidor::Fechou(TConexao *conexao)
{
    // A connection already dropped, for example by FechaServidor, is ignored, so each departure is
    // handled at most once.
    if (!conexoes_.removeOne(conexao))
        return;
    // Whatever tail it kept is handed on before the departure.
    QPointer<TConexao> vivo(conexao);
    // Esvazia can run the Mensagem handler, which may delete the connection, hence the guard.
    conexao->Receptor().Esvazia();
    if (!vivo)
        return;
    conexao->disconnect(this);
    const QString endereco = conexao->EnderecoRemoto();
    // Deletion is deferred, so the pointer passed to ClienteDesconectou is still valid for the
    // handlers of that signal.
    conexao->deleteLater();
    emit ClienteDesconectou(conexao, endereco);
}

void EnviaParaTodosExceto(const TSoqueteServidor &soquete, const QString &texto,
                          const QString &excluido)
{
    // Copied first: a send never runs handlers, but the list must not change
    // under us either way.
    QList<QPointer<TConexao>> alvos;
    // Guarded pointers let a connection destroyed during the sends be skipped instead of used.
    for (int i = 0; i < soquete.NumConexoes(); ++i)
        alvos.append(soquete.Conexao(i));
    for (const auto &c : alvos) {
        if (c && c->EnderecoRemoto() != excluido)
            c->Envia(texto);
    }
}

void EnviaParaEndereco(const TSoqueteServidor &soquete, const QString &mensagem)
{
    // Every connection whose remote address matches gets the message, so several connections from
    // one address all receive it.
    const QString endereco = ExtraiEndereco(mensagem);
    for (int i = 0; i < soquete.NumConexoes(); ++i) {
        TConexao *c = soquete.Conexao(i);
        if (c && c->EnderecoRemoto() == endereco)
            c->Envia(mensagem);
    }
}

// ---------------------------------------------------------- TSoqueteCliente

TSoqueteCliente::TSoqueteCliente(QObject *parent)
    : QObject(parent)
{
    // Without it an unreachable server would keep a pupil waiting for the
    // system's own time-out, minutes long.
    tempoConexao_.setSingleShot(true);
    // Default connect time-out in milliseconds. DefineTempoConexaoMs changes it.
    tempoConexao_.setInterval(10000);
    connect(&tempoConexao_, &QTimer::timeout, this, [this] {
        // A timeout that fires after the socket is gone or already connected does nothing.
        if (!socket_ || conectado_)
            return;
        Descarta();
        emit Erro(kTempoEsgotado);
    });
}

TSoqueteCliente::~TSoqueteCliente()
{
    if (socket_) {
        // Signals are cut before `abort`, so no handler runs on a half-destroyed object. Unlike
        // Descarta, this discards unsent data.
        socket_->disconnect();
        socket_->abort();
    }
}

void TSoqueteCliente::Descarta()
{
    tempoConexao_.stop();
    conectado_ = false;
    // Clearing `receptor_` makes the handler check `receptor == receptor_` fail, so messages the
    // old receptor still hands on are dropped.
    if (receptor_) {
        receptor_->deleteLater();
        receptor_ = nullptr;
    }
    if (socket_) {
        QTcpSocket *s = socket_;
        // `socket_` is cleared before the close, so every lambda that checks `s != socket_`
        // ignores signals from this socket.
        socket_ = nullptr;
        FechaComEntrega(s);
    }
}

void TSoqueteCliente::AbreCliente(quint16 porta, const QString &host)
{
    // Each attempt starts from a clean state: the previous socket drains on its own and its
    // receptor is discarded.
    Descarta();
    auto *s = new QTcpSocket(this);
    socket_ = s;
    // The receptor is built without a handler. The handler is set once the receptor's own pointer
    // can be captured for the staleness check.
    receptor_ = new TReceptor(nullptr, this);
    TReceptor *receptor = receptor_;
    // Messages still queued from a connection we closed are dropped.
    receptor->DefineTratador([this, receptor](const QString &m) {
        if (receptor == receptor_)
            emit Mensagem(m);
    });

    connect(s, &QTcpSocket::connected, this, [this, s] {
        // This check, repeated in each lambda, ignores signals from a socket that Descarta or a
        // later AbreCliente has replaced.
        if (s != socket_)
            return;
        tempoConexao_.stop();
        conectado_ = true;
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit Conectou();
    });
    // The staleness check is not made here. A stale receptor's messages are filtered instead by
    // its handler.
    connect(s, &QTcpSocket::readyRead, this, [s, receptor] { receptor->Recebe(s->readAll()); });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
        if (s != socket_)
            return;
        // Once connected, a close by the peer is reported only by Desconectou, and other errors
        // raise Erro but keep the connection. Before connecting, any error ends the attempt with
        // Descarta, then raises Erro.
        const bool estava = conectado_;
        if (estava && e == QAbstractSocket::RemoteHostClosedError)
            return; // reported by "disconnected"
        const int codigo = CodigoWinsock(e);
        if (!estava) {
            Descarta();
            emit Erro(codigo);
        } else {
            emit Erro(codigo);
        }
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s, receptor] {
        if (s != socket_)
            return;
        // Both Recebe and Esvazia may run the Mensagem handler, which can destroy this object or
        // start a new connection. The check after each call stops the rest for a replaced socket.
        QPointer<TSoqueteCliente> vivo(this);
        receptor->Recebe(s->readAll());
        if (!vivo || s != socket_)
            return;
        // The kept tail is handed on before the departure, so a final message without a following
        // read is not lost.
        receptor->Esvazia();
        if (!vivo || s != socket_)
            return;
        Descarta();
        emit Desconectou();
    });

    // A bind failure is reported from the event loop, so AbreCliente still returns before any
    // signal. The check drops the report if another open or close ran in between.
    if (!local_.isEmpty() && !s->bind(QHostAddress(local_), 0)) {
        QTimer::singleShot(0, this, [this, s] {
            if (s != socket_)
                return;
            Descarta();
            emit Erro(10049);
        });
        return;
    }
    // The time-out starts before connecting. Only the `connected` handler or Descarta stops it.
    tempoConexao_.start();
    s->connectToHost(host, porta);
}

void TSoqueteCliente::FechaCliente() { Descarta(); }

bool TSoqueteCliente::Ativo() const
{
    // True while looking up the host or connecting, not only once connected.
    return socket_ && socket_->state() != QAbstractSocket::UnconnectedState;
}

bool TSoqueteCliente::Conectado() const { return socket_ && conectado_; }

QString TSoqueteCliente::EnderecoRemoto() const
{
    return socket_ ? TextoIPv4(socket_->peerAddress()) : QString();
}

QString TSoqueteCliente::EnderecoLocalAtual() const
{
    return socket_ ? TextoIPv4(socket_->localAddress()) : QString();
}

void TSoqueteCliente::Envia(const QString &texto)
{
    // Text sent before `Conectou` is dropped, not queued.
    if (socket_ && conectado_)
        socket_->write(ParaCp1252(texto));
}

// Thin forwarding wrapper around Envia.
void EnviaDoCliente(TSoqueteCliente &soquete, const QString &texto) { soquete.Envia(texto); }
