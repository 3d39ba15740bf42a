// The file managers' actions, run the way each file manager runs them: the
// command of the desktop entry, Dolphin's service menu, Nemo's action and the
// manual's Thunar action, with each selected path put for %F; and the Nautilus
// and Caja extension, loaded by a stand-in file manager. Each starts the real
// program, which hands the items to the window already running here (the
// program's own App and main window, offscreen); they must arrive in its list
// exactly as named, and nothing in a name may be run.
#include "tests/common/ScopedSeams.h"
#include "app/App.h"
#include "desktop/SingleInstance.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QTemporaryDir *g_home = nullptr;

// The value of KEY in [GROUP] of a desktop-style key file.
QString keyFileValue(const QString &path, const QString &group, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line == u'[' + group + u']';
        else if (inGroup && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The one file in FOLDER whose name ends with SUFFIX.
QString onlyFile(const QString &folder, const QString &suffix)
{
    const QStringList names = QDir(folder).entryList({u'*' + suffix}, QDir::Files);
    return names.size() == 1 ? QDir(folder).filePath(names.first()) : QString();
}

} // namespace

class TstFmActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void selectionReachesTheWindow_data();
    void selectionReachesTheWindow();
    void namesWithLeadingDashesAreItems();

private:
    QStringList makeSelection(const QString &row);
    // Runs the program with ARGS (resolved on a PATH that finds the build's
    // stampwright) while the event loop serves the running window.
    int run(const QStringList &argv, const QString &cwd = {});
    void expectInList(const QStringList &paths);

    QTemporaryDir m_dir;
    QString m_bin;
    std::unique_ptr<ScopedUserFolders> m_folders;
    std::unique_ptr<SingleInstance> m_instance;
    MainWindow *m_window = nullptr;
};

void TstFmActions::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("config")) && QDir(m_dir.path()).mkpath(QStringLiteral("docs")));
    m_folders = std::make_unique<ScopedUserFolders>(m_dir.filePath(QStringLiteral("config")), m_dir.filePath(QStringLiteral("docs")));
    // "stampwright" on the PATH the file managers search is the build's program.
    m_bin = m_dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(m_bin));
    QVERIFY(QFile::link(QStringLiteral(STAMPWRIGHT_BINARY), m_bin + QStringLiteral("/stampwright")));

    // The running window, started as main() starts it.
    auto *app = static_cast<App *>(qApp);
    m_instance = std::make_unique<SingleInstance>();
    QVERIFY(m_instance->Listen());
    connect(m_instance.get(), &SingleInstance::MessageReceived, app, &App::HandleLaunch);
    app->Event_Open();
    m_window = app->MainWindowInstance();
    QVERIFY(m_window);
}

void TstFmActions::cleanupTestCase()
{
    delete m_window;
    m_instance.reset();
}

QStringList TstFmActions::makeSelection(const QString &row)
{
    const QString base = m_dir.filePath(QStringLiteral("items/") + row);
    const QString folder = base + QStringLiteral("/Ferien 2025");
    if (!QDir().mkpath(folder))
        return {};
    QStringList paths {folder, folder + QStringLiteral("/Straße é.jpg"),
                       base + QStringLiteral("/it's \"odd\" $HOME `touch pwned` ;x.txt"),
                       base + QStringLiteral("/-reverse"), base + QStringLiteral("/ two  spaces ")};
    for (const QString &p : paths.mid(1)) {
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            return {};
    }
    return paths;
}

int TstFmActions::run(const QStringList &argv, const QString &cwd)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), m_bin + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("HOME"), g_home->path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    // As GLib and KIO do: the program is looked up on the PATH given.
    QString program = argv.first();
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program, {m_bin});
    if (program.isEmpty())
        return -1;
    p.start(program, argv.mid(1));
    if (!p.waitForStarted())
        return -1;
    // The launch waits for the window's answer: keep its event loop going.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000))
        return -2;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

void TstFmActions::expectInList(const QStringList &paths)
{
    for (const QString &path : paths)
        QTRY_VERIFY2(m_window->Model()->Contains(path), qPrintable(path));
}

void TstFmActions::selectionReachesTheWindow_data()
{
    QTest::addColumn<QString>("command"); // as the entry has it, %F for the paths
    QTest::addColumn<QString>("python");  // "nautilus" or "caja": the extension instead

    const QString packaging = QStringLiteral(PACKAGING_DIR);
    QTest::newRow("desktop entry (Open With)")
        << keyFileValue(onlyFile(packaging, QStringLiteral(".desktop")), QStringLiteral("Desktop Entry"), QStringLiteral("Exec"))
        << QString();
    QTest::newRow("Dolphin service menu")
        << keyFileValue(onlyFile(packaging + QStringLiteral("/servicemenu"), QStringLiteral(".desktop")),
                        QStringLiteral("Desktop Action changeDates"), QStringLiteral("Exec"))
        << QString();
    QTest::newRow("Nemo action")
        << keyFileValue(packaging + QStringLiteral("/stampwright.nemo_action"), QStringLiteral("Nemo Action"), QStringLiteral("Exec"))
        << QString();
    // The manual gives the Thunar command to enter by hand.
    QFile manual(QStringLiteral(SOURCE_DIR "/resources/manual/help.html"));
    QString thunar;
    if (manual.open(QIODevice::ReadOnly)) {
        const auto m = QRegularExpression(QStringLiteral("<code id=\"thunar-command\">([^<]*)</code>")).match(QString::fromUtf8(manual.readAll()));
        thunar = m.captured(1);
    }
    QTest::newRow("Thunar custom action") << thunar << QString();
    QTest::newRow("Nautilus extension") << QString() << QStringLiteral("nautilus");
    QTest::newRow("Caja extension") << QString() << QStringLiteral("caja");
}

void TstFmActions::selectionReachesTheWindow()
{
    QFETCH(QString, command);
    QFETCH(QString, python);
    const QStringList selection = makeSelection(QString::fromLatin1(QTest::currentDataTag()).remove(QRegularExpression(QStringLiteral("[^A-Za-z]"))));
    QVERIFY(!selection.isEmpty());

    QStringList argv;
    if (python.isEmpty()) {
        // Each selected path becomes one argument where %F stands: what the
        // desktop entry's launchers and KIO do, and what Nemo and Thunar do
        // by quoting each path and splitting the line again. The command
        // itself is plain words, so every launcher reads it alike.
        QVERIFY2(!command.isEmpty(), "no command");
        QVERIFY2(!command.contains(QRegularExpression(QStringLiteral("[\"'\\\\`$]"))), qPrintable(command));
        const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(words.count(QStringLiteral("%F")), 1);
        for (const QString &word : words) {
            if (word == u"%F")
                argv += selection;
            else
                argv.append(word);
        }
    } else {
        if (QStringLiteral(PYTHON3_EXECUTABLE).isEmpty() || QStringLiteral(PYTHON3_EXECUTABLE).endsWith(QStringLiteral("NOTFOUND")))
            QSKIP("python3 is not installed");
        argv << QStringLiteral(PYTHON3_EXECUTABLE) << QStringLiteral(SOURCE_DIR "/tests/packaging/fm_extension_driver.py")
             << QStringLiteral(SOURCE_DIR "/packaging/stampwright_menu.py") << python << selection;
    }
    const QString cwd = QFileInfo(selection.first()).absolutePath();
    QCOMPARE(run(argv, cwd), 0);
    expectInList(selection);
    // Nothing in a name was run as a command.
    QVERIFY(!QFileInfo::exists(cwd + QStringLiteral("/pwned")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
    QVERIFY(m_window->isVisible());
}

// Typed in a terminal, names come relative: after "--" a name that looks
// like one of Qt's options, or is "--" itself, is an item like any other.
void TstFmActions::namesWithLeadingDashesAreItems()
{
    const QString folder = m_dir.filePath(QStringLiteral("dashes"));
    QVERIFY(QDir().mkpath(folder));
    const QStringList names {QStringLiteral("-reverse"), QStringLiteral("-style=fusion"), QStringLiteral("--session"),
                             QStringLiteral("--")};
    for (const QString &name : names) {
        QFile f(folder + u'/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(run(QStringList {QStringLiteral("stampwright"), QStringLiteral("--")} + names, folder), 0);
    QStringList paths;
    for (const QString &name : names)
        paths.append(folder + u'/' + name);
    expectInList(paths);
}

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    g_home = &home;
    // The socket the launches find: this test's own runtime folder.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    App app(argc, argv);
    TstFmActions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fmactions.moc"
