/*
 * Holds registered test classes in a function-local static, built on first use by any registering
 * file.
 */
#include "support/Registro.h"

#include <vector>

namespace zt {

std::vector<std::pair<const char *, Fabrica>> &Classes()
{
    static std::vector<std::pair<const char *, Fabrica>> lista;
    return lista;
}

bool Registra(const char *nome, Fabrica fabrica)
{
    Classes().emplace_back(nome, std::move(fabrica));
    // The result only exists so the macro can initialise a static bool at load time.
    return true;
}

} // namespace zt
