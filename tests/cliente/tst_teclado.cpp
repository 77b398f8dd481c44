// Keypad, answer check, clock text, player index and the die's bookkeeping:
// the client's rules that need no server.
#include "ApoioCliente.h"

#include "net/Nomes.h"
#include "net/Soquetes.h"
#include "support/Registro.h"

#include <QTest>

namespace {

// Keys: 0-9 digits, s sign, c "&Limpar", e Enter, r "&Responder", a Ctrl+A.
void Tecla(TCliente &c, QChar k)
{
    // Any character not listed above leaves the client untouched.
    if (k.isDigit())
        c.TeclaDigito(k.digitValue());
    else if (k == u's')
        c.TeclaSinal();
    else if (k == u'c')
        c.TeclaLimpar();
    else if (k == u'e')
        c.TeclaEnter();
    else if (k == u'r')
        c.TeclaResponder();
    else if (k == u'a')
        c.AtalhoResposta();
}

// Members start in declaration order, so the socket and names are built before the client that
// takes them.
struct Cena
{
    TSoqueteCliente soquete;
    TNomesFixos nomes{QStringLiteral("PC"), QStringLiteral("127.0.0.2")};
    TCliente cliente{soquete, nomes};
    TControleGravado controle;
    TTabuleiroGravado *tabuleiro = nullptr;

    Cena()
    {
        controle.Cliente = &cliente;
        cliente.DefineControle(&controle);
        cliente.DefineIntervalos(IntervalosCurtos());
        // A fixed die seed keeps the rolling faces repeatable.
        cliente.FixaSementeDado(7);
        // A board without a map: enough for the keypad and the die.
        cliente.TrataMensagemCliente(QStringLiteral("#MAPA#[192.168.0.0]<HOST>x\r1\r1"));
        tabuleiro = controle.Tabuleiro.get();
        // Opens the first expression, which is what enables the keypad the tests type on.
        cliente.ProximaExpressao();
    }
};

} // namespace

class TstTeclado : public QObject
{
    Q_OBJECT
private slots:
    void teclado_data();
    void teclado();
    void conferencia_data();
    void conferencia();
    void formataTempo_data();
    void formataTempo();
    void indiceJogador_data();
    void indiceJogador();
    void lancamentos_data();
    void lancamentos();
    void dadoMostraFacesERolaSozinho();
    void relogio();
    void piscar_data();
    void piscar();
};

// The legend names what the sign key will do next: "-" while the value is positive, "+" while it
// is negative. Digits stop at the int range: "214748364s8" builds -214748364, then 8 gives
// -2147483648. A further digit is dropped. In "99999999999" the tenth 9 would give 9999999999,
// above 2147483647, so the display keeps 999999999.
void TstTeclado::teclado_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("visor");
    QTest::addColumn<QString>("legenda");
    QTest::newRow("1 2 3") << "123" << "123" << "-";
    QTest::newRow("sinal em 123") << "123s" << "-123" << "+";
    QTest::newRow("4 depois do sinal") << "123s4" << "-1234" << "+";
    QTest::newRow("sinal em 0") << "s" << "-0" << "+";
    QTest::newRow("5 em -0") << "s5" << "-5" << "+";
    QTest::newRow("0 em -0") << "s0" << "-0" << "+";
    QTest::newRow("sinal em -0") << "ss" << "0" << "-";
    QTest::newRow("zeros a esquerda") << "007" << "7" << "-";
    QTest::newRow("limpar") << "12c" << "0" << "-";
    QTest::newRow("limpar guarda a legenda") << "12sc" << "0" << "+";
    QTest::newRow("digito apos limpar") << "12c3" << "3" << "-";
    QTest::newRow("maior inteiro") << "2147483647" << "2147483647" << "-";
    QTest::newRow("alem do maior inteiro") << "21474836470" << "2147483647" << "-";
    QTest::newRow("muitos noves") << "99999999999" << "999999999" << "-";
    QTest::newRow("menor inteiro") << "214748364s8" << "-2147483648" << "+";
    QTest::newRow("alem do menor inteiro") << "214748364s89" << "-2147483648" << "+";
    QTest::newRow("sinal no menor inteiro") << "214748364s8s" << "-2147483648" << "+";
}

void TstTeclado::teclado()
{
    QFETCH(QString, teclas);
    QFETCH(QString, visor);
    QFETCH(QString, legenda);
    Cena cena;
    // An answer no keypad input can match, so typing never ends the question.
    cena.cliente.RespostaCerta = QStringLiteral("nunca");
    for (QChar k : teclas)
        Tecla(cena.cliente, k);
    QCOMPARE(cena.cliente.TextoResposta, visor);
    QCOMPARE(cena.tabuleiro->Resposta, visor);
    QCOMPARE(cena.cliente.LegendaSinal, legenda);
    QCOMPARE(cena.tabuleiro->Sinal, legenda);
    QCOMPARE(cena.tabuleiro->Teclado, true);
}

// Typed digits are accepted the moment they equal the answer. After Limpar only Enter or Responder
// check the value, and Responder works only once Limpar has been pressed ("r" alone does nothing,
// "c4r" is wrong). Enter on an unfinished value counts as wrong.
void TstTeclado::conferencia_data()
{
    QTest::addColumn<QString>("certa");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("resultado"); // certa, errada or nada
    QTest::newRow("aceita ao digitar") << "12" << "12" << "certa";
    QTest::newRow("prefixo igual a resposta") << "1" << "1" << "certa";
    QTest::newRow("prefixo diferente espera") << "12" << "1" << "nada";
    QTest::newRow("negativa pelo sinal") << "-3" << "3s" << "certa";
    QTest::newRow("zero na primeira tecla") << "0" << "0" << "certa";
    QTest::newRow("-0 nao aceito sozinho") << "0" << "s" << "nada";
    QTest::newRow("-0 volta a 0") << "0" << "ss" << "certa";
    QTest::newRow("-0 errado no Enter") << "0" << "se" << "errada";
    QTest::newRow("apos limpar so o Enter") << "1" << "c1" << "nada";
    QTest::newRow("apos limpar, Enter certo") << "1" << "c1e" << "certa";
    QTest::newRow("apos limpar, Enter errado") << "1" << "c2e" << "errada";
    QTest::newRow("apos limpar, Responder") << "7" << "c7r" << "certa";
    QTest::newRow("Enter antes de digitar") << "5" << "e" << "errada";
    QTest::newRow("Responder desabilitado") << "5" << "r" << "nada";
    QTest::newRow("Responder habilitado errado") << "5" << "c4r" << "errada";
    QTest::newRow("Ctrl+A") << "-17" << "a" << "certa";
}

void TstTeclado::conferencia()
{
    QFETCH(QString, certa);
    QFETCH(QString, teclas);
    QFETCH(QString, resultado);
    Cena cena;
    TCliente &c = cena.cliente;
    c.RespostaCerta = certa;
    for (QChar k : teclas)
        Tecla(c, k);
    // A right answer starts the die, turns the keypad off, moves focus to the chat and leaves the
    // bonus at 0.
    if (resultado == u"certa") {
        QVERIFY(c.Rolando());
        QVERIFY(!c.TecladoHabilitado);
        QCOMPARE(cena.tabuleiro->Teclado, false);
        QCOMPARE(cena.tabuleiro->Foco, QStringLiteral("chat"));
        QCOMPARE(cena.tabuleiro->Tutor, QStringLiteral("Parabéns, você acertou. Sorteando Bônus..."));
        QCOMPARE(c.TextoResposta, certa);
        QCOMPARE(c.Bonus, 0);
    } else if (resultado == u"errada") {
        QVERIFY(c.Pausado());
        QVERIFY(!c.Rolando());
        QCOMPARE(c.Bonus, -1);
        QCOMPARE(cena.tabuleiro->Tutor, QStringLiteral("Resposta Incorreta"));
        QCOMPARE(cena.tabuleiro->CorTutor, TCliente::kCorLima);
        QCOMPARE(cena.tabuleiro->Entrada, false);
        // No input during the pause; then the next expression.
        const QString antes = c.TextoResposta;
        c.TeclaDigito(9);
        QCOMPARE(c.TextoResposta, antes);
        // After the pause the client opens the next expression: the display resets to "0", the
        // keypad comes back and the Limpar state is cleared.
        QTRY_VERIFY_WITH_TIMEOUT(!c.Pausado(), 2000);
        QCOMPARE(cena.tabuleiro->Entrada, true);
        QCOMPARE(cena.tabuleiro->CorTutor, TCliente::kCorPainel);
        QCOMPARE(cena.tabuleiro->Tutor, QStringLiteral("Resolva a próxima expressão"));
        QCOMPARE(c.TextoResposta, QStringLiteral("0"));
        QVERIFY(c.TecladoHabilitado);
        QVERIFY(!c.Limpou);
    } else {
        QVERIFY(!c.Rolando());
        QVERIFY(!c.Pausado());
        QVERIFY(c.TecladoHabilitado);
        QCOMPARE(c.Bonus, 0);
    }
}

// Minutes are not wrapped at an hour: 6000 seconds gives 100:00.
void TstTeclado::formataTempo_data()
{
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    QTest::newRow("75") << 75 << "01:15";
    QTest::newRow("3599") << 3599 << "59:59";
    QTest::newRow("3600") << 3600 << "60:00";
    QTest::newRow("6000") << 6000 << "100:00";
}

void TstTeclado::formataTempo()
{
    QFETCH(int, segundos);
    QFETCH(QString, texto);
    QCOMPARE(TCliente::FormataTempo(segundos), texto);
}

// Only the first NumJogadores codes are searched, capped at the list's length. The last match
// wins, and a code that is not found gives 0. With three codes and NumJogadores 2, code 33 is out
// of reach and gives 0. With NumJogadores 9, the search stops at the list's end and finds index 2.
void TstTeclado::indiceJogador_data()
{
    QTest::addColumn<QStringList>("codigos");
    QTest::addColumn<int>("numJogadores");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("indice");
    const QStringList tres{"31", "32", "33"};
    QTest::newRow("primeiro") << tres << 3 << 31 << 0;
    QTest::newRow("ultimo") << tres << 3 << 33 << 2;
    QTest::newRow("ausente da 0") << tres << 3 << 40 << 0;
    QTest::newRow("lista vazia") << QStringList() << 0 << 31 << 0;
    QTest::newRow("repetido: o ultimo") << QStringList{"31", "32", "31"} << 3 << 31 << 2;
    QTest::newRow("so ate NumJogadores") << tres << 2 << 33 << 0;
    QTest::newRow("NumJogadores alem da lista") << tres << 9 << 33 << 2;
}

void TstTeclado::indiceJogador()
{
    QFETCH(QStringList, codigos);
    QFETCH(int, numJogadores);
    QFETCH(int, codigo);
    QFETCH(int, indice);
    TSoqueteCliente s;
    TNomesFixos nomes(QStringLiteral("PC"), QStringLiteral("127.0.0.2"));
    TCliente c(s, nomes);
    c.Codigos = codigos;
    c.NumJogadores = numJogadores;
    QCOMPARE(c.IndiceJogador(codigo), indice);
}

void TstTeclado::lancamentos_data()
{
    QTest::addColumn<int>("lancamentos"); // throws already made
    QTest::addColumn<int>("bonus");       // before the throw
    QTest::addColumn<int>("face");
    QTest::addColumn<int>("bonusDepois");
    QTest::addColumn<bool>("movendo");
    // Dados[k] = k mod 6 + 1, so every throw's face tells which value was used.
    QTest::newRow("primeiro lancamento") << 0 << 0 << 2 << 2 << true;
    // After 2 throws, Dados[3] = 4 turns a bonus of -2 into 2.
    QTest::newRow("divida paga") << 2 << -2 << 4 << 2 << true;
    // After 5 throws, Dados[6] = 6 mod 6 + 1 = 1, so a bonus of -2 only reaches -1 and there is no
    // move.
    QTest::newRow("divida maior") << 5 << -2 << 1 << -1 << false;
    QTest::newRow("32o usa Dados[32]") << 31 << 0 << 3 << 3 << true;
    // The 33rd throw wraps back to Dados[1] = 2.
    QTest::newRow("33o volta a Dados[1]") << 32 << 0 << 2 << 2 << true;
}

void TstTeclado::lancamentos()
{
    QFETCH(int, lancamentos);
    QFETCH(int, bonus);
    QFETCH(int, face);
    QFETCH(int, bonusDepois);
    QFETCH(bool, movendo);
    Cena cena;
    TCliente &c = cena.cliente;
    // Fills indices 1 to 32 only, the ones the throws read.
    for (int k = 1; k <= 32; ++k)
        c.Dados[k] = k % 6 + 1;
    c.NumLancamentos = lancamentos;
    c.Bonus = bonus;
    c.AtalhoResposta();
    QTRY_VERIFY_WITH_TIMEOUT(!c.Rolando(), 2000);
    QCOMPARE(c.NumLancamentos, lancamentos + 1);
    QCOMPARE(cena.tabuleiro->Faces.last(), face);
    QCOMPARE(c.Bonus, bonusDepois);
    QCOMPARE(c.Movendo, movendo);
    QCOMPARE(cena.tabuleiro->Bonus, QString::number(bonusDepois));
    // The bonus shows lime when positive; zero and negative values show red.
    QCOMPARE(cena.tabuleiro->CorBonus, bonusDepois > 0 ? TCliente::kCorLima : TCliente::kCorVermelha);
    QCOMPARE(cena.tabuleiro->CorDado, TCliente::kCorPainel);
    if (movendo) {
        QCOMPARE(cena.tabuleiro->Tutor, QStringLiteral("Clique nas setas para movimentar seu peão"));
        QVERIFY(!c.TecladoHabilitado);
    } else {
        // The throw did not cover the debt: straight to the next expression.
        QCOMPARE(cena.tabuleiro->Tutor, QStringLiteral("Resolva a próxima expressão"));
        QVERIFY(c.TecladoHabilitado);
    }
}

void TstTeclado::dadoMostraFacesERolaSozinho()
{
    Cena cena;
    TCliente &c = cena.cliente;
    // Every entry is 5, so the final face is 5 whichever index the throw reads.
    c.Dados.fill(5);
    cena.tabuleiro->Faces.clear();
    c.AtalhoResposta();
    QVERIFY(c.Rolando());
    QCOMPARE(cena.tabuleiro->Dado, false); // the player cannot click it
    QTRY_VERIFY_WITH_TIMEOUT(!c.Rolando(), 2000);
    // Five rolling faces, then the server's value.
    QCOMPARE(cena.tabuleiro->Faces.size(), 6);
    for (int f : cena.tabuleiro->Faces)
        QVERIFY(f >= 1 && f <= 6);
    QCOMPARE(cena.tabuleiro->Faces.last(), 5);
}

void TstTeclado::relogio()
{
    Cena cena;
    TCliente &c = cena.cliente;
    // The timer is started and stopped by hand; the wait allows 5000 ms for 21 ticks.
    c.TimerCliente.start();
    QTRY_VERIFY_WITH_TIMEOUT(c.Segundos >= 21, 5000);
    c.TimerCliente.stop();
    QCOMPARE(cena.tabuleiro->Tempo, TCliente::FormataTempo(c.Segundos));
    // The close-up is renewed at the tenth second only.
    QCOMPARE(cena.tabuleiro->Renovacoes, 1);
}

// Resting colour of each flash target: the panel colour for the die and the tutor, the control
// colour for the expression and the chat.
void TstTeclado::piscar_data()
{
    QTest::addColumn<int>("alvo");
    QTest::addColumn<quint32>("repouso");
    QTest::newRow("dado") << int(TCliente::PiscaDado) << quint32(TCliente::kCorPainel);
    QTest::newRow("expressao") << int(TCliente::PiscaExpressao) << quint32(TCliente::kCorControle);
    QTest::newRow("tutor") << int(TCliente::PiscaTutor) << quint32(TCliente::kCorPainel);
    QTest::newRow("chat") << int(TCliente::PiscaChat) << quint32(TCliente::kCorControle);
}

void TstTeclado::piscar()
{
    QFETCH(int, alvo);
    QFETCH(quint32, repouso);
    Cena cena;
    TCliente &c = cena.cliente;
    TTabuleiroGravado &t = *cena.tabuleiro;
    // Reads the current colour of whichever field this row flashes.
    const auto cor = [&]() -> TCor {
        switch (alvo) {
        case TCliente::PiscaDado: return t.CorDado;
        case TCliente::PiscaExpressao: return t.CorExpressao;
        case TCliente::PiscaTutor: return t.CorTutor;
        default: return t.CorChat;
        }
    };
    c.Pisca(uint8_t(alvo));
    c.TimerPisca.stop(); // ticked by hand below
    QList<TCor> cores;
    // Nineteen ticks cover ten flashes and the nine rests between them.
    for (int tick = 1; tick <= 19; ++tick) {
        c.TimerPiscaTimer();
        cores << cor();
    }
    // Ten lime flashes on the odd ticks, the resting colour between them.
    for (int tick = 1; tick <= 19; ++tick)
        QCOMPARE(cores[tick - 1], tick % 2 ? TCliente::kCorLima : TCor(repouso));
    // The twentieth tick, with the timer running again, must stop it and leave every field in its
    // resting colour.
    c.TimerPisca.start();
    c.TimerPiscaTimer();
    QVERIFY(!c.TimerPisca.isActive());
    QCOMPARE(t.CorDado, TCliente::kCorPainel);
    QCOMPARE(t.CorTutor, TCliente::kCorPainel);
    QCOMPARE(t.CorExpressao, TCliente::kCorControle);
    QCOMPARE(t.CorChat, TCliente::kCorControle);
}

ZORVEL_TESTE(TstTeclado)
#include "tst_teclado.moc"
