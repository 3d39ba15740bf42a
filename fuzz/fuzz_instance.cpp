// The running instance's decoder of what a later launch (or anyone else of
// the same user) writes to its socket, on arbitrary bytes. A complete message
// holds no more paths than its bytes allow, each an absolute name, and is
// exactly what the encoder makes of those paths; every shorter start of it
// waits for more, and a byte more makes it invalid. A small reference decoder
// agrees on every input.

#include "fuzz/FuzzSupport.h"

#include "desktop/SingleInstance.h"

#include <QFile>
#include <QtEndian>

#include <optional>

using FuzzSupport::Input;
using Status = SingleInstance::Decoded::Status;

namespace {

// Reads the message as the wire format describes it, or nothing when the
// bytes are not one whole message.
std::optional<QStringList> reference(const QByteArray &bytes)
{
    if (bytes.size() < 8 || !bytes.startsWith("SWI1"))
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + 4);
    if (qint64(length) != bytes.size() - 8 || length > SingleInstance::MaxMessageBytes)
        return std::nullopt;
    QStringList paths;
    for (qsizetype pos = 8; pos < bytes.size();) {
        if (bytes.size() - pos < 4)
            return std::nullopt;
        const quint32 n = qFromBigEndian<quint32>(bytes.constData() + pos);
        pos += 4;
        if (n == 0 || qint64(n) > bytes.size() - pos)
            return std::nullopt;
        const QByteArray name = bytes.mid(pos, n);
        pos += n;
        const QString path = QString::fromUtf8(name);
        if (name[0] != '/' || name.contains('\0') || path.toUtf8() != name)
            return std::nullopt;
        paths.append(path);
    }
    return paths;
}

bool isMessageStart(const QByteArray &bytes)
{
    return QByteArray("SWI1").startsWith(bytes.left(4));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    QByteArray bytes;
    if (in.Bool()) {
        bytes = in.Rest();
    } else {
        // Built from paths, so that whole messages are common, then maybe
        // cut or lengthened.
        QStringList paths;
        while (in.Remaining() > 2 && paths.size() < 8)
            paths.append(u'/' + QString::fromUtf8(in.Chunk(24)));
        bytes = SingleInstance::EncodeMessage(paths);
        const uint8_t change = in.Byte();
        if (change < 40 && !bytes.isEmpty())
            bytes.truncate(change % bytes.size());
        else if (change < 60)
            bytes += in.Rest();
    }

    const SingleInstance::Decoded decoded = SingleInstance::DecodeMessage(bytes);
    const std::optional<QStringList> expected = reference(bytes);
    FUZZ_CHECK((decoded.status == Status::Complete) == expected.has_value());
    if (decoded.status == Status::Complete) {
        FUZZ_CHECK(decoded.paths == *expected);
        // Each path costs at least its length and one byte.
        FUZZ_CHECK(decoded.paths.size() <= (bytes.size() - 8) / 5);
        for (const QString &path : decoded.paths)
            FUZZ_CHECK(path.startsWith(u'/') && !path.contains(QChar(0)));
        FUZZ_CHECK(SingleInstance::EncodeMessage(decoded.paths) == bytes);
        // Every start of it waits for the rest, asking no more than is missing.
        for (qsizetype cut = bytes.size() - 1; cut >= 0; cut = cut > 64 ? cut / 2 : cut - 1) {
            const SingleInstance::Decoded part = SingleInstance::DecodeMessage(bytes.first(cut));
            FUZZ_CHECK(part.status == Status::Partial);
            FUZZ_CHECK(part.missing >= 1 && part.missing <= bytes.size() - cut);
        }
        // A byte after the message makes it invalid.
        FUZZ_CHECK(SingleInstance::DecodeMessage(QByteArray(bytes + 'x')).status == Status::Invalid);
    } else if (decoded.status == Status::Partial) {
        FUZZ_CHECK(decoded.missing >= 1 && decoded.paths.isEmpty());
        FUZZ_CHECK(isMessageStart(bytes));
        if (bytes.size() >= 8) {
            const quint32 length = qFromBigEndian<quint32>(bytes.constData() + 4);
            FUZZ_CHECK(length <= SingleInstance::MaxMessageBytes);
            FUZZ_CHECK(decoded.missing == qint64(length) + 8 - bytes.size());
        }
    } else {
        FUZZ_CHECK(decoded.paths.isEmpty());
    }
    return 0;
}
