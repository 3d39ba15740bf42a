#pragma once

// Real volumes for tests: an image file made with the volume's own mkfs and
// mounted below a temporary folder with the driver a user's machine uses for
// it. A volume can be unmounted and mounted again (a card taken out and put
// back); nothing stays mounted once the object is gone.
//
//   VolumeImage volume(VolumeImage::Kind::Fat);
//   MOUNT_VOLUME_OR_SKIP(volume);          // QSKIPs with the reason, or mounts
//   ... volume.MountPoint() ...
//   QVERIFY2(volume.Unmount(), qPrintable(volume.Error()));
//   QVERIFY2(volume.Mount(), qPrintable(volume.Error()));
//
// The kinds:
//   Fat              FAT32 (mkfs.vfat), through fusefat (FUSE, "fuse.fusefat")
//   Exfat            exFAT (mkfs.exfat), through exfat-fuse on a loop device ("fuseblk")
//   Ntfs             NTFS (mkntfs), through ntfs-3g ("fuseblk")
//   Ext4SmallInodes  ext4 with 128-byte inodes, mounted by the kernel from a loop device
//
// The drivers run in the foreground as children of the test, so an unmount
// waits until the driver has written everything out and ended.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

class VolumeImage
{
public:
    enum class Kind { Fat, Exfat, Ntfs, Ext4SmallInodes };

    explicit VolumeImage(Kind kind, int megabytes = 64) : m_kind(kind), m_megabytes(megabytes) {}
    ~VolumeImage()
    {
        Unmount();
        m_dir.reset();
    }
    VolumeImage(const VolumeImage &) = delete;
    VolumeImage &operator=(const VolumeImage &) = delete;

    static QString KindName(Kind kind)
    {
        switch (kind) {
        case Kind::Fat: return QStringLiteral("FAT32");
        case Kind::Exfat: return QStringLiteral("exFAT");
        case Kind::Ntfs: return QStringLiteral("NTFS");
        case Kind::Ext4SmallInodes: return QStringLiteral("ext4 with 128-byte inodes");
        }
        return {};
    }
    Kind kind() const { return m_kind; }
    QString Name() const { return KindName(m_kind); }

    // Why this machine cannot make and mount the volume; empty when it can.
    QString SkipReason() const
    {
        if (::geteuid() != 0)
            return QStringLiteral("Mounting a %1 image needs root; not root here.").arg(Name());
        const bool fuse = m_kind != Kind::Ext4SmallInodes;
        if (fuse && ::access("/dev/fuse", R_OK | W_OK) != 0)
            return QStringLiteral("The %1 driver needs FUSE, and /dev/fuse is missing here.").arg(Name());
        const bool loop = m_kind == Kind::Exfat || m_kind == Kind::Ext4SmallInodes;
        if (loop && ::access("/dev/loop-control", R_OK | W_OK) != 0)
            return QStringLiteral("The %1 volume needs a loop device, and /dev/loop-control is missing here.").arg(Name());
        if (m_kind == Kind::Ext4SmallInodes && !kernelKnows("ext4"))
            return QStringLiteral("This kernel does not mount ext4.");
        for (const auto &[tool, package] : tools()) {
            if (tool_(tool).isEmpty())
                return QStringLiteral("%1 is missing (Debian package %2).").arg(tool, package);
        }
        return {};
    }

    // Makes the image and mounts it. False with Error() when it cannot.
    bool Create()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return fail(QStringLiteral("cannot make a temporary folder"));
        m_image = m_dir->filePath(QStringLiteral("volume.img"));
        m_holder = QFile::encodeName(m_dir->filePath(QStringLiteral("local")));
        m_mount = m_holder + "/volume";
        if (::mkdir(m_holder.constData(), 0755) != 0 || ::mkdir(m_mount.constData(), 0755) != 0)
            return fail(QStringLiteral("cannot make the mount point: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        {
            QFile file(m_image);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(m_megabytes) * 1024 * 1024))
                return fail(QStringLiteral("cannot make the image file ") + m_image);
        }
        QStringList make;
        switch (m_kind) {
        case Kind::Fat: make = {tool_(u"mkfs.vfat"_qs), u"-F"_qs, u"32"_qs, u"-s"_qs, u"1"_qs, m_image}; break;
        case Kind::Exfat: make = {tool_(u"mkfs.exfat"_qs), m_image}; break;
        case Kind::Ntfs: make = {tool_(u"mkntfs"_qs), u"-F"_qs, u"-Q"_qs, u"-q"_qs, m_image}; break;
        case Kind::Ext4SmallInodes:
            make = {tool_(u"mkfs.ext4"_qs), u"-q"_qs, u"-F"_qs, u"-I"_qs, u"128"_qs, m_image};
            break;
        }
        if (!run(make))
            return false;
        return Mount();
    }

    // Mounts the image again after Unmount() (Create() mounts it the first time).
    bool Mount()
    {
        if (m_mounted)
            return true;
        if (!m_dir)
            return fail(QStringLiteral("no image made yet"));
        const dev_t holderDev = devOf(m_holder);
        QString source = m_image;
        if (m_kind == Kind::Exfat || m_kind == Kind::Ext4SmallInodes) {
            QByteArray out;
            if (!run({tool_(u"losetup"_qs), u"-f"_qs, u"--show"_qs, m_image}, &out))
                return false;
            m_loop = QString::fromLocal8Bit(out.trimmed());
            source = m_loop;
        }
        if (m_kind == Kind::Ext4SmallInodes) {
            if (::mount(QFile::encodeName(m_loop).constData(), m_mount.constData(), "ext4", 0, nullptr) != 0) {
                const int error = errno;
                detachLoop();
                return fail(QStringLiteral("mount ext4: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
            }
            m_mounted = true;
            return true;
        }
        QStringList command;
        const QString mountPoint = QFile::decodeName(m_mount);
        switch (m_kind) {
        case Kind::Fat: command = {tool_(u"fusefat"_qs), u"-f"_qs, u"-o"_qs, u"rw+"_qs, source, mountPoint}; break;
        // exfat-fuse stays in the foreground only with its debug output on.
        case Kind::Exfat: command = {tool_(u"mount.exfat-fuse"_qs), u"-d"_qs, source, mountPoint}; break;
        case Kind::Ntfs: command = {tool_(u"ntfs-3g"_qs), u"-o"_qs, u"no_detach"_qs, source, mountPoint}; break;
        case Kind::Ext4SmallInodes: break;
        }
        m_log = m_dir->filePath(QStringLiteral("driver.log"));
        m_driver = std::make_unique<QProcess>();
        m_driver->setStandardOutputFile(m_log);
        m_driver->setProcessChannelMode(QProcess::MergedChannels);
        m_driver->setStandardInputFile(QProcess::nullDevice());
        m_driver->start(command.takeFirst(), command);
        if (!m_driver->waitForStarted(30000)) {
            m_driver.reset();
            detachLoop();
            return fail(QStringLiteral("cannot start ") + command.join(u' '));
        }
        // Mounted once the mount point is another volume.
        QElapsedTimer waited;
        waited.start();
        while (devOf(m_mount) == holderDev && m_driver->state() == QProcess::Running && waited.elapsed() < 30000)
            QThread::msleep(10);
        if (devOf(m_mount) == holderDev) {
            stopDriver();
            detachLoop();
            return fail(QStringLiteral("the %1 driver did not mount: %2").arg(Name(), logTail()));
        }
        m_mounted = true;
        return true;
    }

    // Unmounts, waits until the driver has ended and frees the loop device.
    // True when nothing is left mounted.
    bool Unmount()
    {
        bool clean = true;
        if (m_mounted) {
            QElapsedTimer waited;
            waited.start();
            // Busy for a moment while the last handles close; after that, the
            // mount is detached so it never outlives the test.
            while (::umount2(m_mount.constData(), 0) != 0) {
                if (errno != EBUSY || waited.elapsed() > 10000) {
                    clean = fail(QStringLiteral("umount %1: %2").arg(QFile::decodeName(m_mount), QString::fromLocal8Bit(std::strerror(errno))));
                    ::umount2(m_mount.constData(), MNT_DETACH);
                    break;
                }
                QThread::msleep(20);
            }
            m_mounted = false;
        }
        if (!stopDriver())
            clean = fail(QStringLiteral("the %1 driver did not end after the unmount").arg(Name()));
        detachLoop();
        if (m_dir && devOf(m_mount) != devOf(m_holder))
            clean = fail(QStringLiteral("%1 is still mounted").arg(QFile::decodeName(m_mount)));
        return clean;
    }

    bool IsMounted() const { return m_mounted; }
    // The volume's root folder (encoded, as the system calls take it).
    QByteArray MountPoint() const { return m_mount; }
    QString MountPath() const { return QFile::decodeName(m_mount); }
    // A local folder holding only the mount point.
    QByteArray Holder() const { return m_holder; }
    QString ImagePath() const { return m_image; }
    QString Error() const { return m_error; }

private:
    static QString tool_(const QString &name)
    {
        static const QStringList places = {u"/usr/sbin"_qs, u"/sbin"_qs, u"/usr/bin"_qs, u"/bin"_qs};
        QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(name, places) : found;
    }
    QList<QPair<QString, QString>> tools() const
    {
        switch (m_kind) {
        case Kind::Fat: return {{u"mkfs.vfat"_qs, u"dosfstools"_qs}, {u"fusefat"_qs, u"fusefat"_qs}};
        case Kind::Exfat:
            return {{u"mkfs.exfat"_qs, u"exfatprogs"_qs}, {u"mount.exfat-fuse"_qs, u"exfat-fuse"_qs}, {u"losetup"_qs, u"mount"_qs}};
        case Kind::Ntfs: return {{u"mkntfs"_qs, u"ntfs-3g"_qs}, {u"ntfs-3g"_qs, u"ntfs-3g"_qs}};
        case Kind::Ext4SmallInodes: return {{u"mkfs.ext4"_qs, u"e2fsprogs"_qs}, {u"losetup"_qs, u"mount"_qs}};
        }
        return {};
    }
    static bool kernelKnows(const char *type)
    {
        QFile list(u"/proc/filesystems"_qs);
        if (list.open(QIODevice::ReadOnly) && list.readAll().contains(QByteArray(QByteArray("\t") + type + "\n")))
            return true;
        // Not loaded yet: a module the kernel loads on the first mount.
        struct utsname system {};
        return ::uname(&system) == 0
            && QFile::exists(QStringLiteral("/lib/modules/%1/kernel/fs/%2").arg(QString::fromLatin1(system.release), QString::fromLatin1(type)));
    }
    static dev_t devOf(const QByteArray &path)
    {
        struct stat st {};
        return ::lstat(path.constData(), &st) == 0 ? st.st_dev : dev_t(-1);
    }
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    bool run(QStringList command, QByteArray *out = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(out ? QProcess::SeparateChannels : QProcess::MergedChannels);
        const QString program = command.takeFirst();
        p.start(program, command);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished();
            }
            return fail(program + u' ' + command.join(u' ') + u": " + QString::fromLocal8Bit(p.readAll() + p.readAllStandardError()));
        }
        if (out)
            *out = p.readAllStandardOutput();
        return true;
    }
    bool stopDriver()
    {
        if (!m_driver)
            return true;
        bool ended = true;
        if (m_driver->state() != QProcess::NotRunning && !m_driver->waitForFinished(30000)) {
            ended = false;
            m_driver->kill();
            m_driver->waitForFinished();
        }
        m_driver.reset();
        return ended;
    }
    void detachLoop()
    {
        if (m_loop.isEmpty())
            return;
        QProcess p;
        p.start(tool_(u"losetup"_qs), {u"-d"_qs, m_loop});
        p.waitForFinished(30000);
        m_loop.clear();
    }
    QString logTail() const
    {
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = log.readAll();
        return QString::fromLocal8Bit(all.right(2000));
    }

    Kind m_kind;
    int m_megabytes;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_driver;
    QString m_image;
    QString m_loop;
    QString m_log;
    QString m_error;
    QByteArray m_holder;
    QByteArray m_mount;
    bool m_mounted = false;
};

// In a test function: skips with the reason when this machine cannot mount
// the volume, else makes and mounts it (failing the test when that fails).
#define MOUNT_VOLUME_OR_SKIP(volume)                                                                                   \
    do {                                                                                                               \
        const QString whyNot_ = (volume).SkipReason();                                                                 \
        if (!whyNot_.isEmpty())                                                                                        \
            QSKIP(qPrintable(whyNot_));                                                                                \
        QVERIFY2((volume).Create(), qPrintable((volume).Name() + u": " + (volume).Error()));                           \
    } while (false)
