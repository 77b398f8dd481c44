/*
 * Builds an ordered list of folders and resolves a bare file name against them, returning the
 * absolute path of the first regular file found. The folder list is rebuilt on each lookup, so it
 * follows the current directory at the moment of the call.
 */
#include "map/cena/Recursos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList PastasDeRecursos()
{
    QStringList pastas;
    // Without a QCoreApplication the program's own folders are skipped, leaving only the source
    // tree (when defined) and the current directory.
    if (QCoreApplication::instance()) {
        const QString programa = QCoreApplication::applicationDirPath();
        pastas << programa << programa + QStringLiteral("/assets")
               << QDir::cleanPath(programa + QStringLiteral("/../share/zorvel/assets"));
    }
#ifdef ZORVEL_DIR_FONTES
    pastas << QStringLiteral(ZORVEL_DIR_FONTES "/assets");
#endif
    pastas << QDir::currentPath();
    // Duplicates are dropped keeping the first occurrence, so a program run from its own folder
    // does not search that folder twice or list it twice in the error text.
    pastas.removeDuplicates();
    return pastas;
}

QString LocalizaRecurso(const QString &nome, QString *erro)
{
    // A bare name only: a path from outside must not reach other folders.
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'))
        || nome == QLatin1String("..")) {
        if (erro)
            *erro = QStringLiteral("Nome de arquivo inválido: \"%1\"").arg(nome);
        return {};
    }
    const QStringList pastas = PastasDeRecursos();
    for (const QString &pasta : pastas) {
        const QFileInfo info(QDir(pasta).filePath(nome));
        if (info.isFile())
            return info.absoluteFilePath();
    }
    if (erro)
        *erro = QStringLiteral("Arquivo \"%1\" não encontrado (procurado em: %2)")
                    .arg(nome, pastas.join(QStringLiteral("; ")));
    return {};
}
