#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

// Colour helpers for the drawing tests.

// Sum of the channel differences.
inline int Distancia(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Average colour of an area of the image (the whole image by default).
inline QColor Media(const QImage &img, QRect area = QRect())
{
    area = area.isNull() ? img.rect() : (area & img.rect());
    double r = 0, g = 0, b = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    const double n = std::max(1.0, double(area.width()) * area.height());
    return QColor(int(r / n), int(g / n), int(b / n));
}
