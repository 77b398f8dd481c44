// Time of the editor's recount after a painted cell (CalculaMenorDistancia,
// the distance field rebuilt and the branch count) and of one Distancia
// lookup, on each adversarial 50 x 50 map.
#include "MapasAdversos.h"

#include "map/Ramos.h"
#include "map/TMapa.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QStringList Linhas(const QStringList &grade)
{
    QStringList l;
    l << QString::number(grade.first().size()) << QString::number(grade.size()) << grade
      << QStringLiteral("Adverso") << QStringLiteral("Bancada") << QString() << QStringLiteral("0")
      << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
    return l;
}

std::unique_ptr<TMapa> Carrega(const QStringList &grade)
{
    auto mapa = std::make_unique<TMapa>();
    if (!mapa->CarregaDeLista(Linhas(grade)))
        return nullptr;
    return mapa;
}

// A wall cell far from start and finish whose kind is set and set back before
// every call, so that each call starts from a changed map as in the editor.
TBloco *CelulaParaMexer(TMapa &mapa)
{
    for (int x = mapa.Largura; x >= 1; --x)
        for (int y = 1; y <= mapa.Altura; ++y)
            if (mapa.Bloco(x, y)->Tipo() == TipoBloco::Parede)
                return mapa.Bloco(x, y);
    return mapa.Bloco(mapa.Largura / 2, mapa.Altura / 2);
}

void CalculaMenorDistancia(benchmark::State &estado, QStringList grade)
{
    auto mapa = Carrega(grade);
    if (!mapa) {
        estado.SkipWithError("mapa recusado");
        return;
    }
    TBloco *celula = CelulaParaMexer(*mapa);
    const quint8 tipo = celula->Tipo();
    const quint8 outro = tipo == TipoBloco::Parede ? TipoBloco::Caminho : TipoBloco::Parede;
    for (auto _ : estado) {
        celula->DefineTipo(outro);
        celula->DefineTipo(tipo);
        benchmark::DoNotOptimize(mapa->CalculaMenorDistancia());
    }
    const QPoint s = mapa->LargadaDaBusca();
    TGradeTipos g;
    g.Largura = mapa->Largura;
    g.Altura = mapa->Altura;
    for (int y = 1; y <= g.Altura; ++y)
        for (int x = 1; x <= g.Largura; ++x)
            g.Tipos.push_back(mapa->Bloco(x, y)->Tipo());
    const TResultadoRamos r = ContaRamos(g, s.x(), s.y());
    estado.counters["ramos"] = mapa->NumCaminhos;
    estado.counters["distancia"] = mapa->MenorDistancia;
    estado.counters["limitado"] = r.Limitado;
    estado.counters["cortes"] = r.Cortes;
}

void Distancia(benchmark::State &estado, QStringList grade)
{
    auto mapa = Carrega(grade);
    if (!mapa) {
        estado.SkipWithError("mapa recusado");
        return;
    }
    const QPoint s = mapa->LargadaDaBusca();
    mapa->Distancia(s.x(), s.y()); // the field is built once per state of the cells
    for (auto _ : estado)
        benchmark::DoNotOptimize(mapa->Distancia(s.x(), s.y()));
}

const bool kRegistrados = [] {
    for (const auto &m : adversos::Todos()) {
        benchmark::RegisterBenchmark((std::string("CalculaMenorDistancia/") + m.Nome).c_str(),
                                     CalculaMenorDistancia, m.Grade)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Distancia/") + m.Nome).c_str(), Distancia, m.Grade)
            ->Unit(benchmark::kNanosecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
