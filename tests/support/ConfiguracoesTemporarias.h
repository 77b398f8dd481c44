#pragma once

#include <QTemporaryDir>

// Points the stored settings at a fresh temporary folder for as long as it
// lives, so tests never touch the user's own.
class TConfiguracoesTemporarias
{
public:
    TConfiguracoesTemporarias();
    ~TConfiguracoesTemporarias();
    QString Arquivo() const; // the settings file

private:
    QTemporaryDir dir_;
};
