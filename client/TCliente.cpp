/*
 * Runs the client side of a match. Socket signals feed TrataMensagemCliente, which dispatches the
 * server's commands, answers most of them with a receipt carrying Codigo, and updates the fields
 * the board and the tutor read. A turn runs ProximaExpressao, then the keypad, then
 * ConfereResposta, then RespostaCorreta, the die timer and DadoParou, which adds the server's face
 * to Bonus; Movimenta then spends Bonus one cell at a time and sends each step. A wrong answer
 * costs one bonus and starts pausa_, after which FimDaPausa asks for a new expression. visao_ and
 * controle_ may be null, so every screen call is guarded.
 */
#include "client/TCliente.h"

#include "client/TControleCliente.h"
#include "client/TVisaoCliente.h"
#include "map/TMapa.h"
#include "net/Mensagem.h"
#include "net/Nomes.h"
#include "net/Soquetes.h"
#include "tutor/TFormAgente.h"

#include <algorithm>
#include <limits>
#include <optional>

const QString TCliente::TextoAguarde =
    QStringLiteral("Aguarde...\r\rEsperando todos os usuários conectarem-se...");
const QString TCliente::TextoJaExisteNome = QStringLiteral(
    "Já existe um usuário cadastrado com este nome ou esta cor. Tente alterar o nome ou a cor");
const QString TCliente::TextoServerOff = QStringLiteral("Você foi desconectado pelo servidor.");
const QString TCliente::TextoRecusada = QStringLiteral(
    "Não foi possível conectar com o servidor especificado. \r\rVerifique se o IP está "
    "correto, ou se o servidor ainda não foi iniciado.");
const QString TCliente::TextoFimDoJogo = QStringLiteral("Fim do Jogo");
const QString TCliente::TextoConexaoPerdida =
    QStringLiteral("A conexão com o servidor foi perdida.");

namespace {

// Reads parameter i as an integer. An index out of range yields nullopt, including a negative one
// such as size()-2 on a one-item list, and so does text that does not parse; callers treat both as
// a malformed message.
std::optional<int32_t> Param(const QStringList &params, qsizetype i)
{
    if (i < 0 || i >= params.size())
        return std::nullopt;
    return Forma::LeInteiro(params[i]);
}

} // namespace

// The socket is held by reference, so it must outlive this object.
TCliente::TCliente(TSoqueteCliente &socket, const TNomes &nomes, QObject *parent)
    : QObject(parent), ClientSocket(socket), nomes_(nomes),
      tutor_(std::make_unique<TFormAgente>())
{
    connect(&ClientSocket, &TSoqueteCliente::Conectou, this, &TCliente::ClientSocketConnect);
    connect(&ClientSocket, &TSoqueteCliente::Mensagem, this, &TCliente::TrataMensagemCliente);
    connect(&ClientSocket, &TSoqueteCliente::Erro, this, &TCliente::ClientSocketError);
    connect(&ClientSocket, &TSoqueteCliente::Desconectou, this, &TCliente::ClientSocketDisconnect);

    connect(&TimerCliente, &QTimer::timeout, this, &TCliente::TimerClienteTimer);
    connect(&TimerPisca, &QTimer::timeout, this, &TCliente::TimerPiscaTimer);
    // Single shot, so one wrong answer gives exactly one pause and one call to FimDaPausa.
    pausa_.setSingleShot(true);
    connect(&pausa_, &QTimer::timeout, this, &TCliente::FimDaPausa);
    connect(&dado_, &QTimer::timeout, this, &TCliente::TickDado);
    // Applies the default Intervalos to all four timers; without it they would keep QTimer's
    // default interval of zero.
    DefineIntervalos(intervalos_);
}

TCliente::~TCliente() = default;

void TCliente::DefineIntervalos(const Intervalos &intervalos)
{
    intervalos_ = intervalos;
    TimerCliente.setInterval(intervalos_.RelogioMs);
    TimerPisca.setInterval(intervalos_.PiscaMs);
    pausa_.setInterval(intervalos_.PausaMs);
    dado_.setInterval(intervalos_.DadoFaceMs);
}

// ---------------------------------------------------------------- connection

QString TCliente::IpProprio() const { return nomes_.HostParaIP(nomes_.NomeDoComputador()); }

void TCliente::Envia(const QString &texto) { EnviaDoCliente(ClientSocket, texto); }

// A successful connection is answered in ClientSocketConnect, which sends HELO; a refusal comes
// back as kRecusada in ClientSocketError.
void TCliente::Conecta(const QString &host)
{
    ClientSocket.DefineEnderecoLocal(nomes_.EnderecoLocal());
    ClientSocket.AbreCliente(static_cast<quint16>(Porta), host);
}

void TCliente::ClientSocketConnect()
{
    Envia(Protocolo::Helo(IpProprio(), nomes_.NomeDoComputador(), NomeUsuario, CorPeao));
}

void TCliente::ClientSocketError(int codigo)
{
    // A refusal happens before any registration, so there is no state to reset, only the notice to
    // show.
    if (codigo == TSoqueteCliente::kRecusada) {
        if (controle_)
            controle_->MostraAviso(TextoRecusada);
        return;
    }
    // An error that ends an established connection is a lost connection;
    // any other is swallowed, as the player can do nothing about it.
    if (!ClientSocket.Ativo() && (registrado_ || emPartida_))
        ClientSocketDisconnect();
    else if (!ClientSocket.Ativo())
        emit ConexaoPerdida();
}

void TCliente::ClientSocketDisconnect()
{
    // Computed before the flags below are cleared. The teacher's copy (EhServidor) never gets the
    // notice, and a copy that was neither registered nor in a match closes silently.
    const bool avisar = (registrado_ || emPartida_) && !EhServidor;
    // All four timers stop, so no later tick can reach a match that is gone.
    TimerCliente.stop();
    TimerPisca.stop();
    pausa_.stop();
    dado_.stop();
    if (avisar) {
        if (visao_) {
            // The board stays, but nothing it offers can work any more.
            TecladoHabilitado = false;
            Movendo = false;
            // Undoes the AceitaEntrada(false) of a wrong answer: pausa_ was just stopped, so
            // FimDaPausa will not run to do it.
            visao_->AceitaEntrada(true);
            visao_->HabilitaTeclado(false);
            visao_->HabilitaSetas(false, false, false, false);
            visao_->ConexaoPerdida(TextoConexaoPerdida);
        } else if (controle_) {
            // The waiting notice is closed first, so the lost-connection notice is not left behind
            // it.
            if (esperando_)
                controle_->MostraMensagem({}, 0, false, {});
            controle_->MostraAviso(TextoConexaoPerdida);
        }
    }
    esperando_ = false;
    registrado_ = false;
    emPartida_ = false;
    // Emitted in every case, the teacher's copy included.
    emit ConexaoPerdida();
}

void TCliente::TerminaJogo()
{
    TimerCliente.stop();
    TimerPisca.stop();
    pausa_.stop();
    dado_.stop();
    ClientSocket.FechaCliente();
    // With no board, later LISTA and CHAT messages are ignored, and every visao_ guard skips
    // drawing. Mapa is kept.
    visao_ = nullptr;
    registrado_ = false;
    esperando_ = false;
    emPartida_ = false;
    Movendo = false;
    TecladoHabilitado = false;
}

// ---------------------------------------------------------------- messages

void TCliente::ErroDeMensagem(const QString &comando)
{
    if (controle_)
        controle_->MostraAviso(
            QStringLiteral("Mensagem inválida recebida do servidor: %1.").arg(comando));
}

void TCliente::TrataMensagemCliente(const QString &texto)
{
    const QString comando = ExtraiComando(texto);
    const QStringList params = ExtraiParametros(texto);
    using namespace Protocolo;

    // The code must parse: Codigo identifies this player in every receipt and in the CODIGOS list.
    if (comando == CONECTADO) {
        const auto codigo = Param(params, 0);
        if (!codigo)
            return ErroDeMensagem(comando);
        Codigo = *codigo;
        registrado_ = true;
        emit Conectado(Codigo);
        // Only pupils' copies show the waiting notice; INICIAR closes it.
        if (!EhServidor && controle_) {
            esperando_ = true;
            controle_->MostraMensagem(TextoAguarde, 0, true, {});
        }
    } else if (comando == JAEXISTENOME) {
        // Cleared before the socket is closed, so the disconnect that may follow gives no
        // lost-connection notice.
        registrado_ = false;
        if (controle_)
            controle_->MostraAviso(TextoJaExisteNome);
        ClientSocket.FechaCliente();
    } else if (comando == SERVEROFF) {
        // The server closes its side next; that is no lost connection.
        registrado_ = false;
        esperando_ = false;
        if (controle_) {
            controle_->MostraAviso(TextoServerOff);
            controle_->MostraMensagem({}, 0, false, {});
        }
    } else if (comando == JAINICIOU) {
        // Cleared before FechaCliente for the same reason as in JAEXISTENOME.
        registrado_ = false;
        ClientSocket.FechaCliente();
        if (controle_)
            controle_->MostraAviso(
                QStringLiteral("O jogo no servidor ") + ExtraiRemetente(texto)
                + QStringLiteral(" já iniciou. ") + QStringLiteral("\r\r")
                + QStringLiteral("Escolha outro servidor ou monte seu próprio servidor, "
                                 "clicando em \"Voltar\", e \"Montar Servidor\"."));
    } else if (comando == FIM) {
        // The teacher's copy ignores FIM.
        if (EhServidor)
            return;
        // Saved because TerminaJogo clears esperando_, and the waiting notice still has to be
        // closed.
        const bool esperava = esperando_;
        TerminaJogo();
        if (controle_) {
            if (esperava)
                controle_->MostraMensagem({}, 0, false, {});
            controle_->TerminaJogo();
            controle_->DefineTela(7);
            controle_->MostraMenu();
            controle_->MostraAviso(TextoFimDoJogo);
        }
    } else if (comando == MAPA) {
        TrataMapa(params);
    } else if (comando == NIVEL) {
        // The options reach the tutor only in IniciaPartida, so a NIVEL that arrives after the
        // start takes effect at the next match.
        const auto opcoes = LeNivel(params);
        if (!opcoes)
            return ErroDeMensagem(comando);
        Opcoes = *opcoes;
        Envia(NivelRecv(IpServidor, Codigo));
    } else if (comando == DADOS) {
        const auto dados = LeDados(params);
        // A face outside 1..6 would make nonsense of the moves left.
        if (!dados || std::any_of(dados->begin(), dados->end(), [](int d) { return d < 1 || d > 6; }))
            return ErroDeMensagem(comando);
        // The server's list is zero-based and Dados is one-based; Dados[0] stays unused.
        for (int k = 1; k <= kNumDados; ++k)
            Dados[k] = (*dados)[k - 1];
        Envia(DadosRecv(Codigo));
    } else if (comando == LISTA) {
        // Before the map there is no board: the server sends this to pupils
        // waiting in the lobby when another leaves. Not answered.
        if (!visao_)
            return;
        Nomes = params;
        // NumJogadores comes from this list's length and bounds every later walk over Codigos and
        // Posicoes.
        NumJogadores = int32_t(params.size());
        visao_->DefineJogadores(Nomes, Cores);
        Envia(ListaRecv(nomes_.NomeDoComputador(), Codigo));
    } else if (comando == CODIGOS) {
        Codigos = params;
        Envia(CodigosRecv(nomes_.NomeDoComputador(), Codigo));
    } else if (comando == CORES) {
        Cores = params;
        Envia(CoresRecv(nomes_.NomeDoComputador(), Codigo));
    } else if (comando == POSICOES) {
        TrataPosicoes(params);
    } else if (comando == INICIAR) {
        if (!EhServidor && controle_)
            controle_->MostraMensagem({}, 0, false, {});
        esperando_ = false;
        // A match starts only once MAPA has created the board and the map; otherwise nothing
        // starts and Iniciou is not emitted.
        if (visao_ && Mapa) {
            IniciaPartida();
            emit Iniciou();
        }
    } else if (comando == CHAT) {
        if (!visao_)
            return;
        visao_->AcrescentaChat(params);
        Pisca(PiscaChat);
    } else if (comando == SEURANK) {
        if (params.isEmpty())
            return ErroDeMensagem(comando);
        const QString lugar = params[0];
        // Place "1" gives the winning text; any other place is inserted as it came, so "3" reads
        // "chegou em 3º lugar".
        const QString texto = lugar == QLatin1String("1")
            ? QStringLiteral("Parabéns ") + NomeUsuario + QStringLiteral(", você venceu a partida.")
            : QStringLiteral("Parabéns ") + NomeUsuario + QStringLiteral(", você chegou em ")
                + lugar + QStringLiteral("º lugar.");
        if (visao_) {
            visao_->DefineTutor(texto);
            visao_->DefineDicaTutor(texto);
            Pisca(PiscaTutor);
        }
        // Emitted even without a board, for tools that follow the match.
        emit Lugar(lugar);
    }
}

void TCliente::TrataMapa(const QStringList &params)
{
    // A new board, a new tutor and a fresh turn state for every match.
    TimerCliente.stop();
    TimerPisca.stop();
    pausa_.stop();
    dado_.stop();
    visao_ = controle_ ? controle_->CriaTabuleiro() : nullptr;
    // A fresh tutor, so its levels restart for the new map.
    tutor_ = std::make_unique<TFormAgente>();
    emPartida_ = true;
    pendentes_.clear();
    Chegou = false;
    Movendo = false;
    Bonus = 0;
    NumLancamentos = 0;
    TecladoHabilitado = false;

    Mapa = std::make_unique<TMapa>();
    // A load failure only shows the notice; the board still gets whatever was loaded, and the
    // finish is still read.
    if (!Mapa->CarregaDeLista(params) && controle_)
        controle_->MostraAviso(TMapa::ErroArquivo);
    if (visao_)
        visao_->MapaCarregado(*Mapa);

    // The last two parameters are the finish cell; for example, a list ending in "7","3" puts the
    // finish at (7,3). If either fails to parse, no MapaRecv is sent.
    const auto x = Param(params, params.size() - 2);
    const auto y = Param(params, params.size() - 1);
    if (!x || !y)
        return ErroDeMensagem(Protocolo::MAPA);
    PosChegadaX = *x;
    PosChegadaY = *y;
    Envia(Protocolo::MapaRecv(IpProprio(), Codigo));
}

bool TCliente::TrataPosicoes(const QStringList &params)
{
    Posicoes = params;
    if (visao_) {
        // Pawns drawn are capped by players, whole pairs, colours and 30. For example, 4 players,
        // 7 entries (3 pairs) and 4 colours draw 3 pawns.
        const qsizetype n = std::min({qsizetype(NumJogadores), Posicoes.size() / 2,
                                      Cores.size(), qsizetype(30)});
        visao_->PosicionaPeoes(int(std::max<qsizetype>(n, 0)), Posicoes, Cores);
    }
    // With 3 players listed, a POSICOES of 5 entries is cut (5 < 6), so the own cell is kept while
    // the shorter list is still stored and drawn. An empty list is never counted as cut.
    const qsizetype listados = std::min(qsizetype(NumJogadores), Codigos.size());
    // The envelope has no end mark: a list cut short by the network arrives
    // as a shorter list whose last number may be cut too. Players never join
    // during a match, so fewer cells than players means exactly that; the
    // own cell is then left as it is.
    const bool cortada = Posicoes.size() < 2 * listados && !Posicoes.isEmpty();
    for (qsizetype i = 0; i < listados && !cortada; ++i) {
        const auto codigo = Forma::LeInteiro(Codigos[i]);
        if (!codigo) {
            // The error paths return without PosicoesRecv.
            ErroDeMensagem(Protocolo::CODIGOS);
            return false;
        }
        if (*codigo != Codigo)
            continue;
        const auto x = Param(Posicoes, 2 * i);
        const auto y = Param(Posicoes, 2 * i + 1);
        if (!x || !y) {
            ErroDeMensagem(Protocolo::POSICOES);
            return false;
        }
        AdotaPosicaoDoServidor(*x, *y);
    }
    // Before a map there is no finish to stand on.
    if (!Mapa || PosX != PosChegadaX || PosY != PosChegadaY) {
        Envia(Protocolo::PosicoesRecv(Codigo));
        return true;
    }

    // The own pawn stands on the finish.
    ParaPisca();
    TimerCliente.stop();
    // A throw or an expression begun before the server's echo came back
    // would hand out moves the pawn can never make.
    dado_.stop();
    TecladoHabilitado = false;
    ResponderHabilitado = false;
    if (visao_)
        visao_->HabilitaTeclado(false);
    Bonus = 0;
    TextoResposta.clear();
    if (visao_) {
        visao_->DefineExpressao({});
        visao_->DefineResposta({});
    }
    // Later lists keep showing the pawn on the finish; this flag makes CHEGUEI and Chegada happen
    // only once. The arrival path sends no PosicoesRecv.
    const bool jaChegara = Chegou;
    Chegou = true;
    // With Chegou set and Bonus 0, AtualizaMovimento clears Movendo without asking for an
    // expression, and AtualizaControles greys out every arrow.
    AtualizaMovimento();
    AtualizaControles();
    if (!jaChegara) {
        Envia(Protocolo::Cheguei(IpProprio(), nomes_.NomeDoComputador(), Codigo));
        emit Chegada();
    }
    return true;
}

void TCliente::AdotaPosicaoDoServidor(int x, int y)
{
    // Every step of any player sends everybody a new POSICOES, built from
    // the moves the server had read at that moment. A player who steps
    // quickly while others move gets lists that do not yet show the latest
    // steps; taking them would put the pawn back and lose the moves paid for.
    // So a cell this client has left since (one it sent, or the one the
    // first of those steps left) is only a late echo.
    // The finish always counts: arrival is decided by the server's lists.
    const QPoint celula(x, y);
    // Example: the pawn at A steps to B, C and D, so pendentes_ is [A,B,C,D]. A list showing B
    // gives i=1 < 3: A and B are dropped, [C,D] is kept and the pawn stays on D. A list showing D
    // (the last entry) or a cell not in the list is adopted, and the list is cleared. lastIndexOf
    // makes the newest visit to a revisited cell count.
    const qsizetype i = pendentes_.lastIndexOf(celula);
    const bool chegada = x == PosChegadaX && y == PosChegadaY;
    if (i >= 0 && i < pendentes_.size() - 1 && !chegada) {
        pendentes_.remove(0, i + 1);
        return;
    }
    pendentes_.clear();
    PosX = x;
    PosY = y;
}

// ---------------------------------------------------------------- turn play

void TCliente::IniciaPartida()
{
    NumLancamentos = 0;
    Bonus = 0;
    Segundos = 0;
    Chegou = false;
    TimerCliente.start();
    // Centres on the first pair in Posicoes, which is the first listed player's cell.
    const auto x = Param(Posicoes, 0);
    const auto y = Param(Posicoes, 1);
    if (visao_ && x && y)
        visao_->CentraNaCelula(*x, *y);
    AtualizaControles();
    if (controle_)
        controle_->DefineTela(4);
    // The tutor gets the level options and the map's shortest distance before IniciaNiveis sets up
    // its levels.
    tutor_->Opcoes = Opcoes;
    tutor_->DistTotal = Mapa ? Mapa->MenorDistancia : 0;
    tutor_->IniciaNiveis();
    ProximaExpressao();
    if (controle_)
        controle_->MostraTabuleiro();
}

void TCliente::ProximaExpressao()
{
    tutor_->DistTotal = Mapa ? Mapa->MenorDistancia : 0;
    // The remaining distance is taken from the current cell each time, so the level follows the
    // pawn's progress toward the finish.
    tutor_->DistRestante = Mapa ? Mapa->Distancia(PosX, PosY) : 0;
    tutor_->GeraNivel();
    ExpressaoAtual = tutor_->Expressao;
    RespostaCerta = tutor_->ResultadoTexto();
    // Re-arms the automatic check, which a Limpar in the previous expression had turned off.
    Limpou = false;
    TecladoHabilitado = true;
    LegendaSinal = QStringLiteral("-");
    TextoResposta = QStringLiteral("0");
    // Responder stays off until a digit is typed. Enter still checks the answer, since TeclaEnter
    // does not test this flag.
    ResponderHabilitado = false;
    if (visao_) {
        visao_->DefineExpressao(ExpressaoAtual);
        visao_->DefineTutor(QStringLiteral("Resolva a próxima expressão"));
        visao_->HabilitaTeclado(true);
        visao_->DefineLegendaSinal(LegendaSinal);
        visao_->DefineResposta(TextoResposta);
        visao_->HabilitaResponder(false);
    }
    Pisca(PiscaExpressao);
    if (visao_)
        visao_->FocaResposta();
}

void TCliente::ConfereResposta(bool explicita)
{
    // An explicit check is always judged, right or wrong. The automatic one after each key only
    // ever accepts, never penalises, and is off after Limpar. For example, with right answer "12",
    // typing 1 then 2 is accepted at once without pressing Responder.
    if (explicita) {
        ParaPisca();
        if (TextoResposta == RespostaCerta)
            RespostaCorreta();
        else
            RespostaIncorreta();
    } else if (!Limpou && TextoResposta == RespostaCerta) {
        RespostaCorreta();
    }
}

void TCliente::RespostaCorreta()
{
    // The keypad is locked during the roll, so no second answer can start another throw.
    TecladoHabilitado = false;
    if (visao_) {
        visao_->FocaChat();
        visao_->HabilitaTeclado(false);
    }
    LancaDado();
    if (visao_)
        visao_->DefineTutor(QStringLiteral("Parabéns, você acertou. Sorteando Bônus..."));
}

void TCliente::RespostaIncorreta()
{
    // Bonus can go below zero. Two wrong answers leave -2, and a throw of 3 then leaves only 1
    // move.
    --Bonus;
    AtualizaControles();
    if (visao_) {
        visao_->DefineTutor(QStringLiteral("Resposta Incorreta"));
        visao_->DefineCorTutor(kCorLima);
        visao_->Redesenha();
        // Input is refused until FimDaPausa, and Pausado() also blocks every Tecla method and
        // Movimenta while pausa_ runs.
        visao_->AceitaEntrada(false);
    }
    // Server messages keep being handled meanwhile; only input waits.
    pausa_.start();
}

void TCliente::FimDaPausa()
{
    if (visao_) {
        visao_->AceitaEntrada(true);
        visao_->DefineCorTutor(kCorPainel);
    }
    // After arrival the pause ends without a new expression.
    if (!Chegou)
        ProximaExpressao();
}

void TCliente::LancaDado()
{
    if (visao_)
        visao_->HabilitaDado(true);
    Pisca(PiscaDado);
    // Rolls at once, as if clicked; the player cannot click it.
    if (visao_) {
        visao_->DefineCorDado(kCorPainel);
        visao_->HabilitaDado(false);
    }
    // The tick count restarts, so each throw shows the full number of faces.
    ticksDado_ = 0;
    dado_.start();
}

void TCliente::TickDado()
{
    ++ticksDado_;
    // With the defaults, 1200/200 = 6: ticks 1 to 5 show random faces, and the sixth stops the
    // die. The max(1, ...) calls keep a zero interval from dividing by zero and give at least one
    // tick.
    const int faces = std::max(1, intervalos_.DadoTotalMs / std::max(1, intervalos_.DadoFaceMs));
    if (ticksDado_ >= faces) {
        dado_.stop();
        DadoParou();
        return;
    }
    // These faces are only for show; the face that counts comes from the server's Dados in
    // DadoParou.
    FaceDado = int(geradorDado_() % 6) + 1;
    if (visao_)
        visao_->DefineFaceDado(FaceDado);
}

void TCliente::DadoParou()
{
    ++NumLancamentos;
    // The nth throw takes the nth face the server sent, wrapping to Dados[1] after
    // Dados[kNumDados]; the first throw takes Dados[1].
    const int face = Dados[((NumLancamentos - 1) % Protocolo::kNumDados) + 1];
    FaceDado = face;
    if (visao_)
        visao_->DefineFaceDado(face);
    Bonus += face;
    // Movendo was false during the roll, so this call only sets Movendo = Bonus > 0 and asks for
    // no expression.
    AtualizaMovimento();
    AtualizaControles();
    emit DadoLancado(face);
    if (Movendo) {
        if (visao_)
            visao_->DefineTutor(QStringLiteral("Clique nas setas para movimentar seu peão"));
    } else if (!Chegou) {
        // Earlier wrong answers ate the whole throw.
        ProximaExpressao();
    }
    TimerPisca.stop();
    if (visao_)
        visao_->DefineCorDado(kCorPainel);
}

void TCliente::AtualizaMovimento()
{
    // Reads the old Movendo before updating it: only the step that spends the last move asks for
    // the next expression, once.
    if (Movendo && Bonus == 0 && !Chegou)
        ProximaExpressao();
    Movendo = Bonus > 0;
}

bool TCliente::DirecaoAberta(int direcao) const
{
    if (!Mapa)
        return false;
    int c = PosX, r = PosY;
    switch (direcao) {
    // Cima raises the row number and Baixo lowers it.
    case Cima: ++r; break;
    case Baixo: --r; break;
    case Esquerda: --c; break;
    case Direita: ++c; break;
    default: return false;
    }
    // Cells outside 1..Largura and 1..Altura, or a missing block, count as closed.
    if (c < 1 || c > Mapa->Largura || r < 1 || r > Mapa->Altura)
        return false;
    const TBloco *bloco = Mapa->Bloco(c, r);
    return bloco && bloco->Tipo() != TipoBloco::Parede;
}

void TCliente::AtualizaControles()
{
    if (!visao_)
        return;
    visao_->DefineNomeJogador(NomeUsuario);
    visao_->DefineBonus(QString::number(Bonus), Bonus > 0 ? kCorLima : kCorVermelha);
    visao_->HabilitaSetas(Movendo && DirecaoAberta(Cima), Movendo && DirecaoAberta(Baixo),
                          Movendo && DirecaoAberta(Esquerda), Movendo && DirecaoAberta(Direita));
}

void TCliente::Movimenta(int direcao)
{
    // Arrival, a pause or a direction outside Cima..Direita ignores the key.
    if (Chegou || Pausado() || direcao < Cima || direcao > Direita)
        return;
    // If the bonus ran out while Movendo was still set, this asks for the next expression, which
    // clears Movendo and skips the step.
    AtualizaMovimento();
    if (Movendo && Bonus > 0 && Mapa) {
        int c = PosX, r = PosY;
        switch (direcao) {
        case Cima: ++r; break;
        case Baixo: --r; break;
        case Esquerda: --c; break;
        case Direita: ++c; break;
        }
        const TBloco *bloco = (c >= 1 && c <= Mapa->Largura && r >= 1 && r <= Mapa->Altura)
            ? Mapa->Bloco(c, r) : nullptr;
        // Only start, finish and path blocks can be entered.
        const bool entra = bloco
            && (bloco->Tipo() == TipoBloco::Largada || bloco->Tipo() == TipoBloco::Chegada
                || bloco->Tipo() == TipoBloco::Caminho);
        if (entra) {
            // The cell left is as late as any sent after it (see below).
            if (pendentes_.isEmpty())
                pendentes_.append(QPoint(PosX, PosY));
            PosX = c;
            PosY = r;
            --Bonus;
            // Centring reads Posicoes, the server's last list, not PosX/PosY, so the view follows
            // the last cell the server confirmed.
            CentraVisao(IndiceJogador(Codigo));
            EnviaMovimento();
        }
    }
    AtualizaMovimento();
    AtualizaControles();
}

void TCliente::EnviaMovimento()
{
    // Recorded before sending, so the echo of this step is recognised in AdotaPosicaoDoServidor.
    pendentes_.append(QPoint(PosX, PosY));
    Envia(Protocolo::Movimento(IpServidor, nomes_.NomeDoComputador(), Codigo, PosX, PosY));
}

void TCliente::CentraVisao(int32_t indice)
{
    if (!visao_)
        return;
    // At minimum zoom the whole map is shown instead of one cell.
    if (visao_->ZoomNoMinimo()) {
        visao_->CentraMapaInteiro();
        return;
    }
    // Player i's cell is the pair (2i, 2i+1); if the pair is missing, the view does not move.
    const auto c = Param(Posicoes, qsizetype(indice) * 2);
    const auto r = Param(Posicoes, qsizetype(indice) * 2 + 1);
    if (c && r)
        visao_->CentraNaCelula(*c, *r);
}

void TCliente::Pisca(uint8_t alvo)
{
    // One target blinks at a time; a new call replaces the target and restarts the count.
    AlvoPisca = alvo;
    TicksPisca = 0;
    TimerPisca.start();
}

void TCliente::ParaPisca()
{
    TimerPisca.stop();
    if (visao_)
        visao_->DefineCorExpressao(kCorControle);
}

void TCliente::TimerPiscaTimer()
{
    ++TicksPisca;
    // Odd ticks are lime and even ticks show the normal colour. With 20 ticks of 200 ms, ticks 1,
    // 3, ..., 19 are lime over four seconds.
    const bool lima = TicksPisca < kTicksPisca && TicksPisca % 2 == 1;
    const bool doControle = AlvoPisca == PiscaExpressao || AlvoPisca == PiscaChat;
    const TCor cor = lima ? kCorLima : (doControle ? kCorControle : kCorPainel);
    if (visao_) {
        switch (AlvoPisca) {
        case PiscaDado: visao_->DefineCorDado(cor); break;
        case PiscaExpressao: visao_->DefineCorExpressao(cor); break;
        case PiscaTutor: visao_->DefineCorTutor(cor); break;
        case PiscaChat: visao_->DefineCorChat(cor); break;
        }
    }
    // On the last tick all four areas get their normal colours back, whichever one was blinking.
    if (TicksPisca >= kTicksPisca) {
        TimerPisca.stop();
        if (visao_) {
            visao_->DefineCorExpressao(kCorControle);
            visao_->DefineCorChat(kCorControle);
            visao_->DefineCorDado(kCorPainel);
            visao_->DefineCorTutor(kCorPainel);
        }
    }
}

void TCliente::TimerClienteTimer()
{
    ++Segundos;
    if (visao_) {
        visao_->DefineTempo(FormataTempo(Segundos));
        // The partial view is refreshed once, on the tenth tick of the clock.
        if (Segundos == 10)
            visao_->RenovaVistaParcial();
    }
}

QString TCliente::FormataTempo(int32_t segundos)
{
    const int32_t m = segundos / 60;
    const int32_t s = segundos % 60;
    // Two-digit minutes and seconds, so 125 gives "02:05" and 6000 gives "100:00".
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

int32_t TCliente::IndiceJogador(int32_t codigo) const
{
    // The comparison is on text, so code 7 matches "7" but not "07".
    const QString texto = QString::number(codigo);
    int32_t indice = 0;
    const qsizetype n = std::min(qsizetype(NumJogadores), Codigos.size());
    for (qsizetype i = 0; i < n; ++i)
        if (Codigos[i] == texto)
            indice = int32_t(i);
    // The last match wins. An unknown code gives 0, which is the first player's index.
    return indice;
}

// ---------------------------------------------------------------- keypad

void TCliente::MostraResposta()
{
    if (visao_)
        visao_->DefineResposta(TextoResposta);
}

void TCliente::TeclaDigito(int digito)
{
    if (!TecladoHabilitado || Pausado() || digito < 0 || digito > 9)
        return;
    const bool menosZero = TextoResposta == QLatin1String("-0");
    // Unparseable text counts as 0.
    const int64_t v = Forma::LeInteiro(TextoResposta).value_or(0);
    // The digit follows the sign: -12 then 3 gives -123. "-0" then 5 gives -5, and "-0" then 0
    // stays "-0" (line below).
    const int64_t novo = menosZero ? -digito : (v < 0 ? v * 10 - digito : v * 10 + digito);
    // The display holds a 32-bit value: a digit that would leave it is ignored.
    if (novo < std::numeric_limits<int32_t>::min() || novo > std::numeric_limits<int32_t>::max())
        return;
    TextoResposta = (menosZero && digito == 0) ? QStringLiteral("-0") : QString::number(novo);
    MostraResposta();
    ResponderHabilitado = true;
    if (visao_)
        visao_->HabilitaResponder(true);
    ParaPisca();
    ConfereResposta(false);
}

void TCliente::TeclaSinal()
{
    if (!TecladoHabilitado || Pausado())
        return;
    // "0" and "-0" swap, so the sign can be chosen before any digit.
    if (TextoResposta == QLatin1String("0")) {
        TextoResposta = QStringLiteral("-0");
    } else if (TextoResposta == QLatin1String("-0")) {
        TextoResposta = QStringLiteral("0");
    } else {
        const int64_t v = Forma::LeInteiro(TextoResposta).value_or(0);
        // Negating -2147483648 would leave the 32-bit range, so the key is ignored.
        if (-v > std::numeric_limits<int32_t>::max())
            return;
        TextoResposta = QString::number(-v);
    }
    const bool negativo = TextoResposta.startsWith(u'-');
    // The legend shows the sign the key would give next.
    LegendaSinal = negativo ? QStringLiteral("+") : QStringLiteral("-");
    if (visao_)
        visao_->DefineLegendaSinal(LegendaSinal);
    MostraResposta();
    ConfereResposta(false);
}

void TCliente::TeclaLimpar()
{
    if (!TecladoHabilitado || Pausado())
        return;
    TextoResposta = QStringLiteral("0");
    // Keeps the automatic check off until the next expression, so the player must press Responder
    // or Enter. Responder stays enabled.
    Limpou = true;
    ParaPisca();
    MostraResposta();
}

void TCliente::TeclaResponder()
{
    if (!TecladoHabilitado || !ResponderHabilitado || Pausado())
        return;
    ConfereResposta(true);
}

void TCliente::TeclaEnter()
{
    if (!TecladoHabilitado || Pausado())
        return;
    ConfereResposta(true);
}

void TCliente::AtalhoResposta()
{
    if (!visao_ || Pausado() || Chegou)
        return;
    // Fills in and accepts the right answer, skipping the keypad checks; only a pause, a missing
    // board or arrival stop it.
    TextoResposta = RespostaCerta;
    MostraResposta();
    RespostaCorreta();
}
