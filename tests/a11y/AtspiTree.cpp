/*
 * Turns the walker program's output into a flat list of nodes in depth-first order, where each
 * node points to its parent by index. Read must come first. Every query then either scans that
 * list in order or follows the parent indexes upward. An index is meaningful only for the tree it
 * came from, since each Read builds a new list.
 */
#include "tests/a11y/AtspiTree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

// Undoes the walker's escaping. A backslash followed by t, n or r becomes that control character,
// and any other escaped character stands for itself, so a double backslash gives one backslash. A
// lone backslash at the end is kept.
QString unescaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        out += next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

// A field that does not have exactly four comma-separated parts, such as the walker's "-", gives
// an empty rect. A part that is not a number reads as 0.
QRect parseExtents(const QString &field)
{
    const QStringList parts = field.split(u',');
    if (parts.size() != 4)
        return {};
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

} // namespace

// The walker lists actions in the order AT-SPI reports them, and the first one with a non-empty
// binding wins.
QString AtspiNode::KeyBinding() const
{
    for (const auto &action : actions) {
        if (!action.second.isEmpty())
            return action.second;
    }
    return {};
}

AtspiTree AtspiTree::Read(qint64 pid, QString *error)
{
    AtspiTree tree;
    QProcess walker;
    // The program answers the walker's questions from this thread's event
    // loop, which waits for them while the walker reads.
    QEventLoop loop;
    QObject::connect(&walker, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&walker, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // After 60 seconds the timer ends the wait, so a walker that hangs leaves the state running,
    // and the next check catches that.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    walker.start(QStringLiteral(STAMPWRIGHT_ATSPI_WALK), {QString::number(pid)});
    if (walker.state() != QProcess::NotRunning)
        loop.exec();
    if (walker.state() != QProcess::NotRunning) {
        walker.kill();
        walker.waitForFinished();
        *error = QStringLiteral("the walker did not finish");
        return tree;
    }
    if (walker.exitStatus() != QProcess::NormalExit || walker.exitCode() != 0) {
        *error = QStringLiteral("the walker failed (%1): %2")
                     .arg(walker.exitCode())
                     .arg(QString::fromUtf8(walker.readAllStandardError()).trimmed());
        return tree;
    }
    // Each entry holds the index of the latest node at that depth. For depths 0, 1, 2, 1, the
    // fourth node gets parents[0] = 0 as its parent, and the resize drops the stale depth-2 entry.
    QList<int> parents; // the last object seen at each depth
    const QStringList lines = QString::fromUtf8(walker.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(u'\t');
        // A single malformed line throws away the whole tree, so callers see an empty tree
        // together with the error.
        if (f.size() != 9) {
            *error = QStringLiteral("a line of the walker has %1 fields: %2").arg(f.size()).arg(line);
            tree.m_nodes.clear();
            return tree;
        }
        AtspiNode node;
        node.depth = f[0].toInt();
        node.id = unescaped(f[1]);
        node.role = unescaped(f[2]);
        node.name = unescaped(f[3]);
        node.description = unescaped(f[4]);
        for (const QString &state : f[5].split(u',', Qt::SkipEmptyParts))
            node.states.insert(state);
        node.extents = parseExtents(f[6]);
        for (const QString &action : f[7].split(u'|', Qt::SkipEmptyParts))
            node.actions.append({unescaped(action.section(u'=', 0, 0)), unescaped(action.section(u'=', 1))});
        node.text = unescaped(f[8]);
        parents.resize(node.depth + 1);
        node.parent = node.depth > 0 ? parents.at(node.depth - 1) : -1;
        parents[node.depth] = int(tree.m_nodes.size());
        tree.m_nodes.append(node);
    }
    if (tree.m_nodes.isEmpty())
        *error = QStringLiteral("the walker found no objects");
    return tree;
}

// Only depth-1 objects, the application's own children, count as windows. An active match replaces
// any earlier one, so the last active match is returned, or else the first showing one.
int AtspiTree::Window(const QString &title) const
{
    int found = -1;
    for (int i = 0; i < m_nodes.size(); ++i) {
        const AtspiNode &n = m_nodes.at(i);
        if (n.depth != 1 || n.name != title || !n.Has("showing"))
            continue;
        if (found < 0 || n.Has("active"))
            found = i;
    }
    return found;
}

QList<int> AtspiTree::Descendants(int index) const
{
    QList<int> out;
    // This relies on depth-first order: a node's subtree is the run of following nodes that are
    // deeper, ending at the first node that is not.
    for (int i = index + 1; i < m_nodes.size() && m_nodes.at(i).depth > m_nodes.at(index).depth; ++i)
        out.append(i);
    return out;
}

bool AtspiTree::IsInside(int index, int ancestor) const
{
    for (int i = m_nodes.at(index).parent; i >= 0; i = m_nodes.at(i).parent) {
        if (i == ancestor)
            return true;
    }
    return false;
}

bool AtspiTree::IsItemOfView(int index) const
{
    // Only ancestors are checked, so a list or table that manages its own items is not an item of
    // itself.
    for (int i = m_nodes.at(index).parent; i >= 0; i = m_nodes.at(i).parent) {
        if (m_nodes.at(i).Has("manages-descendants"))
            return true;
    }
    return false;
}

int AtspiTree::FocusedControl(int window) const
{
    int found = -1;
    for (int i : Descendants(window)) {
        const AtspiNode &n = m_nodes.at(i);
        if (n.Has("focused") && n.Has("focusable") && n.Has("showing") && !IsItemOfView(i))
            found = i; // depth first: a later one lies deeper or beside
    }
    return found;
}

int AtspiTree::FocusedMenuItem() const
{
    int found = -1;
    for (int i = 0; i < m_nodes.size(); ++i) {
        const AtspiNode &n = m_nodes.at(i);
        if (n.role != QLatin1String("menu item") || !n.Has("focused") || !n.Has("showing"))
            continue;
        const int parent = n.parent;
        // Only an item whose direct parent is a showing popup menu counts. When several match, the
        // last one in tree order wins.
        if (parent >= 0 && m_nodes.at(parent).role == QLatin1String("popup menu") && m_nodes.at(parent).Has("showing"))
            found = i;
    }
    return found;
}

int AtspiTree::Find(const QString &id) const
{
    for (int i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes.at(i).id == id)
            return i;
    }
    return -1;
}

QString AtspiTree::Describe(int index) const
{
    // Any out-of-range index, including the -1 that the lookups return for no match, describes as
    // "nothing", so a failed lookup can go straight into a message.
    if (index < 0 || index >= m_nodes.size())
        return QStringLiteral("nothing");
    const AtspiNode &n = m_nodes.at(index);
    const QRect &r = n.extents;
    return QStringLiteral("%1 '%2' at %3,%4 %5x%6")
        .arg(n.role, n.name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}
