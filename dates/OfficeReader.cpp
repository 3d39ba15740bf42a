#include "dates/ContentReaders.h"

namespace Dates {

Answer ReadOffice(const unsigned char *, std::size_t, const QTimeZone &)
{
    return Answer::None(QStringLiteral("no reader for this kind of file yet"));
}

} // namespace Dates
