#include "prefsdialog/UpDownArrows.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *makeArrow(Qt::ArrowType type, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setArrowType(type);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setAccessibleName(name);
    // Each half is half the designed pair; the style's own tool-button
    // size would make the pair taller than the field beside it.
    b->setFixedSize(15, 12);
    return b;
}

} // namespace

UpDownArrows::UpDownArrows(QWidget *parent)
    : QWidget(parent)
    , m_up(makeArrow(Qt::UpArrow, tr("Up"), this))
    , m_down(makeArrow(Qt::DownArrow, tr("Down"), this))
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
