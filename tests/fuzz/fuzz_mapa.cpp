// Random bytes as a .map file or map message: loading must refuse or accept
// without crashing, and whatever loads must measure and save.
#include "map/TMapa.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TMapa mapa;
    if (!mapa.CarregaDeLista(TMapa::LinhasDeBytes(bytes)))
        return 0;
    mapa.CalculaMenorDistancia();
    for (int x = 0; x <= mapa.Largura + 1; ++x)
        mapa.Distancia(x, 1);
    TMapa copia;
    if (!copia.CarregaDeLista(mapa.SalvaEmLista()))
        __builtin_trap();
    return 0;
}
