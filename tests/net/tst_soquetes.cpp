// Real sockets on loopback: the server on 127.0.0.1, "computers" bound to
// 127.0.0.2 and 127.0.0.3.
#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "net/Soquetes.h"
#include "support/Registro.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <numeric>

namespace {

// Each socket wait in this file gives up after this many milliseconds.
constexpr int kEspera = 5000;

// A client socket bound to a chosen loopback address that records, in order, every message it
// receives.
struct Computador
{
    // The connected lambda captures this, so a Computador is kept behind unique_ptr and is never
    // moved after it is built.
    std::unique_ptr<TSoqueteCliente> soquete = std::make_unique<TSoqueteCliente>();
    QStringList recebidas;

    explicit Computador(const QString &endereco)
    {
        // The local address is set before AbreCliente, so the server sees it as the remote address
        // of the connection.
        soquete->DefineEnderecoLocal(endereco);
        QObject::connect(soquete.get(), &TSoqueteCliente::Mensagem,
                         [this](const QString &m) { recebidas.append(m); });
    }
};

} // namespace

class TstSoquetes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roteamentoPorEndereco();
    void tresMensagensNumaEscrita();
    void mapaEmDoisPedacos();
    void megaSemCerquilhaNaoCresce();
    void saidaInformaOEndereco();
    void conexaoRecusada();

private:
    // Connects a computer bound to `endereco` and waits for the server to
    // have it.
    std::unique_ptr<Computador> Liga(const QString &endereco);

    std::unique_ptr<TSoqueteServidor> servidor_;
    // Filled by init's connection to LeituraCliente: one entry per message the server reads, with
    // the remote address of the connection.
    QList<std::pair<QString, QString>> lidas_; // (address, message)
};

void TstSoquetes::init()
{
    // init runs before every test function, so each test gets a new server; port 0 lets the system
    // pick a free port, which Porta() reports.
    servidor_ = std::make_unique<TSoqueteServidor>();
    lidas_.clear();
    QVERIFY(servidor_->AbreServidor(0, QHostAddress("127.0.0.1")));
    connect(servidor_.get(), &TSoqueteServidor::LeituraCliente, this,
            [this](TConexao *c, const QString &m) { lidas_.append({c->EnderecoRemoto(), m}); });
}

// The server is destroyed after each test, which closes its listening socket before the next init.
void TstSoquetes::cleanup() { servidor_.reset(); }

std::unique_ptr<Computador> TstSoquetes::Liga(const QString &endereco)
{
    auto pc = std::make_unique<Computador>(endereco);
    // The spy is created before AbreCliente so that a Conectou emitted quickly is not missed.
    QSignalSpy conectou(pc->soquete.get(), &TSoqueteCliente::Conectou);
    const int antes = servidor_->NumConexoes();
    pc->soquete->AbreCliente(servidor_->Porta(), "127.0.0.1");
    // The callers check for nullptr with QVERIFY.
    if (!conectou.wait(kEspera))
        return nullptr;
    // The client being connected does not mean the server has registered the connection yet;
    // waiting for NumConexoes to grow keeps Conexao(i) in the order the computers connected. The
    // result is not checked, so a miss shows up later as a failed comparison.
    QTest::qWaitFor([&] { return servidor_->NumConexoes() > antes; }, kEspera);
    return pc;
}

void TstSoquetes::roteamentoPorEndereco()
{
    auto a = Liga("127.0.0.2");
    auto b = Liga("127.0.0.3");
    QVERIFY(a && b);
    QCOMPARE(servidor_->NumConexoes(), 2);
    QCOMPARE(servidor_->Conexao(0)->EnderecoRemoto(), QString("127.0.0.2"));
    QCOMPARE(servidor_->Conexao(1)->EnderecoRemoto(), QString("127.0.0.3"));

    EnviaParaEndereco(*servidor_, Protocolo::Conectado("127.0.0.2", "SALA", 31));
    // No connection has this address, so nobody receives it, as the counts of 2 below confirm.
    EnviaParaEndereco(*servidor_, Protocolo::Conectado("10.9.9.9", "SALA", 99)); // nobody
    EnviaParaTodosExceto(*servidor_, "#X#[a]<b>so-b", "127.0.0.2");
    // An empty exception address excludes nobody, so both computers receive this message.
    EnviaParaTodosExceto(*servidor_, "#Y#[a]<b>todos", "");
    QTRY_COMPARE_WITH_TIMEOUT(a->recebidas.size(), 2, kEspera);
    QTRY_COMPARE_WITH_TIMEOUT(b->recebidas.size(), 2, kEspera);
    QCOMPARE(a->recebidas, (QStringList{"#CONECTADO#[127.0.0.2]<SALA>31", "#Y#[a]<b>todos"}));
    QCOMPARE(b->recebidas, (QStringList{"#X#[a]<b>so-b", "#Y#[a]<b>todos"}));
}

void TstSoquetes::tresMensagensNumaEscrita()
{
    auto a = Liga("127.0.0.2");
    QVERIFY(a);
    // Three messages are joined into one write, so the server must split them into three
    // LeituraCliente signals.
    a->soquete->Envia(Protocolo::DadosRecv(31) + Protocolo::ListaRecv("PC2", 31)
                      + Protocolo::Movimento("", "PC2", 31, 5, 7));
    QTRY_COMPARE_WITH_TIMEOUT(lidas_.size(), 3, kEspera);
    QCOMPARE(lidas_[0].first, QString("127.0.0.2"));
    QCOMPARE(ExtraiComando(lidas_[0].second), QString("DADOSRECV"));
    QCOMPARE(ExtraiComando(lidas_[1].second), QString("LISTARECV"));
    // The MOVIMENTO parameters are the code and then the two coordinates.
    QCOMPARE(ExtraiParametros(lidas_[2].second), (QStringList{"31", "5", "7"}));
}

void TstSoquetes::mapaEmDoisPedacos()
{
    auto a = Liga("127.0.0.2");
    QVERIFY(a);
    QStringList linhas{"50", "50", "Grande", "Autor", "01/02/2026", "98"};
    for (int r = 0; r < 50; ++r)
        linhas.append(QString(50, u'3'));
    linhas << "1" << "1" << "50" << "50";
    const QString mapa = Protocolo::Mapa(linhas);
    // The map is over 2600 characters long, so a cut at 1400 lands in the middle of the rows.
    QVERIFY(mapa.size() > 2600);

    TConexao *c = servidor_->Conexao(0);
    c->Envia(mapa.left(1400));
    // The 200 ms pause makes the client read the first piece alone, so the receptor has to hold it
    // until the rest comes.
    QTest::qWait(200); // the pupil's copy surely reads the first piece alone
    c->Envia(mapa.mid(1400));
    QTRY_COMPARE_WITH_TIMEOUT(a->recebidas.size(), 1, kEspera);
    QCOMPARE(a->recebidas[0], mapa);
    // Splitting the body again gives back exactly the lines that went in.
    QCOMPARE(ExtraiParametros(a->recebidas[0]), linhas);
}

void TstSoquetes::megaSemCerquilhaNaoCresce()
{
    // A raw QTcpSocket is used so that bytes with no envelope at all reach the server.
    QTcpSocket bruto;
    QVERIFY(bruto.bind(QHostAddress("127.0.0.3"), 0));
    bruto.connectToHost(QHostAddress("127.0.0.1"), servidor_->Porta());
    QVERIFY(bruto.waitForConnected(kEspera));
    QTRY_COMPARE_WITH_TIMEOUT(servidor_->NumConexoes(), 1, kEspera);
    TConexao *c = servidor_->Conexao(0);

    const QByteArray kilo(1024, 'x');
    qsizetype maiorPendente = 0;
    connect(servidor_.get(), &TSoqueteServidor::LeituraCliente, this,
            [&](TConexao *cc, const QString &) {
                maiorPendente = std::max(maiorPendente, cc->Receptor().Pendente());
            });
    // One MiB of 'x' is sent, with no '#' anywhere in it.
    for (int i = 0; i < 1024; ++i)
        bruto.write(kilo);
    QTRY_VERIFY_WITH_TIMEOUT(bruto.bytesToWrite() == 0, kEspera);
    qsizetype total = 0;
    // The lengths of all delivered pieces must add up to the full MiB: the data is handed on in
    // pieces, and none of it is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(
        (total = std::accumulate(lidas_.cbegin(), lidas_.cend(), qsizetype(0),
                                 [](qsizetype s, const auto &l) { return s + l.second.size(); }))
            == 1024 * 1024,
        kEspera);
    QCOMPARE(c->Receptor().Pendente(), 0);
    // The handler sampled the pending size at each delivery, and it never went past the limit.
    QVERIFY(maiorPendente <= TReceptor::kLimitePendente);

    // The connection is still served.
    lidas_.clear();
    // A normal message after the flood is read on its own, so the connection's state was reset.
    bruto.write("#BYE#[a]<b> ");
    QTRY_COMPARE_WITH_TIMEOUT(lidas_.size(), 1, kEspera);
    QCOMPARE(lidas_[0].second, QString("#BYE#[a]<b> "));
}

void TstSoquetes::saidaInformaOEndereco()
{
    auto a = Liga("127.0.0.2");
    auto b = Liga("127.0.0.3");
    QVERIFY(a && b);
    QSignalSpy saiu(servidor_.get(), &TSoqueteServidor::ClienteDesconectou);
    b->soquete->FechaCliente();
    QVERIFY(saiu.wait(kEspera));
    // The second argument of ClienteDesconectou is the address of the connection that left.
    QCOMPARE(saiu[0][1].toString(), QString("127.0.0.3"));
    QCOMPARE(servidor_->NumConexoes(), 1);
    QCOMPARE(servidor_->Conexao(0)->EnderecoRemoto(), QString("127.0.0.2"));

    // The pupil learns when the server goes away.
    QSignalSpy caiu(a->soquete.get(), &TSoqueteCliente::Desconectou);
    // Closing the server must reach the client as Desconectou, and the client must then be
    // inactive.
    servidor_->FechaServidor();
    QVERIFY(caiu.wait(kEspera));
    QVERIFY(!a->soquete->Ativo());
}

void TstSoquetes::conexaoRecusada()
{
    // The system picks a free port and it is closed at once, so a connection to that port is
    // refused.
    QTcpServer livre;
    QVERIFY(livre.listen(QHostAddress("127.0.0.1"), 0));
    const quint16 porta = livre.serverPort();
    livre.close();

    TSoqueteCliente cliente;
    cliente.DefineEnderecoLocal("127.0.0.2");
    QSignalSpy erro(&cliente, &TSoqueteCliente::Erro);
    cliente.AbreCliente(porta, "127.0.0.1");
    QVERIFY(erro.wait(kEspera));
    // The first argument of Erro carries the error code.
    QCOMPARE(erro[0][0].toInt(), TSoqueteCliente::kRecusada);
    QVERIFY(!cliente.Ativo());
}

ZORVEL_TESTE(TstSoquetes)
#include "tst_soquetes.moc"
