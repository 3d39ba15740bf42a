// The list file reader on arbitrary bytes: any line ends, invalid UTF-8, Mac
// OS Roman, blanks, NULs, paths that lead nowhere or somewhere odd. The input
// is the file's content, with each "%T" replaced by the path of a private
// folder of known items, so that lines can name real ones. Afterwards every
// row names an existing item by a well-formed absolute path, no line that
// plainly names a listable item is lost, and saving the rows and reading them
// again gives the same rows and the same file.

#include "fuzz/FuzzSupport.h"

#include "itemlist/ItemListModel.h"
#include "itemlist/ListFile.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>
#include <sys/stat.h>

using FuzzSupport::Input;

namespace {

QString itemsFolder() { return FuzzSupport::PrivateFolder() + QStringLiteral("/items"); }
QString docsFolder() { return FuzzSupport::PrivateFolder() + QStringLiteral("/docs"); }

void makeFile(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
}

void makeItems()
{
    const QByteArray base = QFile::encodeName(itemsFolder());
    FUZZ_CHECK(QDir().mkpath(itemsFolder() + QStringLiteral("/sub/deeper")));
    FUZZ_CHECK(QDir().mkpath(docsFolder()));
    for (const char *name : {"a", "b c", " lead", "trail ", "\xC3\xBC", "Caf\xC3\xA9", "sub/in", "sub/deeper/x",
                             "A", "\xE2\x82\xAC", ".hidden", "bad\xFF"})
        makeFile(base + '/' + name);
    FUZZ_CHECK(::symlink("a", QByteArray(base + "/link").constData()) == 0);
    FUZZ_CHECK(::symlink("nowhere", QByteArray(base + "/dangling").constData()) == 0);
    FUZZ_CHECK(::symlink("sub", QByteArray(base + "/sublink").constData()) == 0);
    FUZZ_CHECK(::mkfifo(QByteArray(base + "/fifo").constData(), 0600) == 0);
}

QByteArray listFileBytes()
{
    QFile f(Globals::SaveFileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeListFile(const QByteArray &bytes)
{
    QFile f(Globals::SaveFileName());
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

QStringList rows(const ItemListModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.append(model.PathOfRow(r));
    return out;
}

// An absolute path with no empty, "." or ".." component, no final separator
// (the root aside), and nothing that cannot stand on one line of the file.
bool wellFormed(const QString &path)
{
    if (!path.startsWith(u'/') || path.contains(u'\n') || path.contains(u'\r') || path.contains(QChar(0)))
        return false;
    if (path == QStringLiteral("/"))
        return true;
    const QStringList parts = path.mid(1).split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    }
    return true;
}

// The lines of the file as the reader cuts them: CR, LF and CR LF end a line.
QList<QByteArray> lines(const QByteArray &data)
{
    QList<QByteArray> out;
    QByteArray line;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        out.append(line);
        line.clear();
        if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
    }
    if (!line.isEmpty())
        out.append(line);
    return out;
}

// A line that names, exactly and in UTF-8, a listable item by a well-formed path.
bool plainlyNamesItem(const QByteArray &line)
{
    const QString path = QString::fromUtf8(line);
    if (path.toUtf8() != line || path.contains(QChar::ReplacementCharacter) || !wellFormed(path)
        || path.trimmed() != path)
        return false;
    struct stat st {};
    if (::lstat(line.constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    makeItems();
    SpecialFolders::SetDocumentsFolder(docsFolder());
    // A relative line must not be read against the current folder.
    FUZZ_CHECK(::chdir(QFile::encodeName(itemsFolder()).constData()) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    QByteArray content = in.Rest();
    content.replace("%T", QFile::encodeName(itemsFolder()));
    writeListFile(content);

    ItemListModel model;
    Globals::LoadList(model, true);
    const QStringList read = rows(model);
    FUZZ_CHECK(QSet<QString>(read.begin(), read.end()).size() == read.size());
    for (const QString &path : read) {
        FUZZ_CHECK(wellFormed(path));
        FUZZ_CHECK(FolderItem(path).Exists());
        FUZZ_CHECK(QFile::decodeName(QFile::encodeName(path)) == path);
    }
    for (const QByteArray &line : lines(content)) {
        if (plainlyNamesItem(line))
            FUZZ_CHECK(model.Contains(QString::fromUtf8(line)));
    }

    // Saved and read again: the same rows, and the same file when saved again.
    Globals::SaveList(model, true, [] { return true; });
    const QByteArray saved = listFileBytes();
    FUZZ_CHECK(read.isEmpty() ? !QFile::exists(Globals::SaveFileName()) : saved.endsWith('\n'));
    FUZZ_CHECK(saved.count('\n') == read.size());
    ItemListModel again;
    Globals::LoadList(again, true);
    FUZZ_CHECK(rows(again) == read);
    Globals::SaveList(again, true, [] { return true; });
    FUZZ_CHECK(listFileBytes() == saved);

    QFile::remove(Globals::SaveFileName());
    return 0;
}
