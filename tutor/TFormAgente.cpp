#include "tutor/TFormAgente.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Share of the route, in percent, that each level adds to the one before.
constexpr std::array<double, 6> PercentualNivel{0, 5, 5, 35, 35, 20};

constexpr int32_t Adicao = 1;
constexpr int32_t Subtracao = 2;
constexpr int32_t Multiplicacao = 3;
constexpr int32_t Divisao = 4;
constexpr int32_t Potencia = 5;

} // namespace

TFormAgente::TFormAgente()
{
    Ressemeia();
}

void TFormAgente::FixaSemente(uint64_t semente)
{
    SementeFixa = true;
    Gerador.seed(semente);
}

void TFormAgente::Ressemeia()
{
    if (SementeFixa)
        return;
    // Two reseeds may read the same clock value on a coarse clock; the
    // counter keeps them apart so back-to-back calls still differ.
    const auto agora = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Gerador.seed(static_cast<uint64_t>(agora) ^ (++Ressemeaduras * 0x9E3779B97F4A7C15ull));
}

int32_t TFormAgente::Sorteia(int32_t n)
{
    if (n < 1)
        return 0;
    return std::uniform_int_distribution<int32_t>(0, n - 1)(Gerador);
}

void TFormAgente::IniciaNiveis()
{
    DistPercorrida = 0;
    LimiteNivel[0] = 0;
    LimiteNivel[1] = DistTotal * PercentualNivel[1] / 100;
    for (int k = 2; k <= 5; ++k)
        LimiteNivel[k] = LimiteNivel[k - 1] + DistTotal * PercentualNivel[k] / 100;
    GeraNivel();
}

void TFormAgente::GeraNivel()
{
    Ressemeia();
    NivelAtual = 0;
    DistPercorrida = DistTotal - DistRestante;
    // A pawn with no route to the finish has a huge DistRestante, so a
    // negative progress, and falls in level 1. Past the last limit no level
    // matches and the previous configuration stays.
    for (int i = 1; i <= 5; ++i) {
        if (DistPercorrida <= LimiteNivel[i]) {
            NivelAtual = i;
            break;
        }
    }
    ConfigNivel();
}

void TFormAgente::ConfigNivel()
{
    Ressemeia();
    MaxOperando = 9;

    auto nivel = [this](int32_t itens, bool soma, bool subtr, bool mult, bool div, bool pot) {
        NumItens = itens;
        OperNivel = {false, soma, subtr, mult, div, pot};
    };
    switch (NivelAtual) {
    case 1: nivel(2, true, true, false, false, false); break;
    case 2: nivel(2, false, false, true, true, false); break;
    case 3: nivel(3, true, true, true, true, false); break;
    case 4: nivel(3, true, true, false, false, true); MaxExpoente = 2; break;
    case 5: nivel(4, true, true, false, false, true); MaxExpoente = 2; break;
    default: break; // no level: keep the previous configuration
    }

    // Every expression begins with an additive group; this is also how
    // addition joins level 2.
    if (!OperNivel[Adicao] && !OperNivel[Subtracao])
        OperNivel[Adicao] = true;

    for (int codigo = 1; codigo <= 5; ++codigo)
        OperNivel[codigo] = OperNivel[codigo] && Opcoes.oper[codigo];

    MaxExpoente = std::min(MaxExpoente, Opcoes.maxExp);
    NumItens = Opcoes.apenasXItens ? Opcoes.itens : std::min(NumItens, Opcoes.itens);
    // The options may come from a peer: never index past the four terms.
    NumItens = std::clamp(NumItens, int32_t{2}, MaxItens);

    GeraExpressao();
}

int32_t TFormAgente::SorteiaOperador(int32_t termo)
{
    const bool primeiro = termo == 1;
    if (primeiro && NivelAtual == 2)
        return Adicao;

    auto sorteavel = [&](int32_t codigo) {
        if (!OperNivel[codigo])
            return false;
        if (primeiro) {
            if (codigo > Subtracao)
                return false;
            // Without addition every leading minus would be refused by
            // semNegativos: subtraction cannot start an expression then.
            if (codigo == Subtracao && Opcoes.semNegativos && !OperNivel[Adicao])
                return false;
        }
        return true;
    };
    bool algum = false;
    for (int32_t codigo = Adicao; codigo <= Divisao; ++codigo)
        algum = algum || sorteavel(codigo);
    // Options no setup screen allows (level 2 with subtraction only, or a
    // peer's options without addition and subtraction) leave nothing to
    // draw; addition keeps the game going instead of drawing forever.
    if (!algum)
        return Adicao;

    for (;;) {
        const int32_t codigo = 1 + Sorteia(4);
        if (sorteavel(codigo))
            return codigo;
    }
}

void TFormAgente::GeraExpressao()
{
    Ressemeia();
    for (;;) {
        for (int32_t i = 1; i <= MaxItens; ++i) {
            if (i > NumItens) {
                Operando[i] = 0;
                Expoente[i] = 0;
                Operador[i] = 0;
                continue;
            }
            Operando[i] = 1 + Sorteia(MaxOperando);
            Expoente[i] = OperNivel[Potencia] ? 1 + Sorteia(MaxExpoente) : 1;
            Operador[i] = SorteiaOperador(i);
        }
        const Avaliacao avaliacao = AvaliaTermos();
        if (!avaliacao.Aceitavel || (Opcoes.semNegativos && avaliacao.Negativa))
            continue;
        Resultado = avaliacao.Valor;
        break;
    }
    geraString();
}

TFormAgente::Avaliacao TFormAgente::AvaliaTermos() const
{
    const int32_t n = std::clamp(NumItens, int32_t{0}, MaxItens);
    std::array<double, 5> valor{};
    std::array<int32_t, 5> sinal{};
    std::array<bool, 5> absorvido{};
    Avaliacao avaliacao;

    // Powers and products first. A product or quotient folds the term before
    // it into itself and inherits its sign, so the last term of each group
    // carries the group. Quotients are taken left to right and each must be
    // whole on its own: 6/4*2 is refused even though it ends whole.
    for (int32_t i = 1; i <= n; ++i) {
        valor[i] = std::trunc(std::pow(Operando[i], Expoente[i]));
        sinal[i] = Operador[i];
        absorvido[i] = false;
        if (Operador[i] == Multiplicacao || Operador[i] == Divisao) {
            if (i == 1)
                return avaliacao; // a product needs a left operand
            valor[i] = CalculaBinomio(Operador[i], valor[i - 1], valor[i]);
            sinal[i] = sinal[i - 1];
            absorvido[i - 1] = true;
            if (!std::isfinite(valor[i]) || valor[i] != std::trunc(valor[i]))
                return avaliacao;
        }
    }

    // Then the groups, left to right, watching every running sum.
    double soma = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (absorvido[i])
            continue;
        if (sinal[i] == Adicao)
            soma += valor[i];
        else if (sinal[i] == Subtracao)
            soma -= valor[i];
        if (soma < 0)
            avaliacao.Negativa = true;
    }
    avaliacao.Aceitavel = true;
    avaliacao.Valor = soma;
    return avaliacao;
}

void TFormAgente::geraString()
{
    Expressao.clear();
    const int32_t n = std::clamp(NumItens, int32_t{0}, MaxItens);
    for (int32_t i = 1; i <= n; ++i) {
        if (!(i == 1 && Operador[i] == Adicao))
            Expressao += QLatin1Char(GetSinal(Operador[i]));
        const bool potencia = Expoente[i] > 1;
        if (potencia)
            Expressao += QLatin1Char('(');
        Expressao += QString::number(static_cast<qint64>(Operando[i]));
        if (Expoente[i] == 2)
            Expressao += QChar(0x00B2); // "²"
        else if (Expoente[i] == 3)
            Expressao += QChar(0x00B3); // "³"
        if (potencia)
            Expressao += QLatin1Char(')');
    }
}

double TFormAgente::CalculaBinomio(int32_t op, double a, double b)
{
    switch (op) {
    case Adicao: return a + b;
    case Subtracao: return a - b;
    case Multiplicacao: return a * b;
    case Divisao: return a / b;
    default: return 0;
    }
}

char TFormAgente::GetSinal(int32_t op)
{
    switch (op) {
    case Adicao: return '+';
    case Subtracao: return '-';
    case Multiplicacao: return '*';
    case Divisao: return '/';
    default: return ' ';
    }
}

QString TFormAgente::ResultadoTexto() const
{
    return QString::number(static_cast<qint64>(std::llround(Resultado)));
}
