#include "dialogs/LinkLabel.h"

#include "dialogs/Contrast.h"
#include "dialogs/PaletteFollower.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Blue on a light window; on a dark one the palette's own link colour,
    // either made light enough to read.
    PaletteFollower::TextColour(this, [](const QPalette &palette) {
        const QColor window = palette.color(QPalette::Window);
        const QColor link = Contrast::IsDark(palette) ? palette.color(QPalette::Link) : QColor(0, 0, 255);
        return Contrast::Readable(link, window, Contrast::Text);
    });
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    // A widget's own cursor is shown while the mouse is over it and the
    // window's arrow again when it leaves.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    Q_EMIT Activated();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Q_EMIT Activated();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}
