#pragma once

#include <QLabel>

// A label that works as a link: blue (the palette's link colour on a dark
// window) and underlined, the pointing-hand cursor
// while the mouse is over it, Activated() on a left click (or Space or Return
// when it has the keyboard focus).
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void Activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
