/*
 * Converts between Windows-1252 bytes and text one unit for one unit, so input and output always
 * have the same length. Decoding looks up bytes 0x80..0x9F in the table and widens every other
 * byte. Encoding passes code units below 0x80 or in 0xA0..0xFF straight through and searches the
 * table for the rest.
 */
#include "net/Cp1252.h"

#include <array>

namespace {

// Unicode of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kFaixa80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char ByteDe(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (size_t i = 0; i < kFaixa80.size(); ++i) {
        if (kFaixa80[i] == u)
            return static_cast<char>(0x80 + i);
    }
    // A surrogate half is never in the table, so a character outside the BMP becomes two "?"
    // bytes, one per UTF-16 unit.
    return '?';
}

} // namespace

QString DeCp1252(const QByteArray &bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar *saida = texto.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        saida[i] = (b >= 0x80 && b < 0xA0) ? QChar(kFaixa80[b - 0x80]) : QChar(b);
    }
    return texto;
}

QByteArray ParaCp1252(const QString &texto)
{
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    char *saida = bytes.data();
    const QChar *entrada = texto.constData();
    for (qsizetype i = 0; i < texto.size(); ++i)
        saida[i] = ByteDe(entrada[i].unicode());
    return bytes;
}
