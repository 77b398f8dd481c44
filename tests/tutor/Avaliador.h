#pragma once

// A small evaluator of the tutor's expression text, written apart from the
// tutor so the tests check its values against ordinary arithmetic: powers
// first, then * and / left to right, then + and -.

#include "tutor/TFormAgente.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <limits>

namespace tutor_teste {

struct Termo
{
    QChar operador;    // '+', '-', '*' or '/'; '+' for an unsigned first term
    qint64 operando = 0;
    int expoente = 1;
};

struct Leitura
{
    bool valida = false;        // the text has the tutor's shape
    bool sinalInicial = false;  // the text starts with a sign
    bool inteira = true;        // every quotient divides exactly
    qint64 valor = 0;
    qint64 menorParcial = std::numeric_limits<qint64>::max(); // least running sum of groups
    QList<Termo> termos;
};

inline Leitura Le(const QString &texto)
{
    Leitura l;
    qsizetype p = 0;
    auto digitos = [&](qint64 &numero) {
        const qsizetype inicio = p;
        numero = 0;
        while (p < texto.size() && texto[p].isDigit() && texto[p].unicode() < 128)
            numero = numero * 10 + (texto[p++].unicode() - '0');
        return p > inicio;
    };
    while (p < texto.size()) {
        Termo t;
        const QChar c = texto[p];
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/') {
            t.operador = c;
            ++p;
            if (l.termos.isEmpty())
                l.sinalInicial = true;
        } else if (l.termos.isEmpty()) {
            t.operador = u'+';
        } else {
            return l;
        }
        if (p < texto.size() && texto[p] == u'(') {
            ++p;
            if (!digitos(t.operando) || p >= texto.size())
                return l;
            if (texto[p] == QChar(0x00B2))
                t.expoente = 2;
            else if (texto[p] == QChar(0x00B3))
                t.expoente = 3;
            else
                return l;
            ++p;
            if (p >= texto.size() || texto[p] != u')')
                return l;
            ++p;
        } else if (!digitos(t.operando)) {
            return l;
        }
        l.termos.append(t);
    }
    if (l.termos.isEmpty() || l.termos.first().operador == u'*' || l.termos.first().operador == u'/')
        return l;
    l.valida = true;

    qint64 soma = 0;
    qint64 grupo = 0;
    int sinal = 1;
    auto fechaGrupo = [&] {
        soma += sinal * grupo;
        l.menorParcial = std::min(l.menorParcial, soma);
    };
    for (qsizetype i = 0; i < l.termos.size(); ++i) {
        const Termo &t = l.termos[i];
        qint64 v = 1;
        for (int e = 0; e < t.expoente; ++e)
            v *= t.operando;
        if (t.operador == u'+' || t.operador == u'-') {
            if (i > 0)
                fechaGrupo();
            sinal = t.operador == u'-' ? -1 : 1;
            grupo = v;
        } else if (t.operador == u'*') {
            grupo *= v;
        } else {
            if (v == 0 || grupo % v != 0)
                l.inteira = false;
            else
                grupo /= v;
        }
    }
    fechaGrupo();
    l.valor = soma;
    return l;
}

// Puts the terms of a text into the tutor, as if it had drawn them.
inline void PoeTermos(TFormAgente &agente, const Leitura &l)
{
    const QString sinais = QStringLiteral("+-*/");
    agente.NumItens = static_cast<int32_t>(l.termos.size());
    for (qsizetype i = 0; i < l.termos.size(); ++i) {
        const auto k = static_cast<size_t>(i + 1);
        agente.Operador[k] = static_cast<int32_t>(sinais.indexOf(l.termos[i].operador) + 1);
        agente.Operando[k] = static_cast<double>(l.termos[i].operando);
        agente.Expoente[k] = l.termos[i].expoente;
    }
}

} // namespace tutor_teste
