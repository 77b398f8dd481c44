#pragma once

#include "tutor/ExpressionSettings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <random>

// The expression tutor. It makes the arithmetic expressions the players
// solve; the level, and with it the difficulty, follows the pawn's progress
// along the shortest route from the start to the finish.
//
// The client's turn play drives it through its public state:
//   at match start  Opcoes = the match's options; DistTotal = route length;
//                   IniciaNiveis();
//   every question  DistTotal, DistRestante = current values; GeraNivel();
//                   show Expressao, compare the answer with ResultadoTexto().
//
// Arrays indexed by term (1..4), level (1..5) or operation code (1..5) keep
// index 0 unused, so the indexes read as in the level table.
class TFormAgente final
{
public:
    TFormAgente();

    // Inputs, set by the caller.
    ExpressionSettings Opcoes;      // the match's expression options (copy)
    double DistTotal = 0;           // shortest start-to-finish route, in cells
    double DistRestante = 0;        // route from the pawn's cell to the finish

    // Outputs of the last expression.
    QString Expressao;              // e.g. "5+(3²)-2"; bytes via ParaCp1252
    double Resultado = 0;           // always a whole number

    // Level state.
    int32_t NivelAtual = 0;         // 1..5; 0 when no level matched
    int32_t NumItens = 2;           // terms of the next expression, 2..4
    int32_t MaxOperando = 9;
    int32_t MaxExpoente = 2;
    std::array<double, 6> LimiteNivel{};
    double DistPercorrida = 0;
    std::array<bool, 6> OperNivel{};

    // Terms of the last accepted expression.
    std::array<int32_t, 5> Operador{};
    std::array<double, 5> Operando{};
    std::array<double, 5> Expoente{};

    static constexpr int32_t MaxItens = 4;

    void IniciaNiveis();
    void GeraNivel();
    void ConfigNivel();
    void GeraExpressao();
    void geraString();

    static double CalculaBinomio(int32_t op, double a, double b);
    static char GetSinal(int32_t op);

    // How a set of terms evaluates: whether it may be shown at all (every
    // quotient whole), whether some running sum of the groups went below
    // zero, and its value.
    struct Avaliacao
    {
        bool Aceitavel = false;
        bool Negativa = false;
        double Valor = 0;
    };
    // Evaluates Operador/Operando/Expoente[1..NumItens] as they stand.
    Avaliacao AvaliaTermos() const;

    // Resultado as the player must type it: "-5", "0", "14".
    QString ResultadoTexto() const;

    // Tests and previews fix the sequence of draws: after this the generator
    // is seeded once with `semente` and no longer reseeded from the clock.
    void FixaSemente(uint64_t semente);

private:
    void Ressemeia();
    int32_t Sorteia(int32_t n); // uniform in 0..n-1; 0 when n < 1
    int32_t SorteiaOperador(int32_t termo);

    std::mt19937_64 Gerador;
    bool SementeFixa = false;
    uint64_t Ressemeaduras = 0;
};
