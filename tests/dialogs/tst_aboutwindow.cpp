/*
 * Tests the About dialog and its version text: how version numbers are formatted, what the dialog
 * shows and how it looks, and what its two links do when clicked. Dialog tests inspect the window
 * inside an answer callback, record what they find in locals, and check those after ShowAbout
 * returns. Link clicks go to a replaceable URL opener so the address can be captured. The last
 * test instead registers a Qt URL handler to see what reaches QDesktopServices.
 */
#include "tests/common/ScopedDesktopSeams.h"
#include "tests/common/ScopedDialogs.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/AppInfo.h"
#include "dialogs/LinkLabel.h"
#include "dialogs/MessageDialogs.h"
#include "platform/SpecialFolders.h"
#include "tests/common/SamePicture.h"
#include "desktop/Launcher.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Receives what QDesktopServices would hand to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to open, in arrival order; desktopGetsOpenableUrls expects exactly one
    // entry.
    QList<QUrl> urls;

public Q_SLOTS:
    // Registered by this slot's name in setUrlHandler, so QDesktopServices calls it with each URL
    // of that scheme.
    void open(const QUrl &url) { urls.append(url); }
};

class TestAboutWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The minor number is always two digits, zero-padded: 1 and 5 give 1.05, 2 and 0 give 2.00,
    // and 1 and 10 give 1.10, not 1.1.
    void versionStr_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.05") << 1 << 5 << QStringLiteral("1.05");
        QTest::newRow("2.00") << 2 << 0 << QStringLiteral("2.00");
        QTest::newRow("3.12") << 3 << 12 << QStringLiteral("3.12");
        QTest::newRow("1.09") << 1 << 9 << QStringLiteral("1.09");
        QTest::newRow("1.10") << 1 << 10 << QStringLiteral("1.10");
        QTest::newRow("12.99") << 12 << 99 << QStringLiteral("12.99");
    }

    void versionStr()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, text);
        QCOMPARE(Globals::VersionStr(major, minor), text);
    }

    // The program's own version comes from the build's version numbers.
    void programVersion()
    {
        // Ties the displayed version to the build macros, so the two cannot drift apart.
        QCOMPARE(Globals::GetVersionStr(), Globals::VersionStr(STAMPWRIGHT_VERSION_MAJOR, STAMPWRIGHT_VERSION_MINOR));
        // One or more major digits, a dot, then exactly two minor digits: 12.99 matches, 1.5 does
        // not.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(Globals::GetVersionStr()).hasMatch());
    }

    void contents()
    {
        // A shown parent at a known geometry gives the centring check a reference; by QRect's
        // rounding its centre is (499, 349).
        QMainWindow parent;
        parent.setGeometry(100, 100, 800, 500);
        parent.show();

        struct {
            QString title, name, version, copyright, email, url, emailTip, urlTip;
            // Each default is the opposite of the expected value, so if the callback never runs,
            // the checks fail rather than pass by accident.
            bool bold = false, okDefault = true, closeBox = false, minMax = true;
            QSize size;
            QColor emailColour, urlColour;
            bool emailUnderline = false, urlUnderline = false;
            Qt::CursorShape emailCursor = Qt::ArrowCursor, urlCursor = Qt::ArrowCursor, windowCursor = Qt::BlankCursor;
            QImage icon;
            QPoint centreOffset;
            bool closedByOk = false;
        } seen;
        // Everything is read while the dialog is open; clicking OK comes last because it closes
        // the dialog.
        const ScopedAnswers answers([&](QDialog *d) {
            auto text = [d](const char *name) { return d->findChild<QLabel *>(QString::fromLatin1(name))->text(); };
            auto *email = d->findChild<QLabel *>(QStringLiteral("stEmail"));
            auto *url = d->findChild<QLabel *>(QStringLiteral("stURL"));
            auto *ok = d->findChild<QPushButton *>(QStringLiteral("btnOk"));
            seen.title = d->windowTitle();
            seen.size = d->size();
            seen.name = text("stProgramName");
            seen.bold = d->findChild<QLabel *>(QStringLiteral("stProgramName"))->font().bold();
            seen.version = text("stVersion");
            seen.copyright = text("stCopyright");
            seen.email = email->text();
            seen.url = url->text();
            seen.emailTip = email->toolTip();
            seen.urlTip = url->toolTip();
            seen.emailColour = email->palette().color(QPalette::WindowText);
            seen.urlColour = url->palette().color(QPalette::WindowText);
            seen.emailUnderline = email->font().underline();
            seen.urlUnderline = url->font().underline();
            seen.emailCursor = email->cursor().shape();
            seen.urlCursor = url->cursor().shape();
            seen.windowCursor = d->cursor().shape();
            seen.icon = d->findChild<QLabel *>(QStringLiteral("Canvas1"))->pixmap().toImage();
            // Counted as default if either flag is set, so the test requires both to be off.
            seen.okDefault = ok->isDefault() || ok->autoDefault();
            seen.closeBox = d->windowFlags() & Qt::WindowCloseButtonHint;
            seen.minMax = d->windowFlags() & Qt::WindowMinMaxButtonsHint;
            // Checked below with a Manhattan tolerance of 2, which allows a pixel of rounding when
            // centring an odd size such as 401.
            seen.centreOffset = d->geometry().center() - parent.geometry().center();
            QTest::mouseClick(ok, Qt::LeftButton);
            // Requires both hidden and Accepted, so OK must accept the dialog, not merely hide or
            // reject it.
            seen.closedByOk = !d->isVisible() && d->result() == QDialog::Accepted;
        });
        AboutWindow::ShowAbout(&parent);

        QCOMPARE(seen.title, QStringLiteral("About"));
        QCOMPARE(seen.size, QSize(401, 228));
        QVERIFY(seen.closeBox);
        QVERIFY(!seen.minMax);
        QVERIFY2(seen.centreOffset.manhattanLength() <= 2, "centred over its parent");
        QCOMPARE(seen.name, QStringLiteral("Stampwright"));
        QVERIFY(seen.bold);
        QCOMPARE(seen.version, QStringLiteral("Version ") + Globals::GetVersionStr());
        QCOMPARE(seen.copyright, Globals::CopyrightNotice());
        QVERIFY(seen.copyright.contains(QStringLiteral("Brackenfold")));
        QCOMPARE(seen.email, Globals::SupportEmailAddress());
        QCOMPARE(seen.url, Globals::WebSiteAddress());
        QCOMPARE(seen.emailTip, QStringLiteral("Open default email application to compose an email"));
        QCOMPARE(seen.urlTip, QStringLiteral("Open default web browser and go to applications' website"));
        // Both links must be pure blue, whatever the palette supplies.
        QCOMPARE(seen.emailColour, QColor(0, 0, 255));
        QCOMPARE(seen.urlColour, QColor(0, 0, 255));
        QVERIFY(seen.emailUnderline);
        QVERIFY(seen.urlUnderline);
        // The hand over the links, the arrow everywhere else.
        QCOMPARE(seen.emailCursor, Qt::PointingHandCursor);
        QCOMPARE(seen.urlCursor, Qt::PointingHandCursor);
        QCOMPARE(seen.windowCursor, Qt::ArrowCursor);
        QVERIFY_SAME_PICTURE(seen.icon, QImage(SpecialFolders::ResourcesFolder() + QStringLiteral("/48.png")));
        QVERIFY(!seen.okDefault);
        QVERIFY(seen.closedByOk);
    }

    void linkOpensAddress_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("address");
        QTest::newRow("e-mail") << QStringLiteral("stEmail") << QStringLiteral("mailto:support@brackenfold.example");
        QTest::newRow("web site") << QStringLiteral("stURL") << QStringLiteral("https://www.brackenfold.example");
    }

    // A click hands exactly the address to the URL opener, once, and leaves
    // the window open; other mouse buttons and clicks beside the link do not.
    void linkOpensAddress()
    {
        QFETCH(QString, label);
        QFETCH(QString, address);
        QStringList opened;
        // Replaces the URL opener for this scope; each call records its URL as text and reports
        // success by returning true.
        const ScopedOpener opener([&](const QUrl &u) {
            opened.append(u.toString());
            return true;
        });
        bool stillOpen = false;
        QStringList afterOtherClicks;
        const ScopedAnswers answers([&](QDialog *d) {
            auto *link = d->findChild<QLabel *>(label);
            // A right click on the link, then a left click 40 pixels to its right on the dialog
            // itself; neither may open anything.
            QTest::mouseClick(link, Qt::RightButton);
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(link->geometry().right() + 40, link->geometry().center().y()));
            // Snapshot taken before the real click, so opens caused by the earlier clicks show up
            // here.
            afterOtherClicks = opened;
            QTest::mouseClick(link, Qt::LeftButton);
            stillOpen = d->isVisible();
        });
        // No parent is needed because this test does not check position.
        AboutWindow::ShowAbout(nullptr);
        QVERIFY(afterOtherClicks.isEmpty());
        // Exactly one entry, so a second open from one click or an altered address both fail.
        QCOMPARE(opened, QStringList{address});
        QVERIFY(stillOpen);
    }

    // Without a stand-in the addresses reach the desktop as URLs it can open:
    // the e-mail program for mailto, the browser for the bare web address.
    void desktopGetsOpenableUrls_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("url");
        QTest::newRow("e-mail") << QStringLiteral("mailto:support@brackenfold.example") << QStringLiteral("mailto")
                                << QStringLiteral("mailto:support@brackenfold.example");
        // Built from WebSiteAddress, which Launcher::WebAddressUrl must turn into the https URL in
        // the last column.
        QTest::newRow("web site") << Globals::WebSiteAddress() << QStringLiteral("https")
                                  << QStringLiteral("https://www.brackenfold.example");
    }

    void desktopGetsOpenableUrls()
    {
        QFETCH(QString, address);
        QFETCH(QString, scheme);
        QFETCH(QString, url);
        UrlRecorder recorder;
        // Claims only this scheme, so the URL reaches the recorder instead of a real program; it
        // is unset straight after so later tests are unaffected.
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        // A mailto address is already a URL, while the web address goes through WebAddressUrl to
        // become one.
        Launcher::OpenUrl(scheme == QLatin1String("mailto") ? QUrl(address) : Launcher::WebAddressUrl(address));
        QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(recorder.urls, QList<QUrl>{QUrl(url)});
    }
};

// Creates the application object the widget tests need, then runs each private slot in turn, with
// every data row for the data-driven ones.
QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
