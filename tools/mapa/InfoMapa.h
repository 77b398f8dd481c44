#pragma once

#include <QByteArray>
#include <QString>

struct TInfoMapa
{
    QByteArray Json; // one line, no line end
    bool ValidoECompleto = false;
};

// What "zorvel-mapa info" says about one file.
TInfoMapa InfoDoArquivo(const QString &caminho);
