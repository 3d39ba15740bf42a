#include "dialogs/FocusMark.h"

#include <QEvent>
#include <QPen>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Lies over the control, takes no mouse and no focus, and draws the frame
// after the control has drawn itself.
class Overlay : public QWidget
{
public:
    explicit Overlay(QWidget *control)
        : QWidget(control)
        , m_control(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        control->installEventFilter(this);
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control) {
            switch (event->type()) {
            case QEvent::Resize:
                setGeometry(m_control->rect());
                break;
            case QEvent::ChildAdded:
                raise(); // above the control's other children
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                update();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_control->hasFocus())
            return;
        QStylePainter painter(this);
        auto *button = qobject_cast<QPushButton *>(m_control);
        if (!button) {
            // A list: a line of the selection's colour just inside its own
            // frame (the style's focus frame would tint the whole list).
            QPen pen(m_control->palette().color(QPalette::Active, QPalette::Highlight), 2);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        QStyleOptionFocusRect focus;
        focus.initFrom(button);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
        focus.backgroundColor = button->palette().color(QPalette::Button);
        // Drawn also before the keyboard has moved the focus in the window,
        // when the style itself does not show it yet.
        focus.state |= QStyle::State_KeyboardFocusChange;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }

private:
    QWidget *m_control;
};

} // namespace

void FocusMark::AddTo(QWidget *control)
{
    new Overlay(control);
}
