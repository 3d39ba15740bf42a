// The path helpers that cut a row's path into location and name and join them
// back. For any absolute path: the location is a prefix of the path, the name
// holds no separator, and joining them gives the path again (a folder's
// without its final separator); both location forms agree with each other.
// For any text at all the helpers stay within their documented shapes.

#include "fuzz/FuzzSupport.h"

#include "itemlist/SupMisc.h"

using FuzzSupport::Input;

namespace {

QString drawText(Input &in)
{
    // Mostly separators, blanks and a few letters, so paths have structure.
    static const char16_t alphabet[] = u"//// ab.\t\n\u00A0\u2028\u00E9\u3000:";
    QString text;
    const int length = in.Byte() % 40;
    for (int i = 0; i < length; ++i) {
        const uint8_t c = in.Byte();
        text += c < 0xF0 ? QChar(alphabet[c % (std::size(alphabet) - 1)]) : QChar(char16_t(c << 4));
    }
    return text;
}

qsizetype leadingSpace(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    while (!in.Empty()) {
        const QString text = drawText(in);
        const QString kept = text.mid(leadingSpace(text));
        const QString withSep = SupMisc::GetFolderName(text, false);
        const QString without = SupMisc::GetFolderName(text, true);

        // Any text: leading blanks go, the rest is a prefix of what is left;
        // the two forms differ by exactly the final separator, when there is one.
        FUZZ_CHECK(kept.startsWith(withSep));
        FUZZ_CHECK(withSep.startsWith(without));
        FUZZ_CHECK(withSep == without || withSep == without + u'/');
        if (kept.isEmpty())
            FUZZ_CHECK(withSep.isEmpty() && without.isEmpty());

        // An absolute path, with or without a folder's final separator, and
        // not the root: location + name leads back to it.
        const bool absolute = text.startsWith(u'/') && text != QStringLiteral("/") && !text.contains(QStringLiteral("//"));
        if (absolute) {
            QString path = text;
            if (path.endsWith(u'/'))
                path.chop(1);
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            FUZZ_CHECK(withSep.endsWith(u'/'));
            FUZZ_CHECK(!name.contains(u'/'));
            FUZZ_CHECK(SupMisc::PathFromFolderAndName(without, name) == path);
            FUZZ_CHECK(SupMisc::PathFromFolderAndName(withSep, name) == path);
            // An item at the top has the root as its location, written "".
            FUZZ_CHECK(without.isEmpty() == (path.lastIndexOf(u'/') == 0));
        }

        // Joining puts exactly one separator between a folder and a name.
        const QString folder = drawText(in);
        const QString name = drawText(in);
        const QString joined = SupMisc::PathFromFolderAndName(folder, name);
        FUZZ_CHECK(joined.endsWith(name));
        FUZZ_CHECK(joined.startsWith(folder));
        FUZZ_CHECK(joined.size() == folder.size() + name.size() + (folder.endsWith(u'/') ? 0 : 1));
        if (!name.isEmpty() && !name.contains(u'/') && folder.startsWith(u'/')) {
            // The join is undone by the cut.
            FUZZ_CHECK(SupMisc::GetFolderName(joined, true) + u'/' == (folder.endsWith(u'/') ? folder : folder + u'/'));
        }
    }
    return 0;
}
