/*
 * Tests the settings store against a real preferences file, with each test function run in its own
 * temporary folder. `init` installs that folder through a `ScopedPreferencesFolder` seam, and
 * `cleanup` removes it, so every test starts with no preferences file. The tests call `Settings`
 * to write defaults, read, parse and write keys. They then check the raw file bytes against the
 * expected `Key=Value` lines, and check what reading back returns, including for absent, malformed
 * or unwritable storage.
 */
#include "tests/common/ScopedSeams.h"
#include "platform/DateTime.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"
#include "settings/SupPrefs.h"

#include <QtTest>

#include <limits>
#include <optional>

using Settings::Key;

// The settings keys over the real preferences file in a temporary folder.
class TstSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test function and every data row, so no test sees a file left
    // by another.
    void init();
    void cleanup();

    // Each row supplies the clock value and the exact `Date` and `Time` lines that value must
    // produce.
    void firstRunWritesTheFifteenKeys_data();
    void firstRunWritesTheFifteenKeys();
    void firstRunDefaultsReadBackInTheirForms();
    void secondRunWritesNothing();
    void existingEmptyFileIsLeftAlone();
    void unwritableStoreRepeatsTheDefaultsAndReadsEmpty();
    void parseInt_data();
    void parseInt();
    void readBool_data();
    void readBool();
    void readIntOfStoredText_data();
    void readIntOfStoredText();
    void writesUseTheForms();
    void severalKeysInOneWrite();

private:
    // This is where the store is expected to put its file inside the seam folder; the first-run
    // test checks that `SupPrefs::PrefFileName()` reports this same path.
    QString prefsFile() const { return m_tmp->path() + QStringLiteral("/Brackenfold/tst_settings.prefs"); }
    void writeRaw(const QByteArray &bytes) const;
    QByteArray readRaw() const;

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Held in an optional so it can be created after the temporary folder exists and destroyed
    // before the folder is deleted.
    std::optional<ScopedPreferencesFolder> m_prefsFolder;
};

void TstSettings::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_prefsFolder.emplace(m_tmp->path());
}

void TstSettings::cleanup()
{
    // Reverses `init`: the seam is dropped before its folder is deleted, so the store never points
    // at a removed path.
    m_prefsFolder.reset();
    m_tmp.reset();
}

void TstSettings::writeRaw(const QByteArray &bytes) const
{
    // Creates the parent folder, because the store may not have made it yet; a failed check here
    // returns only from this helper.
    QVERIFY(QDir().mkpath(QFileInfo(prefsFile()).path()));
    QFile f(prefsFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TstSettings::readRaw() const
{
    QFile f(prefsFile());
    // A marker that is unlike any real content, so an absent file never compares equal to an empty
    // one.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void TstSettings::firstRunWritesTheFifteenKeys_data()
{
    QTest::addColumn<DateTime>("now");
    QTest::addColumn<QByteArray>("dateLine");
    QTest::addColumn<QByteArray>("timeLine");
    // Dates are day-month-year with zero padding, and times keep only hours and minutes: 14:15:42
    // becomes "14:15", and 00:05 keeps both leading zeros.
    QTest::newRow("5 March 2010 14:15:42") << DateTime::FromParts(2010, 3, 5, 14, 15, 42)
                                           << QByteArray("Date=05-03-2010") << QByteArray("Time=14:15");
    QTest::newRow("31 December 2009 23:59:59") << DateTime::FromParts(2009, 12, 31, 23, 59, 59)
                                               << QByteArray("Date=31-12-2009") << QByteArray("Time=23:59");
    QTest::newRow("1 February 2011 00:05") << DateTime::FromParts(2011, 2, 1, 0, 5, 0)
                                           << QByteArray("Date=01-02-2011") << QByteArray("Time=00:05");
}

void TstSettings::firstRunWritesTheFifteenKeys()
{
    QFETCH(DateTime, now);
    QFETCH(QByteArray, dateLine);
    QFETCH(QByteArray, timeLine);
    // No file name is known before the first write; once the defaults are written it must be the
    // seam path.
    QCOMPARE(SupPrefs::PrefFileName(), QString());
    QVERIFY(Settings::WriteDefaultsIfMissing(now));
    // All fifteen lines come in this fixed order, with `Date` and `Time` between `RandomHow` and
    // `Creation`, and booleans spelled `True`/`False`.
    const QByteArray expected = "X=-1\n"
                                "Y=-1\n"
                                "W=460\n"
                                "H=320\n"
                                "ColWidths=55%,25%,*\n"
                                "ConfirmTouch=True\n"
                                "Remove=False\n"
                                "Save=False\n"
                                "What=0\n"
                                "How=0\n"
                                "RandomHow=0\n"
                                + dateLine + "\n" + timeLine + "\n"
                                + "Creation=True\n"
                                  "Modified=True\n";
    QCOMPARE(readRaw(), expected);
    QCOMPARE(SupPrefs::PrefFileName(), prefsFile());
}

void TstSettings::firstRunDefaultsReadBackInTheirForms()
{
    QVERIFY(Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15, 42)));
    QCOMPARE(Settings::ReadInt(Key::X), -1);
    QCOMPARE(Settings::ReadInt(Key::Y), -1);
    QCOMPARE(Settings::ReadInt(Key::W), 460);
    QCOMPARE(Settings::ReadInt(Key::H), 320);
    QCOMPARE(Settings::ReadText(Key::ColWidths), QStringLiteral("55%,25%,*"));
    QCOMPARE(Settings::ReadBool(Key::ConfirmTouch), true);
    QCOMPARE(Settings::ReadBool(Key::Remove), false);
    QCOMPARE(Settings::ReadBool(Key::Save), false);
    QCOMPARE(Settings::ReadInt(Key::What), 0);
    QCOMPARE(Settings::ReadInt(Key::How), 0);
    QCOMPARE(Settings::ReadInt(Key::RandomHow), 0);
    QCOMPARE(Settings::ReadText(Key::Date), QStringLiteral("05-03-2010"));
    QCOMPARE(Settings::ReadText(Key::Time), QStringLiteral("14:15"));
    QCOMPARE(Settings::ReadBool(Key::Creation), true);
    QCOMPARE(Settings::ReadBool(Key::Modified), true);
    // `Name` gives the spelling a key has in the file.
    QCOMPARE(Settings::Name(Key::RandomHow), QStringLiteral("RandomHow"));
}

void TstSettings::secondRunWritesNothing()
{
    QVERIFY(Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15, 42)));
    // Changes one value after the defaults, so the second run must keep 800 and not restore 460.
    Settings::WriteInt(Key::W, 800); // a setting changed during the first run
    const QByteArray before = readRaw();

    // Date the file back, so a rewrite would show in its time even when it
    // happens within the same clock tick.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(prefsFile());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The handle is closed at the end of this block, so the time that is read next is the one
        // stored.
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QDateTime stamped = QFileInfo(prefsFile()).lastModified();

    // A file that already exists makes the call return false and leave both the bytes and the
    // modification time unchanged.
    QVERIFY(!Settings::WriteDefaultsIfMissing(DateTime::FromParts(2011, 1, 1, 0, 0, 0)));
    QCOMPARE(readRaw(), before);
    QCOMPARE(QFileInfo(prefsFile()).lastModified(), stamped);
    QCOMPARE(Settings::ReadInt(Key::W), 800);
}

void TstSettings::existingEmptyFileIsLeftAlone()
{
    // An empty file still counts as existing: no defaults go into it, and reads of its absent keys
    // give false, 0 or empty text.
    writeRaw(QByteArray());
    QVERIFY(!Settings::WriteDefaultsIfMissing(DateTime::FromParts(2010, 3, 5, 14, 15, 42)));
    QCOMPARE(readRaw(), QByteArray());
    for (Key k : {Key::ConfirmTouch, Key::Remove, Key::Save, Key::Creation, Key::Modified})
        QCOMPARE(Settings::ReadBool(k), false);
    for (Key k : {Key::What, Key::How, Key::RandomHow, Key::X, Key::W})
        QCOMPARE(Settings::ReadInt(k), 0);
    QCOMPARE(Settings::ReadText(Key::Date), QString());
}

void TstSettings::unwritableStoreRepeatsTheDefaultsAndReadsEmpty()
{
    // The preferences folder lies under a plain file: nothing can be created there.
    QFile blocker(m_tmp->path() + QStringLiteral("/plain"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This inner seam replaces the test's folder for this scope only, and points below a plain
    // file.
    const ScopedPreferencesFolder underAFile(blocker.fileName());
    const DateTime now = DateTime::FromParts(2010, 3, 5, 14, 15, 42);
    // Nothing can be stored, so each call finds the file missing again and reports writing the
    // defaults.
    QVERIFY(Settings::WriteDefaultsIfMissing(now));
    QVERIFY(Settings::WriteDefaultsIfMissing(now));
    // Reads from the failed store give empty text and false, not the defaults it tried to write.
    QCOMPARE(Settings::ReadText(Key::W), QString());
    QCOMPARE(Settings::ReadBool(Key::ConfirmTouch), false);
}

void TstSettings::parseInt_data()
{
    // The rows accept one optional leading minus followed by ASCII digits, and stop at the first
    // other character. A plus sign or a leading blank gives 0, and values past the qint64 range
    // are clamped to its ends.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("-1") << "-1" << qint64(-1);
    QTest::newRow("460") << "460" << qint64(460);
    QTest::newRow("0") << "0" << qint64(0);
    QTest::newRow("-0") << "-0" << qint64(0);
    QTest::newRow("leading zeros") << "007" << qint64(7);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("word") << "True" << qint64(0);
    // Only the digit prefix counts: "12abc" gives 12, and "1.9" gives 1 with no rounding.
    QTest::newRow("digits then text") << "12abc" << qint64(12);
    QTest::newRow("decimal point") << "1.9" << qint64(1);
    QTest::newRow("minus alone") << "-" << qint64(0);
    QTest::newRow("double minus") << "--1" << qint64(0);
    QTest::newRow("plus sign") << "+5" << qint64(0);
    QTest::newRow("leading blank") << " 5" << qint64(0);
    QTest::newRow("percent entry") << "55%,25%,*" << qint64(55);
    QTest::newRow("largest") << "9223372036854775807" << max;
    QTest::newRow("smallest") << "-9223372036854775808" << min;
    // Overflow is clamped, not wrapped: one past the maximum, or a 5000-digit run, stays at the
    // maximum.
    QTest::newRow("one past the largest held") << "9223372036854775808" << max;
    QTest::newRow("far past the largest held") << QString(5000, u'9') << max;
    QTest::newRow("far below the smallest held") << "-" + QString(5000, u'9') << min;
    // Characters outside the ASCII digits do not count as digits, so this row parses to 0.
    QTest::newRow("Arabic-Indic digits are not digits") << QString::fromUtf8("\xd9\xa3") << qint64(0);
}

void TstSettings::parseInt()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(Settings::ParseInt(text), value);
}

void TstSettings::readBool_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("value");
    // Only the exact text `True` reads as true. Case, a trailing blank, `1` or an empty value all
    // read as false.
    QTest::newRow("True") << QByteArray("Remove=True\n") << true;
    QTest::newRow("False") << QByteArray("Remove=False\n") << false;
    QTest::newRow("lower case true") << QByteArray("Remove=true\n") << false;
    QTest::newRow("digit 1") << QByteArray("Remove=1\n") << false;
    QTest::newRow("trailing blank") << QByteArray("Remove=True \n") << false;
    QTest::newRow("empty value") << QByteArray("Remove=\n") << false;
    QTest::newRow("missing key") << QByteArray("Save=True\n") << false;
    // A trailing carriage return is dropped before comparing, and the value ends at a second `=`.
    QTest::newRow("CRLF line") << QByteArray("Remove=True\r\n") << true;
    QTest::newRow("cut at a second =") << QByteArray("Remove=True=False\n") << true;
}

void TstSettings::readBool()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, value);
    writeRaw(file);
    QCOMPARE(Settings::ReadBool(Key::Remove), value);
}

void TstSettings::readIntOfStoredText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("value");
    // `ReadInt` reads the stored text under the `ParseInt` rules, so a word or an absent key gives
    // 0.
    QTest::newRow("number") << QByteArray("How=2\n") << qint64(2);
    QTest::newRow("negative") << QByteArray("How=-7\n") << qint64(-7);
    QTest::newRow("word") << QByteArray("How=two\n") << qint64(0);
    QTest::newRow("missing") << QByteArray("What=2\n") << qint64(0);
}

void TstSettings::readIntOfStoredText()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, value);
    writeRaw(file);
    QCOMPARE(Settings::ReadInt(Key::How), value);
}

void TstSettings::writesUseTheForms()
{
    // Writing to a fresh file appends one line per key, in call order, in the same forms the
    // defaults use.
    Settings::WriteInt(Key::X, -1234);
    Settings::WriteBool(Key::Save, true);
    Settings::WriteBool(Key::Remove, false);
    Settings::WriteText(Key::ColWidths, QStringLiteral("200,*"));
    QCOMPARE(readRaw(), QByteArray("X=-1234\nSave=True\nRemove=False\nColWidths=200,*\n"));
    QCOMPARE(Settings::ReadInt(Key::X), -1234);
    QCOMPARE(Settings::ReadBool(Key::Save), true);
    QCOMPARE(Settings::ReadBool(Key::Remove), false);
    QCOMPARE(Settings::TrueText(), QStringLiteral("True"));
    QCOMPARE(Settings::FalseText(), QStringLiteral("False"));
}

void TstSettings::severalKeysInOneWrite()
{
    // Writing `TrueText()` as text stores exactly what `WriteBool(..., true)` would.
    Settings::WriteText(Key::Save, Settings::TrueText());
    Settings::WriteInt(Key::W, 460);
    // As one write after the other would leave it: known keys in place, new
    // ones appended in order.
    Settings::WriteTexts({{Key::W, QStringLiteral("300")}, {Key::X, QStringLiteral("12")}, {Key::H, QStringLiteral("200")}});
    QCOMPARE(readRaw(), QByteArray("Save=True\nW=300\nX=12\nH=200\n"));
    // All of them or none: a value no key may hold (a line break) leaves
    // every key as it was, the ones before it too.
    Settings::WriteTexts({{Key::W, QStringLiteral("1")}, {Key::ColWidths, QStringLiteral("1\n2")}});
    // The file is byte for byte the same as after the first batch.
    QCOMPARE(readRaw(), QByteArray("Save=True\nW=300\nX=12\nH=200\n"));
}

// Runs the tests with a console application object only, since no test needs a GUI.
QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
