#include "tests/common/VolumeImages.h"
#include "tests/touch/TouchTestSupport.h"

#include "platform/DateTime.h"
#include "platform/VolumeIdentity.h"
#include "touch/JournalFormat.h"
#include "touch/RunJournal.h"
#include "touch/RunRestore.h"
#include "touch/TouchEngine.h"
#include "touch/TouchOutcome.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <set>
#include <sys/mount.h>
#include <sys/sysmacros.h>

using namespace TouchTest;

namespace {

// On an even second: FAT keeps modification times at 2 s steps, so what the
// run leaves on an item is exactly what it gave.
DateTime newDate() { return DateTime::FromParts(2009, 12, 24, 18, 30, 46); }

// The items of every case, below the case's folder: two rows, a folder
// with a folder inside, and a file of its own.
const QList<QByteArray> Folders = {"trip", "trip/sub"};
const QList<QByteArray> Files = {"trip/a", "trip/b", "trip/sub/c", "trip/sub/d", "single"};
const QList<QByteArray> Rows = {"trip", "single"};

QList<QByteArray> allItems() { return Folders + Files; }

// Takes the device number a volume just unmounted had, so that mounting it
// again gives it another: the kernel hands out the lowest free number, and
// the loop device freed by the unmount would be taken again.
class DeviceNumberHog
{
public:
    DeviceNumberHog() = default;
    ~DeviceNumberHog()
    {
        for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it)
            ::umount2(it->constData(), MNT_DETACH);
        if (!m_loop.isEmpty())
            QProcess::execute(losetup(), {u"-d"_qs, m_loop});
    }
    DeviceNumberHog(const DeviceNumberHog &) = delete;
    DeviceNumberHog &operator=(const DeviceNumberHog &) = delete;

    // True once `dev` is held (or held by someone else: either way no new
    // mount gets it).
    bool Take(dev_t dev)
    {
        if (::major(dev) == 7) {
            // A loop device: another image attached to it.
            const QString image = m_folder.filePath(u"hog.img"_qs);
            QFile file(image);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(1024 * 1024))
                return false;
            file.close();
            const QString device = u"/dev/loop%1"_qs.arg(::minor(dev));
            if (QProcess::execute(losetup(), {device, image}) == 0)
                m_loop = device;
            return true;
        }
        // An anonymous number (FUSE, tmpfs): small mounts until one has it.
        for (int i = 0; i < 64; ++i) {
            const QByteArray point = QFile::encodeName(m_folder.filePath(u"hog%1"_qs.arg(i)));
            if (::mkdir(point.constData(), 0755) != 0 || ::mount("hog", point.constData(), "tmpfs", 0, "size=64k") != 0)
                return false;
            m_mounts.append(point);
            if (lstatOf(point).st_dev == dev)
                return true;
        }
        // Not handed out again so far: taken by someone else meanwhile.
        return true;
    }

private:
    static QString losetup()
    {
        const QString found = QStandardPaths::findExecutable(u"losetup"_qs);
        return found.isEmpty() ? QStandardPaths::findExecutable(u"losetup"_qs, {u"/usr/sbin"_qs, u"/sbin"_qs}) : found;
    }

    QTemporaryDir m_folder;
    QList<QByteArray> m_mounts;
    QString m_loop;
};

// A new empty file (FAT keeps no modes to set).
bool createFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

struct Times {
    struct timespec atime {};
    struct timespec mtime {};
    ino_t ino = 0;
};

} // namespace

// Undo of a run on a volume that was unmounted and mounted again since, as a
// card taken out and put back: the volume is known by its identity under its
// new device number and, where its inode numbers do not outlive a mount (FAT,
// exFAT), its items by their place and the times the run left on them.
class TstVolumeRemount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void undoAfterRemount_data();
    void undoAfterRemount();
    void undoAfterRemountElsewhere();
    void changedBeforeRemountIsChangedSince_data();
    void changedBeforeRemountIsChangedSince();
    void otherItemAtSamePlaceIsGone_data();
    void otherItemAtSamePlaceIsGone();
    void journalWithoutVolumeRecordsKnowsItemsByInode();
    void volumeRecordOncePerDeviceBeforeItsItems();

private:
    // Items with old times of their own, on even seconds.
    void build(const QByteArray &root);
    // A run giving every item newDate() (the modification date, and with
    // `creation` the creation date); the path of its journal.
    QByteArray run(const QByteArray &root, bool creation = true);
    std::map<QByteArray, Times> timesOf(const QByteArray &root, bool reverse = false) const;
    // Unmounts and mounts again under another device number.
    void remount(VolumeImage &volume, DeviceNumberHog &hog);

    std::unique_ptr<QTemporaryDir> m_dir; // the journals
};

void TstVolumeRemount::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_STATE_HOME", enc(m_dir->path()) + "/state");
}

void TstVolumeRemount::cleanupTestCase() { m_dir.reset(); }

void TstVolumeRemount::build(const QByteArray &root)
{
    for (const QByteArray &folder : Folders)
        QVERIFY2(::mkdir(QByteArray(root + '/' + folder).constData(), 0755) == 0, folder.constData());
    for (const QByteArray &file : Files)
        QVERIFY2(createFile(root + '/' + file), file.constData());
    // Deepest first, so making the items no longer changes a folder's times.
    QList<QByteArray> items = allItems();
    std::sort(items.begin(), items.end(), [](const QByteArray &a, const QByteArray &b) { return a.count('/') > b.count('/'); });
    time_t old = 1000000000;
    for (const QByteArray &item : items) {
        old += 1000;
        QVERIFY2(setOldTimes(root + '/' + item, old, old + 100), item.constData());
    }
}

QByteArray TstVolumeRemount::run(const QByteArray &root, bool creation)
{
    RunJournal journal;
    if (journal.Create() != 0)
        return {};
    QList<QByteArray> rows;
    for (const QByteArray &row : Rows)
        rows.append(root + '/' + row);
    if (journal.Start(rows, 0) != 0)
        return {};
    TouchEngine e;
    e.prefCreation = creation;
    e.prefModified = true;
    e.prefSpecific = true;
    e.prefSpecificDate = newDate();
    e.SetJournal(&journal);
    TouchOutcome outcome;
    e.SetFailureLog(&outcome);
    for (const QByteArray &row : rows) {
        if (e.TouchPath(QFile::decodeName(row)) != TouchEngine::RowResult::Touched)
            return {};
    }
    if (journal.End(false) != 0 || outcome.failureCount != 0)
        return {};
    return journal.Path();
}

std::map<QByteArray, Times> TstVolumeRemount::timesOf(const QByteArray &root, bool reverse) const
{
    QList<QByteArray> items = allItems();
    if (reverse)
        std::reverse(items.begin(), items.end());
    std::map<QByteArray, Times> times;
    for (const QByteArray &item : items) {
        const struct stat st = lstatOf(root + '/' + item);
        times[item] = {st.st_atim, st.st_mtim, st.st_ino};
    }
    return times;
}

void TstVolumeRemount::remount(VolumeImage &volume, DeviceNumberHog &hog)
{
    const dev_t before = lstatOf(volume.MountPoint()).st_dev;
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QVERIFY(hog.Take(before));
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    QVERIFY(lstatOf(volume.MountPoint()).st_dev != before);
}

void TstVolumeRemount::undoAfterRemount_data()
{
    QTest::addColumn<VolumeImage::Kind>("kind");
    QTest::addColumn<bool>("inodesLast");
    QTest::addColumn<bool>("creation");
    QTest::newRow("FAT") << VolumeImage::Kind::Fat << false << true;
    QTest::newRow("exFAT") << VolumeImage::Kind::Exfat << false << true;
    // Modification dates only: ntfs-3g (2022.10.3) keeps a modification time
    // set right after a creation date in its cache alone, and after an
    // unmount the volume has the old one again.
    QTest::newRow("NTFS") << VolumeImage::Kind::Ntfs << true << false;
    QTest::newRow("ext4") << VolumeImage::Kind::Ext4SmallInodes << true << true;
}

void TstVolumeRemount::undoAfterRemount()
{
    QFETCH(VolumeImage::Kind, kind);
    QFETCH(bool, inodesLast);
    QFETCH(bool, creation);
    VolumeImage volume(kind, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray root = volume.MountPoint();
    build(root);
    const auto before = timesOf(root);
    const QByteArray journal = run(root, creation);
    QVERIFY(!journal.isEmpty());
    const struct timespec date = newDate().ToTimespec();
    for (const auto &[item, t] : timesOf(root))
        QVERIFY2(sameTime(t.mtime, date), item.constData());

    DeviceNumberHog hog;
    remount(volume, hog);
    if (QTest::currentTestFailed())
        return;
    // Looked up in another order than the run did: a driver that numbers
    // items as it looks them up gives them other numbers.
    const auto after = timesOf(root, true);
    if (!inodesLast) {
        int renumbered = 0;
        for (const auto &[item, t] : after)
            renumbered += t.ino != before.at(item).ino;
        QVERIFY(renumbered > 0);
    }

    const RunJournal::RestoreResult result = RunRestore::Restore(journal);
    QCOMPARE(result.restored, qint64(allItems().size()));
    QCOMPARE(result.changed, 0);
    QCOMPARE(result.gone, 0);
    QCOMPARE(result.failed, 0);
    for (const auto &[item, t] : timesOf(root))
        QVERIFY2(sameTime(t.mtime, before.at(item).mtime),
                 qPrintable(item + ": " + showTime(before.at(item).mtime) + " -> " + showTime(t.mtime)));
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
}

void TstVolumeRemount::undoAfterRemountElsewhere()
{
    VolumeImage volume(VolumeImage::Kind::Exfat, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray root = volume.MountPoint();
    build(root);
    const auto before = timesOf(root);
    const QByteArray journal = run(root);
    QVERIFY(!journal.isEmpty());

    DeviceNumberHog hog;
    remount(volume, hog);
    if (QTest::currentTestFailed())
        return;
    // Put back at another place, as a desktop mounts a card at LABEL1 while
    // LABEL is taken; moved back before the volume is unmounted.
    QTemporaryDir elsewhere;
    const QByteArray moved = enc(elsewhere.path()) + "/CARD1";
    QCOMPARE(::mkdir(moved.constData(), 0755), 0);
    if (::mount(root.constData(), moved.constData(), nullptr, MS_MOVE, nullptr) != 0)
        QSKIP("This mount cannot be moved here (a shared parent mount).");
    const auto moveBack = qScopeGuard([&] { ::mount(moved.constData(), root.constData(), nullptr, MS_MOVE, nullptr); });
    QVERIFY(!QFile::exists(QFile::decodeName(root + "/trip")));

    const RunJournal::RestoreResult result = RunRestore::Restore(journal);
    QCOMPARE(result.restored, qint64(allItems().size()));
    QCOMPARE(result.changed + result.gone + result.failed, 0);
    for (const auto &[item, t] : timesOf(moved))
        QVERIFY2(sameTime(t.mtime, before.at(item).mtime), item.constData());
}

void TstVolumeRemount::changedBeforeRemountIsChangedSince_data()
{
    QTest::addColumn<VolumeImage::Kind>("kind");
    QTest::newRow("FAT") << VolumeImage::Kind::Fat;
    QTest::newRow("exFAT") << VolumeImage::Kind::Exfat;
}

void TstVolumeRemount::changedBeforeRemountIsChangedSince()
{
    QFETCH(VolumeImage::Kind, kind);
    VolumeImage volume(kind, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray root = volume.MountPoint();
    build(root);
    const auto before = timesOf(root);
    const QByteArray journal = run(root);
    QVERIFY(!journal.isEmpty());
    // Someone saves one file after the run, before the card is taken out.
    const struct timespec theirs[2] = {{1300000000, 0}, {1300000000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QByteArray(root + "/trip/sub/c").constData(), theirs, AT_SYMLINK_NOFOLLOW), 0);

    DeviceNumberHog hog;
    remount(volume, hog);
    if (QTest::currentTestFailed())
        return;
    const RunJournal::RestoreResult result = RunRestore::Restore(journal);
    QCOMPARE(result.changed, 1);
    QCOMPARE(result.restored, qint64(allItems().size() - 1));
    QCOMPARE(result.gone, 0);
    QCOMPARE(result.failed, 0);
    const auto restored = timesOf(root);
    QVERIFY(sameTime(restored.at("trip/sub/c").mtime, theirs[1]));
    for (const auto &[item, t] : restored) {
        if (item != "trip/sub/c")
            QVERIFY2(sameTime(t.mtime, before.at(item).mtime), item.constData());
    }
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
}

void TstVolumeRemount::otherItemAtSamePlaceIsGone_data()
{
    QTest::addColumn<bool>("ext4");
    QTest::newRow("ext4 mounted again") << true;
    QTest::newRow("local folder") << false;
}

void TstVolumeRemount::otherItemAtSamePlaceIsGone()
{
    QFETCH(bool, ext4);
    VolumeImage volume(VolumeImage::Kind::Ext4SmallInodes, 40);
    QTemporaryDir local;
    QByteArray root = enc(local.path());
    if (ext4) {
        MOUNT_VOLUME_OR_SKIP(volume);
        root = volume.MountPoint();
    }
    build(root);
    const auto before = timesOf(root);
    const QByteArray journal = run(root);
    QVERIFY(!journal.isEmpty());
    // Another file takes the place of one the run touched, carrying the very
    // times the run left there: only its inode tells it from the other.
    const QByteArray replaced = root + "/trip/b";
    const QByteArray other = replaced + ".new";
    QVERIFY(createFile(other));
    const struct stat was = lstatOf(replaced);
    const struct timespec given[2] = {was.st_atim, was.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, other.constData(), given, AT_SYMLINK_NOFOLLOW), 0);
    QCOMPARE(::rename(other.constData(), replaced.constData()), 0);
    QVERIFY(lstatOf(replaced).st_ino != was.st_ino);
    // Its folder keeps what the run gave it, as a copy made elsewhere and
    // moved in would leave it.
    const struct timespec folderGiven[2] = {newDate().ToTimespec(), newDate().ToTimespec()};
    QCOMPARE(::utimensat(AT_FDCWD, QByteArray(root + "/trip").constData(), folderGiven, 0), 0);

    DeviceNumberHog hog;
    if (ext4)
        remount(volume, hog);
    if (QTest::currentTestFailed())
        return;
    const RunJournal::RestoreResult result = RunRestore::Restore(journal);
    QCOMPARE(result.gone, 1);
    QCOMPARE(result.restored, qint64(allItems().size() - 1));
    QCOMPARE(result.changed + result.failed, 0);
    const auto restored = timesOf(root);
    QVERIFY(sameTime(restored.at("trip/b").mtime, given[1]));
    QVERIFY(sameTime(restored.at("trip/b").atime, given[0]));
    QVERIFY(sameTime(restored.at("trip/a").mtime, before.at("trip/a").mtime));
}

void TstVolumeRemount::journalWithoutVolumeRecordsKnowsItemsByInode()
{
    VolumeImage volume(VolumeImage::Kind::Fat, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const QByteArray root = volume.MountPoint();
    build(root);
    const QByteArray journal = run(root);
    QVERIFY(!journal.isEmpty());
    // The journal as a version before volume records wrote it.
    std::string older(JournalFormat::Magic, sizeof JournalFormat::Magic);
    {
        JournalFormat::RecordReader reader(journal);
        QVERIFY(reader.Ok());
        unsigned char type = 0;
        JournalFormat::Fields f;
        int dropped = 0;
        while (reader.Next(type, f)) {
            if (type == JournalFormat::VolumeRec) {
                ++dropped;
                continue;
            }
            std::string record;
            JournalFormat::Begin(record);
            record.append(f.p, size_t(f.end - f.p));
            JournalFormat::Frame(record, type);
            older += record;
        }
        QCOMPARE(dropped, 1);
    }
    QVERIFY(QFile::remove(QFile::decodeName(journal)));
    {
        QFile file(QFile::decodeName(journal));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(older.data(), qint64(older.size())), qint64(older.size()));
    }
    QCOMPARE(RunRestore::Read(journal).items, qint64(allItems().size()));

    DeviceNumberHog hog;
    remount(volume, hog);
    if (QTest::currentTestFailed())
        return;
    // Known by device and inode as before: none of them is found again, and
    // none is given times on a guess.
    const auto remounted = timesOf(root);
    const RunJournal::RestoreResult result = RunRestore::Restore(journal);
    QCOMPARE(result.gone, qint64(allItems().size()));
    QCOMPARE(result.restored + result.changed + result.failed, 0);
    for (const auto &[item, t] : timesOf(root))
        QVERIFY2(sameTime(t.mtime, remounted.at(item).mtime), item.constData());
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
}

void TstVolumeRemount::volumeRecordOncePerDeviceBeforeItsItems()
{
    if (::geteuid() != 0)
        QSKIP("Mounting a second volume inside the tree needs root; not root here.");
    QTemporaryDir local;
    const QByteArray root = enc(local.path());
    build(root);
    // The folder "sub" becomes a volume of its own, with a file of its own.
    const QByteArray sub = root + "/trip/sub";
    QCOMPARE(::mount("sub", sub.constData(), "tmpfs", 0, "size=64k"), 0);
    const auto unmount = qScopeGuard([&] { ::umount2(sub.constData(), MNT_DETACH); });
    QVERIFY(makeFile(sub + "/c"));
    QVERIFY(makeFile(sub + "/d"));
    QVERIFY(setOldTimes(sub));
    const dev_t localDev = lstatOf(root).st_dev;
    const dev_t subDev = lstatOf(sub).st_dev;
    QVERIFY(localDev != subDev);

    const QByteArray journal = run(root);
    QVERIFY(!journal.isEmpty());
    JournalFormat::RecordReader reader(journal);
    QVERIFY(reader.Ok());
    unsigned char type = 0;
    JournalFormat::Fields f;
    std::map<dev_t, int> records;
    std::set<dev_t> met; // devices of items and folders recorded so far
    while (reader.Next(type, f)) {
        if (type == JournalFormat::VolumeRec) {
            const dev_t dev = f.Get<quint64>();
            const bool inodesLast = f.Get<quint8>() & 1;
            const std::string identity = f.Bytes();
            const std::string mountPoint = f.Bytes();
            QVERIFY(!f.bad);
            QVERIFY2(!met.count(dev), "a volume record after an item on its volume");
            ++records[dev];
            const VolumeIdentity::Volume volume = VolumeIdentity::Of(dev);
            QCOMPARE(identity, volume.identity);
            QCOMPARE(inodesLast, volume.inodesLast);
            QCOMPARE(mountPoint, volume.mountPoint);
        } else if (type == JournalFormat::EnterRec || type == JournalFormat::ItemRec) {
            (void)f.Bytes();
            const dev_t dev = f.Get<quint64>();
            QVERIFY2(records.count(dev), "an item before its volume's record");
            met.insert(dev);
        }
    }
    QVERIFY(met.count(localDev) && met.count(subDev));
    // One each; none for a device the mounts do not list (the files of an
    // overlay may show their layer's).
    for (const dev_t dev : met)
        QCOMPARE(records[dev], VolumeIdentity::Of(dev).identity.empty() ? 0 : 1);
    QCOMPARE(records[subDev], 1);
    QCOMPARE(VolumeIdentity::Of(subDev).mountPoint, std::string(sub.constData()));
}

QTEST_GUILESS_MAIN(TstVolumeRemount)
#include "tst_volumeremount.moc"
