#include "settings/SupPrefs.h"

#include "settings/SettingsLog.h"
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString MakerFolder = QStringLiteral("Brackenfold");

QString &fileNameOverride()
{
    static QString s;
    return s;
}

// The path of the preferences file, whether it exists or not, after making
// sure its folder exists; empty when there is nowhere to put it.
QString prefsPath()
{
    QString path = fileNameOverride();
    if (path.isEmpty()) {
        const QString base = SpecialFolders::PreferencesFolder();
        if (base.isEmpty())
            return {};
        QString exe = QStringLiteral("stampwright");
        if (QCoreApplication::instance())
            exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        path = QDir(base).filePath(MakerFolder + u'/' + SupPrefs::FileNameForExecutable(exe));
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return {};
    return QFileInfo(path).absoluteFilePath();
}

// The file's lines without their terminators; CR, LF and CRLF all end a
// line, and a final terminator does not start an empty last line. Works on
// bytes, so lines the program did not write survive a rewrite unchanged.
std::optional<std::vector<QByteArray>> readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    std::vector<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.push_back(data.mid(start, i - start));
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(data.mid(start));
    return lines;
}

// The value piece of a line: from the first "=" to the next "=" or the end.
QByteArray valueOf(const QByteArray &line, qsizetype firstEquals)
{
    const qsizetype next = line.indexOf('=', firstEquals + 1);
    const qsizetype end = next < 0 ? line.size() : next;
    return line.mid(firstEquals + 1, end - firstEquals - 1);
}

bool holdsLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Writes the whole file through a temporary file renamed over the old one,
// so a failed write leaves the old content, never a torn file.
void writeLines(const QString &path, const std::vector<QByteArray> &lines)
{
    QByteArray data;
    for (const QByteArray &line : lines) {
        data += line;
        data += '\n';
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcSettings) << "cannot write the preferences file" << path << file.errorString();
        return;
    }
    if (file.write(data) != data.size()) {
        qCDebug(lcSettings) << "cannot write the preferences file" << path << file.errorString();
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        qCDebug(lcSettings) << "cannot replace the preferences file" << path << file.errorString();
}

} // namespace

QString SupPrefs::FileNameForExecutable(const QString &executableName)
{
    QString name = executableName;
    name.remove(QStringLiteral(".EXE"));
    name.remove(QStringLiteral(".exe"));
    name.remove(QStringLiteral(".Debug"));
    return name + QStringLiteral(".prefs");
}

void SupPrefs::SetFileNameForTesting(const QString &path) { fileNameOverride() = path; }

QString SupPrefs::PrefFileName()
{
    const QString path = prefsPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return path;
}

QString SupPrefs::GetPref(const QString &key)
{
    const QString path = prefsPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    const auto lines = readLines(path);
    if (!lines)
        return {};
    const QByteArray wanted = key.toUtf8();
    for (const QByteArray &line : *lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) {
            // The key alone, with no "=", has an empty value.
            if (line == wanted)
                return {};
            continue;
        }
        if (QByteArrayView(line).first(eq) == wanted)
            return QString::fromUtf8(valueOf(line, eq));
    }
    return {};
}

void SupPrefs::PutPref(const QString &key, const QString &value) { PutPrefs({{key, value}}); }

void SupPrefs::PutPrefs(const QList<std::pair<QString, QString>> &entries)
{
    // A key holding "=" or a line break, or a value holding a line break,
    // would write lines that read back as other keys, or a line without "="
    // that blocks every later write. Refuse them; the file stays as it is.
    for (const auto &[key, value] : entries) {
        if (key.contains(u'=') || holdsLineBreak(key) || holdsLineBreak(value))
            return;
    }
    if (entries.isEmpty())
        return;

    const QString path = prefsPath();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    std::vector<QByteArray> lines;
    if (info.exists()) {
        if (!info.isFile())
            return;
        auto read = readLines(path);
        if (!read)
            return;
        lines = std::move(*read);
        // Each line becomes key=value, cut at its second "=". A line without
        // "=" (an empty one too) cannot be kept as a pair: the whole write is
        // given up.
        for (QByteArray &line : lines) {
            const qsizetype eq = line.indexOf('=');
            if (eq < 0)
                return;
            line = line.left(eq) + '=' + valueOf(line, eq);
        }
    }
    for (const auto &[key, value] : entries) {
        const QByteArray wanted = key.toUtf8();
        const QByteArray entry = wanted + '=' + value.toUtf8();
        auto found = std::find_if(lines.begin(), lines.end(), [&](const QByteArray &line) {
            return QByteArrayView(line).first(line.indexOf('=')) == wanted;
        });
        if (found != lines.end())
            *found = entry;
        else
            lines.push_back(entry);
    }
    writeLines(path, lines);
}
