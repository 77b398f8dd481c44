#include "support/ConfiguracoesTemporarias.h"

#include <QSettings>

TConfiguracoesTemporarias::TConfiguracoesTemporarias()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
}

TConfiguracoesTemporarias::~TConfiguracoesTemporarias()
{
    // Anything opened later goes to a folder that no longer exists rather
    // than to the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path() + "-removido");
}

QString TConfiguracoesTemporarias::Arquivo() const
{
    return QSettings(QStringLiteral("Brelquin"), QStringLiteral("Zorvel")).fileName();
}
