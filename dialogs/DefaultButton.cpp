/*
 * A push button made default at construction that, while it has the focus, paints the style's
 * focus frame over its normal drawing.
 */
#include "dialogs/DefaultButton.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

DefaultButton::DefaultButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setDefault(true);
}

void DefaultButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The rectangle comes from the style for this button's own option, so the frame sits where the
    // style puts its focus area.
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
    focus.backgroundColor = palette().color(QPalette::Button);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
