#pragma once

// Small fixtures of the map tests: a notice that keeps what it is told, and
// .map lines built from grid rows written top row first, as in the file.

#include "map/AvisoMapa.h"
#include "map/TMapa.h"

#include <QStringList>

struct TAvisosColetados final : TAvisoMapa
{
    QStringList Textos;
    void MostraAviso(const QString &texto) override { Textos << texto; }
};

inline QStringList LinhasDeGrade(const QStringList &grade, const QString &nome = QStringLiteral("Teste"),
                                 const QString &criador = QStringLiteral("Prof"))
{
    QStringList linhas;
    linhas << QString::number(grade.isEmpty() ? 0 : grade.first().size()) << QString::number(grade.size());
    linhas << grade << nome << criador << QString() << QStringLiteral("0") << QStringLiteral("0")
           << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
    return linhas;
}

// Loads grid rows into the map; fails the calling test when refused.
#define CARREGA_GRADE(mapa, grade) QVERIFY((mapa).CarregaDeLista(LinhasDeGrade(grade)))
