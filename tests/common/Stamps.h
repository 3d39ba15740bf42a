#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// An item's two times as lstat gives them, to the nanosecond, for tests that
// compare an item before and after.
struct Stamp {
    struct timespec access {};
    struct timespec modified {};
    bool operator==(const Stamp &o) const
    {
        return access.tv_sec == o.access.tv_sec && access.tv_nsec == o.access.tv_nsec
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// The item's times, not following a link; zero when it cannot be looked at.
inline Stamp StampOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_atim, st.st_mtim};
}
