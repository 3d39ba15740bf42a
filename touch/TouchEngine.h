#pragma once

#include "platform/CreationDate.h"
#include "platform/DateTime.h"
#include "platform/FolderItem.h"
#include "platform/UniqueFd.h"
#include "settings/TouchOptions.h"
#include "dates/ItemDates.h"
#include "touch/ShiftedOnce.h"
#include "touch/TouchOutcome.h"
#include "touch/VolumeTimes.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <ctime>
#include <sys/stat.h>
#include <functional>

class RunJournal;

// The touch engine: where every new timestamp comes from, touching one item,
// and walking a folder tree. It holds no widgets; a touch run (TouchRun) owns
// one, sets its pref properties at the start of the run and calls it per row.
class TouchEngine
{
public:
    // What happened to one row of a touch run.
    enum class RowResult { Missing, Touched, Failed };

    // Which dates change: the creation date and the modification date. The
    // creation date is the one a volume keeps in an attribute a program may
    // set (NTFS, SMB shares), the access time left as it is; on any other
    // volume it is the access time.
    bool prefCreation = false;
    bool prefModified = false;
    // Which items change: files, folders or both.
    Settings::What prefWhat = Settings::What::FilesAndFolders;
    // The date source: the current time, one specific date, or a random date
    // in the whole range, forward from tomorrow, or backward to yesterday.
    bool prefCurrent = false;
    bool prefSpecific = false;
    DateTime prefSpecificDate;
    bool prefAnyWay = false;
    bool prefForward = false;
    bool prefBackward = false;
    // Set when touching any item of a folder walk failed; cleared only by the caller.
    bool WalkFolderErr = false;
    // A folder row is walked (everything inside it touched); when clear, only
    // the folder itself is touched.
    bool prefRecurse = true;
    // Every chosen date gets these file times (another item's, or an instant
    // given with its zone) instead of a date from the date source.
    bool prefFixed = false;
    struct timespec prefFixedTimes[2] {};
    // Every chosen date of each item comes from the item itself (its
    // contents, its name), asked per item; an item it has no date for is left
    // as it is and reported to the skip hook. Null: the date source above.
    ItemDates *prefItemDates = nullptr;
    // Set when prefItemDates reads names, not contents (for the run's journal).
    bool prefItemDatesFromName = false;
    // With prefItemDates, what a folder gets: its dates kept, or the newest
    // (oldest) date given to what it holds, set after its contents.
    Settings::FolderDates prefFolders = Settings::FolderDates::Keep;
    // Each chosen date of each item moves by prefShiftBy nanoseconds from
    // the date it has; prefShiftText names the offset for LastSource().
    bool prefShift = false;
    qint64 prefShiftBy = 0;
    QString prefShiftText;
    // Walks and reports as a run would, but sets no time and opens no folder
    // for its owner: nothing on the disk changes.
    bool dryRun = false;

    // Called for each item after its times were set (or, in a dry run,
    // instead): its path inside the row's folder (empty for the row's item),
    // its status before and the times asked for (UTIME_OMIT for a date left
    // alone). Unset, it costs nothing; set, each item is looked at first.
    // Where the item's volume keeps a settable creation date, `creation`
    // holds the date it had and gets (times[0] is then UTIME_OMIT: the
    // access time stays); null where the access time is the creation date.
    using ItemHook = std::function<void(const QByteArray &inside, const struct stat &before, const struct timespec times[2],
                                        const CreationDate::Change *creation)>;
    void SetItemHook(ItemHook hook) { m_itemHook = std::move(hook); }
    // Called for each item that could not be touched, as it happens;
    // `reason` says more than the errno value where there is more to say.
    using FailureHook = std::function<void(const QByteArray &inside, int error, TouchStep step, const QString &reason)>;
    void SetFailureHook(FailureHook hook) { m_failureHook = std::move(hook); }
    // Called for each item left as it is for want of a date (prefItemDates).
    using SkipHook = std::function<void(const QByteArray &inside, const QString &reason)>;
    void SetSkipHook(SkipHook hook) { m_skipHook = std::move(hook); }
    // Where the dates of the item reported last came from ("Exif
    // DateTimeOriginal +02:00", "name", "shift +2:00", "newest inside");
    // empty for the clock, a specific date, random dates and fixed dates.
    const QString &LastSource() const { return m_source; }

    // A new date for one date of one item, from the pref properties, the clock and the random source.
    DateTime RandomDate() const;
    // The same with random years drawn from `leastYear` to `mostYear` at
    // most (within the program's range), for a volume that keeps no others.
    DateTime RandomDate(int leastYear, int mostYear) const;
    // Sets the chosen dates of one item (never following a link); true when
    // done or when the What filter passes it over.
    bool Touch(const FolderItem &item);
    // Touches the item and, for a folder, everything below it, yielding to the
    // event loop before each child and passing over the rest once the stop
    // condition holds.
    void WalkFolder(const FolderItem &item);
    // One row of a touch run: resolves the path without following links and
    // touches a folder with WalkFolder (WalkFolderErr cleared first) or any other item with Touch.
    RowResult TouchPath(const QString &path);
    // Closes the folder TouchPath holds between rows; done at the end of a
    // run, so no handle keeps a volume busy after it.
    void ReleaseRowFolder() { m_folderFd.reset(); }

    // What a walk asks after each yield; by default it never stops.
    void SetStopCondition(std::function<bool()> stop) { m_stop = std::move(stop); }
    // A journal that can no longer be written stops the walk as well.
    bool StopRequested() const { return (m_journal && journalFailed()) || (m_stop && m_stop()); }
    // Where each item's times are written down before they change (null:
    // nowhere). A failed write leaves the item as it is and stops the walk.
    void SetJournal(RunJournal *journal) { m_journal = journal; }
    RunJournal *Journal() const { return m_journal; }
    // Where failures are written from now on (null: nowhere). Each is filed
    // under the row TouchPath was last given.
    void SetFailureLog(TouchOutcome *outcome) { m_log = outcome; }
    // Forgets which volumes keep a creation date: done at the start of each
    // run, as a device number may be another volume's by then. What a shift
    // moved is forgotten with them.
    void ForgetVolumes()
    {
        m_volumes.Forget();
        m_volumeTimes.Forget();
        m_shifted.Forget();
    }

private:
    friend class FolderWalker;

    // Notes a failure of the item at `inside` (relative to the row's folder,
    // empty for the row's item); `inside` is only worked out when it is kept.
    // Whether a failure's path inside the row is wanted: for the outcome's
    // list while it has room, or for the log when it is on.
    bool keepsFailureDetails() const;
    void noteFailure(const QByteArray &inside, int error, TouchStep step, const QString &reason = {});
    void noteSkip(const QByteArray &inside, const QString &reason);

    // The times of one item, as nextTimes, from wherever the dates come
    // from. `st` is the item's status, which must be known (needsStatus())
    // when the dates depend on the item. Set: `times` holds them; Pass:
    // nothing to change (no date chosen, or a folder whose dates come after
    // its contents); Skip: no date, reason in m_answer; Fail: failed, reason
    // and error in m_answer.
    enum class Dated { Set, Pass, Skip, Fail };
    Dated itemTimes(int dirfd, const char *name, const struct stat *st, struct timespec times[2]);
    // Whether itemTimes needs the item's status.
    bool needsStatus() const { return prefShift || prefItemDates; }
    // Reports a Skip or Fail of itemTimes for the item at `inside`.
    void noteUndated(Dated dated, const QByteArray &inside);
    Dates::Answer m_answer;
    QString m_source;
    // The folder dates of prefFolders: the newest or oldest of `dates`
    // and `when`; `dated` says whether `dates` holds one yet.
    void gather(bool &dated, struct timespec &dates, const struct timespec &when) const;

    // The two times of one item, from one RandomDate call per chosen date;
    // false when no date is chosen.
    bool nextTimes(struct timespec times[2]);
    struct timespec fileTime(const DateTime &d);
    void forgetFileTime() { m_cachedValid = false; }

    // Sets `times` (from nextTimes) on `name` in `dirfd` (AT_FDCWD: a path)
    // once the journal has what the item had. Where the creation date is
    // chosen and the item's volume (`dev`) keeps one, it goes to the
    // volume's attribute and the access time is left alone. `st` may be
    // null; `link` says the item is a symbolic link. A failure leaves both
    // dates as they were. 0 or an errno value, with the step that failed in
    // `step`. In a dry run nothing is written: the volume is only looked at,
    // and `times` and the creation date are left as the run would set them.
    int setItemTimes(int dirfd, const char *name, const struct stat *st, dev_t dev, bool link,
                     struct timespec times[2], TouchStep &step);
    // The same for a folder held open as `fd`, whose status is `st`.
    int setFolderTimes(int fd, const struct stat &st, struct timespec times[2], TouchStep &step);
    // The creation date of the item set (in a dry run, looked at) last, for
    // the item hook; attribute None where the access time stands in.
    CreationDate::Change m_creation;
    const CreationDate::Change *lastCreation() const
    {
        return m_creation.attribute != CreationDate::Attribute::None ? &m_creation : nullptr;
    }
    // Moves the creation date out of times[0] into `change`; EOVERFLOW when
    // the attribute cannot hold it.
    static int takeCreation(CreationDate::Attribute attribute, struct timespec times[2], CreationDate::Change &change);
    CreationDate::Volumes m_volumes;
    // With prefShift, the items moved already in this run: each moves once.
    ShiftedOnce m_shifted;
    // What each volume keeps of the times a run gives, and why the item
    // set last did not keep them (for its failure).
    VolumeTimes::Volumes m_volumeTimes;
    QString m_notKept;
    // The rules of the volume `dev` that holds `name` in `dirfd` (AT_FDCWD:
    // a path), or the folder `dirfd` itself when `name` is null.
    const VolumeTimes::Rules &volumeRules(dev_t dev, int dirfd, const char *name, const struct stat *st);
    // Random dates fit the volume they go to: inside its range, on its step.
    void fitDrawn(const VolumeTimes::Rules &rules, struct timespec times[2]);
    bool random() const
    {
        return !prefFixed && !prefCurrent && !prefSpecific && !prefShift && !prefItemDates
            && (prefAnyWay || prefForward || prefBackward);
    }

    // The specific date gives the same value for every item: its file time is
    // worked out once per call.
    std::function<bool()> m_stop;
    ItemHook m_itemHook;
    FailureHook m_failureHook;
    SkipHook m_skipHook;
    TouchOutcome *m_log = nullptr;
    RunJournal *m_journal = nullptr;
    bool journalFailed() const;
    QString m_rowPath;

    // A row that is not a folder is looked up by name in its folder, held
    // open for the next rows of the same folder while nothing else can have
    // run (no yield let events through) and for a few milliseconds at most.
    // -1 with errno set when the folder cannot be opened.
    int rowFolder(const QByteArray &folder);
    bool touchAt(int dirfd, const char *name, const struct stat &st);
    // Sets (in a dry run, previews) the times of a row's item `name` in
    // `dirfd` and reports it. `st` is its status when `looked`.
    bool touchRowItem(int dirfd, const char *name, const struct stat &st, bool looked, struct timespec times[2]);
    QByteArray m_folderPath;
    UniqueFd m_folderFd;
    unsigned long m_folderYields = 0;
    struct timespec m_folderOpened {};

    bool m_cachedValid = false;
    qint64 m_cachedSeconds = 0;
    struct timespec m_cachedTime {};
};
