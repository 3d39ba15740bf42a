// A stand-in for the file manager's org.freedesktop.FileManager1 service.
// Prints "ready" once it owns the name, then one line per ShowItems call: the
// URIs, tab-separated. With "fail" it answers every call with an error.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>

#include <cstdio>

class FileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FileManager(bool fail)
        : m_fail(fail)
    {
    }

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        const QByteArray line = "ShowItems\t" + uris.join(u'\t').toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        if (m_fail)
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show"));
    }
    void ShowFolders(const QStringList &, const QString &) {}
    void ShowItemProperties(const QStringList &, const QString &) {}

private:
    bool m_fail;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FileManager fm(app.arguments().contains(QStringLiteral("fail")));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fm,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.FileManager1")))
        return 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

#include "fakefilemanager.moc"
