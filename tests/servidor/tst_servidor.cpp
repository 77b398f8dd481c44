// The hosting side over real sockets on loopback: joining, the distribution
// chain, the start and its time limit, moves, arrivals, chat, departures and
// the end.
#include "Mesa.h"

#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "support/Registro.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Gives a message's parameter lines.
QStringList Linhas(const QString &m) { return ExtraiParametros(m); }

// Walks every pupil through the chain and the start.
bool Comeca(TMesa &mesa, std::initializer_list<TAlunoRoteirizado *> alunos)
{
    // Each pupil's RespondeCadeia must be on for the chain to finish. The loop returns false at
    // the first pupil that gets no INICIAR in time, so later pupils are not checked.
    mesa.jogo.iniciaJogo();
    for (TAlunoRoteirizado *a : alunos)
        if (!a->Espera(Protocolo::INICIAR))
            return false;
    return true;
}

} // namespace

class TstServidor : public QObject
{
    Q_OBJECT
private slots:
    void codigosPorOrdemDeEntrada();
    void regrasDeNomeECor_data();
    void regrasDeNomeECor();
    void jaIniciouDepoisDoInicio();
    void cadeiaCompletaComCamposExatos();
    void iniciarSoComTodosProntos();
    void tempoLimiteESegundoInicio();
    void movimentoRefazOFimDaCadeia();
    void chegadaDaLugares();
    void chat_data();
    void chat();
    void saidaNaPartidaENoLobby();
    void finalizaJogo();
    void fimParaUmJogador();
    void saiDoLobbyAvisaOsOutros();
};

void TstServidor::codigosPorOrdemDeEntrada()
{
    // Codes start at 31 and follow the order of joining. A leaver's code is never handed out
    // again, so Davi gets 34 after Bia has left.
    TMesa mesa;
    QVERIFY(mesa.aberto);
    QCOMPARE(mesa.jogo.Tela, uint8_t(2));
    QSignalSpy entrou(&mesa.jogo.Servidor, &TServidor::Entrou);
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    auto *c = mesa.Entra(4, "Caio", "$00123456");
    QVERIFY(a && b && c);
    QCOMPARE(a->Codigo, 31);
    QCOMPARE(b->Codigo, 32);
    QCOMPARE(c->Codigo, 33);
    // Shape of every message: command between # signs, then the address in brackets, the sender in
    // angle brackets, and the parameters.
    QCOMPARE(a->Ultima(Protocolo::CONECTADO), QString("#CONECTADO#[127.0.0.2]<SALA>31"));
    QCOMPARE(entrou.size(), 3);
    QCOMPARE(entrou[2][1].toString(), QString("Caio"));

    b->Fecha();
    // Waits until the server has handled Bia's departure before Davi joins. The first test skips
    // the wait when the notice is already there.
    QVERIFY(mesa.visao.avisos.size() == 1 || QTest::qWaitFor([&] { return !mesa.visao.avisos.isEmpty(); }, kEspera));
    auto *d = mesa.Entra(5, "Davi", "clLime");
    QVERIFY(d);
    QCOMPARE(d->Codigo, 34);
    // NumJogadores counts every slot ever used (4), while ListaJogadores and ListaPosicoes hold
    // only the three active players.
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 4);
    QCOMPARE(mesa.jogo.Servidor.ListaJogadores(), (QStringList{"Ana", "Caio", "Davi"}));
    QCOMPARE(mesa.jogo.Servidor.ListaPosicoes().size(), 3);

    // The lobby list shows every slot used, the leaver's too.
    const QList<TLinhaLobby> lista = mesa.visao.listas.last();
    QCOMPARE(lista.size(), 4);
    QCOMPARE(lista[1].Nome, QString("Bia"));
    QCOMPARE(lista[2].Computador, QString("PC4"));
    QCOMPARE(lista[2].IP, QString("127.0.0.4"));
    // A "$" colour text is read as hexadecimal, so "$00123456" gives 0x123456.
    QCOMPARE(lista[2].Cor, TCor(0x123456));
}

void TstServidor::regrasDeNomeECor_data()
{
    // Rows cover these cases. A name or a colour held by an active player is refused, even with a
    // new name. Bia's name and colour are free again once she has left. Names are told apart by
    // case, so "ana" is accepted.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cor");
    QTest::addColumn<QString>("resposta");
    QTest::newRow("nome de um ativo") << "Ana" << "clLime" << "JAEXISTENOME";
    QTest::newRow("cor de um ativo") << "Caio" << "clRed" << "JAEXISTENOME";
    QTest::newRow("nome e cor de quem saiu") << "Bia" << "clBlue" << "CONECTADO";
    QTest::newRow("nome com outra caixa") << "ana" << "clGreen" << "CONECTADO";
    QTest::newRow("cor em hexadecimal") << "Caio" << "$00000001" << "CONECTADO";
}

void TstServidor::regrasDeNomeECor()
{
    QFETCH(QString, nome);
    QFETCH(QString, cor);
    QFETCH(QString, resposta);
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    b->Fecha();
    // Bia must be counted as gone before the new pupil tries her name and colour.
    QVERIFY(QTest::qWaitFor([&] { return mesa.jogo.Servidor.NumAtivos() == 1; }, kEspera));

    auto *novo = mesa.Aluno(4);
    QVERIFY(novo->Conecta(mesa.Porta()));
    novo->Helo(nome, cor);
    QVERIFY(novo->Espera(resposta));
    // Only one message arrives either way. A refusal has a single space as its parameter and takes
    // no slot, so NumJogadores stays 2. An accepted pupil gets 33, because Bia's slot still
    // counts.
    QCOMPARE(novo->Comandos(), QStringList{resposta});
    if (resposta == "JAEXISTENOME") {
        QCOMPARE(novo->Ultima(resposta), QString("#JAEXISTENOME#[127.0.0.4]<SALA> "));
        QCOMPARE(mesa.jogo.Servidor.NumJogadores, 2);
    } else {
        QCOMPARE(novo->Codigo, 33);
    }
}

void TstServidor::jaIniciouDepoisDoInicio()
{
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    QVERIFY(a);
    // Ana stops answering at MAPA, so the start stays in its wait. iniciaJogo moves the screen to
    // 3.
    a->RespondeCadeia = false; // the wait goes on
    mesa.jogo.iniciaJogo();
    QCOMPARE(mesa.jogo.Tela, uint8_t(3));
    QVERIFY(a->Espera(Protocolo::MAPA));

    auto *tarde = mesa.Aluno(3);
    QVERIFY(tarde->Conecta(mesa.Porta()));
    tarde->Helo("Tarde", "clLime");
    QVERIFY(tarde->Espera(Protocolo::JAINICIOU));
    QCOMPARE(tarde->Ultima(Protocolo::JAINICIOU), QString("#JAINICIOU#[127.0.0.3]<SALA>nada"));

    // Also once the match runs.
    a->RespondeCadeia = true;
    // MAPA reached Ana while she was not answering, so her reply is sent by hand to let the chain
    // go on to INICIAR.
    a->Envia(Protocolo::MapaRecv("127.0.0.2", a->Codigo));
    QVERIFY(a->Espera(Protocolo::INICIAR));
    auto *mais = mesa.Aluno(4);
    QVERIFY(mais->Conecta(mesa.Porta()));
    mais->Helo("Mais", "clAqua");
    QVERIFY(mais->Espera(Protocolo::JAINICIOU));
    // Neither late pupil took a slot.
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 1);
}

void TstServidor::cadeiaCompletaComCamposExatos()
{
    TMesa mesa;
    ExpressionSettings opcoes;
    opcoes.itens = 4;
    opcoes.oper = {false, true, false, true, false, true};
    opcoes.maxExp = 3;
    opcoes.apenasXItens = true;
    opcoes.semNegativos = false;
    mesa.jogo.Servidor.Opcoes = opcoes;

    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "$000077FF");
    auto *c = mesa.Entra(4, "Caio", "clBlue");
    QVERIFY(a && b && c);
    QVERIFY(Comeca(mesa, {a, b, c}));

    // Exact order of everything a pupil gets from joining to the start, with the start's CHAT
    // last.
    const QStringList ordem{"CONECTADO", "MAPA",   "NIVEL",   "DADOS", "LISTA",
                            "CODIGOS",   "CORES",  "POSICOES", "INICIAR", "CHAT"};
    QVERIFY(a->Espera(Protocolo::CHAT));
    QCOMPARE(a->Comandos(), ordem);

    QCOMPARE(Linhas(a->Ultima("MAPA")), kLinhasMapa);
    QCOMPARE(a->Ultima("MAPA").left(21), QString("#MAPA#[192.168.0.0]<H"));
    QCOMPARE(a->Ultima("NIVEL"),
             QString("#NIVEL#[127.0.0.2]<127.0.0.1>4\r-1\r0\r-1\r0\r-1\r3\r-1\r0"));
    QCOMPARE(c->Ultima("NIVEL").left(19), QString("#NIVEL#[127.0.0.4]<"));

    const QStringList dados = Linhas(a->Ultima("DADOS"));
    // Every pupil gets the same 32 dice, each between 1 and 6, sent by HOST.
    QCOMPARE(dados.size(), 32);
    for (const QString &d : dados)
        QVERIFY2(d.toInt() >= 1 && d.toInt() <= 6, qPrintable(d));
    QCOMPARE(Linhas(b->Ultima("DADOS")), dados);
    QCOMPARE(Linhas(c->Ultima("DADOS")), dados);
    QCOMPARE(ExtraiRemetente(a->Ultima("DADOS")), QString("HOST"));

    // These four lists go to each pupil's own address. Colours come back as each pupil wrote them,
    // the hexadecimal one included.
    for (auto *x : {a, b, c}) {
        const QString ip = x->Endereco;
        QCOMPARE(x->Ultima("LISTA"), "#LISTA#[" + ip + "]<HOST>Ana\rBia\rCaio");
        QCOMPARE(x->Ultima("CODIGOS"), "#CODIGOS#[" + ip + "]<SALA>31\r32\r33");
        QCOMPARE(x->Ultima("CORES"), "#CORES#[" + ip + "]<HOST>clRed\r$000077FF\rclBlue");
        QCOMPARE(x->Ultima("POSICOES"), "#POSICOES#[" + ip + "]<SALA>2\r1\r2\r1\r2\r1");
    }
    QCOMPARE(a->Ultima("INICIAR"), QString("#INICIAR#[192.168.0.0]<SALA>nada"));
    // After the start, the lobby has been closed exactly once and the start timer is stopped.
    QCOMPARE(mesa.visao.lobbyFechado, 1);
    QVERIFY(!mesa.jogo.TimerInicio.isActive());
}

void TstServidor::iniciarSoComTodosProntos()
{
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    auto *d = mesa.Entra(5, "Davi", "clLime");
    auto *c = mesa.Entra(4, "Caio", "clAqua");
    QVERIFY(a && b && c && d);
    // Davi joins third, so he takes code 33, and Caio takes 34.
    d->Fecha(); // a slot used that still counts in the start text
    QVERIFY(QTest::qWaitFor([&] { return mesa.jogo.Servidor.NumAtivos() == 3; }, kEspera));

    // Caio holds back at MAPA. Ana and Bia finish the chain, yet no INICIAR may come while the
    // timer still waits for him.
    c->RespondeCadeia = false;
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("POSICOES"));
    QVERIFY(b->Espera("POSICOES"));
    QVERIFY(c->Espera("MAPA"));
    QTest::qWait(200);
    QCOMPARE(a->Conta("INICIAR"), 0);
    QVERIFY(mesa.jogo.TimerInicio.isActive());

    c->RespondeCadeia = true;
    c->Envia(Protocolo::MapaRecv("127.0.0.4", c->Codigo));
    for (auto *x : {a, b, c}) {
        QVERIFY(x->Espera("CHAT", 2)); // the departure's, then the start's
        QCOMPARE(x->Conta("INICIAR"), 1);
    }
    const QStringList chat = Linhas(a->Ultima("CHAT"));
    QCOMPARE(chat.size(), 1);
    // The count of 4 includes Davi's slot, though only three players are active.
    QVERIFY2(chat[0].startsWith("<::ZORVEL::>Início do Jogo, 4 competidores ativos. Resolva"),
             qPrintable(chat[0]));
    QCOMPARE(ExtraiEndereco(a->Ultima("CHAT")), QString("192.168.0.0"));
    QCOMPARE(ExtraiRemetente(a->Ultima("CHAT")), QString("HOST"));
}

void TstServidor::tempoLimiteESegundoInicio()
{
    TMesa mesa;
    QSignalSpy tempo(&mesa.jogo, &TDataModuleJogo::TempoLimiteExcedido);
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    b->RespondeCadeia = false;
    // The box's nested loop must not let the timer report twice.
    mesa.visao.lacoMs = 200;
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("POSICOES"));
    const QStringList dados1 = Linhas(a->Ultima("DADOS"));

    // 61 units of 0.864 s are needed: 52.70 s is not yet over the limit.
    mesa.AvancaSegundos(52.6);
    QTest::qWait(100);
    QVERIFY(mesa.visao.avisos.isEmpty());
    QVERIFY(mesa.jogo.TimerInicio.isActive());
    mesa.AvancaSegundos(0.2);
    // Just past the limit there is one notice and one signal, and no more after a further 300 ms.
    // The timer stops, no INICIAR goes out and the lobby stays open.
    QTRY_COMPARE_WITH_TIMEOUT(mesa.visao.avisos, QStringList{"Tempo limite excedido!"}, kEspera);
    QTest::qWait(300);
    QCOMPARE(mesa.visao.avisos.size(), 1);
    QCOMPARE(tempo.size(), 1);
    mesa.visao.lacoMs = 0;
    QVERIFY(!mesa.jogo.TimerInicio.isActive());
    QCOMPARE(a->Conta("INICIAR"), 0);
    QCOMPARE(mesa.visao.lobbyFechado, 0);

    // A late answer after the time-out starts nothing by itself.
    b->RespondeCadeia = true;
    b->Envia(Protocolo::MapaRecv("127.0.0.3", b->Codigo));
    QVERIFY(b->Espera("POSICOES"));
    QTest::qWait(100);
    QCOMPARE(a->Conta("INICIAR"), 0);

    // "Iniciar Jogo" again: a new map and new dice, and both already count
    // as ready.
    mesa.jogo.Servidor.DefineSemente(8);
    QVERIFY(Comeca(mesa, {a, b}));
    // The second start resends the map, so Ana has two MAPA messages.
    QCOMPARE(a->Conta("MAPA"), 2);
    QVERIFY(a->Espera("DADOS", 2)); // ready from the first wait, so not waited for
    QVERIFY(Linhas(a->Ultima("DADOS")) != dados1);
    QCOMPARE(tempo.size(), 1);
}

void TstServidor::movimentoRefazOFimDaCadeia()
{
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    QVERIFY(Comeca(mesa, {a, b}));
    a->Esquece();
    b->Esquece();

    // A move sends only the chain's tail to every pupil. Here LISTA has SALA as its sender, where
    // the start's chain had HOST.
    a->Movimento(3, 2);
    for (auto *x : {a, b}) {
        QVERIFY(x->Espera("POSICOES"));
        QCOMPARE(x->Comandos(), (QStringList{"LISTA", "CODIGOS", "CORES", "POSICOES"}));
        QCOMPARE(x->Ultima("LISTA"), "#LISTA#[" + x->Endereco + "]<SALA>Ana\rBia");
        QCOMPARE(Linhas(x->Ultima("POSICOES")), (QStringList{"3", "2", "2", "1"}));
    }

    // Another computer's code is ignored.
    a->Esquece();
    b->Esquece();
    // Ana sends a move and an arrival that carry Bia's code.
    a->Envia(Protocolo::Movimento("", "PC2", b->Codigo, 4, 3));
    a->Envia(Protocolo::Cheguei("127.0.0.2", "PC2", b->Codigo));
    b->Envia(Protocolo::Movimento("", "PC3", b->Codigo, 2, 2)); // a marker
    QVERIFY(b->Espera("POSICOES"));
    // Only Bia's own move to 2,2 shows, no SEURANK or CHAT went out, and Ana's single LISTA is the
    // one from that move's tail.
    QCOMPARE(Linhas(b->Ultima("POSICOES")), (QStringList{"3", "2", "2", "2"}));
    QCOMPARE(b->Conta("SEURANK") + a->Conta("CHAT"), 0);
    QCOMPARE(a->Conta("LISTA"), 1);
}

void TstServidor::chegadaDaLugares()
{
    TMesa mesa;
    QSignalSpy chegou(&mesa.jogo.Servidor, &TServidor::Chegou);
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    QVERIFY(Comeca(mesa, {a, b}));
    const int chatAntes = b->Conta("CHAT");

    // Ana stands on the finish: her answer to the next "POSICOES" is the
    // arrival.
    a->NaChegada = true;
    a->Movimento(4, 3);
    QVERIFY(a->Espera("SEURANK"));
    // Ana's place goes back to her alone, while the announcement reaches Bia as CHAT from Ana's
    // address.
    QCOMPARE(a->Ultima("SEURANK"), QString("#SEURANK#[127.0.0.2]<SALA>1"));
    QVERIFY(b->Espera("CHAT", chatAntes + 1));
    QCOMPARE(b->Ultima("CHAT"),
             QString("#CHAT#[127.0.0.2]<SALA><::ZORVEL::>Jogador Ana chegou em 1º lugar."));

    // Again: same place, the count does not grow.
    a->Envia(Protocolo::Cheguei("127.0.0.2", "PC2", a->Codigo));
    // A repeated arrival gets the same place again, and Bia then gets 2. Chegou is emitted for the
    // repeat too, which makes three signals.
    QVERIFY(a->Espera("SEURANK", 2));
    QCOMPARE(Linhas(a->Ultima("SEURANK")), QStringList{"1"});

    b->Envia(Protocolo::Cheguei("127.0.0.3", "PC3", b->Codigo));
    QVERIFY(b->Espera("SEURANK"));
    QCOMPARE(Linhas(b->Ultima("SEURANK")), QStringList{"2"});
    QVERIFY(a->Ultima("CHAT").endsWith("Jogador Bia chegou em 2º lugar."));
    QCOMPARE(chegou.size(), 3);
}

void TstServidor::chat_data()
{
    // A slot value of 1 is Ana's own code, and 2 is Bia's.
    QTest::addColumn<int>("alvo");        // 0, or pupil 2.., as a slot
    QTest::addColumn<QList<int>>("recebem"); // CHAT count of Ana, Bia, Caio
    QTest::newRow("para todos") << 0 << QList<int>{1, 1, 1};
    QTest::newRow("para outro") << 2 << QList<int>{1, 1, 0};
    QTest::newRow("para si") << 1 << QList<int>{1, 0, 0};
}

void TstServidor::chat()
{
    QFETCH(int, alvo);
    QFETCH(QList<int>, recebem);
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    auto *c = mesa.Entra(4, "Caio", "clLime");
    QVERIFY(a && b && c);
    const QList<TAlunoRoteirizado *> todos{a, b, c};
    // A target code of 0 sends the message to everyone.
    const int codigoAlvo = alvo == 0 ? 0 : todos[alvo - 1]->Codigo;

    // A "#" inside the text survives the cut only in the body; it is removed.
    QStringList linhas{Forma::Inteiro(a->Codigo), Forma::Inteiro(codigoAlvo), "<Ana>oi#", "tudo bem?"};
    a->Envia(MontaMensagem(Protocolo::MSG, "196.168.0.0", "HP", linhas));
    QVERIFY(a->Espera("CHAT") || alvo == 2);
    QTest::qWait(50);
    // Someone else's author code is ignored.
    QStringList falsa{Forma::Inteiro(b->Codigo), "0", "<Bia>falsa"};
    a->Envia(MontaMensagem(Protocolo::MSG, "196.168.0.0", "HP", falsa));
    // A marker that reaches everybody after both.
    c->Msg(0, {"fim"});
    for (int i = 0; i < 3; ++i) {
        // Each pupil must end with its expected count plus Caio's marker. The short extra wait
        // would catch a forwarded copy of the false message.
        QVERIFY(todos[i]->Espera("CHAT", recebem[i] + 1));
        QTest::qWait(50);
        QCOMPARE(todos[i]->Conta("CHAT"), recebem[i] + 1);
        if (recebem[i]) {
            const QString m = todos[i]->Todas("CHAT").first();
            QCOMPARE(Linhas(m), (QStringList{"<Ana>oi", "tudo bem?"}));
            QCOMPARE(ExtraiRemetente(m), QString("HOST"));
            QCOMPARE(ExtraiEndereco(m),
                     alvo == 0 ? QString("192.168.0.0") : todos[i]->Endereco);
        }
    }
}

void TstServidor::saidaNaPartidaENoLobby()
{
    TMesa mesa;
    QSignalSpy saiu(&mesa.jogo.Servidor, &TServidor::Saiu);
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    auto *c = mesa.Entra(4, "Caio", "clLime");
    QVERIFY(a && b && c);
    // Kept to show that a departure adds no row to the lobby list.
    const int listasAntes = mesa.visao.listas.size();

    // In the lobby: a "CHAT" and a "LISTA" before any map.
    c->Fecha();
    for (auto *x : {a, b}) {
        QVERIFY(x->Espera("POSICOES"));
        QCOMPARE(x->Comandos(),
                 (QStringList{"CONECTADO", "CHAT", "LISTA", "CODIGOS", "CORES", "POSICOES"}));
        QCOMPARE(x->Ultima("CHAT"),
                 QString("#CHAT#[192.168.0.0]<SALA><::ZORVEL::>Caio saiu do jogo."));
        QCOMPARE(x->Ultima("LISTA"), "#LISTA#[" + x->Endereco + "]<SALA>Ana\rBia");
    }
    QCOMPARE(mesa.visao.avisos, QStringList{"Jogador Caio abandonou o jogo."});
    QCOMPARE(mesa.visao.listas.size(), listasAntes); // the row stays

    // In the match.
    QVERIFY(Comeca(mesa, {a, b}));
    // Both walked the tail in the lobby, so they were ready before the map:
    // the start need not wait for the chain.
    QVERIFY(a->Espera("CHAT", 2) && a->Espera("POSICOES", 2) && b->Espera("POSICOES", 2));
    a->Esquece();
    // During the match, Bia's departure leaves Ana alone in the tail, at 2,1. The Saiu spy has
    // then counted both leavers.
    b->Fecha();
    QVERIFY(a->Espera("POSICOES"));
    QCOMPARE(a->Comandos().join(" "), QString("CHAT LISTA CODIGOS CORES POSICOES"));
    QVERIFY(a->Ultima("CHAT").endsWith("Bia saiu do jogo."));
    QCOMPARE(Linhas(a->Ultima("LISTA")), QStringList{"Ana"});
    QCOMPARE(Linhas(a->Ultima("POSICOES")), (QStringList{"2", "1"}));
    QCOMPARE(mesa.visao.avisos.last(), QString("Jogador Bia abandonou o jogo."));
    QCOMPARE(saiu.size(), 2);
}

void TstServidor::finalizaJogo()
{
    TMesa mesa;
    QSignalSpy fim(&mesa.jogo.Servidor, &TServidor::Fim);
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    QVERIFY(Comeca(mesa, {a, b}));
    a->Esquece();
    b->Esquece();
    QSignalSpy caiuA(a, &TAlunoRoteirizado::Caiu);
    // Ending the match closes the listening socket and moves the screen to 7. Each pupil gets
    // exactly one FIM, from HOST with a single space, and is then dropped.
    mesa.jogo.FinalizaJogoServidor();
    QVERIFY(!mesa.jogo.ServerSocket.Ativo());
    QCOMPARE(mesa.jogo.Tela, uint8_t(7));
    for (auto *x : {a, b}) {
        QVERIFY(x->Espera("FIM"));
        QCOMPARE(x->Todas("FIM"), QStringList{"#FIM#[192.168.0.0]<HOST> "});
    }
    QVERIFY(caiuA.wait(kEspera) || caiuA.size() == 1);
    QTest::qWait(100);
    QCOMPARE(a->Comandos(), QStringList{"FIM"});
    QCOMPARE(b->Comandos(), QStringList{"FIM"});
    // Ending the match is not reported as anyone leaving.
    QVERIFY(mesa.visao.avisos.isEmpty());
    QCOMPARE(fim.size(), 1);
}

void TstServidor::fimParaUmJogador()
{
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    mesa.jogo.Servidor.EnviaFimAoJogador(b->Codigo);
    mesa.jogo.Servidor.EnviaFimAoJogador(99); // nobody
    QVERIFY(b->Espera("FIM"));
    QCOMPARE(b->Ultima("FIM"), QString("#FIM#[127.0.0.3]<192.168.0.0>nada"));
    QTest::qWait(100);
    QCOMPARE(a->Conta("FIM"), 0);
    QCOMPARE(b->Conta("FIM"), 1);
}

void TstServidor::saiDoLobbyAvisaOsOutros()
{
    TMesa mesa;
    // The client made by Aluno(1, "SALA") stands for this computer's own client.
    auto *professor = mesa.Aluno(1, "SALA"); // this computer's own client
    QVERIFY(professor->Entra(mesa.Porta(), "Prof", "clNavy"));
    auto *a = mesa.Entra(2, "Ana", "clRed");
    QVERIFY(a);
    QSignalSpy caiu(a, &TAlunoRoteirizado::Caiu);
    // Leaving the lobby moves the screen to 1, closes the socket and sends SERVEROFF to the
    // pupils, after which they are dropped. The teacher's own client gets none, and no departure
    // notices appear.
    mesa.jogo.SaiDoLobby();
    QCOMPARE(mesa.jogo.Tela, uint8_t(1));
    QVERIFY(!mesa.jogo.ServerSocket.Ativo());
    QVERIFY(a->Espera("SERVEROFF"));
    QCOMPARE(a->Ultima("SERVEROFF"), QString("#SERVEROFF#[192.168.0.0]<HOST> "));
    QVERIFY(caiu.wait(kEspera) || caiu.size() == 1);
    QTest::qWait(50);
    QCOMPARE(professor->Conta("SERVEROFF"), 0);
    QVERIFY(mesa.visao.avisos.isEmpty()); // nobody "left"
}

ZORVEL_TESTE(TstServidor)
#include "tst_servidor.moc"
