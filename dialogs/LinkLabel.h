#pragma once

#include <QLabel>

// A label that works as a link: blue (the palette's link colour on a dark
// window) and underlined, the pointing-hand cursor
// while the mouse is over it, Activated() on a left click (or Space or Return
// when it has the keyboard focus). With the focus it draws the style's focus
// frame; screen readers meet it as a link that can be pressed.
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
    void paintEvent(QPaintEvent *event) override;
};
