// Runs of stampwright-cli as the window's Touch History reads them back:
// the choices word in the journal and the text the history shows for it.

#include "mainwindow/RunHistoryTexts.h"
#include "touch/RunHistory.h"
#include "tests/touch/TouchTestSupport.h"
#include "touch/RunJournal.h"
#include "touch/JournalFolder.h"
#include "touch/RunRestore.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace TouchTest;

class TstCliHistory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The journals of this test only; the program started below inherits it.
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path() + u"/state"_qs));
        qputenv("TZ", "UTC");
        QVERIFY(QDir().mkpath(m_dir.path() + u"/tree"_qs));
        QVERIFY(makeFile(enc(m_dir.path() + u"/tree/a.txt"_qs)));
        QVERIFY(makeFile(enc(m_dir.path() + u"/ref"_qs)));
    }

    void runsAreDescribed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<quint32>("set");   // bits of the journal's word that must be set
        QTest::addColumn<quint32>("clear"); // and that must be clear
        QTest::addColumn<QString>("text");

        // The word's layout as journals on disk have it: bit 0 creation,
        // 1 modification, 4 now, 5 a specific date, 6-8 random, 9 dates of
        // another item or an instant, 10 folders without their contents.
        const quint32 creation = 1u << 0, modification = 1u << 1, now = 1u << 4, specific = 1u << 5;
        const quint32 random = 7u << 6, fixed = 1u << 9, noContents = 1u << 10;
        QTest::newRow("reference") << QStringList {u"--reference"_qs, u"ref"_qs, u"tree"_qs}
                                   << (creation | modification | fixed) << (now | specific | random | noContents)
                                   << u"Creation and modification: the dates of another item or an instant"_qs;
        QTest::newRow("instant with a zone") << QStringList {u"-m"_qs, u"-d"_qs, u"2020-01-02T03:04:05+02:00"_qs, u"tree"_qs}
                                             << (modification | fixed) << (creation | now | specific | random | noContents)
                                             << u"Modification: the dates of another item or an instant"_qs;
        QTest::newRow("local date, folder alone")
            << QStringList {u"--no-recurse"_qs, u"-d"_qs, u"2020-01-02 03:04"_qs, u"tree"_qs}
            << (creation | modification | specific | noContents) << (now | random | fixed)
            << u"Creation and modification: a specific date/time, folders without their contents"_qs;
        QTest::newRow("reference, files only, folder alone")
            << QStringList {u"-c"_qs, u"--files-only"_qs, u"--no-recurse"_qs, u"-r"_qs, u"ref"_qs, u"tree"_qs}
            << (creation | fixed | noContents | 1u << 2) << (modification | now | specific | random)
            << u"Creation: the dates of another item or an instant, files only, folders without their contents"_qs;
        QTest::newRow("now") << QStringList {u"tree"_qs} << (creation | modification | now)
                             << (specific | random | fixed | noContents) << u"Creation and modification: current date/time"_qs;
    }

    void runsAreDescribed()
    {
        QFETCH(QStringList, args);
        QFETCH(quint32, set);
        QFETCH(quint32, clear);
        QFETCH(QString, text);
        const QList<QByteArray> before = JournalFolder::Journals();

        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(STAMPWRIGHT_CLI), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        const QList<QByteArray> after = JournalFolder::Journals();
        QCOMPARE(after.size(), before.size() + 1);
        const RunJournal::Summary summary = RunRestore::Read(after.last());
        QCOMPARE(summary.state, RunJournal::State::Done);
        QVERIFY2((summary.options & set) == set, qPrintable(QString::number(summary.options, 2)));
        QVERIFY2((summary.options & clear) == 0, qPrintable(QString::number(summary.options, 2)));
        QCOMPARE(RunHistoryTexts::DatesText(summary.options), text);
    }
};

QTEST_GUILESS_MAIN(TstCliHistory)
#include "tst_clihistory.moc"
