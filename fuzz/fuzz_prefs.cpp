// The preferences file store against arbitrary file content: the input gives
// the file's first bytes and then a sequence of reads and writes. A small model
// of the store predicts, after every call, the file's exact bytes and every
// value read; any difference aborts. Among what that proves: a refused write
// leaves the old bytes, an accepted one leaves only well-formed "key=value"
// lines, and the value read back is the value written (up to its first "=").

#include "fuzz/FuzzSupport.h"

#include "settings/SupPrefs.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <vector>

using FuzzSupport::Input;

namespace {

QString prefsFile() { return FuzzSupport::PrivateFolder() + QStringLiteral("/prefs/fuzz.prefs"); }

std::optional<QByteArray> fileBytes()
{
    QFile f(prefsFile());
    if (!f.exists())
        return std::nullopt;
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void setFileBytes(const std::optional<QByteArray> &bytes)
{
    QFile::remove(prefsFile());
    if (!bytes)
        return;
    QFile f(prefsFile());
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(*bytes) == bytes->size());
}

// The model's reading of a file: lines ended by CR, LF or CR LF.
std::vector<QByteArray> modelLines(const QByteArray &data)
{
    std::vector<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.push_back(line);
    return lines;
}

QByteArray cutAtEquals(const QByteArray &text)
{
    const qsizetype eq = text.indexOf('=');
    return eq < 0 ? text : text.left(eq);
}

QString modelGet(const std::optional<QByteArray> &file, const QString &key)
{
    if (!file)
        return {};
    const QByteArray wanted = key.toUtf8();
    for (const QByteArray &line : modelLines(*file)) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray lineKey = eq < 0 ? line : line.left(eq);
        if (lineKey == wanted)
            return eq < 0 ? QString() : QString::fromUtf8(cutAtEquals(line.mid(eq + 1)));
    }
    return {};
}

bool hasLineBreak(const QString &s) { return s.contains(u'\n') || s.contains(u'\r'); }

// The file after PutPref, or nothing when the write is refused.
std::optional<QByteArray> modelPut(const std::optional<QByteArray> &file, const QString &key,
                                   const QString &value)
{
    if (key.contains(u'=') || hasLineBreak(key) || hasLineBreak(value))
        return std::nullopt;
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    if (!file)
        return entry + '\n';
    QByteArray out;
    bool replaced = false;
    for (const QByteArray &line : modelLines(*file)) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            return std::nullopt;
        const QByteArray lineKey = line.left(eq);
        if (!replaced && lineKey == key.toUtf8()) {
            out += entry + '\n';
            replaced = true;
        } else {
            out += lineKey + '=' + cutAtEquals(line.mid(eq + 1)) + '\n';
        }
    }
    if (!replaced)
        out += entry + '\n';
    return out;
}

// A key: mostly one of a few short ones (so writes meet earlier keys), else
// any text from the input.
QString drawKey(Input &in)
{
    static const char *const keys[] = {"X", "Date", "Time", "ColWidths", "", "x", "X "};
    const uint8_t pick = in.Byte();
    if (pick < 200)
        return QString::fromLatin1(keys[pick % std::size(keys)]);
    return QString::fromUtf8(in.Chunk(12));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QDir().mkpath(FuzzSupport::PrivateFolder() + QStringLiteral("/prefs"));
    SupPrefs::SetFileNameForTesting(prefsFile());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    std::optional<QByteArray> model;
    if (in.Byte() & 1)
        model = in.Bytes(in.U16() % 512);
    setFileBytes(model);

    while (!in.Empty()) {
        const uint8_t op = in.Byte() % 3;
        const QString key = drawKey(in);
        if (op == 0) {
            FUZZ_CHECK(SupPrefs::GetPref(key) == modelGet(model, key));
        } else {
            const QString value = QString::fromUtf8(in.Chunk(16));
            const std::optional<QByteArray> expected = modelPut(model, key, value);
            SupPrefs::PutPref(key, value);
            if (expected) {
                model = expected;
                // What was written reads back, up to its first "=".
                FUZZ_CHECK(SupPrefs::GetPref(key) == QString::fromUtf8(cutAtEquals(value.toUtf8())));
            }
        }
        // The file holds exactly the old bytes or the model's new ones.
        FUZZ_CHECK(fileBytes() == model);
        FUZZ_CHECK(SupPrefs::PrefFileName().isEmpty() == !model.has_value());
    }
    // Nothing else is left behind (no temporary file of an interrupted save).
    const QStringList entries = QDir(FuzzSupport::PrivateFolder() + QStringLiteral("/prefs"))
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    FUZZ_CHECK(entries.size() == (model ? 1 : 0));
    return 0;
}
