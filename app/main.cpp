/*
 * Sets the application's names, shows the menu screen maximized and runs Qt's event loop, whose
 * result becomes the exit code.
 */
#include "ui/screens/TFormMenu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvel"));
    QApplication::setOrganizationName(QStringLiteral("Brelquin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zorvel Matemática"));

    TFormMenu menu;
    menu.showMaximized();
    return app.exec();
}
