/*
 * Checks, inside a real App, how the program presents itself to the desktop. The desktop file name
 * must equal the build's app id. App::ApplicationIcon must prefer an installed hicolor theme icon
 * over the 32 and 48 pixel pictures in the resources folder, and be null when neither exists. The
 * start must show and paint the main window before the application icon is set, and every window
 * and dialog must carry that same icon. Test functions run in declared order, so the last test
 * relies on mainWindowFirstThenItsIcon having left the application icon set.
 */
#include "app/App.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/AskWindow.h"
#include "prefsdialog/Calendar.h"
#include "mainwindow/MainWindow.h"
#include "dialogs/NotifyBoxWindow.h"
#include "dialogs/NotifyWindow.h"
#include "prefsdialog/PrefsWindow.h"
#include "tests/common/SamePicture.h"
#include "tests/common/ScopedSeams.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using WindowFactory = QWidget *(*)();
// Registers the plain function-pointer type with Qt's meta-type system, so a QTest data column can
// carry it through addColumn and QFETCH.
Q_DECLARE_METATYPE(WindowFactory)

// The program's identity towards the desktop: the desktop file name and the
// icon every window shows. Runs inside the real App.
class TstAppIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("config")));
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("docs")));
        m_folders.emplace(m_home.filePath(QStringLiteral("config")), m_home.filePath(QStringLiteral("docs")));
        Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15));
        m_themeSearchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
    }

    // Runs after every test function and data row, putting back the theme search paths and name
    // that applicationIcon overwrites, so later lookups see the environment's theme again.
    void cleanup()
    {
        QIcon::setThemeSearchPaths(m_themeSearchPaths);
        QIcon::setThemeName(m_themeName);
    }

    // Wayland matches windows to the desktop entry by this name.
    void desktopFileNameIsTheId()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(STAMPWRIGHT_APP_ID));
        QCOMPARE(App::Id(), QStringLiteral(STAMPWRIGHT_APP_ID));
    }

    void applicationIcon_data()
    {
        QTest::addColumn<bool>("inTheme");
        QTest::addColumn<bool>("inResources");
        QTest::newRow("installed theme icon wins") << true << true;
        QTest::newRow("resources without the theme icon") << false << true;
        QTest::newRow("theme icon without resources") << true << false;
        QTest::newRow("neither") << false << false;
    }

    void applicationIcon()
    {
        QFETCH(bool, inTheme);
        QFETCH(bool, inResources);
        // A fresh theme folder for each row. Even when inTheme is false the search path points
        // only at it, so no installed system theme can supply the icon.
        QTemporaryDir theme;
        QVERIFY(theme.isValid());
        // A picture unlike the resources' drawings, so its source shows.
        QImage themed(48, 48, QImage::Format_ARGB32);
        themed.fill(QColor(200, 30, 40));
        if (inTheme) {
            const QString apps = theme.filePath(QStringLiteral("hicolor/48x48/apps"));
            QVERIFY(QDir().mkpath(apps));
            QVERIFY(themed.save(apps + QLatin1Char('/') + App::Id() + QStringLiteral(".png")));
            QFile index(theme.filePath(QStringLiteral("hicolor/index.theme")));
            QVERIFY(index.open(QIODevice::WriteOnly));
            // A minimal index.theme that lists its one 48x48 apps folder, so the hicolor lookup
            // can find the picture saved under App::Id().
            index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                        "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n");
        }
        QIcon::setThemeSearchPaths({theme.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        QTemporaryDir emptyResources;
        // Emplaced only in rows without resources, with the empty directory's path. The row
        // "neither" relies on it to expect a null icon.
        std::optional<ScopedResourcesFolder> noResources;
        if (!inResources)
            noResources.emplace(emptyResources.path());
        const QString resources = SpecialFolders::ResourcesFolder();

        const QIcon icon = App::ApplicationIcon();
        if (inTheme) {
            // The theme branch is tested first because a row that has both sources expects the
            // theme icon. The icon keeps the theme name, and its 48-pixel picture is the filled
            // image.
            QCOMPARE(icon.name(), App::Id());
            QVERIFY_SAME_PICTURE(icon.pixmap(QSize(48, 48), 1.0).toImage(), themed);
        } else if (inResources) {
            // An icon built from files has no theme name. It must hold both sizes, and each size's
            // pixmap must match the file of that size.
            QVERIFY(icon.name().isEmpty());
            const QList<QSize> sizes = icon.availableSizes();
            QVERIFY(sizes.contains(QSize(32, 32)));
            QVERIFY(sizes.contains(QSize(48, 48)));
            QVERIFY_SAME_PICTURE(icon.pixmap(QSize(32, 32), 1.0).toImage(), QImage(resources + QStringLiteral("/32.png")));
            QVERIFY_SAME_PICTURE(icon.pixmap(QSize(48, 48), 1.0).toImage(), QImage(resources + QStringLiteral("/48.png")));
        } else {
            QVERIFY(icon.isNull());
        }
    }

    // The start puts the main window on the screen, and lets it be drawn,
    // before it looks the icon up (the icon theme, the image plug-ins); then
    // the window takes it.
    void mainWindowFirstThenItsIcon()
    {
        auto *app = static_cast<App *>(qApp);
        QVERIFY(QApplication::windowIcon().isNull());
        app->Event_Open();
        const std::unique_ptr<MainWindow> window(app->MainWindowInstance());
        QVERIFY(window->isVisible());
        QVERIFY(app->IsOpening());
        // What the first paint of the window finds.
        struct FirstPaint : QObject {
            int paints = 0;
            bool hadIcon = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // paints++ == 0 is true only for the first paint event, so hadIcon records the
                // icon as it was then and later paints leave it alone.
                if (event->type() == QEvent::Paint && paints++ == 0)
                    hadIcon = !QApplication::windowIcon().isNull();
                return false;
            }
        } firstPaint;
        // Installed before the event loop runs, so the first paint cannot be missed.
        window->installEventFilter(&firstPaint);
        // QTRY_VERIFY spins the event loop, which lets the start finish its queued work and lets
        // the window be painted.
        QTRY_VERIFY(!app->IsOpening());
        QTRY_VERIFY(firstPaint.paints > 0);
        QVERIFY(!firstPaint.hadIcon);
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        const QIcon appIcon = QApplication::windowIcon();
        QCOMPARE(window->windowIcon().cacheKey(), appIcon.cacheKey());
    }

    // Each window and dialog shows the application's icon (none sets another).
    void everyWindowShowsTheApplicationIcon_data()
    {
        QTest::addColumn<WindowFactory>("make");
        // Each captureless lambda converts to a plain function pointer. The window is built only
        // when its row runs, after the application icon exists.
        QTest::newRow("MainWindow") << WindowFactory([]() -> QWidget * { return new MainWindow; });
        QTest::newRow("PrefsWindow") << WindowFactory([]() -> QWidget * { return new PrefsWindow; });
        QTest::newRow("Calendar") << WindowFactory([]() -> QWidget * { return new Calendar; });
        QTest::newRow("AboutWindow") << WindowFactory([]() -> QWidget * { return new AboutWindow; });
        QTest::newRow("AskWindow") << WindowFactory([]() -> QWidget * { return new AskWindow; });
        QTest::newRow("NotifyWindow") << WindowFactory([]() -> QWidget * { return new NotifyWindow; });
        QTest::newRow("NotifyBoxWindow") << WindowFactory([]() -> QWidget * { return new NotifyBoxWindow; });
    }

    void everyWindowShowsTheApplicationIcon()
    {
        QFETCH(WindowFactory, make);
        const QIcon appIcon = QApplication::windowIcon();
        // Set by mainWindowFirstThenItsIcon, which runs earlier in the same process.
        QVERIFY(!appIcon.isNull());
        const std::unique_ptr<QWidget> window(make());
        QVERIFY(window->isWindow());
        // A window without an icon of its own reports the application icon, so equal cache keys
        // show that none of these windows sets another.
        QCOMPARE(window->windowIcon().cacheKey(), appIcon.cacheKey());
    }

private:
    QTemporaryDir m_home;
    QStringList m_themeSearchPaths;
    QString m_themeName;
    // The settings every window reads, for the whole test.
    std::optional<ScopedUserFolders> m_folders;
};

// A hand-written main, so the tests run inside the real App rather than the plain application a
// QTEST macro would build. The App must exist before the test object.
int main(int argc, char *argv[])
{
    App app(argc, argv);
    TstAppIcon test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appicon.moc"
