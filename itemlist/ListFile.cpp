#include "itemlist/ListFile.h"

#include "platform/EventLoopYield.h"
#include "platform/FolderItem.h"
#include "itemlist/ItemListLog.h"
#include "itemlist/ItemListModel.h"
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Mac OS Roman, bytes 0x80 to 0xFF; the lower half is ASCII.
constexpr char16_t macRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // A8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // B0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // B8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // D0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8
};

QString decodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return Globals::FromMacRoman(bytes);
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

} // namespace

QString Globals::FromMacRoman(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b < 0x80 ? QChar(b) : QChar(macRomanHigh[b - 0x80]));
    }
    return text;
}

QString Globals::SaveFileName()
{
    return SpecialFolders::DocumentsFolder() + QStringLiteral("/Stampwright.items");
}

QString Globals::LongListQuestion()
{
    return QCoreApplication::translate("Globals",
        "Saving (and/or loading) the list may take a long time, continue?");
}

void Globals::SaveList(const ItemListModel &model, bool saveOn, const std::function<bool()> &askLong)
{
    const QString fileName = SaveFileName();
    // The old file goes only when no new list takes its place; otherwise it
    // is replaced in one step, so a crash or a failed write never loses it.
    const int rows = model.rowCount();
    if (!saveOn || rows == 0 || (rows >= LongListRows && askLong && !askLong())) {
        QFile::remove(fileName);
        return;
    }
    QDir().mkpath(SpecialFolders::DocumentsFolder());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcItemList) << "cannot write the list file" << fileName << file.errorString();
        return;
    }
    for (int row = 0; row < rows; ++row) {
        const QString path = model.PathOfRow(row);
        // A line break in a name would split the path into two lines, each of
        // which could name some other item when read back.
        if (!path.contains(u'\n') && !path.contains(u'\r')) {
            const QByteArray line = path.toUtf8() + '\n';
            if (file.write(line) != line.size()) {
                qCDebug(lcItemList) << "cannot write the list file" << fileName << file.errorString();
                return;
            }
        }
        YieldToEventLoop();
    }
    // commit() does not see an error of the last buffered write, so the
    // buffer is flushed first; without commit the new file is discarded.
    if (!file.flush() || !file.commit())
        qCDebug(lcItemList) << "cannot write the list file" << fileName << file.errorString();
}

Globals::LoadResult Globals::LoadList(ItemListModel &model, bool saveOn)
{
    model.Clear();
    LoadResult result;
    if (!saveOn)
        return result;
    QFile file(SaveFileName());
    const QFileInfo info(file.fileName());
    if (!info.exists() && !info.isSymLink())
        return result; // no file is no list
    // Any failure from here on leaves a file the user may still need: it is
    // reported, and the caller must not overwrite it.
    auto unreadable = [&result, &file](const QString &reason) {
        qCDebug(lcItemList) << "cannot read the list file" << file.fileName() << reason;
        result.unreadable = true;
        result.reason = reason;
        return result;
    };
    // A folder or a device in its place is not opened at all (opening a
    // pipe would wait for a writer).
    if (info.isDir())
        return unreadable(QCoreApplication::translate("Globals", "it is a folder"));
    if (info.exists() && !info.isFile())
        return unreadable(QCoreApplication::translate("Globals", "it is not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    // Read in pieces rather than with readAll, which cannot tell an error
    // half-way from the end of the file.
    QByteArray content;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            unreadable(file.errorString());
            // A line cut short by the error could name some other item.
            const qsizetype lastBreak = std::max(content.lastIndexOf('\n'), content.lastIndexOf('\r'));
            content.truncate(lastBreak + 1);
            break;
        }
        if (n == 0)
            break;
        content.append(buffer, n);
    }
    file.close();

    qsizetype pos = 0;
    const qsizetype size = content.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && !isLineBreak(content.at(end)))
            ++end;
        const QByteArrayView bytes(content.constData() + pos, end - pos);
        // CR, LF and CR LF all end a line.
        pos = end;
        if (pos < size && content.at(pos) == '\r')
            ++pos;
        if (pos < size && content.at(pos) == '\n' && (pos == end || content.at(end) == '\r'))
            ++pos;

        const QString line = decodeLine(bytes);
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            // The line as it stands first: a name may begin or end with blanks.
            FolderItem item(line);
            if (!item.Exists() && trimmed != line)
                item = FolderItem(trimmed);
            if (item.Exists())
                model.AddItem(item);
        }
        YieldToEventLoop();
    }
    return result;
}
