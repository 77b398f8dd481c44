// Time per expression as the game asks for it (GeraNivel, reseeding from the
// clock on every call), for each level. Each iteration is one expression
// shown to a pupil; the figure must stay far below a millisecond.

#include "tutor/TFormAgente.h"

#include <benchmark/benchmark.h>

namespace {

// Progress, on a 20-cell route, that falls in each level.
constexpr double ProgressoDoNivel[6] = {0, 0, 2, 5, 12, 18};

void Expressao(benchmark::State &state, const ExpressionSettings &opcoes)
{
    const auto nivel = static_cast<int>(state.range(0));
    TFormAgente agente;
    agente.Opcoes = opcoes;
    agente.DistTotal = 20;
    agente.DistRestante = 20 - ProgressoDoNivel[nivel];
    agente.IniciaNiveis();
    for (auto _ : state) {
        agente.GeraNivel();
        benchmark::DoNotOptimize(agente.Resultado);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(QStringLiteral("nivel %1, ex. %2").arg(agente.NivelAtual).arg(agente.Expressao).toStdString());
}

ExpressionSettings Todas(bool semNegativos)
{
    ExpressionSettings o;
    o.oper = {false, true, true, true, true, true};
    o.itens = 4;
    o.maxExp = 3;
    o.semNegativos = semNegativos;
    return o;
}

void BM_Expressao(benchmark::State &state)
{
    Expressao(state, Todas(false));
}

void BM_ExpressaoSemNegativos(benchmark::State &state)
{
    Expressao(state, Todas(true));
}

// The most refused draws: four terms of which every quotient must be whole,
// and running sums that must stay at or above zero.
void BM_ExpressaoQuatroItensSemNegativos(benchmark::State &state)
{
    ExpressionSettings o = Todas(true);
    o.apenasXItens = true;
    Expressao(state, o);
}

void BM_ExpressaoSoDivisao(benchmark::State &state)
{
    ExpressionSettings o;
    o.oper = {false, false, true, false, true, false};
    o.itens = 4;
    o.apenasXItens = true;
    Expressao(state, o);
}

} // namespace

BENCHMARK(BM_Expressao)->DenseRange(1, 5)->ArgName("nivel");
BENCHMARK(BM_ExpressaoSemNegativos)->DenseRange(1, 5)->ArgName("nivel");
BENCHMARK(BM_ExpressaoQuatroItensSemNegativos)->DenseRange(1, 5)->ArgName("nivel");
BENCHMARK(BM_ExpressaoSoDivisao)->Arg(2)->ArgName("nivel");

BENCHMARK_MAIN();
