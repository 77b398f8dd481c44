// The teacher's copy in one process: the real controller and server, the
// teacher's own client connected to them, and a pupil's client from
// 127.0.0.2, through a whole short match.
#include "ApoioCliente.h"

#include "app/TDataModuleJogo.h"
#include "net/Nomes.h"
#include "server/TVisaoServidor.h"
#include "support/ConfiguracoesTemporarias.h"
#include "support/Registro.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Server view that drops every lobby list update, notice and close request, so the real controller
// can run without a window.
struct TLobbyMudo final : TVisaoServidor
{
    void AtualizaListaJogadores(const QList<TLinhaLobby> &) override {}
    void MostraAviso(const QString &) override {}
    void FechaLobby() override {}
};

// 4 × 1: start (1,1), finish (4,1).
const QStringList kMapa{"4", "1", "1332", "Reta", "Prof", "", "4", "1", "1", "4", "1"};

// Links a recording control and a client both ways before connecting, so what the client does
// while joining is already captured by the recorder.
struct TLugarNaMesa
{
    TControleGravado controle;
    void Liga(TCliente &c, const QString &nome, TCor cor, quint16 porta)
    {
        controle.Cliente = &c;
        c.DefineControle(&controle);
        c.DefineIntervalos(IntervalosCurtos());
        c.NomeUsuario = nome;
        c.CorPeao = cor;
        c.Porta = porta;
        // Connecting comes last, so the name, colour, port and intervals set above are in place
        // when it starts.
        c.Conecta(QStringLiteral("127.0.0.1"));
    }
};

} // namespace

class TstProfessor : public QObject
{
    Q_OBJECT
private slots:
    void partidaComOProfessor();
};

void TstProfessor::partidaComOProfessor()
{
    TConfiguracoesTemporarias config;
    QTemporaryDir dir;
    QFile f(dir.filePath("reta.map"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Map lines are joined with CRLF and given a trailing CRLF, then written as Latin-1.
    f.write(kMapa.join("\r\n").toLatin1() + "\r\n");
    f.close();

    TNomesFixos sala(QStringLiteral("SALA"), QStringLiteral("127.0.0.1"));
    TDataModuleJogo jogo(sala);
    TLobbyMudo lobby;
    jogo.DefineVisaoServidor(&lobby);
    // Port 0 lets the system choose a free port; the real one is read back from the server socket
    // after the lobby opens.
    jogo.DefinePorta(0);
    jogo.TimerInicio.setInterval(10);
    jogo.Servidor.EnderecoEscuta = QHostAddress(QStringLiteral("127.0.0.1"));
    jogo.Servidor.ArquivoMapa = f.fileName();
    jogo.Servidor.LargadaX = 1;
    jogo.Servidor.LargadaY = 1;
    jogo.Servidor.ChegadaX = 4;
    jogo.Servidor.ChegadaY = 1;
    // A fixed seed makes the server's dice repeatable; the pupil's copy is compared with it after
    // the start.
    jogo.Servidor.DefineSemente(3);
    QVERIFY(jogo.AbreLobby());
    const quint16 porta = jogo.ServerSocket.Porta();

    // The teacher joins from the lobby, the pupil from the connect screen.
    TCliente &prof = jogo.Cliente;
    prof.EhServidor = true;
    prof.IpServidor = QStringLiteral("127.0.0.1");
    TLugarNaMesa professor;
    professor.Liga(prof, QStringLiteral("Profa"), 0xFF0000, porta);
    // The first client to join gets code 31 and the second gets 32, as the checks below show.
    QTRY_COMPARE(prof.Codigo, 31);

    TSoqueteCliente soqueteAluno;
    TNomesFixos pc2(QStringLiteral("PC2"), QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2"));
    TCliente aluno(soqueteAluno, pc2);
    TLugarNaMesa pupilo;
    pupilo.Liga(aluno, QStringLiteral("Caio"), 0x00FF00, porta);
    QTRY_COMPARE(aluno.Codigo, 32);
    QCOMPARE(pupilo.controle.Notice, TCliente::TextoAguarde);
    QVERIFY(professor.controle.Notice.isEmpty());

    jogo.iniciaJogo();
    QTRY_VERIFY(aluno.TecladoHabilitado && prof.TecladoHabilitado);
    QVERIFY(pupilo.controle.Notice.isEmpty());
    QCOMPARE(aluno.Nomes, (QStringList{"Profa", "Caio"}));
    QCOMPARE(prof.Codigos, (QStringList{"31", "32"}));
    // The client's dice list starts at index 1 while the server's starts at 0, so the client's
    // Dados[1] is the server's first value.
    QCOMPARE(aluno.Dados[1], jogo.Servidor.Dados[0]);
    QCOMPARE(qMakePair(aluno.PosX, aluno.PosY), qMakePair(1, 1));
    QCOMPARE(pupilo.controle.Tela, 4);

    // The pupil walks to the finish; every step reaches the teacher's board.
    int passos = 0;
    // The cap of 40 ends a stuck walk. While the pupil is not moving, the answer shortcut throws
    // the die and the loop waits for it to stop before stepping.
    while (!aluno.Chegou && passos < 40) {
        if (!aluno.Movendo) {
            aluno.AtalhoResposta();
            QTRY_VERIFY(!aluno.Rolando());
            continue;
        }
        aluno.Movimenta(TCliente::Direita);
        ++passos;
        const QString x = QString::number(aluno.PosX);
        // Pawn key 2 is the pupil, the second of the two players; the teacher's board must show
        // the new column.
        QTRY_COMPARE(professor.controle.Tabuleiro->PeoesPosicoes.value(2), x);
        // Accepts the pupil's own board or the arrival, because the last step ends the race.
        QTRY_VERIFY(aluno.Chegou || pupilo.controle.Tabuleiro->PeoesPosicoes.value(2) == x);
    }
    // From column 1 to the finish at column 4 takes exactly three steps right.
    QCOMPARE(passos, 3);
    QTRY_COMPARE(pupilo.controle.Tabuleiro->Tutor,
                 QStringLiteral("Parabéns Caio, você venceu a partida."));
    QTRY_VERIFY(professor.controle.Tabuleiro->Chat.join(u'\n').contains(QStringLiteral("Caio chegou em 1º lugar")));
    QVERIFY(!prof.Chegou);

    // The teacher ends the game: the pupil's match ends, the teacher's
    // client ignores "FIM" and learns of nothing lost.
    jogo.FinalizaJogoServidor();
    QTRY_COMPARE(pupilo.controle.Terminos, 1);
    QCOMPARE(pupilo.controle.Avisos, QStringList{TCliente::TextoFimDoJogo});
    QCOMPARE(pupilo.controle.Tela, 7);
    // Gives any late message time to reach the teacher's client before checking that nothing
    // arrived.
    QTest::qWait(100);
    QCOMPARE(professor.controle.Terminos, 0);
    QVERIFY(professor.controle.Avisos.isEmpty());
    QVERIFY(professor.controle.Tabuleiro->Perdida.isEmpty());
    // Ending the game must close the client socket and stop the client timer.
    jogo.TerminaJogo();
    QVERIFY(!jogo.ClientSocket.Ativo());
    QVERIFY(!prof.TimerCliente.isActive());
}

ZORVEL_TESTE(TstProfessor)
#include "tst_professor.moc"
