#pragma once

#include <QObject>

#include <functional>
#include <memory>

// One test program per folder: every test class of the folder registers
// itself here, and the shared main runs them all in turn.
namespace zt {
using Fabrica = std::function<std::unique_ptr<QObject>()>;
bool Registra(const char *nome, Fabrica fabrica);
} // namespace zt

#define ZORVEL_TESTE(Classe)                                                             \
    static const bool zt_registro_##Classe =                                             \
        zt::Registra(#Classe, [] { return std::unique_ptr<QObject>(new Classe); });
