// A whole match of one client against a scripted server on loopback: every
// answer with its fields, the turn cycle, walls and edges, the arrival, the
// places and the end; then the ways a connection ends.
#include "ApoioCliente.h"

#include "net/Mensagem.h"
#include "net/Nomes.h"
#include "net/Protocolo.h"
#include "net/Soquetes.h"
#include "support/Registro.h"
#include "support/ServidorRoteirizado.h"

#include <QTest>

namespace {

// 4 × 3, top row first. Start (1,1), finish (4,3); walls at (1,3), (1,2), (3,2).
const QStringList kGrade{"4332", "4343", "1333"};

// Width 4, height 3, the grid, then text and number lines. The last two are the finish, which the
// client reads as PosChegadaX 4 and PosChegadaY 3.
QStringList LinhasDoMapa()
{
    QStringList l{"4", "3"};
    l << kGrade << "Teste" << "Prof" << "" << "6" << "1" << "1" << "4" << "3";
    return l;
}

QString Msg(const QString &comando, const QString &endereco, const QString &remetente,
            QStringList linhas)
{
    return MontaMensagem(comando, endereco, remetente, linhas);
}

// The socket and names are declared before the client because it is constructed with both.
struct Mesa
{
    TServidorRoteirizado servidor;
    TSoqueteCliente soquete;
    TNomesFixos nomes{QStringLiteral("PC-ANA"), QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2")};
    TCliente cliente{soquete, nomes};
    TControleGravado controle;
    int lidas = 0; // messages of the client already checked

    bool Liga()
    {
        controle.Cliente = &cliente;
        cliente.DefineControle(&controle);
        cliente.DefineIntervalos(IntervalosCurtos());
        cliente.NomeUsuario = QStringLiteral("Ana");
        // This colour is what the HELO reports as clRed.
        cliente.CorPeao = 0x0000FF;
        // The server opens first so its port is known before the client connects.
        if (!servidor.Abre())
            return false;
        cliente.Porta = servidor.Porta();
        cliente.Conecta(QStringLiteral("127.0.0.1"));
        return servidor.EsperaConexao();
    }
    TTabuleiroGravado *Tab() const { return controle.Tabuleiro.get(); }
    // The client's next message.
    QString Proxima() { return servidor.Proxima(lidas++); }
};

// Splits a client message and compares each part. QCOMPARE returns from the test at the first
// mismatch, and do/while makes the macro a single statement.
#define CONFERE(mensagem, comando, endereco, remetente, params)                                     \
    do {                                                                                            \
        const QString m_ = (mensagem);                                                              \
        QCOMPARE(ExtraiComando(m_), QString(comando));                                              \
        QCOMPARE(ExtraiEndereco(m_), QString(endereco));                                            \
        QCOMPARE(ExtraiRemetente(m_), QString(remetente));                                          \
        QCOMPARE(ExtraiParametros(m_), QStringList(params));                                        \
    } while (0)

// Types the right answer on the keypad, as a player does.
void DigitaCerta(TCliente &c)
{
    // Digits are typed in order and the sign key only after them; "-12" gives 1, 2, then the sign.
    const QString certa = c.RespostaCerta;
    for (QChar k : certa)
        if (k.isDigit())
            c.TeclaDigito(k.digitValue());
    if (certa.startsWith(u'-'))
        c.TeclaSinal();
}

// Joins as code 31 alone and walks the chain up to the start, the pawn at
// (x, y).
bool AteOInicio(Mesa &mesa, const Protocolo::TDados &dados, int x, int y)
{
    const QString ip = QStringLiteral("127.0.0.2");
    // Connecting yields the HELO, which is read here without being checked.
    if (!mesa.Liga() || mesa.Proxima().isEmpty())
        return false;
    // The same chain the full match walks, with one player whose code is 31 and whose pawn stands
    // at (x, y).
    mesa.servidor.Envia(Protocolo::Conectado(ip, "SERVIDOR", 31));
    mesa.servidor.Envia(Protocolo::Mapa(LinhasDoMapa()));
    mesa.servidor.Envia(Protocolo::Nivel(ip, ip, ExpressionSettings{}));
    mesa.servidor.Envia(Protocolo::Dados(ip, dados));
    mesa.servidor.Envia(Protocolo::Lista(ip, "SERVIDOR", {"Ana"}));
    mesa.servidor.Envia(Protocolo::Codigos(ip, "SERVIDOR", {31}));
    mesa.servidor.Envia(Protocolo::Cores(ip, {0x0000FF}));
    mesa.servidor.Envia(Protocolo::Posicoes(ip, "SERVIDOR", {{x, y}}));
    mesa.servidor.Envia(Protocolo::Iniciar("SERVIDOR"));
    mesa.lidas += 7; // MAPARECV .. POSICOESRECV
    // The keypad turns on at the start; EsperaTotal then makes sure all seven answers have reached
    // the server.
    return QTest::qWaitFor([&] { return mesa.cliente.TecladoHabilitado; }, 5000)
        && mesa.servidor.EsperaTotal(mesa.lidas);
}

} // namespace

class TstPartida : public QObject
{
    Q_OBJECT
private slots:
    void partidaInteira();
    void chegadaDuranteOutroLance();
    void posicoesAtrasadas();
    void posicoesCortadas();
    void professorIgnoraFim();
    void recusas_data();
    void recusas();
    void conexaoRecusada();
    void conexaoPerdidaNaPartida();
    void mensagensMalFormadas_data();
    void mensagensMalFormadas();
};

void TstPartida::partidaInteira()
{
    Mesa mesa;
    QVERIFY(mesa.Liga());
    TCliente &c = mesa.cliente;
    const QString ip = QStringLiteral("127.0.0.2");

    // The pawn colour 0x0000FF goes out as its name, clRed.
    CONFERE(mesa.Proxima(), "HELO", "127.0.0.2", "PC-ANA", (QStringList{"Ana", "clRed"}));
    QCOMPARE(mesa.servidor.EnderecoCliente(), ip);

    mesa.servidor.Envia(Protocolo::Conectado(ip, "SERVIDOR", 31));
    QTRY_COMPARE(c.Codigo, 31);
    // Once connected, the player waits with a notice that has no buttons.
    QCOMPARE(mesa.controle.Notice, TCliente::TextoAguarde);
    QCOMPARE(mesa.controle.NoticeBotoes, 0);

    // Chat and list before the map: no board yet, ignored, not answered.
    mesa.servidor.Envia(Protocolo::ChatSaiu("SERVIDOR", "Bia"));
    mesa.servidor.Envia(Protocolo::Lista(ip, "SERVIDOR", {"Ana"}));
    mesa.servidor.Envia(Protocolo::Mapa(LinhasDoMapa()));
    // Only the map is answered. The chat and list before it are dropped, and the board now exists
    // but stays hidden.
    CONFERE(mesa.Proxima(), "MAPARECV", "192.168.0.0", "127.0.0.2", QStringList{"31"});
    QCOMPARE(mesa.controle.Tabuleiros, 1);
    QVERIFY(mesa.Tab()->MapaRecebido);
    QVERIFY(mesa.Tab()->Chat.isEmpty());
    QVERIFY(!mesa.controle.TabuleiroVisivel);
    QCOMPARE(c.PosChegadaX, 4);
    QCOMPARE(c.PosChegadaY, 3);

    ExpressionSettings opcoes;
    // Only the second of the six operations is on; the expression shown later contains a '+'.
    opcoes.oper = {false, true, false, false, false, false};
    opcoes.itens = 2;
    opcoes.apenasXItens = true;
    mesa.servidor.Envia(Protocolo::Nivel(ip, "10.0.0.1", opcoes));
    CONFERE(mesa.Proxima(), "NIVELRECV", "", "HOST", QStringList{"31"});
    QCOMPARE(c.Opcoes, opcoes);

    Protocolo::TDados dados{};
    dados.fill(1);
    dados[0] = 2; // first throw: 2, pays a debt of 1 and leaves 1 move
    dados[1] = 6; // second throw: 6
    mesa.servidor.Envia(Protocolo::Dados(ip, dados));
    CONFERE(mesa.Proxima(), "DADOSRECV", "192.168.0.0", "HOST", QStringList{"31"});

    // One chain of four messages, each answered in order; Bia (32) stays at (1, 1).
    auto cadeia = [&](int x, int y) {
        mesa.servidor.Envia(Protocolo::Lista(ip, "SERVIDOR", {"Ana", "Bia"}));
        mesa.servidor.Envia(Protocolo::Codigos(ip, "SERVIDOR", {31, 32}));
        mesa.servidor.Envia(Protocolo::Cores(ip, {0x0000FF, 0xFF0000}));
        mesa.servidor.Envia(Protocolo::Posicoes(ip, "SERVIDOR", {{x, y}, {1, 1}}));
    };
    cadeia(1, 1);
    CONFERE(mesa.Proxima(), "LISTARECV", "192.168.0.0", "PC-ANA", QStringList{"31"});
    CONFERE(mesa.Proxima(), "CODIGOSRECV", "192.168.0.0", "PC-ANA", QStringList{"31"});
    CONFERE(mesa.Proxima(), "CORESRECV", "192.168.0.0", "PC-ANA", QStringList{"31"});
    // Positions are answered with sender HOST, the other three with the client's name.
    CONFERE(mesa.Proxima(), "POSICOESRECV", "192.168.0.0", "HOST", QStringList{"31"});
    QCOMPARE(mesa.Tab()->Jogadores, (QStringList{"Ana", "Bia"}));
    QCOMPARE(mesa.Tab()->PeoesN, 2);
    QCOMPARE(c.PosX, 1);
    QCOMPARE(c.PosY, 1);

    // Start.
    mesa.servidor.Envia(Protocolo::Iniciar("SERVIDOR"));
    // Start and chat together: the board shows centred on the own cell, with the keypad on, no
    // arrows yet and one chat line.
    mesa.servidor.Envia(Protocolo::ChatInicio(2));
    QTRY_VERIFY(mesa.controle.TabuleiroVisivel);
    QVERIFY(mesa.controle.Notice.isEmpty());
    QCOMPARE(mesa.controle.Tela, 4);
    QCOMPARE(mesa.Tab()->Centro, qMakePair(1, 1));
    QCOMPARE(mesa.Tab()->NomeJogador, QStringLiteral("Ana"));
    QCOMPARE(mesa.Tab()->Tutor, QStringLiteral("Resolva a próxima expressão"));
    QVERIFY(!mesa.Tab()->Expressao.isEmpty());
    QVERIFY(mesa.Tab()->Expressao.contains(u'+'));
    QCOMPARE(mesa.Tab()->Resposta, QStringLiteral("0"));
    QVERIFY(mesa.Tab()->Teclado);
    QVERIFY(!mesa.Tab()->Responder);
    QCOMPARE(mesa.Tab()->Setas, (std::array<bool, 4>{}));
    QTRY_COMPARE(mesa.Tab()->Chat.size(), 1);

    // A wrong answer: one move owed, a pause during which messages still
    // arrive and the board takes no input (long enough for a slow machine).
    auto pausaLonga = IntervalosCurtos();
    // 1.5 s of pause leaves time to check that chat still arrives while input is ignored.
    pausaLonga.PausaMs = 1500;
    c.DefineIntervalos(pausaLonga);
    c.TeclaLimpar();
    c.TeclaDigito(0);
    c.TeclaEnter();
    // A wrong answer owes one move and starts the pause.
    QCOMPARE(c.Bonus, -1);
    QVERIFY(c.Pausado());
    mesa.servidor.Envia(Protocolo::ChatParaTodos({"<Bia>oi"}));
    QTRY_COMPARE(mesa.Tab()->Chat.size(), 2);
    QVERIFY(c.Pausado());
    // Both are ignored while paused: no move, no answer, no die.
    c.Movimenta(TCliente::Direita);
    c.AtalhoResposta();
    QVERIFY(!c.Rolando());
    QTRY_VERIFY(!c.Pausado());
    QCOMPARE(mesa.Tab()->Tutor, QStringLiteral("Resolva a próxima expressão"));

    // A right answer: the first die value pays the debt and leaves 1 move.
    DigitaCerta(c);
    QVERIFY(c.Rolando());
    QTRY_VERIFY(!c.Rolando());
    // The die stops on the first throw's 2, and paying the debt of 1 leaves one move.
    QCOMPARE(mesa.Tab()->Faces.last(), 2);
    QCOMPARE(c.Bonus, 1);
    QVERIFY(c.Movendo);
    QCOMPARE(mesa.Tab()->Tutor, QStringLiteral("Clique nas setas para movimentar seu peão"));
    // At (1,1): a wall above, the map's edges left and below.
    QCOMPARE(mesa.Tab()->Setas, (std::array<bool, 4>{false, false, false, true}));
    // In kGrade the rows "4332", "4343" and "1333" are y = 3, 2 and 1, and 4 is a wall, so only
    // right is open from (1, 1). Blocked moves change neither the position nor the moves left.
    c.Movimenta(TCliente::Cima);
    c.Movimenta(TCliente::Esquerda);
    c.Movimenta(TCliente::Baixo);
    QCOMPARE(c.PosX, 1);
    QCOMPARE(c.PosY, 1);
    QCOMPARE(c.Bonus, 1);
    c.Movimenta(TCliente::Direita);
    // The single move sends MOVIMENTO with the code and the new cell, ends moving and hands back
    // the keypad.
    CONFERE(mesa.Proxima(), "MOVIMENTO", "", "PC-ANA", (QStringList{"31", "2", "1"}));
    QCOMPARE(c.Bonus, 0);
    QVERIFY(!c.Movendo);
    QCOMPARE(mesa.Tab()->Setas, (std::array<bool, 4>{}));
    QCOMPARE(mesa.Tab()->Tutor, QStringLiteral("Resolva a próxima expressão"));
    QVERIFY(c.TecladoHabilitado);

    cadeia(2, 1);
    for (const char *recv : {"LISTARECV", "CODIGOSRECV", "CORESRECV", "POSICOESRECV"})
        QCOMPARE(ExtraiComando(mesa.Proxima()), QString(recv));
    // Positions come back flattened, own pawn first: (2, 1), then Bia's (1, 1).
    QCOMPARE(mesa.Tab()->PeoesPosicoes, (QStringList{"2", "1", "1", "1"}));

    // Second throw, 6 moves: up, up, right, right reaches the finish with 2
    // left; the pawn does not stop there by itself.
    DigitaCerta(c);
    QTRY_VERIFY(c.Movendo);
    QCOMPARE(c.Bonus, 6);
    // At (2, 1), (2, 2) and (3, 1) are free, (1, 1) is the start and below is the edge.
    QCOMPARE(mesa.Tab()->Setas, (std::array<bool, 4>{true, false, true, true}));
    // With the zoom at its minimum, a step centres the whole map instead of the cell.
    mesa.Tab()->ZoomMinimo = true;
    c.Movimenta(TCliente::Cima);
    QCOMPARE(mesa.Tab()->CentrosMapaInteiro, 1);
    mesa.Tab()->ZoomMinimo = false;
    c.Movimenta(TCliente::Cima);
    // Centred on the cell the server last sent for this player.
    QCOMPARE(mesa.Tab()->Centro, qMakePair(2, 1));
    // At (2, 3) the top is the edge and (1, 3) is a wall, while (3, 3) and (2, 2) are free.
    QCOMPARE(mesa.Tab()->Setas, (std::array<bool, 4>{false, true, false, true}));
    c.Movimenta(TCliente::Direita);
    c.Movimenta(TCliente::Direita);
    QCOMPARE(c.PosX, 4);
    QCOMPARE(c.PosY, 3);
    QCOMPARE(c.Bonus, 2);
    QVERIFY(c.Movendo);
    // Each step sent its own MOVIMENTO; every entry is the x and y after the code.
    const QStringList passos{"2 2", "2 3", "3 3", "4 3"};
    for (const QString &p : passos) {
        const QString m = mesa.Proxima();
        QCOMPARE(ExtraiComando(m), QStringLiteral("MOVIMENTO"));
        QCOMPARE(ExtraiParametros(m).mid(1).join(u' '), p);
    }

    // The server's echo: arrival, exactly one CHEGUEI, no POSICOESRECV.
    cadeia(4, 3);
    for (const char *recv : {"LISTARECV", "CODIGOSRECV", "CORESRECV"})
        QCOMPARE(ExtraiComando(mesa.Proxima()), QString(recv));
    // The client sees its own pawn on the finish and answers CHEGUEI in place of POSICOESRECV.
    CONFERE(mesa.Proxima(), "CHEGUEI", "127.0.0.2", "PC-ANA", QStringList{"31"});
    QVERIFY(c.Chegou);
    QCOMPARE(c.Bonus, 0);
    QVERIFY(!c.Movendo);
    // Arrival stops the client timer and clears the moves, arrows, expression and answer.
    QVERIFY(!c.TimerCliente.isActive());
    QCOMPARE(mesa.Tab()->Setas, (std::array<bool, 4>{}));
    QCOMPARE(mesa.Tab()->Expressao, QString());
    QCOMPARE(mesa.Tab()->Resposta, QString());
    QCOMPARE(mesa.Tab()->Bonus, QStringLiteral("0"));
    // Moves after arrival are ignored.
    c.Movimenta(TCliente::Baixo);
    QCOMPARE(c.PosY, 3);

    // Another step of somebody else: the chain runs, nothing more is sent
    // for the own pawn; the CODIGOS after it shows that nothing was queued.
    cadeia(4, 3);
    mesa.servidor.Envia(Protocolo::Codigos(ip, "SERVIDOR", {31, 32}));
    for (const char *recv : {"LISTARECV", "CODIGOSRECV", "CORESRECV", "CODIGOSRECV"})
        QCOMPARE(ExtraiComando(mesa.Proxima()), QString(recv));
    // POSICOESRECV was answered only for the first two chains.
    QCOMPARE(mesa.servidor.Conta("CHEGUEI"), 1);
    QCOMPARE(mesa.servidor.Conta("POSICOESRECV"), 2);

    // Places.
    mesa.servidor.Envia(Protocolo::SeuRank(ip, "SERVIDOR", 1));
    QTRY_COMPARE(mesa.Tab()->Tutor, QStringLiteral("Parabéns Ana, você venceu a partida."));
    QCOMPARE(mesa.Tab()->DicaTutor, mesa.Tab()->Tutor);
    // The winning text also makes the tutor blink.
    QVERIFY(c.TimerPisca.isActive());
    QCOMPARE(c.AlvoPisca, uint8_t(TCliente::PiscaTutor));
    mesa.servidor.Envia(Protocolo::SeuRank(ip, "SERVIDOR", 2));
    QTRY_COMPARE(mesa.Tab()->Tutor, QStringLiteral("Parabéns Ana, você chegou em 2º lugar."));

    // The end.
    mesa.servidor.Envia(Protocolo::FimParaTodos());
    // The end runs TerminaJogo once, shows the menu and the end warning, drops the board and
    // closes the socket.
    QTRY_COMPARE(mesa.controle.Terminos, 1);
    QCOMPARE(mesa.controle.Tela, 7);
    QCOMPARE(mesa.controle.Menus, 1);
    QCOMPARE(mesa.controle.Avisos, QStringList{TCliente::TextoFimDoJogo});
    QVERIFY(!c.Visao());
    QVERIFY(!mesa.soquete.Ativo());
    QVERIFY(!c.TimerPisca.isActive());
}

void TstPartida::chegadaDuranteOutroLance()
{
    // The step onto the finish uses the last move, so a new expression comes
    // at once; the player answers it before the server's echo arrives.
    Mesa mesa;
    // First throw 1, then 5s; from (3, 3), one step right reaches the finish at (4, 3).
    Protocolo::TDados dados{};
    dados.fill(5);
    dados[0] = 1;
    QVERIFY(AteOInicio(mesa, dados, 3, 3));
    TCliente &c = mesa.cliente;
    // The answer shortcut gives a right answer here, since the pawn then moves.
    c.AtalhoResposta();
    QTRY_VERIFY(c.Movendo);
    c.Movimenta(TCliente::Direita);
    QCOMPARE(ExtraiParametros(mesa.Proxima()), (QStringList{"31", "4", "3"}));
    // That step used the last move, so the keypad is back before the echo.
    QVERIFY(c.TecladoHabilitado);
    // A die that surely rolls until the echo is in.
    auto dadoLento = IntervalosCurtos();
    dadoLento.DadoTotalMs = 3000;
    c.DefineIntervalos(dadoLento);
    DigitaCerta(c);
    QVERIFY(c.Rolando());
    mesa.servidor.Envia(Protocolo::Posicoes("127.0.0.2", "SERVIDOR", {{4, 3}}));
    // The echo with the own pawn on (4, 3) brings CHEGUEI at once.
    QCOMPARE(ExtraiComando(mesa.Proxima()), QStringLiteral("CHEGUEI"));
    QVERIFY(c.Chegou);
    // The throw in flight is dropped: no moves, no arrows, nothing to answer.
    QVERIFY(!c.Rolando());
    // A wait past the short timers shows that the dropped throw never lands.
    QTest::qWait(100);
    // Only the first throw counts.
    QCOMPARE(c.NumLancamentos, 1);
    QCOMPARE(c.Bonus, 0);
    QVERIFY(!c.Movendo);
    QVERIFY(!mesa.Tab()->Teclado);
    QCOMPARE(mesa.Tab()->Setas, (std::array<bool, 4>{}));
    // Keys and answers after arrival start neither a die nor a pause.
    c.AtalhoResposta();
    c.TeclaDigito(1);
    c.TeclaEnter();
    QVERIFY(!c.Rolando());
    QVERIFY(!c.Pausado());
}

void TstPartida::posicoesAtrasadas()
{
    // Two quick steps; lists the server built before it read them must not
    // put the pawn back.
    Mesa mesa;
    Protocolo::TDados dados{};
    dados.fill(6);
    // Every throw is 6, starting at (2, 1).
    QVERIFY(AteOInicio(mesa, dados, 2, 1));
    TCliente &c = mesa.cliente;
    c.AtalhoResposta();
    QTRY_VERIFY(c.Movendo);
    c.Movimenta(TCliente::Cima);
    c.Movimenta(TCliente::Cima);
    // Both MOVIMENTO messages reach the server before any positions are sent.
    QVERIFY(mesa.servidor.EsperaTotal(mesa.lidas + 2));
    mesa.lidas += 2;
    const auto posicoes = [&](int x, int y) {
        mesa.servidor.Envia(Protocolo::Posicoes("127.0.0.2", "SERVIDOR", {{x, y}}));
        return ExtraiComando(mesa.Proxima()) == QStringLiteral("POSICOESRECV");
    };
    const auto onde = [&] { return qMakePair(c.PosX, c.PosY); };
    QVERIFY(posicoes(2, 1)); // before both steps
    // A list from before both steps leaves the pawn at (2, 3), where the client put it.
    QCOMPARE(onde(), qMakePair(2, 3));
    QVERIFY(posicoes(2, 2)); // after the first
    QCOMPARE(onde(), qMakePair(2, 3));
    QVERIFY(posicoes(2, 3)); // caught up
    QCOMPARE(onde(), qMakePair(2, 3));
    // 6 moves less the 2 steps taken.
    QCOMPARE(c.Bonus, 4);
    QVERIFY(posicoes(2, 2)); // nothing in flight: the server's word is taken
    QCOMPARE(onde(), qMakePair(2, 2));
}

void TstPartida::posicoesCortadas()
{
    // Two players. A list the network cut inside the own row (the "3" of
    // "3\r1\r1\r1") must neither move the pawn nor stop the chain.
    Mesa mesa;
    Protocolo::TDados dados{};
    dados.fill(6);
    QVERIFY(AteOInicio(mesa, dados, 2, 1));
    TCliente &c = mesa.cliente;
    const QString ip = QStringLiteral("127.0.0.2");
    mesa.servidor.Envia(Protocolo::Lista(ip, "SERVIDOR", {"Ana", "Bia"}));
    mesa.servidor.Envia(Protocolo::Codigos(ip, "SERVIDOR", {31, 32}));
    // A raw message with a single field after the sender.
    mesa.servidor.Envia(QStringLiteral("#POSICOES#[127.0.0.2]<SERVIDOR>3"));
    // Each message is answered in turn, the cut one included.
    for (const char *recv : {"LISTARECV", "CODIGOSRECV", "POSICOESRECV"})
        QCOMPARE(ExtraiComando(mesa.Proxima()), QString(recv));
    QCOMPARE(qMakePair(c.PosX, c.PosY), qMakePair(2, 1));
    QVERIFY(mesa.controle.Avisos.isEmpty());
}

void TstPartida::professorIgnoraFim()
{
    Mesa mesa;
    // Marked as the teacher who runs the server at this address.
    mesa.cliente.EhServidor = true;
    mesa.cliente.IpServidor = QStringLiteral("127.0.0.2");
    QVERIFY(mesa.Liga());
    mesa.Proxima(); // HELO
    mesa.servidor.Envia(Protocolo::Conectado("127.0.0.2", "SERVIDOR", 31));
    QTRY_COMPARE(mesa.cliente.Codigo, 31);
    QVERIFY(mesa.controle.Notice.isEmpty()); // the teacher has the lobby instead
    mesa.servidor.Envia(Protocolo::Mapa(LinhasDoMapa()));
    // MAPARECV, not checked here.
    mesa.Proxima();
    mesa.servidor.Envia(Protocolo::Nivel("127.0.0.2", "127.0.0.2", ExpressionSettings{}));
    CONFERE(mesa.Proxima(), "NIVELRECV", "127.0.0.2", "HOST", QStringList{"31"});
    mesa.servidor.Envia(Protocolo::FimParaTodos());
    // CODIGOSRECV being the next message shows that FIM produced no message of its own.
    mesa.servidor.Envia(Protocolo::Codigos("127.0.0.2", "SERVIDOR", {31}));
    QCOMPARE(ExtraiComando(mesa.Proxima()), QStringLiteral("CODIGOSRECV"));
    // The game neither ended nor warned, and the socket is still open.
    QCOMPARE(mesa.controle.Terminos, 0);
    QVERIFY(mesa.controle.Avisos.isEmpty());
    QVERIFY(mesa.soquete.Ativo());
    // Its own server closing is no news to the teacher.
    mesa.servidor.Fecha();
    QTest::qWait(100);
    QVERIFY(mesa.Tab()->Perdida.isEmpty());
    QVERIFY(mesa.controle.Avisos.isEmpty());
}

void TstPartida::recusas_data()
{
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("JAEXISTENOME") << Protocolo::JaExisteNome("127.0.0.2", "SERVIDOR")
                                  << TCliente::TextoJaExisteNome << true;
    // The warning names the server taken from the message's sender, SALA-7.
    QTest::newRow("JAINICIOU")
        << Protocolo::JaIniciou("127.0.0.2", "SALA-7")
        << QStringLiteral("O jogo no servidor SALA-7 já iniciou. \r\rEscolha outro servidor ou "
                          "monte seu próprio servidor, clicando em \"Voltar\", e \"Montar Servidor\".")
        << true;
    // SERVEROFF warns but keeps the socket open.
    QTest::newRow("SERVEROFF") << Protocolo::ServerOff() << TCliente::TextoServerOff << false;
}

void TstPartida::recusas()
{
    QFETCH(QString, mensagem);
    QFETCH(QString, aviso);
    QFETCH(bool, fecha);
    Mesa mesa;
    QVERIFY(mesa.Liga());
    mesa.Proxima();
    // Connected with code 32; the waiting notice must be up before the refusal arrives.
    mesa.servidor.Envia(Protocolo::Conectado("127.0.0.2", "SERVIDOR", 32));
    QTRY_COMPARE(mesa.controle.Notice, TCliente::TextoAguarde);
    mesa.servidor.Envia(mensagem);
    QTRY_COMPARE(mesa.controle.Avisos, QStringList{aviso});
    QCOMPARE(mesa.soquete.Ativo(), !fecha);
    if (!fecha)
        QVERIFY(mesa.controle.Notice.isEmpty());
    // The server closing its side afterwards adds nothing.
    mesa.servidor.Fecha();
    QTest::qWait(100);
    QCOMPARE(mesa.controle.Avisos.size(), 1);
}

void TstPartida::conexaoRecusada()
{
    // A port nobody listens on: bind one, note it, let it go.
    quint16 porta = 0;
    {
        // Leaving the block frees the port, so nothing listens on it when the client connects.
        TServidorRoteirizado livre;
        QVERIFY(livre.Abre());
        porta = livre.Porta();
    }
    TSoqueteCliente s;
    TNomesFixos nomes(QStringLiteral("PC"), QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2"));
    TCliente c(s, nomes);
    TControleGravado controle;
    c.DefineControle(&controle);
    c.Porta = porta;
    // Each attempt adds one refusal warning, so a refused client can try again.
    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        c.Conecta(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE(controle.Avisos.size(), tentativa);
        QCOMPARE(controle.Avisos.last(), TCliente::TextoRecusada);
    }
}

void TstPartida::conexaoPerdidaNaPartida()
{
    Mesa mesa;
    QVERIFY(mesa.Liga());
    mesa.Proxima();
    mesa.servidor.Envia(Protocolo::Conectado("127.0.0.2", "SERVIDOR", 31));
    mesa.servidor.Envia(Protocolo::Mapa(LinhasDoMapa()));
    // The map arrives and the board is created; the start then turns on the keypad and the client
    // timer.
    QTRY_VERIFY(mesa.Tab());
    mesa.servidor.Envia(Protocolo::Iniciar("SERVIDOR"));
    QTRY_VERIFY(mesa.cliente.TecladoHabilitado);
    QVERIFY(mesa.cliente.TimerCliente.isActive());
    // Closing mid-game reports the loss on the board, turns the keypad and timer off and shows no
    // warning box.
    mesa.servidor.Fecha();
    QTRY_COMPARE(mesa.Tab()->Perdida, TCliente::TextoConexaoPerdida);
    QVERIFY(!mesa.Tab()->Teclado);
    QVERIFY(!mesa.cliente.TimerCliente.isActive());
    QVERIFY(mesa.controle.Avisos.isEmpty());
}

void TstPartida::mensagensMalFormadas_data()
{
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("CONECTADO sem codigo") << QStringLiteral("#CONECTADO#[127.0.0.2]<S>x");
    QTest::newRow("NIVEL curto") << QStringLiteral("#NIVEL#[127.0.0.2]<S>3\r-1");
    // Every face is 7, beyond a die's six.
    QTest::newRow("DADOS com face 7") << Protocolo::Dados("127.0.0.2", [] {
        Protocolo::TDados d{};
        d.fill(7);
        return d;
    }());
    QTest::newRow("DADOS curtos") << QStringLiteral("#DADOS#[127.0.0.2]<HOST>1\r2");
    QTest::newRow("SEURANK vazio") << QStringLiteral("#SEURANK#[127.0.0.2]<S>");
    QTest::newRow("POSICOES sem numero") << QStringLiteral("#POSICOES#[127.0.0.2]<S>x\ry");
    // A 2 × 1 map whose row "13" is followed by "x" where numbers are read.
    QTest::newRow("MAPA sem chegada") << QStringLiteral("#MAPA#[192.168.0.0]<HOST>2\r1\r13\rx");
}

void TstPartida::mensagensMalFormadas()
{
    QFETCH(QString, mensagem);
    Mesa mesa;
    QVERIFY(mesa.Liga());
    mesa.Proxima();
    mesa.servidor.Envia(Protocolo::Conectado("127.0.0.2", "SERVIDOR", 31));
    QTRY_COMPARE(mesa.cliente.Codigo, 31);
    // Each row starts from the same point: map, list and codes all answered.
    mesa.servidor.Envia(Protocolo::Mapa(LinhasDoMapa()));
    QCOMPARE(ExtraiComando(mesa.Proxima()), QStringLiteral("MAPARECV"));
    mesa.servidor.Envia(Protocolo::Lista("127.0.0.2", "S", {"Ana"}));
    QCOMPARE(ExtraiComando(mesa.Proxima()), QStringLiteral("LISTARECV"));
    mesa.servidor.Envia(Protocolo::Codigos("127.0.0.2", "S", {31}));
    QCOMPARE(ExtraiComando(mesa.Proxima()), QStringLiteral("CODIGOSRECV"));
    mesa.servidor.Envia(mensagem);
    // An error box, no answer, and the client still works afterwards.
    QTRY_VERIFY(!mesa.controle.Avisos.isEmpty());
    QVERIFY(mesa.controle.Avisos.last().startsWith(QStringLiteral("Mensagem inválida")));
    // The next answer is CODIGOSRECV for this new message, so nothing was sent for the bad one and
    // the client still answers.
    mesa.servidor.Envia(Protocolo::Codigos("127.0.0.2", "S", {31}));
    QCOMPARE(ExtraiComando(mesa.Proxima()), QStringLiteral("CODIGOSRECV"));
    QVERIFY(mesa.soquete.Ativo());
}

ZORVEL_TESTE(TstPartida)
#include "tst_partida.moc"
