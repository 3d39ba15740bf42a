/*
 * Checks SupMisc's path helpers, byte-count text and quoting with Qt Test's data-driven pattern:
 * each `_data` slot declares columns and adds named rows, and the slot of the same name fetches
 * one row at a time and compares the helper's result with it. The path rows cover two separators:
 * colon-style paths that start with a volume name, and native slash paths that start at a root.
 * `rowRoundTrip` chains `GetFolderName` into `PathFromFolderAndName`, so both must agree on how
 * folders, roots and blanks are split and joined. `toBytes` changes the process-wide default
 * locale, and `cleanup` puts it back.
 */
#include "itemlist/SupMisc.h"

#include <QLocale>
#include <QtTest>

class TstSupMisc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test, so a locale that `toBytes` set as default does not leak
    // into later rows or later test functions.
    void cleanup() { QLocale::setDefault(QLocale::system()); }
    void getFolderName_data();
    void getFolderName();
    void pathFromFolderAndName_data();
    void pathFromFolderAndName();
    void rowRoundTrip_data();
    void rowRoundTrip();
    void toBytes_data();
    void toBytes();
    void qStr();
};

void TstSupMisc::getFolderName_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("path");
    // With the flag set, the expected folder has no trailing separator. Without it, the separator
    // is kept: "Disk:Users:ann:Report.pdf" gives "Disk:Users:ann" and "Disk:Users:ann:".
    QTest::addColumn<QString>("withFlag");
    QTest::addColumn<QString>("withoutFlag");

    const QChar c = u':';
    QTest::newRow("colon file") << c << "Disk:Users:ann:Report.pdf" << "Disk:Users:ann" << "Disk:Users:ann:";
    QTest::newRow("colon folder") << c << "Disk:Users:ann:Docs:" << "Disk:Users:ann" << "Disk:Users:ann:";
    QTest::newRow("colon top of volume") << c << "Disk:notes.txt" << "Disk" << "Disk:";
    // A bare volume has no folder above it, so both forms give the volume name without its colon.
    QTest::newRow("colon volume") << c << "Disk:" << "Disk" << "Disk";
    QTest::newRow("colon empty") << c << "" << "" << "";
    QTest::newRow("colon white space") << c << " \t " << "" << "";
    QTest::newRow("colon single separator") << c << ":" << "" << "";
    // Colon paths are expected to be trimmed first: "  Disk:notes.txt \t" behaves like
    // "Disk:notes.txt".
    QTest::newRow("colon padded") << c << "  Disk:notes.txt \t" << "Disk" << "Disk:";

    const QChar s = u'/';
    QTest::newRow("native file") << s << "/home/ann/Report.pdf" << "/home/ann" << "/home/ann/";
    QTest::newRow("native folder") << s << "/home/ann/Docs/" << "/home/ann" << "/home/ann/";
    // An item directly under the root gives an empty folder with the flag, but "/" without it.
    QTest::newRow("native file in root") << s << "/notes.txt" << "" << "/";
    QTest::newRow("native folder in root") << s << "/home/" << "" << "/";
    // The root itself has no parent, so both forms are empty.
    QTest::newRow("native root") << s << "/" << "" << "";
    // Native paths keep their blanks: "notes " is still the name, and the blank in "ann /" stays
    // in the folder.
    QTest::newRow("native trailing blank name") << s << "/home/ann/notes " << "/home/ann" << "/home/ann/";
    QTest::newRow("native folder ending in blank") << s << "/home/ann /x" << "/home/ann " << "/home/ann /";
    // A name made only of blanks stays a name: its folder is /home/ann.
    QTest::newRow("native blank-only name") << s << "/home/ann/  " << "/home/ann" << "/home/ann/";
    // This row expects the same results as the "/" rows, so it only holds where `PathSeparator` is
    // '/'.
    QTest::newRow("native default separator") << PathSeparator << "/a/b" << "/a" << "/a/";
}

void TstSupMisc::getFolderName()
{
    QFETCH(QChar, sep);
    QFETCH(QString, path);
    QFETCH(QString, withFlag);
    QFETCH(QString, withoutFlag);
    QCOMPARE(SupMisc::GetFolderName(path, true, sep), withFlag);
    QCOMPARE(SupMisc::GetFolderName(path, false, sep), withoutFlag);
}

void TstSupMisc::pathFromFolderAndName_data()
{
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");

    const QChar c = u':';
    QTest::newRow("colon folder") << c << "Disk:Users:ann" << "Report.pdf" << "Disk:Users:ann:Report.pdf";
    QTest::newRow("colon folder with separator") << c << "Disk:Users:ann:" << "Report.pdf" << "Disk:Users:ann:Report.pdf";
    QTest::newRow("colon volume") << c << "Disk" << "notes.txt" << "Disk:notes.txt";
    // An empty folder still gets a separator before the name, giving ":x" here and "/notes.txt"
    // for the native row.
    QTest::newRow("colon empty folder") << c << "" << "x" << ":x";

    const QChar s = u'/';
    QTest::newRow("native") << s << "/home/ann" << "Report.pdf" << "/home/ann/Report.pdf";
    QTest::newRow("native root location") << s << "" << "notes.txt" << "/notes.txt";
    QTest::newRow("native root itself") << s << "" << "" << "/";
    // A folder that already ends in the separator gets no second one.
    QTest::newRow("native no second separator") << s << "/home/" << "ann" << "/home/ann";
    // Blanks are part of names and are kept.
    QTest::newRow("native name with blanks") << s << "/home/ann" << " notes " << "/home/ann/ notes ";
    QTest::newRow("native folder with blank") << s << "/home/ann " << "x" << "/home/ann /x";
}

void TstSupMisc::pathFromFolderAndName()
{
    QFETCH(QChar, sep);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(SupMisc::PathFromFolderAndName(folder, name, sep), joined);
}

// Each row splits a file-system path into the location `GetFolderName` gives with the flag set,
// plus the name a row would show, then joins them again with the default separator. A trailing
// separator is dropped: "/home/ann/Docs/" becomes "/home/ann" + "Docs" = "/home/ann/Docs".
void TstSupMisc::rowRoundTrip_data()
{
    QTest::addColumn<QString>("path");     // as the file system gives it
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rebuilt");  // what the row leads back to

    QTest::newRow("file") << "/home/ann/Report.pdf" << "Report.pdf" << "/home/ann/Report.pdf";
    QTest::newRow("folder") << "/home/ann/Docs/" << "Docs" << "/home/ann/Docs";
    QTest::newRow("file in root") << "/notes.txt" << "notes.txt" << "/notes.txt";
    QTest::newRow("folder in root") << "/tmp/" << "tmp" << "/tmp";
    // The root splits into an empty location and an empty name, and joining two empties leads back
    // to "/".
    QTest::newRow("root") << "/" << "" << "/";
    QTest::newRow("trailing blank") << "/home/ann/notes " << "notes " << "/home/ann/notes ";
    QTest::newRow("leading blank") << "/home/ann/ notes" << " notes" << "/home/ann/ notes";
    QTest::newRow("blank-only name") << "/home/ann/  " << "  " << "/home/ann/  ";
    QTest::newRow("folder ending in blank") << "/home/ann /Docs /" << "Docs " << "/home/ann /Docs ";
    QTest::newRow("newline in name") << "/home/a\nb" << "a\nb" << "/home/a\nb";
}

void TstSupMisc::rowRoundTrip()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, rebuilt);
    const QString location = SupMisc::GetFolderName(path, true);
    QCOMPARE(SupMisc::PathFromFolderAndName(location, name), rebuilt);
}

// The unit text is always "Bytes", even for 1, and digit grouping follows the default locale.
void TstSupMisc::toBytes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("unit");
    QTest::addColumn<QString>("text");

    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("grouped with unit") << en << qint64(1234567) << true << "1,234,567 Bytes";
    QTest::newRow("one byte, plural unit") << en << qint64(1) << true << "1 Bytes";
    QTest::newRow("zero") << en << qint64(0) << true << "0 Bytes";
    QTest::newRow("no unit") << en << qint64(1234) << false << "1,234";
    QTest::newRow("below a thousand") << en << qint64(999) << false << "999";
    // The largest `qint64` must come out in full, with every group.
    QTest::newRow("largest") << en << std::numeric_limits<qint64>::max() << false
                             << "9,223,372,036,854,775,807";
    QTest::newRow("German separator") << QLocale(QLocale::German, QLocale::Germany) << qint64(1234567)
                                      << true << "1.234.567 Bytes";
    // The C locale groups too, with a comma.
    QTest::newRow("C locale") << QLocale::c() << qint64(1234) << false << "1,234";
}

void TstSupMisc::toBytes()
{
    QFETCH(QLocale, locale);
    QFETCH(qint64, value);
    QFETCH(bool, unit);
    QFETCH(QString, text);
    // `ToBytes` takes no locale argument, so each row sets the default. `cleanup` restores the
    // system locale afterwards.
    QLocale::setDefault(locale);
    QCOMPARE(SupMisc::ToBytes(value, unit), text);
}

void TstSupMisc::qStr()
{
    // The text is wrapped in double quotes with no escaping, so inner quotes stay as they are and
    // a null string gives two quotes.
    QCOMPARE(SupMisc::QStr(QString()), QStringLiteral("\"\""));
    QCOMPARE(SupMisc::QStr(QStringLiteral("a \"b\" c")), QStringLiteral("\"a \"b\" c\""));
}

QTEST_GUILESS_MAIN(TstSupMisc)
#include "tst_supmisc.moc"
