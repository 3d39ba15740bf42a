#include "dialogs/MessageDialogs.h"

#include <QTest>

// Without a QApplication no window can exist. The functions must neither
// crash nor wait: the question counts as No, a notice as read.
class TestMessageDialogsNoApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noWindowWithoutApplication()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("message dismissed: Continue\\?")));
        QCOMPARE(Globals::AskUser(QStringLiteral("Continue?")), false);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("message dismissed: Done")));
        Globals::NotifyUser(QStringLiteral("Done"), true);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("message dismissed: Box")));
        Globals::NotifyBox(QStringLiteral("Box"), false);
    }
};

QTEST_GUILESS_MAIN(TestMessageDialogsNoApp)
#include "tst_messagedialogs_noapp.moc"
