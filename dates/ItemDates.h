#pragma once

#include "dates/DateAnswer.h"

#include <sys/stat.h>

// A date source that answers per item from the item itself: its contents or
// its name. The engine asks it for every item the run would change; an item
// it has no date for is left exactly as it is.
class ItemDates
{
public:
    virtual ~ItemDates() = default;
    // The date of the item `name` in the open folder `dirfd` (AT_FDCWD:
    // `name` is a path), whose status (not following a link) is `st`.
    virtual Dates::Answer For(int dirfd, const char *name, const struct stat &st) = 0;
    // The items For() will be asked for next, in the same order: a source
    // may start on them now (several files read at once), or when For() is
    // asked for an item before them. `dirfd` and `name` must stay valid until
    // the next BeginAhead(). An item asked for ahead and then not asked for
    // costs only the work done on it.
    virtual void Ahead(int dirfd, const char *name, const struct stat &st)
    {
        (void)dirfd;
        (void)name;
        (void)st;
    }
    // Starts a new list of Ahead() items: those given before and not started
    // on yet are forgotten (their folders and names may be gone); those
    // started on keep their answers for For().
    virtual void BeginAhead() {}
};
