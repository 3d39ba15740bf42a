#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

// One object of a program's accessibility tree, as AT-SPI hands it to a
// screen reader.
struct AtspiNode {
    int depth = 0;
    int parent = -1; // index of the parent in the tree; -1 for the application
    QString id;      // the object's path: the same object keeps it between readings
    QString role;    // AT-SPI's role name ("push button")
    QString name;
    QString description;
    QSet<QString> states; // AT-SPI's state names ("focused", "showing")
    QRect extents;        // on the screen; empty for an object without a place
    QList<QPair<QString, QString>> actions; // action name, key binding
    QString text;                           // what an editable field holds

    bool Has(const char *state) const { return states.contains(QLatin1String(state)); }
    // A key binding of any action ("Alt+F", "Ctrl+Q"), or empty.
    QString KeyBinding() const;
};

// The accessibility tree of one program, read by the walker program over
// AT-SPI (atspi_walk). The reading runs while the calling thread's event loop
// goes on, so the program may be the test process itself.
class AtspiTree
{
public:
    // Reads the tree of the program with process id `pid`. On failure the tree
    // is empty and `error` says why.
    static AtspiTree Read(qint64 pid, QString *error);

    const QList<AtspiNode> &Nodes() const { return m_nodes; }
    const AtspiNode &At(int index) const { return m_nodes.at(index); }
    bool IsEmpty() const { return m_nodes.isEmpty(); }

    // The top-level window with this title that is showing (the active one
    // when several are), or -1.
    int Window(const QString &title) const;
    // The indexes of the objects below `index`, depth first.
    QList<int> Descendants(int index) const;
    bool IsInside(int index, int ancestor) const;
    // Whether an ancestor of the object lays out its children itself (a list,
    // a table): its rows and cells are reached with the arrow keys, not Tab.
    bool IsItemOfView(int index) const;

    // The control of the window that has the keyboard focus, -1 for none: the
    // innermost focused object that can take the focus and is not an item of
    // a view (an item's view is the control).
    int FocusedControl(int window) const;
    // The menu item that the keyboard has reached in an open menu, or -1.
    int FocusedMenuItem() const;
    // The object with this id, or -1.
    int Find(const QString &id) const;

    // "push button 'OK' at 10,20 15x20", for messages.
    QString Describe(int index) const;

private:
    QList<AtspiNode> m_nodes;
};
