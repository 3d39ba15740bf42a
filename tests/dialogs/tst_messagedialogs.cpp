/*
 * Tests the question and notice dialogs by installing a ScopedAnswers hook that is handed each
 * dialog while it is on screen. The hook records what it sees through look(), then answers with
 * clicks or keys. Globals::AskUser, NotifyUser and NotifyBox only return once the hook has run, so
 * each test checks the values the hook captured by reference after the call. Icons are compared
 * with files read straight from the resources folder, using the double-size name when the
 * application is scaled. cleanup() calls Pictures::Forget after each test so no test reuses a
 * picture read by another, which matters where a test swaps the resources folder.
 */
#include "dialogs/AskWindow.h"
#include "dialogs/MessageDialogs.h"
#include "dialogs/NotifyWindow.h"
#include "dialogs/Pictures.h"
#include "platform/SpecialFolders.h"
#include "tests/common/SamePicture.h"
#include "tests/common/ScopedDialogs.h"
#include "tests/common/ScopedSeams.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a hook saw of a dialog while it was on screen.
struct Seen {
    QString className;
    QString objectName;
    QString title;
    QString message;
    QSize size;
    // geometry() is relative to each widget's parent; longMessageKeepsSize treats these as the
    // dialog's coordinates, which holds while the label and buttons sit directly on the dialog.
    QRect messageRect;
    QList<QRect> buttonRects;
    bool visible = false;
    bool modal = false;
    Qt::WindowFlags flags;
    QImage icon;
    // Stays 0 for dialogs that are not an AskWindow; for an AskWindow it is read before any press,
    // where askUser expects -1.
    int buttonPushed = 0;
};

// Takes a snapshot from inside the hook, while the dialog still exists. Children are found by the
// object names stMsg and Canvas1; a missing child leaves its field empty, so a null icon means
// either no canvas or a canvas without a pixmap.
Seen look(QDialog *dialog)
{
    Seen s;
    s.className = QString::fromLatin1(dialog->metaObject()->className());
    s.objectName = dialog->objectName();
    s.title = dialog->windowTitle();
    s.size = dialog->size();
    s.visible = dialog->isVisible();
    s.modal = dialog->isModal();
    s.flags = dialog->windowFlags();
    if (auto *msg = dialog->findChild<QLabel *>(QStringLiteral("stMsg"))) {
        s.message = msg->text();
        s.messageRect = msg->geometry();
    }
    if (auto *canvas = dialog->findChild<QLabel *>(QStringLiteral("Canvas1")))
        s.icon = canvas->pixmap().toImage();
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        s.buttonRects.append(b->geometry());
    if (auto *ask = qobject_cast<AskWindow *>(dialog))
        s.buttonPushed = ask->ButtonPushed();
    return s;
}

// QVERIFY2 here only returns from click, not from the calling test: the failure is recorded and
// the hook goes on, so the dialog may stay unanswered.
void click(QDialog *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QImage iconFile(const QString &name)
{
    // Joins the folder and name with '/'; a missing or unreadable file gives a null QImage, which
    // initTestCase rejects up front.
    return QImage(SpecialFolders::ResourcesFolder() + QLatin1Char('/') + name);
}

// The file a dialog shows on this screen: the double-size drawing where the
// screen is scaled (the tests also run at 200%).
QImage shownIconFile(const QString &name)
{
    return iconFile(qApp->devicePixelRatio() > 1 ? Pictures::DoubleSizeName(name) : name);
}

// Lets one data-driven test cover both notice functions; each row picks one value.
enum class Notice { User, Box };

void notify(Notice which, const QString &message, bool alert)
{
    if (which == Notice::User)
        Globals::NotifyUser(message, alert);
    else
        Globals::NotifyBox(message, alert);
}

} // namespace

// Registration needed so QTest::addColumn<Notice> and QFETCH can carry the enum through the data
// table.
Q_DECLARE_METATYPE(Notice)

class TestMessageDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before all tests, so a missing icon fails the run here instead of every later
        // picture comparison failing.
        for (const char *name : {"035.png", "002.png", "006.png"})
            QVERIFY2(!iconFile(QString::fromLatin1(name)).isNull(), name);
        // The two notice icons must differ, or the icon checks prove nothing.
        QVERIFY(iconFile(QStringLiteral("002.png")) != iconFile(QStringLiteral("006.png")));
    }

    void cleanup()
    {
        Pictures::Forget();
    }

    void askUser_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("pushed");
        // The pushed column is what ButtonPushed reports after the click: 1 after Yes, 2 after No.
        QTest::newRow("Yes") << QByteArray("btnYes") << true << 1;
        QTest::newRow("No") << QByteArray("btnNo") << false << 2;
    }

    void askUser()
    {
        QFETCH(QByteArray, button);
        QFETCH(bool, answer);
        QFETCH(int, pushed);

        const QString message = QStringLiteral("Touch 3 items? <b>not markup</b>");
        Seen before;
        int after = 0;
        // The hook runs inside AskUser while the question is open; after is read right after the
        // click, before the window goes away.
        const ScopedAnswers answers([&](QDialog *d) {
            before = look(d);
            click(d, button.constData());
            after = qobject_cast<AskWindow *>(d)->ButtonPushed();
        });
        QCOMPARE(Globals::AskUser(message), answer);

        QCOMPARE(before.className, QStringLiteral("AskWindow"));
        QVERIFY(before.visible);
        QVERIFY(before.modal);
        QCOMPARE(before.title, QStringLiteral("Stampwright"));
        QCOMPARE(before.message, message);
        // -1 means no button has been pressed yet when the window first shows.
        QCOMPARE(before.buttonPushed, -1);
        QCOMPARE(before.size, QSize(387, 114));
        QVERIFY_SAME_PICTURE(before.icon, shownIconFile(QStringLiteral("035.png")));
        // No close box or minimise/maximise buttons, so the only way out is an answer button.
        QVERIFY(!(before.flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(before.flags & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(after, pushed);
    }

    // Every question starts unanswered in a window of its own.
    void askUserFreshWindowEachTime()
    {
        // A QPointer turns null once its dialog is destroyed. By the second question the first
        // window must already be gone, so earlierStillAlive reads false. The first entry is false
        // only because the list is still empty.
        QList<QPointer<QDialog>> windows;
        QList<int> startedWith;
        QList<bool> earlierStillAlive;
        int call = 0;
        const ScopedAnswers answers([&](QDialog *d) {
            earlierStillAlive.append(!windows.isEmpty() && !windows.last().isNull());
            windows.append(d);
            startedWith.append(qobject_cast<AskWindow *>(d)->ButtonPushed());
            // call++ == 0 is true only on the first question, which gets Yes; the second gets No,
            // giving the expected true, false.
            click(d, call++ == 0 ? "btnYes" : "btnNo");
        });
        QCOMPARE(Globals::AskUser(QStringLiteral("first")), true);
        QCOMPARE(Globals::AskUser(QStringLiteral("second")), false);
        QCOMPARE(startedWith, QList<int>({-1, -1}));
        QCOMPARE(earlierStillAlive, QList<bool>({false, false}));
    }

    void askIgnoresKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("onButtons");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    }

    // With no button focused Return and Enter answer nothing; Escape answers
    // nothing wherever the focus is.
    void askIgnoresKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, onButtons);
        bool openAfterKeys = false;
        int pushedAfterKeys = 0;
        const ScopedAnswers answers([&](QDialog *d) {
            // Focus sits on the dialog itself, not on a button. For Escape the key is then also
            // sent to each button in turn.
            d->setFocus();
            QTest::keyClick(d, Qt::Key(key));
            if (onButtons) {
                for (const char *name : {"btnYes", "btnNo"}) {
                    auto *b = d->findChild<QPushButton *>(QString::fromLatin1(name));
                    b->setFocus();
                    QTest::keyClick(b, Qt::Key(key));
                }
            }
            openAfterKeys = d->isVisible();
            pushedAfterKeys = qobject_cast<AskWindow *>(d)->ButtonPushed();
            // Clicking Yes ends the question; the expected true from AskUser shows that no key had
            // already answered it.
            click(d, "btnYes");
        });
        QCOMPARE(Globals::AskUser(QStringLiteral("Keys?")), true);
        QVERIFY(openAfterKeys);
        QCOMPARE(pushedAfterKeys, -1);
    }

    // The question opens with the focus on No, the answer that changes
    // nothing, and no default button: a Return typed as it appears (meant
    // for the window below) answers No. Tab goes on to Yes.
    void askOpensWithNoFocused()
    {
        QString focusedAtOpening, tabbedTo;
        bool anyDefault = true;
        const ScopedAnswers answers([&](QDialog *d) {
            // activateWindow and processEvents let the focus settle before focusWidget is read;
            // without them the opening focus may not be known yet.
            d->activateWindow();
            QApplication::processEvents();
            QWidget *focus = QApplication::focusWidget();
            focusedAtOpening = focus ? focus->objectName() : QString();
            // anyDefault starts true so that a hook that never runs fails the check.
            anyDefault = false;
            for (QPushButton *b : d->findChildren<QPushButton *>())
                anyDefault = anyDefault || b->isDefault();
            QTest::keyClick(focus ? focus : d, Qt::Key_Tab);
            focus = QApplication::focusWidget();
            tabbedTo = focus ? focus->objectName() : QString();
            // Backtab returns focus to No, so the Return below lands on No. If Return answered
            // nothing, clicking Yes makes AskUser return true and fails the expected false.
            QTest::keyClick(d, Qt::Key_Backtab);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
            if (d->isVisible())
                click(d, "btnYes");
        });
        QCOMPARE(Globals::AskUser(QStringLiteral("Keys?")), false);
        QCOMPARE(focusedAtOpening, QStringLiteral("btnNo"));
        QCOMPARE(tabbedTo, QStringLiteral("btnYes"));
        QVERIFY(!anyDefault);
    }

    void askReturnPressesTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Return on Yes") << int(Qt::Key_Return) << QStringLiteral("btnYes") << true;
        QTest::newRow("Return on No") << int(Qt::Key_Return) << QStringLiteral("btnNo") << false;
        QTest::newRow("Enter on Yes") << int(Qt::Key_Enter) << QStringLiteral("btnYes") << true;
        QTest::newRow("Enter on No") << int(Qt::Key_Enter) << QStringLiteral("btnNo") << false;
        QTest::newRow("Space on No") << int(Qt::Key_Space) << QStringLiteral("btnNo") << false;
    }

    // The key presses the button with the focus, whichever it is, and
    // answers the question at once; no other button becomes a default.
    void askReturnPressesTheFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(bool, answer);
        // openAfterKey starts true and pushed at 0, so a hook that never ran fails both checks.
        bool openAfterKey = true;
        int pushed = 0;
        QList<bool> defaults;
        const ScopedAnswers answers([&](QDialog *d) {
            auto *b = d->findChild<QPushButton *>(button);
            QVERIFY(b);
            b->setFocus();
            for (QPushButton *any : d->findChildren<QPushButton *>())
                defaults.append(any->isDefault());
            QTest::keyClick(b, Qt::Key(key));
            openAfterKey = d->isVisible();
            pushed = qobject_cast<AskWindow *>(d)->ButtonPushed();
            // The opposite button is clicked, so a key that did nothing also shows up as the wrong
            // answer.
            if (openAfterKey) // not answered: answered now, so the test goes on
                click(d, answer ? "btnNo" : "btnYes");
        });
        QCOMPARE(Globals::AskUser(QStringLiteral("Keys?")), answer);
        QVERIFY(!openAfterKey);
        QCOMPARE(pushed, answer ? 1 : 2);
        // The defaults are collected after a button takes the focus. The check therefore also
        // covers focusing alone; exactly two buttons are expected.
        QCOMPARE(defaults, QList<bool>({false, false}));
    }

    // Without a close box the window manager may still ask to close: refused.
    void askRefusesClose()
    {
        bool openAfterClose = false;
        const ScopedAnswers answers([&](QDialog *d) {
            // close() sends a close event; a refused close leaves the window visible, and No then
            // ends the question.
            d->close();
            openAfterClose = d->isVisible();
            click(d, "btnNo");
        });
        QCOMPARE(Globals::AskUser(QStringLiteral("Close?")), false);
        QVERIFY(openAfterClose);
    }

    void noticeReturnPressesOk_data()
    {
        QTest::addColumn<Notice>("which");
        QTest::addColumn<QString>("className");
        QTest::newRow("NotifyUser") << Notice::User << QStringLiteral("NotifyWindow");
        QTest::newRow("NotifyBox") << Notice::Box << QStringLiteral("NotifyBoxWindow");
    }

    void noticeReturnPressesOk()
    {
        QFETCH(Notice, which);
        QFETCH(QString, className);
        Seen before;
        bool closedByReturn = false;
        int result = -1;
        const ScopedAnswers answers([&](QDialog *d) {
            before = look(d);
            // Return is sent to the dialog itself, with no button given the focus first.
            QTest::keyClick(d, Qt::Key_Return);
            closedByReturn = !d->isVisible();
            // result starts at -1 so a hook that never runs fails the Accepted check.
            result = d->result();
        });
        notify(which, QStringLiteral("Please select at least one date to modify."), true);

        QCOMPARE(before.className, className);
        QCOMPARE(before.objectName, className);
        QVERIFY(before.modal);
        QCOMPARE(before.title, QStringLiteral("Stampwright"));
        QCOMPARE(before.message, QStringLiteral("Please select at least one date to modify."));
        // Notices are taller than the question window, which is 387×114.
        QCOMPARE(before.size, QSize(387, 146));
        QVERIFY(!(before.flags & Qt::WindowCloseButtonHint));
        QVERIFY(closedByReturn);
        QCOMPARE(result, int(QDialog::Accepted));
    }

    void noticeIcon_data()
    {
        QTest::addColumn<Notice>("which");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("file");
        QTest::newRow("NotifyUser alert") << Notice::User << true << QStringLiteral("002.png");
        QTest::newRow("NotifyUser info") << Notice::User << false << QStringLiteral("006.png");
        QTest::newRow("NotifyBox alert") << Notice::Box << true << QStringLiteral("002.png");
        QTest::newRow("NotifyBox info") << Notice::Box << false << QStringLiteral("006.png");
    }

    void noticeIcon()
    {
        QFETCH(Notice, which);
        QFETCH(bool, alert);
        QFETCH(QString, file);
        Seen seen;
        const ScopedAnswers answers([&](QDialog *d) {
            seen = look(d);
            click(d, "btnOk");
        });
        notify(which, QStringLiteral("Icon"), alert);
        QVERIFY_SAME_PICTURE(seen.icon, shownIconFile(file));
    }

    // Without the resources folder every dialog works, with an empty canvas;
    // the icon appears once its file is there.
    void missingResourcesFolder()
    {
        // The real icon path is read before the folder is swapped, since ResourcesFolder
        // afterwards names the empty directory.
        const QString icon = SpecialFolders::ResourcesFolder() + QStringLiteral("/002.png");
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const ScopedResourcesFolder folder(empty.path());
        // Forget is needed here because a picture already kept from the real folder would
        // otherwise be shown even though its file is absent.
        Pictures::Forget();

        QList<Seen> seen;
        const ScopedAnswers answers([&](QDialog *d) {
            seen.append(look(d));
            // Questions are answered Yes and notices dismissed with Ok, so all three calls return.
            click(d, qobject_cast<AskWindow *>(d) ? "btnYes" : "btnOk");
        });
        QCOMPARE(Globals::AskUser(QStringLiteral("No icon?")), true);
        Globals::NotifyUser(QStringLiteral("No icon"), true);
        Globals::NotifyBox(QStringLiteral("No icon"), false);
        QCOMPARE(seen.size(), 3);
        for (const Seen &s : seen) {
            QVERIFY2(s.icon.isNull(), qPrintable(s.className));
            QVERIFY(s.visible);
        }

        // Only the plain file is copied in. The missing picture was not kept, so the next notice
        // finds it without another Forget.
        QVERIFY(QFile::copy(icon, empty.filePath(QStringLiteral("002.png"))));
        Globals::NotifyUser(QStringLiteral("Icon back"), true);
        QCOMPARE(seen.size(), 4);
        // Only the plain file is there, so it serves at any scale.
        QVERIFY_SAME_PICTURE(seen.last().icon, iconFile(QStringLiteral("002.png")));
    }

    void longMessageKeepsSize_data()
    {
        QTest::addColumn<int>("which"); // 0 question, 1 notice, 2 notice box
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QSize>("labelSize");
        QTest::newRow("AskUser") << 0 << QSize(387, 114) << QSize(287, 48);
        QTest::newRow("NotifyUser") << 1 << QSize(387, 146) << QSize(287, 80);
        QTest::newRow("NotifyBox") << 2 << QSize(387, 146) << QSize(287, 80);
    }

    // A message far longer than the label is cut off: the window, the label and
    // the buttons keep their places.
    void longMessageKeepsSize()
    {
        QFETCH(int, which);
        QFETCH(QSize, windowSize);
        QFETCH(QSize, labelSize);

        QString message;
        // 120 copies give roughly 6,000 characters, far more than the label can hold.
        for (int i = 0; i < 120; ++i)
            message += QStringLiteral("The list holds many items and this sentence goes on. ");
        int neededHeight = 0;
        Seen seen;
        const ScopedAnswers answers([&](QDialog *d) {
            seen = look(d);
            auto *msg = d->findChild<QLabel *>(QStringLiteral("stMsg"));
            // heightForWidth gives the height the wrapped text would need at the label's current
            // width. For the question's 48-pixel label it must exceed 192 for the test to count as
            // an overflow.
            neededHeight = msg->heightForWidth(msg->width());
            click(d, which == 0 ? "btnNo" : "btnOk");
        });
        if (which == 0)
            Globals::AskUser(message);
        else
            notify(which == 1 ? Notice::User : Notice::Box, message, true);

        QVERIFY2(neededHeight > labelSize.height() * 4, "the message should overflow its label");
        QCOMPARE(seen.message, message);
        QCOMPARE(seen.size, windowSize);
        QCOMPARE(seen.messageRect.size(), labelSize);
        // A rectangle at the origin the size of the window, the area every child must fit within.
        const QRect window(QPoint(0, 0), windowSize);
        QVERIFY(window.contains(seen.messageRect));
        QVERIFY(!seen.buttonRects.isEmpty());
        for (const QRect &b : seen.buttonRects) {
            QVERIFY(window.contains(b));
            // Each button must start below the message label's bottom edge, so cut-off text never
            // covers them.
            QVERIFY(b.top() > seen.messageRect.bottom());
        }
    }

    // The scripted answers the other windows' tests use: real dialogs, pressed
    // in order, and every message recorded.
    void scriptedAnswers()
    {
        // The list supplies answers to questions only; the notice in between does not use one up.
        const ScopedAnswers answers(QList<bool> {true, false});
        QCOMPARE(Globals::AskUser(QStringLiteral("one")), true);
        Globals::NotifyUser(QStringLiteral("notice"), true);
        QCOMPARE(Globals::AskUser(QStringLiteral("two")), false);
        // With the list used up, a further question comes back false.
        QCOMPARE(Globals::AskUser(QStringLiteral("three")), false); // the answers ran out
        Globals::NotifyBox(QStringLiteral("box"), false);

        // TakeMessages returns all five calls in order, notices included, and empties the record,
        // as the final check shows.
        const QList<MessageDialogs::Message> got = MessageDialogs::TakeMessages();
        QCOMPARE(got.size(), 5);
        using K = MessageDialogs::Kind;
        const QList<K> kinds{K::Question, K::Notice, K::Question, K::Question, K::NoticeBox};
        const QStringList texts{QStringLiteral("one"), QStringLiteral("notice"), QStringLiteral("two"),
                                QStringLiteral("three"), QStringLiteral("box")};
        for (int i = 0; i < got.size(); ++i) {
            QVERIFY(got[i].kind == kinds[i]);
            QCOMPARE(got[i].text, texts[i]);
        }
        QCOMPARE(got[1].alert, true);
        QCOMPARE(got[4].alert, false);
        QVERIFY(MessageDialogs::TakeMessages().isEmpty());
    }

    // A hook that presses nothing still lets the caller go on: the question
    // counts as unanswered.
    void hookLeavingDialogOpen()
    {
        int shown = 0;
        // The hook counts but presses nothing; both calls still return, and shown reaching 2
        // proves each dialog was shown.
        const ScopedAnswers answers([&](QDialog *) { ++shown; });
        QCOMPARE(Globals::AskUser(QStringLiteral("Nobody answers")), false);
        Globals::NotifyUser(QStringLiteral("Nobody reads"), true);
        QCOMPARE(shown, 2);
    }
};

// QTEST_MAIN creates the QApplication that the dialogs need in order to exist at all.
QTEST_MAIN(TestMessageDialogs)
#include "tst_messagedialogs.moc"
