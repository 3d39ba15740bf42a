/*
 * Tests VolumeIdentity, which names a mounted volume so that it can be found again after its
 * device number changes. ParseMountInfo turns mountinfo text into Mount records, InodesLast judges
 * from the mount type and the content type whether inode numbers stay valid, and Of joins these
 * with a UUID into a Volume. Find maps a stored identity back to a device number. The tests on
 * real volumes mount image files through VolumeImage and MOUNT_VOLUME_OR_SKIP, and the link test
 * points the UUID lookup at a temporary folder through ScopedUuidLinkFolder.
 */
#include "platform/VolumeIdentity.h"
#include "tests/common/ScopedSeams.h"
#include "tests/common/VolumeImages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

dev_t devOf(const QByteArray &path)
{
    struct stat st {};
    // lstat, not stat, so a symbolic link gives its own device rather than its target's; when the
    // call fails, NoDevice is returned.
    return ::lstat(path.constData(), &st) == 0 ? st.st_dev : VolumeIdentity::NoDevice;
}

// What blkid, the tool, reads as the UUID of an image; empty when none.
QByteArray blkidUuid(const QString &image)
{
    QProcess p;
    // -p probes the image itself rather than blkid's cache, and -s UUID -o value prints the bare
    // UUID; a failure or a run past 30 seconds gives an empty array.
    p.start(QStandardPaths::findExecutable(u"blkid"_qs, {u"/usr/sbin"_qs, u"/sbin"_qs}),
            {u"-p"_qs, u"-s"_qs, u"UUID"_qs, u"-o"_qs, u"value"_qs, image});
    return p.waitForFinished(30000) && p.exitCode() == 0 ? p.readAllStandardOutput().trimmed() : QByteArray();
}

} // namespace

// A volume's identity (UUID, else the mount's source and type) and whether
// its inode numbers outlive a mount, read from mountinfo, udev's links and
// the superblock.
class TstVolumeIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesMountInfo();
    void inodesLast_data();
    void inodesLast();
    void realVolumes_data();
    void realVolumes();
    void uuidFromLinksWithoutReadingTheDevice();
};

void TstVolumeIdentity::parsesMountInfo()
{
    // mountinfo escapes a space as \040 and a backslash as \134, and the fields after the optional
    // tags follow a lone "-". The third and fourth lines, one with too few fields and one with no
    // dash, must be dropped.
    const std::string text = "36 35 98:0 /mnt1 /mnt/my\\040card rw,noatime master:1 - vfat /dev/sdb1 rw,fmask=0022\n"
                             "37 35 0:41 / /media/share rw shared:2 master:3 - cifs //server/my\\134share rw\n"
                             "broken line\n"
                             "38 35 0:42 / /no/dash rw vfat /dev/sdc1 rw\n"
                             "39 35 7:1 / /media/x rw - fuseblk /dev/loop1 rw";
    const std::vector<VolumeIdentity::Mount> mounts = VolumeIdentity::ParseMountInfo(text);
    // Three records survive, so indexes 0, 1 and 2 hold the first, second and fifth lines.
    QCOMPARE(mounts.size(), size_t(3));
    // The third field, major:minor, becomes a dev_t through makedev: 98:0 here.
    QCOMPARE(mounts[0].dev, ::makedev(98, 0));
    QCOMPARE(mounts[0].root, std::string("/mnt1"));
    QCOMPARE(mounts[0].mountPoint, std::string("/mnt/my card"));
    QCOMPARE(mounts[0].type, std::string("vfat"));
    QCOMPARE(mounts[0].source, std::string("/dev/sdb1"));
    QCOMPARE(mounts[1].dev, ::makedev(0, 41));
    QCOMPARE(mounts[1].type, std::string("cifs"));
    // The octal escape \134 comes back as one backslash in the source.
    QCOMPARE(mounts[1].source, std::string("//server/my\\share"));
    // The last line, without a line break.
    QCOMPARE(mounts[2].dev, ::makedev(7, 1));
    QCOMPARE(mounts[2].source, std::string("/dev/loop1"));
}

void TstVolumeIdentity::inodesLast_data()
{
    // type is the mount's type from mountinfo and content what the superblock holds. FAT and exFAT
    // never keep inodes, whether a kernel or a FUSE driver serves them; NTFS keeps them, and
    // fuseblk with unknown content is judged not to.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("last");
    QTest::newRow("kernel vfat") << u"vfat"_qs << u"vfat"_qs << false;
    QTest::newRow("kernel msdos") << u"msdos"_qs << QString() << false;
    QTest::newRow("kernel exfat") << u"exfat"_qs << QString() << false;
    QTest::newRow("fusefat") << u"fuse.fusefat"_qs << QString() << false;
    QTest::newRow("exfat-fuse on a device") << u"fuseblk"_qs << u"exfat"_qs << false;
    QTest::newRow("FUSE on a device holding FAT") << u"fuseblk"_qs << u"vfat"_qs << false;
    QTest::newRow("ntfs-3g on a device") << u"fuseblk"_qs << u"ntfs"_qs << true;
    QTest::newRow("ntfs-3g on an image") << u"fuse"_qs << u"ntfs"_qs << true;
    QTest::newRow("ntfs-3g by its subtype") << u"fuse.ntfs-3g"_qs << QString() << true;
    QTest::newRow("FUSE on an unknown device") << u"fuseblk"_qs << QString() << false;
    QTest::newRow("sshfs") << u"fuse.sshfs"_qs << QString() << false;
    QTest::newRow("ext4") << u"ext4"_qs << u"ext4"_qs << true;
    QTest::newRow("kernel ntfs3") << u"ntfs3"_qs << u"ntfs"_qs << true;
    QTest::newRow("tmpfs") << u"tmpfs"_qs << QString() << true;
    QTest::newRow("SMB share") << u"cifs"_qs << QString() << true;
    QTest::newRow("NFS") << u"nfs4"_qs << QString() << true;
}

void TstVolumeIdentity::inodesLast()
{
    QFETCH(QString, type);
    QFETCH(QString, content);
    QFETCH(bool, last);
    QCOMPARE(VolumeIdentity::InodesLast(type.toStdString(), content.toStdString()), last);
}

void TstVolumeIdentity::realVolumes_data()
{
    QTest::addColumn<VolumeImage::Kind>("kind");
    QTest::addColumn<bool>("uuid");
    QTest::addColumn<bool>("inodesLast");
    // fusefat names itself as the source: only its mount point tells it apart.
    QTest::newRow("FAT through fusefat") << VolumeImage::Kind::Fat << false << false;
    QTest::newRow("exFAT") << VolumeImage::Kind::Exfat << true << false;
    QTest::newRow("NTFS") << VolumeImage::Kind::Ntfs << true << true;
    QTest::newRow("ext4") << VolumeImage::Kind::Ext4SmallInodes << true << true;
}

void TstVolumeIdentity::realVolumes()
{
    QFETCH(VolumeImage::Kind, kind);
    QFETCH(bool, uuid);
    QFETCH(bool, inodesLast);
    VolumeImage volume(kind, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    // The device number of the mount point itself.
    const dev_t dev = devOf(volume.MountPoint());
    const VolumeIdentity::Volume v = VolumeIdentity::Of(dev);
    QCOMPARE(v.inodesLast, inodesLast);
    // The mount point Of reports must match the one VolumeImage mounted on.
    QCOMPARE(v.mountPoint, volume.MountPoint().toStdString());
    if (uuid) {
        const QByteArray expected = blkidUuid(volume.ImagePath());
        QVERIFY(!expected.isEmpty());
        // With a UUID the identity is "uuid:" followed by exactly what blkid reads from the image.
        QCOMPARE(v.identity, "uuid:" + expected.toStdString());
    } else {
        QVERIFY(v.identity.rfind("uuid:", 0) == std::string::npos);
        // Without a UUID, the identity must not start with "uuid:" and must include the mount
        // point.
        QVERIFY(v.identity.find(volume.MountPoint().toStdString()) != std::string::npos);
    }

    // Found under the number it has now, whatever number it was recorded under.
    QCOMPARE(VolumeIdentity::Find(v.identity, dev), dev);
    // The Holder's device number and 0:0 stand for stale records; Find still has to return the
    // current number.
    QCOMPARE(VolumeIdentity::Find(v.identity, devOf(volume.Holder())), dev);
    QCOMPARE(VolumeIdentity::Find(v.identity, ::makedev(0, 0)), dev);
    // Another volume under its old number is not it.
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
    QCOMPARE(VolumeIdentity::Find(v.identity, dev), VolumeIdentity::NoDevice);
    QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
    // Remounted, the volume is looked up by identity at whatever number the mount point has now.
    QCOMPARE(VolumeIdentity::Find(v.identity, dev), devOf(volume.MountPoint()));
    // Nothing known: the number it was recorded under.
    QCOMPARE(VolumeIdentity::Find({}, dev), dev);
    // Each test unmounts what it mounted before it ends.
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
}

void TstVolumeIdentity::uuidFromLinksWithoutReadingTheDevice()
{
    VolumeImage volume(VolumeImage::Kind::Ext4SmallInodes, 40);
    MOUNT_VOLUME_OR_SKIP(volume);
    const dev_t dev = devOf(volume.MountPoint());
    std::string device;
    // The loop device behind the mount is the source of the mount record with this dev; if several
    // match, the last one wins.
    for (const VolumeIdentity::Mount &m : VolumeIdentity::Mounts()) {
        if (m.dev == dev)
            device = m.source;
    }
    // The mount's source must be a loop device, the kind the links below point at.
    QVERIFY(device.rfind("/dev/loop", 0) == 0);

    QTemporaryDir links;
    QVERIFY(links.isValid());
    // As udev names them: the link to another device is passed over, and an
    // escaped character is read back.
    QVERIFY(QFile::link(u"/dev/null"_qs, links.filePath(u"0000-0000"_qs)));
    QVERIFY(QFile::link(QString::fromStdString(device), links.filePath(u"CAFE\\x2dF00D"_qs)));
    // For the seam's lifetime, UUIDs are looked up in this folder.
    ScopedUuidLinkFolder seam(links.path().toStdString());
    QCOMPARE(VolumeIdentity::Of(dev).identity, std::string("uuid:CAFE-F00D"));
    // Find resolves the link's UUID back to the device even from a record of 0:0.
    QCOMPARE(VolumeIdentity::Find("uuid:CAFE-F00D", ::makedev(0, 0)), dev);

    // No link, and the device is not read: the mount's source and type.
    QVERIFY(QFile::remove(links.filePath(u"CAFE\\x2dF00D"_qs)));
    const std::string fallback = VolumeIdentity::Of(dev).identity;
    // The fallback is "mount", the type and the source, each separated by a newline.
    QCOMPARE(fallback, "mount\next4\n" + device);
    seam.Set({});
    // With the folder set to empty, Of again reports the UUID blkid reads from the image.
    QCOMPARE(VolumeIdentity::Of(dev).identity, "uuid:" + blkidUuid(volume.ImagePath()).toStdString());
    QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
}

QTEST_GUILESS_MAIN(TstVolumeIdentity)
#include "tst_volumeidentity.moc"
