#pragma once

#include "tests/a11y/AtspiTree.h"
#include "tests/a11y/XKeyboard.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

// What a screen reader user meets in one window, checked over AT-SPI:
//  - every control (an object that can take the keyboard focus or act) has a
//    role a screen reader speaks as something to use and a name;
//  - Tab goes round every enabled control that can take the focus and comes
//    back where it started, Shift+Tab goes the same way back, and the order
//    reads the window top to bottom, left to right;
//  - the control with the focus looks different from the same control without
//    it (the focus can be seen);
//  - a control the focus never reaches has a keyboard route of its own, which
//    the caller names (and tests).
class WindowWalk
{
public:
    // A control the Tab order leaves out on purpose: the text says how the
    // keyboard reaches what it does; empty when it has no such route.
    using Route = std::function<QString(const AtspiTree &, int)>;

    WindowWalk(XKeyboard &keys, QWidget *window);

    // Names and roles of the window's controls, as the tree has them now.
    QStringList CheckNamesAndRoles();
    // The Tab order, both ways, and the visible focus; `route` answers for
    // controls the Tab order leaves out.
    QStringList CheckKeyboard(const Route &route);
    // Both of the above.
    QStringList CheckAll(const Route &route);

    // The Tab stops found by CheckKeyboard, in order.
    const QList<AtspiNode> &Stops() const { return m_stops; }
    // Reads the tree again; the window's index in it, -1 when it is not there.
    int Read();
    const AtspiTree &Tree() const { return m_tree; }
    int WindowIndex() const { return m_window; }
    // The window's controls: showing, not an item of a list or table, and
    // able to take the focus or act.
    QList<int> Controls() const;

private:
    // A stop's widget pictured with the keyboard focus and without it.
    struct Looks {
        QString control;
        QImage focused;
        QImage unfocused;
    };
    // Presses the key until the focus is back on the first stop; the stops in
    // order and, when asked, how each looks.
    QStringList tabCycle(const QString &key, QList<AtspiNode> *stops, QList<Looks> *looks);

    XKeyboard &m_keys;
    QPointer<QWidget> m_widget;
    QString m_title;
    AtspiTree m_tree;
    int m_window = -1;
    QString m_error;
    QList<AtspiNode> m_stops;
};
