#pragma once

#include "dates/DateAnswer.h"

#include <QString>
#include <QTimeZone>

// The date a camera, phone or messenger wrote into a file's name
// ("IMG_20190701_123456.jpg", "PXL_20210815_091011123.jpg",
// "WhatsApp Image 2021-03-04 at 10.11.12.jpeg", "mmexport1563283012345.jpg").
//
// Only the known patterns count, tried in a fixed order, each matching the
// whole name up to its extension: a counter ("IMG_1234", "DSC_0001", the
// "WA0001" of a messenger) is never read as a date or a time, nor are eight
// digits inside a longer run of digits. An impossible date or time (30
// February, hour 24, minute 60) or a year before 1900 or after 2100 is no
// date. Dates written as local time are local to the given zone, with the
// rule of dates/Zone.h for a time the zone skips or shows twice; a zone that
// is not valid gives such names no date.
namespace Dates {

// The date in `fileName` (the item's name; of a path, the part after the last
// "/"), with the source "name"; or no date, "no date in the name".
Answer DateFromName(const QString &fileName, const QTimeZone &zone);

} // namespace Dates
