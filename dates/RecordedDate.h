#pragma once

#include "dates/DateAnswer.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

// A date as a file's metadata writes it, for the readers of video, audio, PDF
// and office files: the wall-clock parts, and the offset from UTC when the
// text carries one. Every text comes from outside input: the parsers accept
// only what they can check, and anything else is no date.
//
// A date needs its day. A year alone ("2019") or a year and month is too
// coarse to stamp a file with, so it is no date; a day without a time is that
// day's midnight.
//
// Where a date came from, as Answer::source shows it: the field's name, then
// the offset the file wrote with it, if it wrote one ("QuickTime creation date
// +02:00", "OOXML created +00:00"). A field that is UTC by definition or that
// holds no offset is named alone ("movie header", "Vorbis DATE").
namespace Dates::Recorded {

inline constexpr char QuickTimeCreationDate[] = "QuickTime creation date";
inline constexpr char MovieHeader[] = "movie header";
inline constexpr char MatroskaDateUtc[] = "Matroska DateUTC";
inline constexpr char Id3Tdrc[] = "ID3 TDRC";
inline constexpr char Id3TyerTdat[] = "ID3 TYER+TDAT";
inline constexpr char VorbisDate[] = "Vorbis DATE";
inline constexpr char PdfCreationDate[] = "PDF CreationDate";
inline constexpr char OoxmlCreated[] = "OOXML created";
inline constexpr char OdfCreationDate[] = "ODF creation-date";

inline constexpr char NoDateReason[] = "no date in the file";

struct Date {
    QDate day;
    int secondOfDay = 0;             // 0 to 86399
    int nanosecond = 0;              // 0 to 999,999,999
    std::optional<int> offsetSeconds; // east of UTC, when the text gives it
};

// ISO 8601 as metadata writes it: "YYYY-MM-DD", then optionally "T" (or a
// space), "hh", ":mm", ":ss", a fraction of up to nine digits (more are cut)
// and an offset ("Z", "+hh:mm", "+hhmm", "+hh"). Covers W3CDTF, xsd:dateTime,
// ID3v2.4 timestamps, Vorbis comment dates and Apple's QuickTime keys.
std::optional<Date> ParseIso(QStringView text);

// A PDF date: "D:YYYY[MM[DD[HH[mm[SS[O[HH['mm']]]]]]]]", O being "+", "-" or
// "Z"; the "D:" may be missing, as some writers leave it out.
std::optional<Date> ParsePdf(QStringView text);

// The instant `date` names: its own offset where it has one, else the wall
// clock of `zone` (dates/Zone.h: in a repeated hour the earlier instant, in a
// skipped hour the one the clock shows after moving forward). None outside
// the program's range.
std::optional<struct timespec> Instant(const Date &date, const QTimeZone &zone);

// "+02:00", "-05:30", "+00:00".
QString OffsetText(int offsetSeconds);

// The answer for a parsed date: the date with the field named as above, or no
// date when the instant lies outside the range the program sets.
Answer Found(const Date &date, const QTimeZone &zone, const char *field);
// The answer for an instant in UTC read from a field that is UTC by definition
// (none: outside the program's range).
Answer FoundUtc(std::optional<struct timespec> when, const char *field);

} // namespace Dates::Recorded
