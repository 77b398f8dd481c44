// Random bytes into the receive path: the text codec and the message cutter.
#include "net/Cp1252.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString texto = DeCp1252(bytes);
    if (ParaCp1252(texto) != bytes)
        __builtin_trap();
    return 0;
}
