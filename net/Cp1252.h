#pragma once

#include <QByteArray>
#include <QString>

// Text on the wire, in .map files and in saved logs is 8-bit Windows-1252.
// Latin-1 differs from it in 0x80..0x9F, so it must not be used instead.

// Bytes to text. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// value, so every byte survives a round trip.
QString DeCp1252(const QByteArray &bytes);

// Text to bytes. A character Windows-1252 cannot hold becomes "?".
QByteArray ParaCp1252(const QString &texto);
