#pragma once

#include <QString>
#include <QtGlobal>

// The separator of the native path form. Folder paths end with it; the root
// folder ("/") plays the part of a volume whose name is empty.
inline constexpr QChar PathSeparator = u'/';

// A file-system item named by its native absolute path. The item is looked at
// itself (lstat): a symbolic link is an item of its own and is never followed.
// What it reports is read once, when the value is made; make a new one to look again.
class FolderItem
{
public:
    FolderItem() = default;
    // Resolves an absolute path (with or without a final separator) without
    // following links. A relative or empty path, or one holding a NUL, gives an
    // item that does not exist.
    explicit FolderItem(const QString &path);
    // The native bytes of the folder that holds the item of an absolute path
    // and of its last name, the path read as the constructor reads it; false
    // for a path it would not resolve, for the root, and for a last name of
    // "." or "..".
    static bool SplitPath(const QString &path, QByteArray &folder, QByteArray &name);

    bool IsValid() const { return !m_path.isEmpty(); }
    bool Exists() const { return m_exists; }
    bool Directory() const { return m_directory; }
    bool IsSymLink() const { return m_symlink; }
    // A socket, FIFO or device node: an item, but neither a file nor a folder.
    bool IsSpecial() const { return m_special; }
    // The last component of the path ("" for the root).
    QString DisplayName() const;
    // The absolute path; a folder's ends with the separator.
    QString AbsolutePath() const;
    // The path without a final separator (the root stays "/").
    QString NativePath() const { return m_path; }
    // The size in bytes as lstat gives it.
    qint64 Length() const { return m_length; }
    // The native file-name bytes of the path.
    QByteArray EncodedPath() const;

private:
    QString m_path;
    bool m_exists = false;
    bool m_directory = false;
    bool m_symlink = false;
    bool m_special = false;
    qint64 m_length = 0;
};
