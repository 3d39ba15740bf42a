#pragma once

#include "dates/ItemDates.h"

#include <QTimeZone>

#include <memory>

// The per-item date sources a run uses: an item's name, or what a file
// records about itself (read in reader processes, dates/ReaderPool.h).
namespace Dates {

// The date in each item's name (Dates::DateFromName); `zone` is the zone of
// a name's local time.
std::unique_ptr<ItemDates> NameSource(const QTimeZone &zone);
// The date each file records about itself; `zone` is the zone of a date
// recorded without one. Reader processes start with the first file.
std::unique_ptr<ItemDates> ContentSource(const QTimeZone &zone);

} // namespace Dates
