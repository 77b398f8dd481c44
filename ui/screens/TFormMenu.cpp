/*
 * Sets up the main window with the application's display name, a black auto-filled background and
 * a 1024×768 size.
 */
#include "ui/screens/TFormMenu.h"

#include <QApplication>
#include <QPalette>

TFormMenu::TFormMenu(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QApplication::applicationDisplayName());
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    resize(1024, 768);
}
