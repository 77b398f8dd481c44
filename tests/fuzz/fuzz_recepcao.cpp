// Random bytes into the receive path: Windows-1252 decoding, the reassembly of
// reads, the message cutter and the field and parameter parsers. The input's
// first byte chooses where the reads are split.
#include "net/Cp1252.h"
#include "net/Mensagem.h"
#include "net/Protocolo.h"
#include "net/Receptor.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv); // timers need one
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int passo = 1 + data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    if (ParaCp1252(DeCp1252(bytes)) != bytes)
        __builtin_trap();

    QString juntas;
    TReceptor receptor([&](const QString &m) {
        juntas += m;
        ExtraiComando(m);
        ExtraiEndereco(m);
        ExtraiRemetente(m);
        const QStringList p = ExtraiParametros(m);
        Protocolo::LeNivel(p);
        Protocolo::LeDados(p);
        for (const QString &l : p)
            Forma::LeCor(l);
    });
    for (qsizetype i = 0; i < bytes.size(); i += passo)
        receptor.Recebe(bytes.mid(i, passo));
    receptor.Esvazia();
    // Nothing is lost, duplicated or reordered on the way.
    if (juntas != DeCp1252(bytes))
        __builtin_trap();
    return 0;
}
