/*
 * Mounts each kind of volume image in turn and checks, through /proc/self/mountinfo, that it is
 * mounted and that statfs reports the expected type. It then checks that a file's contents and
 * modification seconds survive Unmount and Mount, and that the volume is gone once the VolumeImage
 * leaves scope. mountedAt is read before and after each step.
 */
#include "tests/common/VolumeImages.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <sys/statfs.h>

// The volumes the tests mount from image files: each kind mounts with its own
// driver, keeps what was written across an unmount and a mount, and leaves
// nothing mounted behind.
class TstVolumeImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mountsKeepsAcrossRemountAndCleansUp_data();
    void mountsKeepsAcrossRemountAndCleansUp();
};

namespace {
// Field 4 of a mountinfo line is the mount point, which must match the given bytes exactly; an
// unreadable mountinfo counts as not mounted.
bool mountedAt(const QByteArray &path)
{
    QFile info(u"/proc/self/mountinfo"_qs);
    if (!info.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : info.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 4 && fields.at(4) == path)
            return true;
    }
    return false;
}
} // namespace

void TstVolumeImages::mountsKeepsAcrossRemountAndCleansUp_data()
{
    QTest::addColumn<VolumeImage::Kind>("kind");
    QTest::addColumn<long>("magic"); // statfs's f_type of the mounted volume
    QTest::newRow("FAT") << VolumeImage::Kind::Fat << long(0x65735546);   // FUSE
    QTest::newRow("exFAT") << VolumeImage::Kind::Exfat << long(0x65735546);
    QTest::newRow("NTFS") << VolumeImage::Kind::Ntfs << long(0x65735546);
    QTest::newRow("ext4 small inodes") << VolumeImage::Kind::Ext4SmallInodes << long(0xEF53);
}

void TstVolumeImages::mountsKeepsAcrossRemountAndCleansUp()
{
    QFETCH(VolumeImage::Kind, kind);
    QFETCH(long, magic);
    QByteArray mountPoint;
    {
        VolumeImage volume(kind, 40);
        MOUNT_VOLUME_OR_SKIP(volume);
        mountPoint = volume.MountPoint();
        QVERIFY(mountedAt(mountPoint));
        struct statfs fs {};
        QCOMPARE(::statfs(mountPoint.constData(), &fs), 0);
        QCOMPARE(long(fs.f_type), magic);

        const QByteArray file = mountPoint + "/kept.txt";
        {
            QFile f(QFile::decodeName(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("written before the unmount"), qint64(26));
        }
        const struct timespec times[2] = {{1262304000, 0}, {1262304000, 0}}; // 2010-01-01, even seconds
        QCOMPARE(::utimensat(AT_FDCWD, file.constData(), times, AT_SYMLINK_NOFOLLOW), 0);

        QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
        QVERIFY(!mountedAt(mountPoint));
        // With the volume unmounted the file must not show at the mount point, so the read below
        // can only come from the image.
        QVERIFY(!QFile::exists(QFile::decodeName(file)));
        QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
        QVERIFY(mountedAt(mountPoint));

        QFile f(QFile::decodeName(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("written before the unmount"));
        f.close();
        struct stat st {};
        QCOMPARE(::lstat(file.constData(), &st), 0);
        // Only whole seconds are compared; the time set earlier had an even second and no
        // nanoseconds.
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1262304000));
        // Left mounted here: going out of scope unmounts it.
    }
    // The VolumeImage destructor has unmounted the volume by this point.
    QVERIFY(!mountedAt(mountPoint));
}

QTEST_GUILESS_MAIN(TstVolumeImages)
#include "tst_volumeimages.moc"
