#pragma once

#include <QImage>
#include <QString>

// Decodes a JPEG file with libjpeg-turbo into an RGB image. On failure
// (missing, unreadable, corrupt or absurdly large file) returns false and
// fills erro with a Portuguese text naming the file; never crashes on a bad
// file.
bool CarregaJpeg(const QString &arquivo, QImage &imagem, QString *erro = nullptr);

// Encodes an image as a JPEG file (quality 0..100); used by the program that
// draws our cell textures.
bool GravaJpeg(const QImage &imagem, const QString &arquivo, int qualidade, QString *erro = nullptr);
