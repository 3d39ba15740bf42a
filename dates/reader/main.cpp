#include "dates/ContentDates.h"
#include "dates/reader/ReaderProcess.h"

// stampwright-dates: reads the dates files record about themselves, one file
// at a time, for the program that started it (Dates::ReaderPool).
int main()
{
    return Dates::RunReaderProcess(Dates::ReadContents);
}
