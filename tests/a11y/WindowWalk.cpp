#include "tests/a11y/WindowWalk.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace {

// Roles a screen reader announces as something to use. A control that can
// take the focus or act but is, say, a "label", a "filler" or "unknown" would
// be read as text or not at all.
const QSet<QString> &controlRoles()
{
    static const QSet<QString> roles = {
        QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("check box"),
        QStringLiteral("radio button"), QStringLiteral("combo box"),    QStringLiteral("text"),
        QStringLiteral("entry"),        QStringLiteral("spin button"),  QStringLiteral("slider"),
        QStringLiteral("scroll bar"),   QStringLiteral("link"),         QStringLiteral("menu item"),
        QStringLiteral("check menu item"), QStringLiteral("radio menu item"), QStringLiteral("list"),
        QStringLiteral("list box"),     QStringLiteral("tree"),         QStringLiteral("tree table"),
        QStringLiteral("table"),        QStringLiteral("page tab"),     QStringLiteral("calendar"),
        QStringLiteral("date editor"),  QStringLiteral("dial"),         QStringLiteral("split pane"),
    };
    return roles;
}

QPoint centre(const QRect &r) { return r.center(); }

// Whether `next` comes after `previous` when the window is read top to
// bottom, left to right: on the same row (either one's middle within the
// other's height) further right, else further down.
bool readsAfter(const QRect &previous, const QRect &next)
{
    const bool sameRow = (centre(next).y() >= previous.top() && centre(next).y() <= previous.bottom())
                         || (centre(previous).y() >= next.top() && centre(previous).y() <= next.bottom());
    return sameRow ? centre(next).x() > centre(previous).x() : centre(next).y() > centre(previous).y();
}

QImage picture(QWidget *w) { return w ? w->grab().toImage() : QImage(); }

} // namespace

WindowWalk::WindowWalk(XKeyboard &keys, QWidget *window)
    : m_keys(keys)
    , m_widget(window)
    , m_title(window->windowTitle())
{
}

int WindowWalk::Read()
{
    m_error.clear();
    m_tree = AtspiTree::Read(QCoreApplication::applicationPid(), &m_error);
    m_window = m_tree.Window(m_title);
    return m_window;
}

QList<int> WindowWalk::Controls() const
{
    QList<int> out;
    if (m_window < 0)
        return out;
    for (int i : m_tree.Descendants(m_window)) {
        const AtspiNode &n = m_tree.At(i);
        if (!n.Has("showing") || m_tree.IsItemOfView(i))
            continue;
        // A label whose text the mouse can select takes the focus from a
        // click: to a screen reader it is text. (One in the Tab order is a
        // control, and its role is checked with the stops.)
        const bool acts = std::any_of(n.actions.cbegin(), n.actions.cend(), [](const auto &action) {
            return action.first != QLatin1String("SetFocus");
        });
        if (acts || (n.Has("focusable") && n.role != QLatin1String("label")))
            out.append(i);
    }
    return out;
}

QStringList WindowWalk::CheckNamesAndRoles()
{
    QStringList problems;
    if (Read() < 0)
        return {QStringLiteral("window '%1' is not in the accessibility tree %2").arg(m_title, m_error)};
    for (int i : Controls()) {
        const AtspiNode &n = m_tree.At(i);
        if (!controlRoles().contains(n.role))
            problems << QStringLiteral("%1: a screen reader does not speak its role as a control").arg(m_tree.Describe(i));
        if (n.name.trimmed().isEmpty())
            problems << QStringLiteral("%1: no name").arg(m_tree.Describe(i));
    }
    return problems;
}

QStringList WindowWalk::tabCycle(const QString &key, QList<AtspiNode> *stops, QList<Looks> *looks)
{
    if (Read() < 0)
        return {QStringLiteral("window '%1' is not in the accessibility tree %2").arg(m_title, m_error)};
    const int first = m_tree.FocusedControl(m_window);
    if (first < 0)
        return {QStringLiteral("no control of '%1' has the keyboard focus").arg(m_title)};
    // Each stop's widget is pictured with the focus, and again right after
    // the key took the focus away, before anything else can change it.
    QPointer<QWidget> widget = QApplication::focusWidget();
    auto arrive = [&](const AtspiNode &node) {
        stops->append(node);
        widget = QApplication::focusWidget();
        if (looks)
            looks->append({node.role + QStringLiteral(" '") + node.name + u'\'', picture(widget), QImage()});
    };
    arrive(m_tree.At(first));
    // Enough presses to go round every control twice.
    const int limit = 2 * int(Controls().size()) + 4;
    for (int press = 0; press < limit; ++press) {
        if (!m_keys.Press(key))
            return {QStringLiteral("%1 did not reach the window").arg(key)};
        if (looks)
            looks->last().unfocused = picture(widget);
        if (Read() < 0)
            return {QStringLiteral("after %1 the window '%2' is gone %3").arg(key, m_title, m_error)};
        const int focused = m_tree.FocusedControl(m_window);
        if (focused < 0)
            return {QStringLiteral("%1 from %2 left no control of the window with the focus")
                        .arg(key, stops->last().role + QStringLiteral(" '") + stops->last().name + u'\'')};
        if (m_tree.At(focused).id == stops->last().id) {
            // Where the focus has nowhere else to go, it stays.
            const QList<int> controls = Controls();
            const bool alone = stops->size() == 1 && std::none_of(controls.cbegin(), controls.cend(), [&](int i) {
                return i != focused && m_tree.At(i).Has("focusable") && m_tree.At(i).Has("sensitive");
            });
            if (looks)
                looks->clear(); // a control alone shows nothing by losing the focus
            if (alone)
                return {};
            return {QStringLiteral("%1 does not take the focus out of %2").arg(key, m_tree.Describe(focused))};
        }
        if (m_tree.At(focused).id == stops->first().id) {
            // The first stop had the focus from the window's opening, which
            // the style may show only once the keyboard moves it.
            if (looks && !looks->isEmpty())
                looks->first().focused = picture(QApplication::focusWidget());
            return {};
        }
        for (const AtspiNode &seen : std::as_const(*stops)) {
            if (seen.id == m_tree.At(focused).id) {
                QStringList order;
                for (const AtspiNode &n : std::as_const(*stops))
                    order << n.role + QStringLiteral(" '") + n.name + u'\'';
                return {QStringLiteral("%1 goes round without coming back to the first control: %2 again after %3")
                            .arg(key, m_tree.Describe(focused), order.join(QStringLiteral(", ")))};
            }
        }
        arrive(m_tree.At(focused));
    }
    return {QStringLiteral("%1 never brought the focus back to the first control").arg(key)};
}

QStringList WindowWalk::CheckKeyboard(const Route &route)
{
    QStringList problems;
    m_stops.clear();
    QList<Looks> looks;
    problems << tabCycle(QStringLiteral("Tab"), &m_stops, &looks);
    if (!problems.isEmpty())
        return problems;
    for (const Looks &l : std::as_const(looks)) {
        if (l.focused == l.unfocused)
            problems << QStringLiteral("%1 looks the same with and without the keyboard focus").arg(l.control);
    }

    // The order reads the window: going round, only the step from the last
    // control back to the first goes up or left.
    QStringList backwards;
    for (int i = 0; i < m_stops.size() && m_stops.size() > 1; ++i) {
        const AtspiNode &from = m_stops.at(i);
        const AtspiNode &to = m_stops.at((i + 1) % m_stops.size());
        if (!readsAfter(from.extents, to.extents))
            backwards << QStringLiteral("%1 '%2' to %3 '%4'").arg(from.role, from.name, to.role, to.name);
    }
    if (backwards.size() > 1)
        problems << QStringLiteral("Tab goes back up or left more than once round the window: %1")
                        .arg(backwards.join(QStringLiteral("; ")));

    // Each stop is a control a screen reader names.
    for (const AtspiNode &n : std::as_const(m_stops)) {
        if (!controlRoles().contains(n.role))
            problems << QStringLiteral("%1 '%2' takes Tab, but a screen reader does not speak its role as a control")
                            .arg(n.role, n.name);
        if (n.name.trimmed().isEmpty())
            problems << QStringLiteral("%1 takes Tab, but has no name").arg(n.role);
    }

    // Shift+Tab goes the same way back.
    QList<AtspiNode> back;
    problems << tabCycle(QStringLiteral("shift+Tab"), &back, nullptr);
    QStringList forwardIds, backIds;
    for (const AtspiNode &n : std::as_const(m_stops))
        forwardIds << n.id;
    for (const AtspiNode &n : std::as_const(back))
        backIds << n.id;
    QStringList expectedBack = forwardIds.mid(0, 1);
    for (qsizetype i = forwardIds.size() - 1; i > 0; --i)
        expectedBack << forwardIds.at(i);
    if (problems.isEmpty() && backIds != expectedBack) {
        auto names = [](const QList<AtspiNode> &nodes) {
            QStringList out;
            for (const AtspiNode &n : nodes)
                out << n.role + QStringLiteral(" '") + n.name + u'\'';
            return out.join(QStringLiteral(", "));
        };
        problems << QStringLiteral("Shift+Tab does not go back the way Tab came: forward %1; back %2")
                        .arg(names(m_stops), names(back));
    }

    // Every control is a stop, or the keyboard has another way to it.
    if (Read() < 0)
        return problems << QStringLiteral("the window '%1' is gone %2").arg(m_title, m_error);
    for (int i : Controls()) {
        const AtspiNode &n = m_tree.At(i);
        // Reached when the focus comes to it or into it (the text field of
        // an editable popup).
        const bool reached = std::any_of(forwardIds.cbegin(), forwardIds.cend(), [&](const QString &id) {
            const int stop = m_tree.Find(id);
            return id == n.id || (stop >= 0 && m_tree.IsInside(stop, i));
        });
        if (reached)
            continue;
        if (n.Has("focusable") && n.Has("sensitive")) {
            problems << QStringLiteral("%1: can take the focus, but Tab never gives it").arg(m_tree.Describe(i));
            continue;
        }
        if (!n.Has("sensitive"))
            continue; // reached the same way once it is enabled
        if (!route || route(m_tree, i).isEmpty())
            problems << QStringLiteral("%1: the keyboard cannot reach it").arg(m_tree.Describe(i));
    }
    return problems;
}

QStringList WindowWalk::CheckAll(const Route &route)
{
    QStringList problems = CheckNamesAndRoles();
    problems << CheckKeyboard(route);
    return problems;
}
