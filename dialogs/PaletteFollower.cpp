#include "dialogs/PaletteFollower.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

// Watches one widget for QEvent::PaletteChange, which Qt sends once the
// widget's palette is the new one: after a change of the application's
// palette as well as of the widget's own or its parent's.
class Follower : public QObject
{
public:
    Follower(QWidget *widget, std::function<void()> redo)
        : QObject(widget)
        , m_redo(std::move(redo))
    {
        widget->installEventFilter(this);
    }

    void Redo()
    {
        // Redoing may set the widget's palette, which tells of a change again.
        if (m_busy)
            return;
        m_busy = true;
        m_redo();
        m_busy = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::PaletteChange)
            Redo();
        return false;
    }

private:
    std::function<void()> m_redo;
    bool m_busy = false;
};

} // namespace

QObject *PaletteFollower::Follow(QWidget *widget, std::function<void()> redo)
{
    auto *follower = new Follower(widget, std::move(redo));
    follower->Redo();
    return follower;
}

void PaletteFollower::TextColour(QWidget *widget, std::function<QColor(const QPalette &)> pick)
{
    Follow(widget, [widget, pick = std::move(pick)] {
        const QPalette::ColorRole role = widget->foregroundRole();
        QPalette palette = widget->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QPalette seen = palette;
            seen.setCurrentColorGroup(group);
            seen.setColor(role, QApplication::palette(widget).color(group, role));
            palette.setColor(group, role, pick(seen));
        }
        if (palette != widget->palette())
            widget->setPalette(palette);
    });
}
