#pragma once

// The properties every content reader's answer holds, whatever the bytes: a
// date inside the range the program sets, named by one of the reader's fields
// (with an offset written "+hh:mm" where the file gave one); no date or a
// failure with a reason, a failure with EIO; and the same answer when the
// same bytes are read again.

#include "fuzz/FuzzSupport.h"

#include "dates/DateAnswer.h"
#include "dates/DateRange.h"

#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <initializer_list>

namespace FuzzSupport {

inline void CheckAnswer(const Dates::Answer &a, std::initializer_list<const char *> fields)
{
    switch (a.kind) {
    case Dates::Answer::Kind::Date: {
        FUZZ_CHECK(Dates::InRange(a.when));
        static const QRegularExpression offset(QStringLiteral("^ [+-]([01][0-9]|2[0-3]):[0-5][0-9]$"));
        bool named = false;
        for (const char *field : fields) {
            const QString name = QString::fromLatin1(field);
            named = named || a.source == name
                || (a.source.startsWith(name) && offset.match(a.source.mid(name.size())).hasMatch());
        }
        FUZZ_CHECK(named);
        break;
    }
    case Dates::Answer::Kind::NoDate:
        FUZZ_CHECK(!a.reason.isEmpty());
        FUZZ_CHECK(a.error == 0);
        break;
    case Dates::Answer::Kind::Failed:
        FUZZ_CHECK(!a.reason.isEmpty());
        FUZZ_CHECK(a.error == EIO);
        break;
    }
}

inline bool SameAnswer(const Dates::Answer &a, const Dates::Answer &b)
{
    return a.kind == b.kind && a.when.tv_sec == b.when.tv_sec && a.when.tv_nsec == b.when.tv_nsec
        && a.source == b.source && a.reason == b.reason && a.error == b.error;
}

} // namespace FuzzSupport
