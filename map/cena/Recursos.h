#pragma once

#include <QString>
#include <QStringList>

// Finds one of our data files (the cell images) by bare name. Looks next to
// the program (and in its assets/ folder), in the installed data folder
// (../share/zorvel/assets), in the source tree's assets/ (for builds run in
// place) and only then in the current directory, so that choosing another
// map folder never loses them.
// Returns the full path, or an empty text and a message naming the file.
QString LocalizaRecurso(const QString &nome, QString *erro = nullptr);

// The folders searched, in order (for messages and tests).
QStringList PastasDeRecursos();
