#pragma once

#include <QString>

// Where a map reports what went wrong with a file. The screens show a
// message box; tools print the text; tests collect it. The first line of the
// text is always one of the map's fixed messages.
class TAvisoMapa
{
public:
    virtual ~TAvisoMapa() = default;
    virtual void MostraAviso(const QString &texto) = 0;
};
