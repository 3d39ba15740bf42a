#include "dates/reader/ReaderModules.h"

// stampwright-dates: reads the dates files record about themselves for the
// program that started it (Dates::ReaderPool).
int main()
{
    return Dates::RunReaderProcess(Dates::ReadWithModules);
}
