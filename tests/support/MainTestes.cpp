// Shared main of every test program: runs each registered test class.
// ZT_CLASSE=Name runs only that class (handy with a function name argument).
#include "support/Registro.h"

#include <QTest>
#ifdef ZORVEL_TESTE_WIDGETS
#include <QApplication>
using Aplicacao = QApplication;
#else
#include <QGuiApplication>
using Aplicacao = QGuiApplication;
#endif

#include <vector>

namespace zt {
std::vector<std::pair<const char *, Fabrica>> &Classes();
}

int main(int argc, char *argv[])
{
    Aplicacao app(argc, argv);
    const QByteArray so = qgetenv("ZT_CLASSE");
    int falhas = 0;
    for (const auto &[nome, fabrica] : zt::Classes()) {
        if (!so.isEmpty() && so != nome)
            continue;
        auto objeto = fabrica();
        falhas += QTest::qExec(objeto.get(), argc, argv);
    }
    return falhas == 0 ? 0 : 1;
}
