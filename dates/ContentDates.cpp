#include "dates/ContentDates.h"

namespace Dates {

Answer ReadContents(const unsigned char *data, std::size_t size, const QTimeZone &zone)
{
    Q_UNUSED(data);
    Q_UNUSED(size);
    Q_UNUSED(zone);
    return Answer::None(QStringLiteral("no reader for this kind of file"));
}

} // namespace Dates
