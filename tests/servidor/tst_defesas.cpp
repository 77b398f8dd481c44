// What the server does with pupils it cannot trust: names that do not
// resolve, a start asked for by a stranger, a full table, malformed input,
// and departures while a box's nested loop runs.
#include "Mesa.h"

#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "support/Registro.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {
// Gives the body lines of a message.
QStringList Linhas(const QString &m) { return ExtraiParametros(m); }
} // namespace

class TstDefesas : public QObject
{
    Q_OBJECT
private slots:
    void respostasVaoAoEnderecoDaConexao();
    void sozinhoSoDesteComputador_data();
    void sozinhoSoDesteComputador();
    void trintaVagas();
    void entradaRuimNaoEstragaATabela_data();
    void entradaRuimNaoEstragaATabela();
    void corInvalidaDeixaVagaInativa();
    void lixoAleatorio();
    void saidasDentroDeLacosAninhados();
    void saidaNoMeioDaCadeia();
};

void TstDefesas::respostasVaoAoEnderecoDaConexao()
{
    TMesa mesa;
    // Names nobody can resolve: the replies still reach the pupil.
    auto *a = mesa.Aluno(2, "PC-SEM-NOME");
    QVERIFY(a->Entra(mesa.Porta(), "Ana", "clRed"));
    // The first player gets code 31, and the reply carries the pupil's address rather than its
    // computer name.
    QCOMPARE(a->Ultima("CONECTADO"), QString("#CONECTADO#[127.0.0.2]<SALA>31"));
    const TLinhaLobby linha = mesa.visao.listas.last().first();
    QCOMPARE(linha.Computador, QString("PC-SEM-NOME"));
    QCOMPARE(linha.IP, QString("127.0.0.2"));

    // "MAPARECV" names its sender by address; a wrong one must not matter.
    a->RespondeCadeia = false;
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("MAPA"));
    // The address in MAPARECV is wrong, yet the server moves on to NIVEL and sends it to the
    // connection's real address.
    a->Envia(Protocolo::MapaRecv("10.20.30.40", a->Codigo));
    QVERIFY(a->Espera("NIVEL"));
    QCOMPARE(ExtraiEndereco(a->Ultima("NIVEL")), QString("127.0.0.2"));

    auto *b = mesa.Aluno(3, "OUTRO-SEM-NOME");
    QVERIFY(b->Conecta(mesa.Porta()));
    // Bia joins after the start, so she gets JAINICIOU, addressed to her connection.
    b->Helo("Bia", "clBlue");
    QVERIFY(b->Espera("JAINICIOU"));
    QCOMPARE(ExtraiEndereco(b->Ultima("JAINICIOU")), QString("127.0.0.3"));
}

void TstDefesas::sozinhoSoDesteComputador_data()
{
    QTest::addColumn<int>("de"); // 127.0.0.<de>
    QTest::addColumn<bool>("inicia");
    QTest::newRow("o proprio IP") << 5 << true;
    QTest::newRow("127.0.0.1") << 1 << true;
    QTest::newRow("outro computador") << 2 << false;
}

void TstDefesas::sozinhoSoDesteComputador()
{
    QFETCH(int, de);
    QFETCH(bool, inicia);
    TMesa mesa(QStringLiteral("127.0.0.5")); // "SALA" is 127.0.0.5 here
    auto *a = mesa.Entra(2, "Ana", "clRed");
    QVERIFY(a);
    // Row 2 reuses Ana's connection; the other rows open a connection that never sends HELO.
    auto *quem = de == 2 ? a : mesa.Aluno(de);
    if (quem != a)
        QVERIFY(quem->Conecta(mesa.Porta()));
    quem->Envia("#SOZINHO#[x]<y>qualquer");
    // DadosRecv goes out after SOZINHO, and the 200 ms wait gives the server time to handle both.
    quem->Envia(Protocolo::DadosRecv(0)); // a marker: handled after it
    QTest::qWait(200);
    QCOMPARE(a->Conta("MAPA"), inicia ? 1 : 0);
    // Tela is 3 once the match has started and 2 while the lobby is open.
    QCOMPARE(mesa.jogo.Tela, uint8_t(inicia ? 3 : 2));
}

void TstDefesas::trintaVagas()
{
    TMesa mesa;
    std::vector<TAlunoRoteirizado *> alunos;
    for (int n = 2; n <= 31; ++n) {
        // Forma::Cor(TCor(n)) gives each pupil a colour name from its number.
        auto *a = mesa.Entra(n, QStringLiteral("Aluno%1").arg(n), Forma::Cor(TCor(n)));
        QVERIFY2(a, qPrintable(QString::number(n)));
        alunos.push_back(a);
    }
    // Codes start at 31, so the 30th pupil gets 60.
    QCOMPARE(alunos.back()->Codigo, 60);
    auto *demais = mesa.Aluno(32);
    QVERIFY(demais->Conecta(mesa.Porta()));
    demais->Helo("Demais", "clRed");
    QVERIFY(demais->Espera("JAINICIOU"));
    // The 31st pupil gets JAINICIOU and the player count stays at 30.
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 30);

    // Slots are not reused: after a departure the table is still full.
    alunos.front()->Fecha();
    // A departure lowers NumAtivos but not NumJogadores, so a newcomer is still refused and only
    // 29 codes remain.
    QVERIFY(QTest::qWaitFor([&] { return mesa.jogo.Servidor.NumAtivos() == 29; }, kEspera));
    auto *outro = mesa.Aluno(33);
    QVERIFY(outro->Conecta(mesa.Porta()));
    outro->Helo("Outro", "clLime");
    QVERIFY(outro->Espera("JAINICIOU"));
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 30);
    QCOMPARE(mesa.jogo.Servidor.ListaCodigos().size(), 29);
}

void TstDefesas::entradaRuimNaoEstragaATabela_data()
{
    QTest::addColumn<QString>("mensagem"); // sent by Ana, code 31
    QTest::addColumn<QString>("aviso");    // empty: none
    // A MOVIMENTO that lacks its third line opens a box showing just the command name.
    QTest::newRow("MOVIMENTO sem linha") << "#MOVIMENTO#[]<PC2>31\r5" << "MOVIMENTO";
    QTest::newRow("MOVIMENTO linha 3 ruim")
        << "#MOVIMENTO#[]<PC2>31\r5\rx" << "\"x\" não é um número inteiro válido.";
    QTest::newRow("codigo que nao e numero")
        << "#NIVELRECV#[]<HOST>abc" << "\"abc\" não é um número inteiro válido.";
    // A code that belongs to nobody is ignored without a box.
    QTest::newRow("codigo de ninguem") << "#CORESRECV#[]<PC2>99" << "";
    QTest::newRow("codigo enorme") << "#LISTARECV#[]<PC2>99999999999999" << "\"99999999999999\" não é um número inteiro válido.";
    QTest::newRow("CHEGUEI vazio") << "#CHEGUEI#[]<PC2> " << "\" \" não é um número inteiro válido.";
    QTest::newRow("MSG curta") << "#MSG#[]<HP>31" << "Mensagem \"MSG\" incompleta: faltam linhas.";
    QTest::newRow("MSG para ninguem") << "#MSG#[]<HP>31\r77\r<Ana>oi" << "";
    QTest::newRow("MSG de texto") << "#MSG#[]<HP>31\rtodos\r<Ana>oi" << "\"todos\" não é um número inteiro válido.";
    // A HELO during the match is ignored without a box.
    QTest::newRow("HELO na partida") << "#HELO#[]<PC2>" << "";
    QTest::newRow("comando desconhecido") << "#XYZZY#[]<PC2>31" << "";
    QTest::newRow("sem envelope") << "lixo sem cerquilha" << "";
    QTest::newRow("envelope quebrado") << "#POSICOESRECV#31" << "POSICOESRECV";
    QTest::newRow("BYE") << "#BYE#[]<PC2> " << "";
}

void TstDefesas::entradaRuimNaoEstragaATabela()
{
    QFETCH(QString, mensagem);
    QFETCH(QString, aviso);
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("INICIAR") && b->Espera("INICIAR"));
    QVERIFY(a->Espera("CHAT") && b->Espera("CHAT"));
    // Esquece clears the recorded messages, so Ultima and Conta below see only what follows.
    a->Esquece();
    b->Esquece();

    a->Envia(mensagem);
    // A good move afterwards is still served, and nothing else moved.
    b->Movimento(3, 2);
    QVERIFY(a->Espera("POSICOES"));
    // POSICOES holds x and y for each player in code order: Ana is still at the start (2, 1) and
    // Bia at (3, 2).
    QCOMPARE(Linhas(a->Ultima("POSICOES")), (QStringList{"2", "1", "3", "2"}));
    QCOMPARE(Linhas(a->Ultima("LISTA")), (QStringList{"Ana", "Bia"}));
    QCOMPARE(mesa.visao.avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 2);
    // Ana's message gave Bia no SEURANK or CHAT.
    QCOMPARE(b->Conta("SEURANK") + b->Conta("CHAT"), 0);
}

void TstDefesas::corInvalidaDeixaVagaInativa()
{
    TMesa mesa;
    auto *ruim = mesa.Aluno(2);
    QVERIFY(ruim->Conecta(mesa.Porta()));
    // An invalid colour opens a box and gets no reply, yet a slot is taken: NumJogadores is 1 and
    // NumAtivos is 0.
    ruim->Helo("Zeca", "verdinho");
    QVERIFY(QTest::qWaitFor([&] { return !mesa.visao.avisos.isEmpty(); }, kEspera));
    QCOMPARE(mesa.visao.avisos, QStringList{"\"verdinho\" não é uma cor válida."});
    QCOMPARE(ruim->Comandos(), QStringList{}); // no reply
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 1);
    QCOMPARE(mesa.jogo.Servidor.NumAtivos(), 0);

    // A missing colour line is refused before any slot is taken.
    auto *curto = mesa.Aluno(4);
    QVERIFY(curto->Conecta(mesa.Porta()));
    // A HELO without a colour line opens a second box, but no slot is taken.
    curto->Envia("#HELO#[127.0.0.4]<PC4>SoNome");
    QVERIFY(QTest::qWaitFor([&] { return mesa.visao.avisos.size() == 2; }, kEspera));
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 1);

    auto *a = mesa.Entra(3, "Ana", "clRed");
    QVERIFY(a);
    // Ana gets the second slot, so her code is 32.
    QCOMPARE(a->Codigo, 33 - 1); // slot 2
    // The slot keeps its row in the lobby, but no list of the match has it.
    QCOMPARE(mesa.visao.listas.last().size(), 2);
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("INICIAR"));
    QCOMPARE(Linhas(a->Ultima("LISTA")), QStringList{"Ana"});
    QCOMPARE(Linhas(a->Ultima("CODIGOS")), QStringList{"32"});
    QCOMPARE(Linhas(a->Ultima("CORES")), QStringList{"clRed"});
    QCOMPARE(Linhas(a->Ultima("POSICOES")), (QStringList{"2", "1"}));
    // Zeca's connection cannot act for the inactive slot.
    ruim->Envia(Protocolo::Movimento("", "PC2", 31, 4, 4));
    a->Movimento(3, 2);
    // The count of 2 waits for a second POSICOES, the one that follows Ana's move.
    QVERIFY(a->Espera("POSICOES", 2));
    QCOMPARE(Linhas(a->Ultima("POSICOES")), (QStringList{"3", "2"}));
}

void TstDefesas::lixoAleatorio()
{
    // Mutated copies of real messages, from a pupil in the match; the server
    // must keep serving the others with an intact table.
    TMesa mesa;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    QVERIFY(a && b);
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("INICIAR") && b->Espera("INICIAR"));
    a->RespondeCadeia = false;

    const QStringList modelos{
        Protocolo::Movimento("", "PC2", 31, 3, 2), Protocolo::Msg(31, 32, "Ana", {"oi"}),
        Protocolo::Cheguei("127.0.0.2", "PC2", 31), Protocolo::ListaRecv("PC2", 31),
        Protocolo::Helo("127.0.0.2", "PC2", "Ana", 0xFF), Protocolo::MapaRecv("x", 31)};
    // The alphabet mixes envelope characters, digits and command and colour text, so many mutated
    // copies still parse partway.
    const QString alfabeto = QStringLiteral("#[]<>\r0123456789-$ clRedMOVIMENTO");
    // A fixed seed makes the 600 mutations the same on every run.
    QRandomGenerator r(1234);
    for (int i = 0; i < 600; ++i) {
        QString m = modelos[r.bounded(int(modelos.size()))];
        const int mudancas = 1 + r.bounded(4);
        // Each copy gets 1 to 4 edits: a character replaced, 1 to 5 characters removed, or a
        // character inserted; the isEmpty guard keeps bounded from receiving 0.
        for (int k = 0; k < mudancas && !m.isEmpty(); ++k) {
            const int p = r.bounded(int(m.size()));
            switch (r.bounded(3)) {
            case 0: m[p] = alfabeto[r.bounded(int(alfabeto.size()))]; break;
            case 1: m.remove(p, 1 + r.bounded(5)); break;
            default: m.insert(p, alfabeto[r.bounded(int(alfabeto.size()))]); break;
            }
        }
        a->Envia(m);
    }
    b->Esquece();
    b->Movimento(4, 2);
    QVERIFY(QTest::qWaitFor([&] {
        // Bia's pair is the second in POSICOES; the wait ends once she is at (4, 2).
        return Linhas(b->Ultima("POSICOES")).value(3) == "2" && Linhas(b->Ultima("POSICOES")).value(2) == "4";
    }, kEspera));
    // Both codes are still in place after the flood.
    QCOMPARE(Linhas(b->Ultima("CODIGOS")), (QStringList{"31", "32"}));
    QCOMPARE(mesa.jogo.Servidor.NumJogadores, 2);
    QCOMPARE(mesa.jogo.Servidor.NumAtivos(), 2);
}

void TstDefesas::saidasDentroDeLacosAninhados()
{
    // Every box runs a 150 ms nested loop, as a modal box would.
    TMesa mesa;
    // Each box now runs a 150 ms nested event loop, during which the handlers below are
    // re-entered.
    mesa.visao.lacoMs = 150;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    auto *c = mesa.Entra(4, "Caio", "clLime");
    auto *d = mesa.Entra(5, "Davi", "clAqua");
    QVERIFY(a && b && c && d);
    mesa.jogo.iniciaJogo();
    for (auto *x : {a, b, c, d})
        QVERIFY(x->Espera("INICIAR"));

    // Bia's bad message opens a box; while it is open she, Caio and Davi go,
    // and Ana keeps moving.
    b->Envia("#MOVIMENTO#[]<PC3>32\r1");
    QTRY_COMPARE_WITH_TIMEOUT(mesa.visao.avisos.size(), 1, kEspera);
    b->Fecha();
    a->Movimento(3, 2);
    c->Fecha();
    d->Movimento(4, 2);
    d->Fecha();
    a->Movimento(4, 2);

    QVERIFY(QTest::qWaitFor([&] { return mesa.jogo.Servidor.NumAtivos() == 1; }, kEspera));
    // Four boxes are expected: one for the bad message and one for each of the three departures.
    QVERIFY(QTest::qWaitFor([&] { return mesa.visao.avisos.size() == 4; }, kEspera));
    // The wait lets every nested loop return before the boxes are read.
    QTest::qWait(400); // every nested loop has returned
    QCOMPARE(mesa.visao.avisos.first(), QString("MOVIMENTO"));
    QStringList saidas = mesa.visao.avisos.mid(1);
    // Sorting lets the departure boxes appear in any order.
    saidas.sort();
    QCOMPARE(saidas, (QStringList{"Jogador Bia abandonou o jogo.", "Jogador Caio abandonou o jogo.",
                                  "Jogador Davi abandonou o jogo."}));
    a->Esquece();
    a->Movimento(5, 2);
    QVERIFY(a->Espera("POSICOES"));
    QCOMPARE(Linhas(a->Ultima("LISTA")), QStringList{"Ana"});
    QCOMPARE(Linhas(a->Ultima("POSICOES")), (QStringList{"5", "2"}));
    // Only Ana's code remains, and her move from the nested loops to (5, 2) was served.
    QCOMPARE(mesa.jogo.Servidor.ListaCodigos(), QList<int>{31});
}

void TstDefesas::saidaNoMeioDaCadeia()
{
    TMesa mesa;
    mesa.visao.lacoMs = 100;
    auto *a = mesa.Entra(2, "Ana", "clRed");
    auto *b = mesa.Entra(3, "Bia", "clBlue");
    auto *c = mesa.Entra(4, "Caio", "clLime");
    QVERIFY(a && b && c);
    // Bia answers the map and goes at once; Caio goes after the dice.
    b->RespondeCadeia = false;
    // Bia sends MAPARECV and then closes at once, inside the same Recebeu handler.
    connect(b, &TAlunoRoteirizado::Recebeu, b, [b](const QString &cmd) {
        if (cmd == "MAPA") {
            b->Envia(Protocolo::MapaRecv("127.0.0.3", b->Codigo));
            b->Fecha();
        }
    });
    connect(c, &TAlunoRoteirizado::Recebeu, c, [c](const QString &cmd) {
        // Caio leaves when DADOS arrives, in the middle of the start's chain.
        if (cmd == "DADOS")
            c->Fecha();
    });
    mesa.jogo.iniciaJogo();
    QVERIFY(a->Espera("INICIAR"));
    // Two boxes mean both departures were reported, and only Ana remains active.
    QVERIFY(QTest::qWaitFor([&] { return mesa.visao.avisos.size() == 2; }, kEspera));
    QCOMPARE(mesa.jogo.Servidor.NumAtivos(), 1);
    QTest::qWait(300);
    // After 300 ms for the nested loops to end, the last LISTA Ana received lists only her.
    QCOMPARE(Linhas(a->Ultima("LISTA")), QStringList{"Ana"});
}

ZORVEL_TESTE(TstDefesas)
#include "tst_defesas.moc"
