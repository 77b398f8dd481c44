#pragma once

#include "tutor/ExpressionSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// Parameter forms and the builders of every message the copies exchange.
// Each builder fixes its command, address, sender and lines, so the server
// and the client build every message in one place.

// Colours are 24-bit values 0x00BBGGRR.
using TCor = uint32_t;

namespace Forma {
QString Inteiro(int64_t valor);
std::optional<int32_t> LeInteiro(const QString &linha);
QString Booleano(bool valor); // "-1" or "0"
// Any integer other than 0 is true; "true"/"false" are accepted as well.
std::optional<bool> LeBooleano(const QString &linha);
// A name of the colour table, else "$" and eight upper-case hex digits.
QString Cor(TCor cor);
// A name of the table, "$" and hex digits, or a decimal number.
std::optional<TCor> LeCor(const QString &texto);
inline const QString Nada = QStringLiteral("nada");
// Player names travel without the envelope's delimiters.
QString LimpaNome(const QString &nome);
} // namespace Forma

namespace Protocolo {

inline const QString Todos = QStringLiteral("192.168.0.0");
inline const QString Host = QStringLiteral("HOST");

// Commands.
inline const QString HELO = QStringLiteral("HELO");
inline const QString CONECTADO = QStringLiteral("CONECTADO");
inline const QString JAEXISTENOME = QStringLiteral("JAEXISTENOME");
inline const QString JAINICIOU = QStringLiteral("JAINICIOU");
inline const QString MAPA = QStringLiteral("MAPA");
inline const QString MAPARECV = QStringLiteral("MAPARECV");
inline const QString NIVEL = QStringLiteral("NIVEL");
inline const QString NIVELRECV = QStringLiteral("NIVELRECV");
inline const QString DADOS = QStringLiteral("DADOS");
inline const QString DADOSRECV = QStringLiteral("DADOSRECV");
inline const QString LISTA = QStringLiteral("LISTA");
inline const QString LISTARECV = QStringLiteral("LISTARECV");
inline const QString CODIGOS = QStringLiteral("CODIGOS");
inline const QString CODIGOSRECV = QStringLiteral("CODIGOSRECV");
inline const QString CORES = QStringLiteral("CORES");
inline const QString CORESRECV = QStringLiteral("CORESRECV");
inline const QString POSICOES = QStringLiteral("POSICOES");
inline const QString POSICOESRECV = QStringLiteral("POSICOESRECV");
inline const QString INICIAR = QStringLiteral("INICIAR");
inline const QString CHAT = QStringLiteral("CHAT");
inline const QString SEURANK = QStringLiteral("SEURANK");
inline const QString FIM = QStringLiteral("FIM");
inline const QString SERVEROFF = QStringLiteral("SERVEROFF");
inline const QString MOVIMENTO = QStringLiteral("MOVIMENTO");
inline const QString MSG = QStringLiteral("MSG");
inline const QString CHEGUEI = QStringLiteral("CHEGUEI");
inline const QString SOZINHO = QStringLiteral("SOZINHO");
inline const QString UPDATE = QStringLiteral("UPDATE");
inline const QString BYE = QStringLiteral("BYE");

inline constexpr int kNumDados = 32;
using TDados = std::array<int, kNumDados>;

// The prefix of the server's own chat lines.
inline const QString PrefixoZorvel = QStringLiteral("<::ZORVEL::>");

// ---- server to client
QString Conectado(const QString &ipJogador, const QString &computador, int codigo);
QString JaExisteNome(const QString &ipJogador, const QString &computador);
QString JaIniciou(const QString &ipJogador, const QString &computador);
QString Mapa(const QStringList &linhasDoArquivo);
QString Nivel(const QString &ipJogador, const QString &ipServidor, const ExpressionSettings &opcoes);
QString Dados(const QString &ipJogador, const TDados &dados);
// `remetente` is "HOST" in answer to "DADOSRECV"/"UPDATE", else the computer name.
QString Lista(const QString &ipJogador, const QString &remetente, const QStringList &nomes);
QString Codigos(const QString &ipJogador, const QString &computador, const QList<int> &codigos);
QString Cores(const QString &ipJogador, const QList<TCor> &cores);
// Column, then row, of each pawn.
QString Posicoes(const QString &ipJogador, const QString &computador,
                 const QList<std::pair<int, int>> &posicoes);
QString Iniciar(const QString &computador);
// A chat relay: "#" removed from every line.
QString ChatParaTodos(const QStringList &linhas);
QString ChatPara(const QString &ipJogador, const QStringList &linhas);
QString ChatInicio(int slotsUsados);
QString ChatChegou(const QString &ipJogador, const QString &computador, const QString &nome, int lugar);
QString ChatSaiu(const QString &computador, const QString &nome);
QString SeuRank(const QString &ipJogador, const QString &computador, int lugar);
QString FimParaTodos();
QString FimParaJogador(const QString &ipJogador);
QString ServerOff();

// ---- client to server
QString Helo(const QString &ipProprio, const QString &computador, const QString &nome, TCor cor);
QString MapaRecv(const QString &ipProprio, int codigo);
QString NivelRecv(const QString &enderecoServidor, int codigo);
QString DadosRecv(int codigo);
QString ListaRecv(const QString &computador, int codigo);
QString CodigosRecv(const QString &computador, int codigo);
QString CoresRecv(const QString &computador, int codigo);
QString PosicoesRecv(int codigo);
QString Movimento(const QString &enderecoServidor, const QString &computador, int codigo,
                  int coluna, int linha);
// The typed text's lines; "#" is removed from them.
QString Msg(int codigo, int alvo, const QString &nome, const QStringList &texto);
QString Cheguei(const QString &ipProprio, const QString &computador, int codigo);

// ---- reading
std::optional<ExpressionSettings> LeNivel(const QStringList &linhas);
std::optional<TDados> LeDados(const QStringList &linhas);

} // namespace Protocolo
