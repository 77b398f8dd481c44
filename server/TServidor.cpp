/*
 * Runs the match server: a fixed table of player slots, incoming messages dispatched by command,
 * and replies addressed by IP through the socket's send functions. Joining starts with "HELO".
 * After that, each acknowledgement from a pupil triggers the next data message: map
 * acknowledgement to options, options to dice, dice to names, names to codes, codes to colours,
 * colours to positions, and the last one marks the player ready. Any problem is shown in the
 * view's box only after the table is updated, because the box runs a nested loop that can re-enter
 * this class. The file also holds the map-file reader and a day-count clock.
 */
#include "server/TServidor.h"

#include "net/Cp1252.h"
#include "net/Mensagem.h"
#include "net/Nomes.h"
#include "net/Soquetes.h"
#include "server/TVisaoServidor.h"

#include <QDateTime>
#include <QFile>


namespace {

// Agora returns fractional days. At 0 ms past the Unix epoch it gives 25569.0, and twelve hours
// later 25569.5.
constexpr double kMsPorDia = 86400000.0;
constexpr double kDiasAte1970 = 25569.0; // 30 Dec 1899 to 1 Jan 1970

QString NaoEhInteiro(const QString &linha)
{
    return QStringLiteral("\"%1\" não é um número inteiro válido.").arg(linha);
}

QString Incompleta(const QString &comando)
{
    return QStringLiteral("Mensagem \"%1\" incompleta: faltam linhas.").arg(comando);
}

} // namespace

// Returns nothing when the file cannot be opened or read, or is larger than `limite` bytes. CR, LF
// and CRLF each end a line. For example, "a\r\nb\n" gives ["a","b"], and "a\n\nb" gives
// ["a","","b"].
std::optional<QStringList> LinhasDoArquivo(const QString &caminho, qint64 limite)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit is read, so a file exactly at the limit passes and a larger one
    // shows up as too long.
    const QByteArray bytes = arquivo.read(limite + 1);
    if (bytes.size() > limite || arquivo.error() != QFileDevice::NoError)
        return std::nullopt;
    const QString texto = DeCp1252(bytes);
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != u'\r' && c != u'\n')
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        // CRLF counts as one break. Skipping the LF keeps it from producing an extra empty line.
        if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    // A last line with no terminator is still kept. A trailing terminator adds no empty line.
    if (inicio < texto.size())
        linhas.append(texto.mid(inicio));
    return linhas;
}

TServidor::TServidor(TSoqueteServidor &socket, const TNomes &nomes, QObject *parent)
    : QObject(parent)
    , socket_(socket)
    , nomes_(nomes)
{
}

double TServidor::Agora() const
{
    // When a clock function is set, it replaces the system time entirely.
    if (relogio_)
        return relogio_();
    return QDateTime::currentMSecsSinceEpoch() / kMsPorDia + kDiasAte1970;
}

const TJogador *TServidor::Jogador(int slot) const
{
    // Slots are 1-based: Jogador(1) is row 0. Zero, negative, or past-the-count slots give null.
    if (slot < 1 || slot > NumJogadores)
        return nullptr;
    return &jogadores_[slot - 1];
}

// ------------------------------------------------------------------- table

TJogador *TServidor::BuscaJogador(int32_t codigo)
{
    // Only active rows match. If two active rows share a code, the later one is returned.
    TJogador *achado = nullptr;
    for (int i = 0; i < NumJogadores; ++i) {
        TJogador &j = jogadores_[i];
        if (j.Ativo && j.Codigo == codigo)
            achado = &j;
    }
    return achado;
}

bool TServidor::JaExisteNome(const QString &nome, const QString &corTexto) const
{
    for (int i = 0; i < NumJogadores; ++i) {
        const TJogador &j = jogadores_[i];
        if (!j.Ativo)
            continue;
        // Either a clashing name or a clashing colour text is enough to refuse.
        if (j.Nome == nome || Forma::Cor(j.Cor) == corTexto)
            return true;
    }
    return false;
}

bool TServidor::TodosProntos() const
{
    // With no active players this is true.
    for (int i = 0; i < NumJogadores; ++i)
        if (jogadores_[i].Ativo && !jogadores_[i].Pronto)
            return false;
    return true;
}

void TServidor::SorteiaDados()
{
    // Each call reseeds, so a fixed `semente_` yields the same dice on every call.
    if (semente_)
        gerador_.seed(*semente_);
    else
        gerador_.seed(quint32(QDateTime::currentMSecsSinceEpoch())
                      ^ QRandomGenerator::system()->generate());
    // `bounded(6)` yields 0 to 5, so each die ends in 1 to 6.
    for (int &d : Dados)
        d = int(gerador_.bounded(6)) + 1;
}

int TServidor::NumAtivos() const
{
    int n = 0;
    for (int i = 0; i < NumJogadores; ++i)
        n += jogadores_[i].Ativo ? 1 : 0;
    return n;
}

QStringList TServidor::ListaJogadores() const
{
    QStringList l;
    for (int i = 0; i < NumJogadores; ++i)
        if (jogadores_[i].Ativo)
            l.append(jogadores_[i].Nome);
    return l;
}

QList<int> TServidor::ListaCodigos() const
{
    QList<int> l;
    for (int i = 0; i < NumJogadores; ++i)
        if (jogadores_[i].Ativo)
            l.append(jogadores_[i].Codigo);
    return l;
}

QList<TCor> TServidor::ListaCores() const
{
    QList<TCor> l;
    for (int i = 0; i < NumJogadores; ++i)
        if (jogadores_[i].Ativo)
            l.append(jogadores_[i].Cor);
    return l;
}

QList<std::pair<int, int>> TServidor::ListaPosicoes() const
{
    QList<std::pair<int, int>> l;
    for (int i = 0; i < NumJogadores; ++i)
        if (jogadores_[i].Ativo)
            l.append({jogadores_[i].X, jogadores_[i].Y});
    return l;
}

QStringList TServidor::ListaDados() const
{
    QStringList l;
    for (int d : Dados)
        l.append(Forma::Inteiro(d));
    return l;
}

QList<TLinhaLobby> TServidor::ListaLobby() const
{
    QList<TLinhaLobby> l;
    for (int i = 0; i < NumJogadores; ++i) {
        const TJogador &j = jogadores_[i];
        l.append({j.Nome, j.Computador, j.IP, j.Cor});
    }
    return l;
}

// -------------------------------------------------------------- match flow

bool TServidor::IniciaServidor()
{
    // The table is reset only after listening succeeds. On failure the previous state stays.
    if (!socket_.AbreServidor(quint16(Porta), EnderecoEscuta))
        return false;
    NumJogadores = 0;
    IP = nomes_.HostParaIP(nomes_.NomeDoComputador());
    jogadores_.fill(TJogador{});
    return true;
}

TJogador *TServidor::JogadorDaOrigem(int32_t codigo, const QString &origem)
{
    TJogador *j = BuscaJogador(codigo);
    // The code must belong to an active player and the message must come from that player's own
    // address. Otherwise nothing is returned.
    return j && j->IP == origem ? j : nullptr;
}

void TServidor::TrataMensagemServidor(const QString &texto, const QString &origem)
{
    if (texto.isEmpty())
        return;
    const QString comando = ExtraiComando(texto);
    const QStringList linhas = ExtraiParametros(texto);

    // Every branch finishes its changes and then, at most, names one problem;
    // the box comes last because it runs a nested event loop.
    std::optional<QString> aviso;

    // The code of line 1: nothing (and a box text) when it is missing or not
    // an integer. `faltaDiz` is the text for a missing line.
    const auto codigo = [&](const QString &faltaDiz) -> std::optional<int32_t> {
        if (linhas.isEmpty()) {
            aviso = faltaDiz;
            return std::nullopt;
        }
        const auto c = Forma::LeInteiro(linhas[0]);
        if (!c)
            aviso = NaoEhInteiro(linhas[0]);
        return c;
    };
    // The branches of the chain name the command when a line is missing.
    const auto doJogador = [&]() -> TJogador * {
        // Here the warning for a missing line is just the command's name.
        const auto c = codigo(comando);
        return c ? JogadorDaOrigem(*c, origem) : nullptr;
    };

    if (comando == Protocolo::HELO) {
        aviso = TrataHelo(texto, linhas, origem);
    } else if (comando == Protocolo::SOZINHO) {
        // No screen sends it: only this computer may start a match this way.
        if (controle_ && (origem == IP || origem == u"127.0.0.1"))
            controle_->iniciaJogo();
    } else if (comando == Protocolo::MAPARECV) {
        // The options go to the sender's address without checking that it belongs to a player.
        EnviaNivel(origem);
    } else if (comando == Protocolo::NIVELRECV) {
        if (TJogador *j = doJogador())
            EnviaDados(j->Codigo);
    } else if (comando == Protocolo::DADOSRECV || comando == Protocolo::UPDATE) {
        if (TJogador *j = doJogador())
            EnviaLista(j->Codigo);
    } else if (comando == Protocolo::LISTARECV) {
        if (TJogador *j = doJogador())
            EnviaCodigos(j->Codigo);
    } else if (comando == Protocolo::CODIGOSRECV) {
        if (TJogador *j = doJogador())
            EnviaCores(j->Codigo);
    } else if (comando == Protocolo::CORESRECV) {
        if (TJogador *j = doJogador())
            EnviaPosicoes(j->Codigo);
    } else if (comando == Protocolo::POSICOESRECV) {
        if (TJogador *j = doJogador())
            j->Pronto = true;
    } else if (comando == Protocolo::MOVIMENTO) {
        if (TJogador *j = doJogador()) {
            // Both lines are checked before either is stored, so a bad move
            // never leaves a pawn half moved.
            if (linhas.size() < 3) {
                // Fewer than three lines leave the position unchanged, with the command name as
                // the warning.
                aviso = comando;
            } else {
                const auto x = Forma::LeInteiro(linhas[1]);
                const auto y = Forma::LeInteiro(linhas[2]);
                if (!x || !y) {
                    aviso = NaoEhInteiro(!x ? linhas[1] : linhas[2]);
                } else {
                    j->X = *x;
                    j->Y = *y;
                    // Every active player receives the new name list after a move.
                    EnviaListaATodos();
                }
            }
        }
    } else if (comando == Protocolo::MSG) {
        if (linhas.size() < 2) {
            aviso = Incompleta(comando);
        } else {
            const auto de = Forma::LeInteiro(linhas[0]);
            const auto para = Forma::LeInteiro(linhas[1]);
            if (!de || !para) {
                aviso = NaoEhInteiro(!de ? linhas[0] : linhas[1]);
            } else if (TJogador *autor = JogadorDaOrigem(*de, origem)) {
                const QStringList texto = linhas.mid(2);
                if (*para == 0) {
                    EnviaATodos(Protocolo::ChatParaTodos(texto));
                } else if (const TJogador *alvo = BuscaJogador(*para)) {
                    // The author's address is copied before any send.
                    const QString ipAutor = autor->IP;
                    Envia(Protocolo::ChatPara(alvo->IP, texto));
                    // A message to oneself is sent once, not twice.
                    if (*de != *para)
                        Envia(Protocolo::ChatPara(ipAutor, texto));
                }
            }
        }
    } else if (comando == Protocolo::CHEGUEI) {
        // A missing or unreadable code raises the warning. A code from the wrong address is
        // ignored silently.
        if (const auto c = codigo(Incompleta(comando)))
            if (TJogador *j = JogadorDaOrigem(*c, origem))
                JogadorChegou(j->Codigo);
    }
    // "BYE" and unknown commands: nothing.

    if (aviso)
        Avisa(*aviso);
}

std::optional<QString> TServidor::TrataHelo(const QString &texto, const QStringList &linhas,
                                            const QString &origem)
{
    const QString computador = nomes_.NomeDoComputador();
    // Replies go to the connection's own address: the sender's name need not
    // resolve to where the pupil really is.
    const bool lobby = controle_ && controle_->TelaAtual() == 2;
    // Outside the lobby, or with every slot taken, the sender is told the match already started.
    // Nothing is recorded in that case.
    if (!lobby || NumJogadores >= kMaxJogadores) {
        Envia(Protocolo::JaIniciou(origem, computador));
        return std::nullopt;
    }
    if (linhas.size() < 2)
        return Incompleta(Protocolo::HELO);
    const QString &nome = linhas[0];
    const QString &corTexto = linhas[1];
    if (JaExisteNome(nome, corTexto)) {
        Envia(Protocolo::JaExisteNome(origem, computador));
        return std::nullopt;
    }

    // Slots are handed out in order and this count never goes down here. A player who leaves
    // becomes inactive, so no slot is reused within a match.
    ++NumJogadores;
    TJogador &j = jogadores_[NumJogadores - 1];
    j = TJogador{};
    j.Nome = nome;
    j.Computador = ExtraiRemetente(texto);
    j.IP = origem;
    // The code is the slot plus kBaseCodigo. The third player, for example, gets 3 + kBaseCodigo.
    j.Codigo = NumJogadores + kBaseCodigo;
    j.Pronto = false;
    j.X = LargadaX;
    j.Y = LargadaY;
    const auto cor = Forma::LeCor(corTexto);
    if (!cor) {
        // The slot stays used by an inactive player, who is in no list but
        // the lobby's; no reply is sent.
        return QStringLiteral("\"%1\" não é uma cor válida.").arg(corTexto);
    }
    j.Cor = *cor;
    j.Ativo = true;
    j.Chegou = false;
    // Code and address are copied before the view update, send and signal, which may run other
    // code.
    const int32_t codigo = j.Codigo;
    const QString ip = j.IP;

    if (visao_)
        visao_->AtualizaListaJogadores(ListaLobby());
    Envia(Protocolo::Conectado(ip, computador, codigo));
    emit Entrou(codigo, nome);
    return std::nullopt;
}

void TServidor::JogadorChegou(int32_t codigo)
{
    TJogador *p = BuscaJogador(codigo);
    if (!p)
        return;
    p->Chegou = true;
    // Every row that has arrived is counted, inactive ones included. With two earlier arrivals,
    // this player's place is 3.
    int lugar = 0;
    for (int i = 0; i < NumJogadores; ++i)
        lugar += jogadores_[i].Chegou ? 1 : 0;
    const QString nome = p->Nome;
    const QString ip = p->IP;
    const QString computador = nomes_.NomeDoComputador();
    EnviaATodos(Protocolo::ChatChegou(ip, computador, nome, lugar));
    Envia(Protocolo::SeuRank(ip, computador, lugar));
    emit Chegou(codigo, lugar, nome);
}

void TServidor::JogadorSaiu(int32_t codigo)
{
    TJogador *p = BuscaJogador(codigo);
    if (!p)
        return;
    const QString nome = p->Nome;
    // The leaving player's address is excluded, so every connection from that address misses the
    // notice.
    EnviaParaTodosExceto(socket_, Protocolo::ChatSaiu(nomes_.NomeDoComputador(), nome), p->IP);
    // The player becomes inactive only after the notice is built. The name list sent next then
    // omits them.
    p->Ativo = false;
    EnviaListaATodos();
    emit Saiu(codigo, nome);
    // The box comes last because its nested loop may handle further departures.
    Avisa(QStringLiteral("Jogador ") + nome + QStringLiteral(" abandonou o jogo."));
}

void TServidor::ConexaoFechou(const QString &endereco)
{
    // NumJogadores and every row are read afresh on each turn: the departure
    // box of one player runs a nested loop in which others may leave too.
    for (int slot = 1; slot <= NumJogadores; ++slot) {
        // Each row is re-read here because JogadorSaiu can change the table through a nested loop.
        const TJogador &j = jogadores_[slot - 1];
        if (j.Ativo && j.IP == endereco)
            JogadorSaiu(j.Codigo);
    }
}

void TServidor::FinalizaJogo()
{
    for (int i = 0; i < NumJogadores; ++i)
        jogadores_[i].Ativo = false;
    // "FIM" is written before the server closes. FechaServidor then lets each connection deliver
    // it.
    EnviaATodos(Protocolo::FimParaTodos());
    socket_.FechaServidor();
    emit Fim();
}

// ------------------------------------------------------------------- sends

void TServidor::Envia(const QString &mensagem) const { EnviaParaEndereco(socket_, mensagem); }

void TServidor::EnviaATodos(const QString &mensagem) const
{
    // An empty exclusion address means every open connection receives the message.
    EnviaParaTodosExceto(socket_, mensagem, QString());
}

void TServidor::Avisa(const QString &texto) const
{
    if (visao_)
        visao_->MostraAviso(texto);
}

// Fails, with a box, when the map file is unreadable or larger than kMaiorArquivoMapa. Otherwise
// every connection gets the map.
bool TServidor::EnviaMapa()
{
    const auto linhas = LinhasDoArquivo(ArquivoMapa, kMaiorArquivoMapa);
    if (!linhas) {
        Avisa(QStringLiteral("Não foi possível ler o arquivo de mapa \"%1\".").arg(ArquivoMapa));
        return false;
    }
    EnviaATodos(Protocolo::Mapa(*linhas));
    return true;
}

void TServidor::EnviaNivel(const QString &endereco)
{
    Envia(Protocolo::Nivel(endereco, nomes_.HostParaIP(nomes_.NomeDoComputador()), Opcoes));
}

void TServidor::EnviaDados(int32_t codigo)
{
    if (const TJogador *j = BuscaJogador(codigo))
        Envia(Protocolo::Dados(j->IP, Dados));
}

void TServidor::EnviaLista(int32_t codigo)
{
    if (const TJogador *j = BuscaJogador(codigo))
        Envia(Protocolo::Lista(j->IP, Protocolo::Host, ListaJogadores()));
}

void TServidor::EnviaListaATodos()
{
    // The name list and host name are built once. Each active player still gets a message
    // addressed to its own IP.
    const QStringList nomes = ListaJogadores();
    const QString computador = nomes_.NomeDoComputador();
    for (int i = 0; i < NumJogadores; ++i)
        if (jogadores_[i].Ativo)
            Envia(Protocolo::Lista(jogadores_[i].IP, computador, nomes));
}

void TServidor::EnviaCodigos(int32_t codigo)
{
    if (const TJogador *j = BuscaJogador(codigo))
        Envia(Protocolo::Codigos(j->IP, nomes_.NomeDoComputador(), ListaCodigos()));
}

void TServidor::EnviaCores(int32_t codigo)
{
    if (const TJogador *j = BuscaJogador(codigo))
        Envia(Protocolo::Cores(j->IP, ListaCores()));
}

void TServidor::EnviaPosicoes(int32_t codigo)
{
    if (const TJogador *j = BuscaJogador(codigo))
        Envia(Protocolo::Posicoes(j->IP, nomes_.NomeDoComputador(), ListaPosicoes()));
}

void TServidor::EnviaIniciar()
{
    EnviaATodos(Protocolo::Iniciar(nomes_.NomeDoComputador()));
    // The start notice reports NumJogadores, which counts every slot handed out, inactive ones
    // included.
    EnviaATodos(Protocolo::ChatInicio(NumJogadores));
    emit Iniciou();
}

void TServidor::EnviaFimAoJogador(int32_t codigo)
{
    // An unknown or inactive code sends nothing.
    if (const TJogador *j = BuscaJogador(codigo))
        Envia(Protocolo::FimParaJogador(j->IP));
}
