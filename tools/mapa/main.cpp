// zorvel-mapa: headless work on .map files.
//
//   zorvel-mapa info FILE...   one JSON line per file: size, texts, stored and
//                              recomputed distance, branch count, completeness
//
// Exit status: 0 when every file is valid and complete, 1 otherwise, 2 on a
// usage error. Each subcommand is one entry of the table below.
#include "InfoMapa.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

int Info(const QStringList &args)
{
    if (args.isEmpty()) {
        std::fputs("uso: zorvel-mapa info ARQUIVO...\n", stderr);
        return 2;
    }
    bool todos = true;
    for (const QString &caminho : args) {
        const TInfoMapa info = InfoDoArquivo(caminho);
        std::fwrite(info.Json.constData(), 1, static_cast<size_t>(info.Json.size()), stdout);
        std::fputc('\n', stdout);
        todos = todos && info.ValidoECompleto;
    }
    return todos ? 0 : 1;
}

struct TSubcomando
{
    const char *Nome;
    const char *Uso;
    std::function<int(const QStringList &)> Roda;
};

const TSubcomando kSubcomandos[] = {
    {"info", "info ARQUIVO...   uma linha JSON por mapa", Info},
};

int Uso()
{
    std::fputs("uso: zorvel-mapa SUBCOMANDO ...\n", stderr);
    for (const auto &s : kSubcomandos)
        std::fprintf(stderr, "  zorvel-mapa %s\n", s.Uso);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return Uso();
    const QString nome = args.takeFirst();
    for (const auto &s : kSubcomandos) {
        if (nome == QLatin1String(s.Nome))
            return s.Roda(args);
    }
    return Uso();
}
