#pragma once

#include <QWidget>

// The main window. For now a black full screen carrying the title; the menu
// entries arrive with the menus.
class TFormMenu final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMenu(QWidget *parent = nullptr);
};
