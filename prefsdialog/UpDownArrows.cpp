#include "prefsdialog/UpDownArrows.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *makeArrow(Qt::ArrowType type, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setArrowType(type);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    // Each half is half the designed pair; the style's own tool-button
    // size would make the pair taller than the field beside it.
    b->setFixedSize(15, 12);
    return b;
}

} // namespace

UpDownArrows::UpDownArrows(QWidget *parent)
    : QWidget(parent)
    , m_up(makeArrow(Qt::UpArrow, this))
    , m_down(makeArrow(Qt::DownArrow, this))
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(15, 24);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &UpDownArrows::Up);
    connect(m_down, &QToolButton::clicked, this, &UpDownArrows::Down);
}

void UpDownArrows::SetField(QWidget *field, const QString &up, const QString &down)
{
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = field;
    m_field->installEventFilter(this);
    m_up->setAccessibleName(up);
    m_down->setAccessibleName(down);
}

bool UpDownArrows::eventFilter(QObject *watched, QEvent *event)
{
    // Plain Up and Down only: with a modifier they stay the field's own keys.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (key->key() == Qt::Key_Up) {
                Q_EMIT Up();
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                Q_EMIT Down();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
