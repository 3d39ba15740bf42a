#pragma once

#include "dates/reader/ReaderProcess.h"

#include <cstdint>

// The readers of the heavier formats (HEIC, video and audio, PDF) live in
// modules beside the reader program, loaded the first time a file of their
// kind comes: a reader process that only ever sees photos starts without
// loading libheif, MediaInfoLib or poppler and what they pull in.
namespace Dates {

// Changes whenever what a module hands over changes: a module of another
// build is refused rather than called.
constexpr std::uint32_t ReaderModuleInterface = 1;

// What every module exports under this name (extern "C"): its reader, when
// `interface` is the one it was built for, else null.
using ReaderModuleEntry = ContentReader (*)(std::uint32_t interface);
inline constexpr char ReaderModuleSymbol[] = "stampwright_dates_reader";

// Reads `data` with the reader its kind calls for: Exif and office files in
// this process's own code, the rest through their module. A module that
// cannot be loaded fails the files of its kind, with the reason.
Answer ReadWithModules(const unsigned char *data, std::size_t size, const QTimeZone &zone);

} // namespace Dates
