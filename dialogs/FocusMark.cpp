#include "dialogs/FocusMark.h"

#include <QEvent>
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
        QStyleOptionFocusRect focus;
        focus.initFrom(m_control);
        if (auto *button = qobject_cast<QPushButton *>(m_control)) {
            QStyleOptionButton option;
            option.initFrom(button);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, button);
            focus.backgroundColor = button->palette().color(QPalette::Button);
        } else {
            // Just inside the control's own frame.
            focus.rect = m_control->rect().adjusted(1, 1, -1, -1);
            focus.backgroundColor = m_control->palette().color(QPalette::Base);
        }
        QStylePainter painter(this);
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
