#include "platform/FolderItem.h"

#include <QFile>

#include <sys/stat.h>

namespace {
// The system reads a path up to its first NUL: "/home/ann/a\0b" would be
// looked at (and touched) as "/home/ann/a", another item than the text.
bool resolvable(const QString &path)
{
    return path.startsWith(PathSeparator) && !path.contains(QChar(0));
}

QString cleanPath(const QString &path)
{
    // Only the final separators go: every other character, blanks included,
    // is part of a name.
    QString p = path;
    while (p.size() > 1 && p.endsWith(PathSeparator))
        p.chop(1);
    return p;
}
} // namespace

FolderItem::FolderItem(const QString &path)
{
    if (!resolvable(path))
        return;
    m_path = cleanPath(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(m_path).constData(), &st) != 0)
        return;
    m_exists = true;
    m_directory = S_ISDIR(st.st_mode);
    m_symlink = S_ISLNK(st.st_mode);
    m_special = S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
    m_length = qint64(st.st_size);
}

bool FolderItem::SplitPath(const QString &path, QByteArray &folder, QByteArray &name)
{
    if (!resolvable(path))
        return false;
    const QByteArray encoded = QFile::encodeName(cleanPath(path));
    const qsizetype slash = encoded.lastIndexOf('/');
    name = encoded.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    folder = slash == 0 ? QByteArray("/") : encoded.left(slash);
    return true;
}

QString FolderItem::DisplayName() const
{
    if (m_path.size() <= 1)
        return QString();
    return m_path.mid(m_path.lastIndexOf(PathSeparator) + 1);
}

QString FolderItem::AbsolutePath() const
{
    if (m_directory && !m_path.endsWith(PathSeparator))
        return m_path + PathSeparator;
    return m_path;
}

QByteArray FolderItem::EncodedPath() const { return QFile::encodeName(m_path); }
