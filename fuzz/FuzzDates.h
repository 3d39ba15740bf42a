#pragma once

// What every answer of a content reader must be, whatever the file: checked
// by the fuzz targets of the readers.

#include "fuzz/FuzzSupport.h"

#include "dates/DateAnswer.h"
#include "dates/DateRange.h"

#include <QTimeZone>

namespace FuzzDates {

// A date inside the program's range, with a source; no date and failures
// with a reason (a failure with its errno).
inline void CheckShape(const Dates::Answer &a)
{
    switch (a.kind) {
    case Dates::Answer::Kind::Date:
        FUZZ_CHECK(Dates::InRange(a.when));
        FUZZ_CHECK(!a.source.isEmpty());
        break;
    case Dates::Answer::Kind::NoDate:
        FUZZ_CHECK(!a.reason.isEmpty());
        break;
    case Dates::Answer::Kind::Failed:
        FUZZ_CHECK(!a.reason.isEmpty());
        FUZZ_CHECK(a.error != 0);
        break;
    }
}

inline bool Same(const Dates::Answer &a, const Dates::Answer &b)
{
    return a.kind == b.kind && a.when.tv_sec == b.when.tv_sec && a.when.tv_nsec == b.when.tv_nsec
        && a.source == b.source && a.reason == b.reason && a.error == b.error;
}

// Reads the bytes in two fixed zones five hours apart (and the first twice).
// The same bytes give the same answer; a date found in both zones in the
// same field is the same instant when the field named its offset (its
// source then ends in one, "+02:00"), else five hours apart.
template<typename Read>
void CheckReader(Read read, const uint8_t *data, size_t size)
{
    static const QTimeZone utc(0);
    static const QTimeZone east(5 * 3600);
    const Dates::Answer inUtc = read(data, size, utc);
    CheckShape(inUtc);
    FUZZ_CHECK(Same(inUtc, read(data, size, utc)));
    const Dates::Answer inEast = read(data, size, east);
    CheckShape(inEast);
    if (inUtc.kind != Dates::Answer::Kind::Date || inEast.kind != Dates::Answer::Kind::Date
        || inUtc.source != inEast.source)
        return;
    FUZZ_CHECK(inUtc.when.tv_nsec == inEast.when.tv_nsec);
    const QString &source = inUtc.source;
    const bool offsetGiven = source.size() > 6 && (source.at(source.size() - 6) == u'+' || source.at(source.size() - 6) == u'-')
        && source.at(source.size() - 3) == u':';
    FUZZ_CHECK(inUtc.when.tv_sec - inEast.when.tv_sec == (offsetGiven ? 0 : 5 * 3600));
}

} // namespace FuzzDates
