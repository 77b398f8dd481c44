#pragma once

#include <array>
#include <cstdint>

// The teacher's expression options for a match. Operation codes index `oper`
// from 1: 1 addition, 2 subtraction, 3 multiplication, 4 division,
// 5 exponentiation (index 0 is unused).
struct ExpressionSettings
{
    std::array<bool, 6> oper{false, true, true, false, false, false};
    int32_t itens = 3;
    int32_t maxExp = 2;
    bool apenasXItens = false;
    bool semNegativos = false;

    bool operator==(const ExpressionSettings &) const = default;
};
