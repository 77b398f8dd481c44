// zorvel-tutor: prints the expressions the tutor makes for a set of options,
// so a teacher can see before class what the pupils will be asked.
//
//   zorvel-tutor --operacoes "+-*/^" --itens 4 --nivel 5 -n 20
//   zorvel-tutor --sem-negativos --progresso 12/40
//
// One line per expression, "expression = value", in UTF-8. Bad options print
// a message on stderr and exit with status 2.

#include "tutor/TFormAgente.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr int ErroDeUso = 2;
constexpr qint64 MaxExpressoes = 1000000;

// Prints the message with a hint to use --help, then ends the process with the usage status.
// Because it never returns, callers such as Inteiro can go on as if the value were valid.
[[noreturn]] void Falha(const QString &mensagem)
{
    std::fprintf(stderr, "zorvel-tutor: %s\nUse --help para ver as opções.\n",
                 mensagem.toUtf8().constData());
    std::exit(ErroDeUso);
}

// Parses the trimmed text as a 64-bit integer and accepts it only within the inclusive range. For
// example, " 3 " gives 3, but "5" for --itens (2 to 4) or "três" fails. The message quotes the
// text untrimmed, as the user typed it.
qint64 Inteiro(const QString &texto, const QString &opcao, qint64 minimo, qint64 maximo)
{
    bool ok = false;
    const qint64 valor = texto.trimmed().toLongLong(&ok);
    if (!ok || valor < minimo || valor > maximo)
        Falha(QStringLiteral("%1 deve ser um número inteiro de %2 a %3 (recebido \"%4\").")
                  .arg(opcao).arg(minimo).arg(maximo).arg(texto));
    return valor;
}

// Writes the UTF-8 bytes directly with fwrite, so each line, including the superscript exponents,
// reaches stdout as UTF-8.
void Escreve(const QString &linha)
{
    const QByteArray bytes = linha.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // QCoreApplication must exist before QCoreApplication::arguments() is read below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvel-tutor"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Mostra as expressões que o tutor do Zorvel Matemática gera com as opções dadas,\n"
        "uma por linha: \"expressão = valor\"."));
    parser.addHelpOption();
    const QCommandLineOption optItens(QStringLiteral("itens"),
        QStringLiteral("Número (máximo) de termos, 2 a 4 (padrão 3)."), QStringLiteral("n"));
    const QCommandLineOption optOperacoes(QStringLiteral("operacoes"),
        QStringLiteral("Operações permitidas, qualquer combinação de \"+-*/^\" (padrão \"+-\")."),
        QStringLiteral("ops"));
    const QCommandLineOption optMaxExp(QStringLiteral("max-exp"),
        QStringLiteral("Maior expoente, 2 ou 3 (padrão 2)."), QStringLiteral("n"));
    const QCommandLineOption optApenas(QStringLiteral("apenas-x-itens"),
        QStringLiteral("Toda expressão tem exatamente --itens termos."));
    const QCommandLineOption optSemNeg(QStringLiteral("sem-negativos"),
        QStringLiteral("Nenhuma soma parcial negativa (exige \"+\" em --operacoes)."));
    const QCommandLineOption optNivel(QStringLiteral("nivel"),
        QStringLiteral("Nível de dificuldade, 1 a 5."), QStringLiteral("n"));
    const QCommandLineOption optProgresso(QStringLiteral("progresso"),
        QStringLiteral("Casas percorridas e distância total do mapa, como 12/40."),
        QStringLiteral("PERCORRIDA/TOTAL"));
    const QCommandLineOption optQuantas(QStringList{QStringLiteral("n")},
        QStringLiteral("Quantas expressões mostrar (padrão 10)."), QStringLiteral("N"));
    const QCommandLineOption optSemente(QStringLiteral("semente"),
        QStringLiteral("Semente fixa, para repetir a mesma sequência."), QStringLiteral("s"));
    parser.addOptions({optItens, optOperacoes, optMaxExp, optApenas, optSemNeg, optNivel,
                       optProgresso, optQuantas, optSemente});

    // parse() leaves error handling to this code, so an unknown option or a missing value ends
    // through Falha with status 2. Help is likewise handled by hand below.
    if (!parser.parse(QCoreApplication::arguments()))
        Falha(QStringLiteral("opção inválida: ") + parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        Escreve(parser.helpText());
        return 0;
    }
    // Only the first extra argument is named in the message.
    if (!parser.positionalArguments().isEmpty())
        Falha(QStringLiteral("argumento inesperado \"%1\".").arg(parser.positionalArguments().first()));

    // Starts from the ExpressionSettings defaults (addition and subtraction, 3 terms, exponent 2).
    // Each option overrides a default only when it is given.
    ExpressionSettings opcoes;
    if (parser.isSet(optItens))
        opcoes.itens = static_cast<int32_t>(Inteiro(parser.value(optItens), QStringLiteral("--itens"), 2, 4));
    if (parser.isSet(optMaxExp))
        opcoes.maxExp = static_cast<int32_t>(Inteiro(parser.value(optMaxExp), QStringLiteral("--max-exp"), 2, 3));
    if (parser.isSet(optOperacoes)) {
        const QString ops = parser.value(optOperacoes);
        const QString sinais = QStringLiteral("+-*/^");
        opcoes.oper.fill(false);
        for (const QChar c : ops) {
            const qsizetype codigo = sinais.indexOf(c);
            if (codigo < 0)
                Falha(QStringLiteral("--operacoes aceita apenas os sinais \"+-*/^\" (recebido \"%1\").").arg(ops));
            opcoes.oper[static_cast<size_t>(codigo + 1)] = true;
        }
    }
    opcoes.apenasXItens = parser.isSet(optApenas);
    opcoes.semNegativos = parser.isSet(optSemNeg);
    // The same rules the setup screen keeps, so the preview shows only what
    // a match can really use.
    if (!opcoes.oper[1] && !opcoes.oper[2])
        Falha(QStringLiteral("--operacoes precisa incluir \"+\" ou \"-\"."));
    if (opcoes.semNegativos && !opcoes.oper[1])
        Falha(QStringLiteral("--sem-negativos exige a adição (\"+\") em --operacoes."));

    // The count is 10 unless -n gives one between 1 and MaxExpressoes.
    const qint64 quantas = parser.isSet(optQuantas)
        ? Inteiro(parser.value(optQuantas), QStringLiteral("-n"), 1, MaxExpressoes) : 10;

    // Equal results mean both options were given or neither was.
    if (parser.isSet(optNivel) == parser.isSet(optProgresso))
        Falha(QStringLiteral("indique --nivel ou --progresso (um dos dois)."));
    std::optional<int32_t> nivel;
    double percorrida = 0;
    double total = 0;
    if (parser.isSet(optNivel)) {
        nivel = static_cast<int32_t>(Inteiro(parser.value(optNivel), QStringLiteral("--nivel"), 1, 5));
    } else {
        const QString texto = parser.value(optProgresso);
        // "12/40" splits into "12" and "40", while "12" or "1/2/3" are refused. TOTAL is read
        // first because it is PERCORRIDA's upper bound, so "50/40" fails.
        const QStringList partes = texto.split(QLatin1Char('/'));
        if (partes.size() != 2)
            Falha(QStringLiteral("--progresso deve ser PERCORRIDA/TOTAL, como 12/40 (recebido \"%1\").").arg(texto));
        total = static_cast<double>(Inteiro(partes[1], QStringLiteral("TOTAL de --progresso"), 1, 1000000000));
        percorrida = static_cast<double>(Inteiro(partes[0], QStringLiteral("PERCORRIDA de --progresso"), 0,
                                                 static_cast<qint64>(total)));
    }

    // The constructor seeds the generator from the clock. FixaSemente then reseeds it once and
    // stops later clock reseeds, so the same seed repeats the same lines. Negative seeds fall
    // outside the accepted range.
    TFormAgente agente;
    if (parser.isSet(optSemente))
        agente.FixaSemente(static_cast<uint64_t>(
            Inteiro(parser.value(optSemente), QStringLiteral("--semente"), 0, std::numeric_limits<qint64>::max())));
    // ConfigNivel reads Opcoes, so the options must be in place before the first expression is
    // made.
    agente.Opcoes = opcoes;

    for (qint64 i = 0; i < quantas; ++i) {
        if (nivel) {
            // At a fixed level, ConfigNivel alone draws a fresh expression on each pass.
            agente.NivelAtual = *nivel;
            agente.ConfigNivel();
        } else {
            // The game's own path: the level follows from the distances.
            agente.DistTotal = total;
            // The distances never change here, so every line comes from the same level. With 12/40
            // the limits are 2, 4, 18, 32 and 40. The progress is 40 − 28 = 12, which falls in
            // level 3.
            agente.DistRestante = total - percorrida;
            // IniciaNiveis must run first because it fills LimiteNivel. With the zero limits from
            // before, GeraNivel would match no level for any positive progress.
            if (i == 0)
                agente.IniciaNiveis();
            else
                agente.GeraNivel();
        }
        Escreve(agente.Expressao + QStringLiteral(" = ") + agente.ResultadoTexto());
    }
    return 0;
}
