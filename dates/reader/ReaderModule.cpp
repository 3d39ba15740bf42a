// The entry point of one reader module (stampwright-dates-*.so): built once
// per module, with STAMPWRIGHT_MODULE_READER naming its reader.
#include "dates/ContentReaders.h"
#include "dates/reader/ReaderModules.h"

extern "C" __attribute__((visibility("default"))) Dates::ContentReader stampwright_dates_reader(std::uint32_t interface)
{
    return interface == Dates::ReaderModuleInterface ? &Dates::STAMPWRIGHT_MODULE_READER : nullptr;
}
