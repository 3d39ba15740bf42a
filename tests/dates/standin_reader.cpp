// A stand-in for stampwright-dates in the reader pool's tests: the real
// reader process around a content reader that does what the file says.
//
//   hang                  never answers
//   crash                 aborts
//   segv, kill            dies of SIGSEGV, SIGKILL
//   exit N                exits with status N
//   garbage               sends a message that is no reply, then answers
//   delay MS REST         waits MS milliseconds, then does what REST says
//   date S NS SOURCE      answers that instant, from SOURCE
//   none REASON           answers no date, for REASON
//   fail ERRNO REASON     answers a failure
//   zone                  answers the zone's offset from UTC on 2001-01-15
//                         12:00 UTC as the instant's seconds, and its id
//   anything else         answers 2001-02-03 04:05:06.789 UTC, "stand-in"
#include "dates/ReaderProtocol.h"
#include "dates/reader/ReaderProcess.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

Dates::Answer act(QByteArray what, const QTimeZone &zone)
{
    if (what.startsWith("delay ")) {
        what = what.mid(6);
        const qsizetype space = what.indexOf(' ');
        std::this_thread::sleep_for(std::chrono::milliseconds(what.left(space).toInt()));
        what = space < 0 ? QByteArray() : what.mid(space + 1);
    }
    const auto rest = [&](int words) {
        qsizetype at = 0;
        for (int i = 0; i < words && at >= 0; ++i)
            at = what.indexOf(' ', at + 1);
        return at < 0 ? QString() : QString::fromUtf8(what.mid(at + 1));
    };
    const QList<QByteArray> words = what.split(' ');
    const QByteArray &verb = words.front();
    if (verb == "hang") {
        for (;;)
            ::pause();
    }
    if (verb == "crash")
        std::abort();
    if (verb == "segv") {
        // Past any handler (AddressSanitizer's turns the signal into an exit).
        ::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
    }
    if (verb == "kill")
        ::raise(SIGKILL);
    if (verb == "exit" && words.size() > 1)
        ::_exit(words[1].toInt());
    if (verb == "garbage")
        (void)::send(Dates::ReaderProtocol::SocketFd, "no reply", 8, MSG_NOSIGNAL);
    if (verb == "date" && words.size() > 2)
        return Dates::Answer::Date(timespec{time_t(words[1].toLongLong()), long(words[2].toLongLong())}, rest(3));
    if (verb == "none")
        return Dates::Answer::None(rest(1));
    if (verb == "fail" && words.size() > 1)
        return Dates::Answer::Failure(rest(2), words[1].toInt());
    if (verb == "zone") {
        const QDateTime at(QDate(2001, 1, 15), QTime(12, 0), Qt::UTC);
        return Dates::Answer::Date(timespec{zone.offsetFromUtc(at), 0}, QString::fromLatin1(zone.id()));
    }
    return Dates::Answer::Date(timespec{981173106, 789000000}, QStringLiteral("stand-in"));
}

Dates::Answer standIn(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    return act(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).trimmed(), zone);
}

} // namespace

int main()
{
    return Dates::RunReaderProcess(standIn);
}
