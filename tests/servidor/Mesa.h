#pragma once

// A classroom on loopback for the server's tests: the server computer "SALA"
// and pupils PC2, PC3, ... at 127.0.0.2, 127.0.0.3, ...

#include "app/TDataModuleJogo.h"
#include "net/Nomes.h"
#include "server/TVisaoServidor.h"
#include "support/AlunoRoteirizado.h"
#include "support/ConfiguracoesTemporarias.h"

#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

constexpr int kEspera = 5000;

// The lobby as a test sees it. A box can run a nested event loop for a
// while, as a modal box does, so handlers are re-entered under it.
struct TVisaoGravada final : TVisaoServidor
{
    QList<QList<TLinhaLobby>> listas;
    QStringList avisos;
    int lobbyFechado = 0;
    int lacoMs = 0;

    void AtualizaListaJogadores(const QList<TLinhaLobby> &l) override { listas.append(l); }
    void MostraAviso(const QString &texto) override
    {
        avisos.append(texto);
        if (lacoMs > 0) {
            QEventLoop laco;
            QTimer::singleShot(lacoMs, &laco, &QEventLoop::quit);
            laco.exec();
        }
    }
    void FechaLobby() override { ++lobbyFechado; }
};

// The 5 x 3 example map: start (2, 1), finish (4, 3).
inline const QStringList kLinhasMapa{"5",  "3",          "44424",           "43334",
                                     "41444", "Exemplo", "Professora Ana", "01/02/2026 10:00:00",
                                     "5",  "2",          "1",               "4",
                                     "3"};

class TMesa
{
public:
    explicit TMesa(const QString &ipSala = QStringLiteral("127.0.0.1"))
        : nomes_(QStringLiteral("SALA"), ipSala)
        , jogo(nomes_)
    {
        QFile f(dir_.filePath("exemplo.map"));
        f.open(QIODevice::WriteOnly);
        f.write(kLinhasMapa.join("\r\n").toLatin1() + "\r\n");
        f.close();

        jogo.DefinePorta(0);
        jogo.DefineVisaoServidor(&visao);
        jogo.Servidor.EnderecoEscuta = QHostAddress(QStringLiteral("127.0.0.1"));
        jogo.Servidor.ArquivoMapa = f.fileName();
        jogo.Servidor.LargadaX = 2;
        jogo.Servidor.LargadaY = 1;
        jogo.Servidor.ChegadaX = 4;
        jogo.Servidor.ChegadaY = 3;
        jogo.Servidor.DefineRelogio([this] { return agora; });
        jogo.Servidor.DefineSemente(7);
        // The wait's ticks need not be 100 ms apart in a test.
        jogo.TimerInicio.setInterval(10);
        aberto = jogo.AbreLobby();
    }

    quint16 Porta() const { return jogo.ServerSocket.Porta(); }

    // Pupil n (2..) at 127.0.0.n, computer "PCn".
    TAlunoRoteirizado *Aluno(int n, const QString &computador = {})
    {
        alunos_.push_back(std::make_unique<TAlunoRoteirizado>(
            QStringLiteral("127.0.0.%1").arg(n),
            computador.isEmpty() ? QStringLiteral("PC%1").arg(n) : computador));
        return alunos_.back().get();
    }
    TAlunoRoteirizado *Entra(int n, const QString &nome, const QString &cor)
    {
        TAlunoRoteirizado *a = Aluno(n);
        return a->Entra(Porta(), nome, cor, kEspera) ? a : nullptr;
    }
    // Waits until the server has seen this many connections close.
    bool EsperaConexoes(int n)
    {
        return QTest::qWaitFor([&] { return jogo.ServerSocket.NumConexoes() == n; }, kEspera);
    }
    void AvancaSegundos(double s) { agora += s / 86400.0; }

    QTemporaryDir dir_;
    TConfiguracoesTemporarias config_;
    TNomesFixos nomes_;
    TVisaoGravada visao;
    double agora = 46000.5; // any day will do
    TDataModuleJogo jogo;
    bool aberto = false;
    std::vector<std::unique_ptr<TAlunoRoteirizado>> alunos_;
};
