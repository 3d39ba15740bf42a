#pragma once

#include <QString>

#include <ctime>

// What a date source answers for one item: a date and where it came from, no
// date (the item is left exactly as it is and listed as skipped with the
// reason), or a failure (the item could not be read or parsed; it fails the
// run's row as any other failure does).
namespace Dates {

struct Answer {
    enum class Kind { Date, NoDate, Failed };
    Kind kind = Kind::NoDate;
    // Kind::Date: the instant, seconds since 1970-01-01 00:00 UTC (negative
    // before) and nanoseconds 0 to 999,999,999.
    struct timespec when {};
    // Kind::Date: where the date was found, as the preview and the command
    // line show it: "Exif DateTimeOriginal +02:00", "QuickTime creation date",
    // "PDF CreationDate", "name". Never translated (it names a field).
    QString source;
    // Kind::NoDate and Kind::Failed: why, as a short sentence without a final
    // period, in English ("no date in the file", "not a regular file",
    // "the file is damaged: ...").
    QString reason;
    // Kind::Failed: the errno value where one applies (EIO, ETIMEDOUT,
    // EACCES, ...), else 0.
    int error = 0;

    static Answer Date(struct timespec when, QString source)
    {
        Answer a;
        a.kind = Kind::Date;
        a.when = when;
        a.source = std::move(source);
        return a;
    }
    static Answer None(QString reason)
    {
        Answer a;
        a.kind = Kind::NoDate;
        a.reason = std::move(reason);
        return a;
    }
    static Answer Failure(QString reason, int error = 0)
    {
        Answer a;
        a.kind = Kind::Failed;
        a.reason = std::move(reason);
        a.error = error;
        return a;
    }
};

} // namespace Dates
