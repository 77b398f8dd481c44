/*
 * Writes and reads the values carried in message lines, and assembles every message through Monta,
 * which hands a fixed command, address, sender and lines to MontaMensagem. Integers travel as
 * decimal text, booleans as "-1"/"0", and colours as a table name or "$" hex. Chat text goes
 * through Limpas first, because "#" is where a stream is cut into messages. LeNivel and LeDados
 * read lines in the order their builders write them, and give nothing when any line fails.
 */
#include "net/Protocolo.h"

#include "net/Mensagem.h"

#include <utility>

namespace {

struct NomeCor
{
    TCor valor;
    const char *nome;
};

// Searched in both directions by a linear scan. Cor takes the first name whose value matches;
// LeCor takes the value of the first name that matches case-insensitively.
constexpr NomeCor kCores[] = {
    {0x000000, "clBlack"},  {0x000080, "clMaroon"},     {0x008000, "clGreen"},
    {0x008080, "clOlive"},  {0x800000, "clNavy"},       {0x800080, "clPurple"},
    {0x808000, "clTeal"},   {0x808080, "clGray"},       {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},    {0x00FF00, "clLime"},       {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},   {0xFF00FF, "clFuchsia"},    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},  {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"},
    {0xA4A0A0, "clMedGray"}, {0xF0FBFF, "clCream"},
};

// Takes the lines by value because MontaMensagem appends a " " line to an empty list. The copy
// leaves callers' lists untouched and lets builders pass braced lists or nothing.
QString Monta(const QString &comando, const QString &endereco, const QString &remetente,
              QStringList linhas = {})
{
    return MontaMensagem(comando, endereco, remetente, linhas);
}

QString SemCerquilha(QString linha) { return linha.remove(u'#'); }

} // namespace

namespace Forma {

QString Inteiro(int64_t valor) { return QString::number(valor); }

std::optional<int32_t> LeInteiro(const QString &linha)
{
    const QString t = linha.trimmed();
    bool ok = false;
    int32_t v = 0;
    // Hex after "$" is read as unsigned 32-bit and reinterpreted, so "$FFFFFFFF" gives -1. Decimal
    // must fit int32, so "2147483648" fails. Whitespace around the value is ignored, and an empty
    // line gives nullopt.
    if (t.startsWith(u'$'))
        v = static_cast<int32_t>(t.mid(1).toUInt(&ok, 16));
    else
        v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

QString Booleano(bool valor) { return valor ? QStringLiteral("-1") : QStringLiteral("0"); }

std::optional<bool> LeBooleano(const QString &linha)
{
    // Numbers are tried first, so "-1", "1" and "$FF" read true and "0" reads false. The words
    // count only when the line is not an integer.
    if (const auto n = LeInteiro(linha))
        return *n != 0;
    const QString t = linha.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString Cor(TCor cor)
{
    for (const auto &c : kCores)
        if (c.valor == cor)
            return QString::fromLatin1(c.nome);
    // A value not in the table gets eight zero-padded hex digits: 0x123456 gives "$00123456".
    return QStringLiteral("$%1").arg(cor, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TCor> LeCor(const QString &texto)
{
    const QString t = texto.trimmed();
    for (const auto &c : kCores)
        if (t.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return c.valor;
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // The range allows both signed and unsigned 32-bit readings, so "-1" wraps to 0xFFFFFFFF and
    // "4294967296" is refused.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return static_cast<TCor>(v);
}

QString LimpaNome(const QString &nome)
{
    QString limpo = nome;
    // Removes every occurrence of the five delimiters: "<Ana>[1]" becomes "Ana1".
    for (const QChar c : {u'#', u'<', u'>', u'[', u']'})
        limpo.remove(c);
    return limpo;
}

} // namespace Forma

namespace Protocolo {

QString Conectado(const QString &ipJogador, const QString &computador, int codigo)
{
    return Monta(CONECTADO, ipJogador, computador, {Forma::Inteiro(codigo)});
}

QString JaExisteNome(const QString &ipJogador, const QString &computador)
{
    // No lines are passed, so the body becomes the single " " line. JaIniciou, Iniciar and
    // FimParaJogador send one "nada" line instead.
    return Monta(JAEXISTENOME, ipJogador, computador);
}

QString JaIniciou(const QString &ipJogador, const QString &computador)
{
    return Monta(JAINICIOU, ipJogador, computador, {Forma::Nada});
}

QString Mapa(const QStringList &linhasDoArquivo) { return Monta(MAPA, Todos, Host, linhasDoArquivo); }

QString Nivel(const QString &ipJogador, const QString &ipServidor, const ExpressionSettings &o)
{
    // Nine lines in a fixed order: itens, oper[1] to oper[5], maxExp, apenasXItens, semNegativos.
    // LeNivel reads them back at indices 0 to 8.
    return Monta(NIVEL, ipJogador, ipServidor,
                 {Forma::Inteiro(o.itens), Forma::Booleano(o.oper[1]), Forma::Booleano(o.oper[2]),
                  Forma::Booleano(o.oper[3]), Forma::Booleano(o.oper[4]), Forma::Booleano(o.oper[5]),
                  Forma::Inteiro(o.maxExp), Forma::Booleano(o.apenasXItens),
                  Forma::Booleano(o.semNegativos)});
}

QString Dados(const QString &ipJogador, const TDados &dados)
{
    QStringList linhas;
    for (int d : dados)
        linhas.append(Forma::Inteiro(d));
    return Monta(DADOS, ipJogador, Host, linhas);
}

QString Lista(const QString &ipJogador, const QString &remetente, const QStringList &nomes)
{
    return Monta(LISTA, ipJogador, remetente, nomes);
}

QString Codigos(const QString &ipJogador, const QString &computador, const QList<int> &codigos)
{
    QStringList linhas;
    for (int c : codigos)
        linhas.append(Forma::Inteiro(c));
    return Monta(CODIGOS, ipJogador, computador, linhas);
}

QString Cores(const QString &ipJogador, const QList<TCor> &cores)
{
    QStringList linhas;
    for (TCor c : cores)
        linhas.append(Forma::Cor(c));
    return Monta(CORES, ipJogador, Host, linhas);
}

QString Posicoes(const QString &ipJogador, const QString &computador,
                 const QList<std::pair<int, int>> &posicoes)
{
    QStringList linhas;
    // Flattened pairs, column before row, so n pawns give 2n lines.
    for (const auto &[coluna, linha] : posicoes)
        linhas << Forma::Inteiro(coluna) << Forma::Inteiro(linha);
    return Monta(POSICOES, ipJogador, computador, linhas);
}

QString Iniciar(const QString &computador) { return Monta(INICIAR, Todos, computador, {Forma::Nada}); }

// Strips "#" from each line and keeps every line, empty ones included, so the line count is
// unchanged.
static QStringList Limpas(const QStringList &linhas)
{
    QStringList limpas;
    for (const QString &l : linhas)
        limpas.append(SemCerquilha(l));
    return limpas;
}

QString ChatParaTodos(const QStringList &linhas) { return Monta(CHAT, Todos, Host, Limpas(linhas)); }

QString ChatPara(const QString &ipJogador, const QStringList &linhas)
{
    return Monta(CHAT, ipJogador, Host, Limpas(linhas));
}

QString ChatInicio(int slotsUsados)
{
    // One long line whose only variable part is the count: 3 gives "..., 3 competidores
    // ativos...".
    return Monta(CHAT, Todos, Host,
                 {PrefixoZorvel + QStringLiteral("Início do Jogo, ") + QString::number(slotsUsados)
                  + QStringLiteral(" competidores ativos. Resolva as expressões que vão aparecendo no "
                                   "lado direito da tela, digite o resultado no teclado ao lado. Se "
                                   "acertar, o dado sorteará um bônus, que será a quantidade de casas "
                                   "que você poderá se movimentar utilizando as setas.")});
}

QString ChatChegou(const QString &ipJogador, const QString &computador, const QString &nome, int lugar)
{
    return Monta(CHAT, ipJogador, computador,
                 {PrefixoZorvel + QStringLiteral("Jogador ") + nome + QStringLiteral(" chegou em ")
                  + QString::number(lugar) + QStringLiteral("º lugar.")});
}

QString ChatSaiu(const QString &computador, const QString &nome)
{
    return Monta(CHAT, Todos, computador, {PrefixoZorvel + nome + QStringLiteral(" saiu do jogo.")});
}

QString SeuRank(const QString &ipJogador, const QString &computador, int lugar)
{
    return Monta(SEURANK, ipJogador, computador, {Forma::Inteiro(lugar)});
}

QString FimParaTodos() { return Monta(FIM, Todos, Host); }
QString FimParaJogador(const QString &ipJogador) { return Monta(FIM, ipJogador, Todos, {Forma::Nada}); }
QString ServerOff() { return Monta(SERVEROFF, Todos, Host); }

QString Helo(const QString &ipProprio, const QString &computador, const QString &nome, TCor cor)
{
    return Monta(HELO, ipProprio, computador, {nome, Forma::Cor(cor)});
}

QString MapaRecv(const QString &ipProprio, int codigo)
{
    return Monta(MAPARECV, Todos, ipProprio, {Forma::Inteiro(codigo)});
}

QString NivelRecv(const QString &enderecoServidor, int codigo)
{
    return Monta(NIVELRECV, enderecoServidor, Host, {Forma::Inteiro(codigo)});
}

// Sent by the client but naming Host as sender. The body is only the code line.
QString DadosRecv(int codigo) { return Monta(DADOSRECV, Todos, Host, {Forma::Inteiro(codigo)}); }

QString ListaRecv(const QString &computador, int codigo)
{
    return Monta(LISTARECV, Todos, computador, {Forma::Inteiro(codigo)});
}

QString CodigosRecv(const QString &computador, int codigo)
{
    return Monta(CODIGOSRECV, Todos, computador, {Forma::Inteiro(codigo)});
}

QString CoresRecv(const QString &computador, int codigo)
{
    return Monta(CORESRECV, Todos, computador, {Forma::Inteiro(codigo)});
}

QString PosicoesRecv(int codigo) { return Monta(POSICOESRECV, Todos, Host, {Forma::Inteiro(codigo)}); }

QString Movimento(const QString &enderecoServidor, const QString &computador, int codigo,
                  int coluna, int linha)
{
    return Monta(MOVIMENTO, enderecoServidor, computador,
                 {Forma::Inteiro(codigo), Forma::Inteiro(coluna), Forma::Inteiro(linha)});
}

QString Msg(int codigo, int alvo, const QString &nome, const QStringList &texto)
{
    QStringList linhas{Forma::Inteiro(codigo), Forma::Inteiro(alvo)};
    const QStringList limpas = Limpas(texto);
    // The name is bracketed in front of the first text line. value(0) gives an empty string when
    // texto is empty, so the line is then just "<nome>". Codigo 2, alvo 0, "Ana", {"oi","tudo"}
    // gives the lines "2", "0", "<Ana>oi", "tudo".
    linhas.append(QLatin1Char('<') + nome + QLatin1Char('>') + limpas.value(0));
    for (qsizetype i = 1; i < limpas.size(); ++i)
        linhas.append(limpas[i]);
    // Every MSG carries these same literal address and sender. ExtraiRemetente still finds "HP",
    // because the envelope's "<HP>" comes before the body's "<nome>".
    return Monta(MSG, QStringLiteral("196.168.0.0"), QStringLiteral("HP"), linhas);
}

QString Cheguei(const QString &ipProprio, const QString &computador, int codigo)
{
    return Monta(CHEGUEI, ipProprio, computador, {Forma::Inteiro(codigo)});
}

std::optional<ExpressionSettings> LeNivel(const QStringList &l)
{
    // Fewer than nine lines, or any line that fails to parse, gives nullopt, so a half-filled
    // ExpressionSettings is never returned. Extra lines are ignored.
    if (l.size() < 9)
        return std::nullopt;
    ExpressionSettings o;
    const auto itens = Forma::LeInteiro(l[0]);
    const auto maxExp = Forma::LeInteiro(l[6]);
    if (!itens || !maxExp)
        return std::nullopt;
    o.itens = *itens;
    o.maxExp = *maxExp;
    // Only oper[1] to oper[5] are read. Any other entries keep the values ExpressionSettings
    // starts with.
    for (int k = 1; k <= 5; ++k) {
        const auto b = Forma::LeBooleano(l[k]);
        if (!b)
            return std::nullopt;
        o.oper[k] = *b;
    }
    const auto apenas = Forma::LeBooleano(l[7]);
    const auto semNeg = Forma::LeBooleano(l[8]);
    if (!apenas || !semNeg)
        return std::nullopt;
    o.apenasXItens = *apenas;
    o.semNegativos = *semNeg;
    return o;
}

std::optional<TDados> LeDados(const QStringList &linhas)
{
    // Only the first kNumDados lines are read, and more are ignored. Fewer lines, or any
    // non-integer among them, gives nullopt.
    if (linhas.size() < kNumDados)
        return std::nullopt;
    TDados dados{};
    for (int i = 0; i < kNumDados; ++i) {
        const auto d = Forma::LeInteiro(linhas[i]);
        if (!d)
            return std::nullopt;
        dados[i] = *d;
    }
    return dados;
}

} // namespace Protocolo
