#pragma once

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/EventLoopYield.h"
#include "platform/RandomSource.h"
#include "platform/SpecialFolders.h"
#include "platform/VolumeIdentity.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <ctime>
#include <functional>
#include <string>
#include <utility>

// Scoped test seams: each sets one seam for as long as it lives and, when it
// goes, puts back what was there before it (an outer guard's setting, or the
// program's own behaviour), also when a test fails half-way (a failed QVERIFY
// returns from the test function). Declare one where the test needs the seam:
// a hook that captures locals then never outlives them. Set() changes the
// setting while the guard lives.
//
// ScopedSeam serves a seam set through a function that takes a value (a
// function, a path) and goes back to the program's own behaviour when given
// an empty one.
template <typename Value, void (*Install)(Value)>
class ScopedSeam
{
public:
    explicit ScopedSeam(Value v)
        : m_previous(current())
    {
        Set(std::move(v));
    }
    ~ScopedSeam()
    {
        current() = m_previous;
        Install(m_previous);
    }
    ScopedSeam(const ScopedSeam &) = delete;
    ScopedSeam &operator=(const ScopedSeam &) = delete;

    void Set(Value v)
    {
        current() = v;
        Install(std::move(v));
    }

private:
    // What the innermost living guard of this seam installed.
    static Value &current()
    {
        static Value v;
        return v;
    }

    Value m_previous;
};

namespace ScopedSeamsDetail {
inline void installClock(std::function<DateTime()> f) { Clock::SetNowFunction(std::move(f)); }
inline void installYield(std::function<void()> f) { SetYieldHook(std::move(f)); }
inline void installDraw(std::function<int(int, int)> f) { RandomSource::SetDrawFunction(std::move(f)); }
inline void installPreferences(QString path) { SpecialFolders::SetPreferencesFolder(path); }
inline void installDocuments(QString path) { SpecialFolders::SetDocumentsFolder(path); }
inline void installResources(QString path) { SpecialFolders::SetResourcesFolder(path); }
} // namespace ScopedSeamsDetail

// The program keeps its preferences, finds the Documents folder and reads
// its resources at the path given.
using ScopedPreferencesFolder = ScopedSeam<QString, &ScopedSeamsDetail::installPreferences>;
using ScopedDocumentsFolder = ScopedSeam<QString, &ScopedSeamsDetail::installDocuments>;
using ScopedResourcesFolder = ScopedSeam<QString, &ScopedSeamsDetail::installResources>;

// Volumes' UUIDs are read from the links in the folder given, and no device
// is read (as for a user not allowed to).
using ScopedUuidLinkFolder = ScopedSeam<std::string, &VolumeIdentity::SetLinkFolder>;

// The user's two folders at once, as a test that runs the program sets them.
struct ScopedUserFolders {
    ScopedUserFolders(const QString &preferences, const QString &documents)
        : m_preferences(preferences)
        , m_documents(documents)
    {
    }
    ScopedPreferencesFolder m_preferences;
    ScopedDocumentsFolder m_documents;
};

// Every yield to the event loop calls the hook instead.
using ScopedYieldHook = ScopedSeam<std::function<void()>, &ScopedSeamsDetail::installYield>;
// Random draws (lo, hi) come from the function.
using ScopedDraw = ScopedSeam<std::function<int(int, int)>, &ScopedSeamsDetail::installDraw>;

// The clock asks the function for each reading, or stands still at a date.
class ScopedClock : public ScopedSeam<std::function<DateTime()>, &ScopedSeamsDetail::installClock>
{
public:
    using ScopedSeam::ScopedSeam;
    explicit ScopedClock(const DateTime &now)
        : ScopedSeam([now] { return now; })
    {
    }
    // Moves the clock to `now` and keeps it there.
    void SetDate(const DateTime &now)
    {
        Set([now] { return now; });
    }
};

// The process runs in `zone` (a TZ name such as "Europe/Berlin"); when the
// guard goes, TZ is as it was, unset or set, and DateTime starts over.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QByteArray &zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        DateTime::SetTimeZone(zone);
    }
    ~ScopedTimeZone()
    {
        DateTime::SetTimeZone(m_previous);
        // An empty TZ (UTC to the C library) is not the same as none, which
        // is what SetTimeZone makes of an empty name.
        if (m_wasSet && m_previous.isEmpty()) {
            qputenv("TZ", QByteArray());
            tzset();
        }
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_wasSet;
    QByteArray m_previous;
};
