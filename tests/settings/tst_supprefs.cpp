/*
 * Tests SupPrefs, the store of key=value preferences, against real files under a fresh temporary
 * folder. init points the preferences folder at that temporary folder before each test, and
 * cleanup drops the pointer before the folder is deleted. Most tests lay down exact bytes with
 * writeRaw, call GetPref, PutPref or PutPrefs, then compare the whole file with readRaw. Between
 * them they pin down how lines are parsed and rewritten, when a write is refused or leaves the
 * file as it was, which file mode results, and how the file name comes from the executable name.
 */
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedSettingsSeams.h"
#include "platform/SpecialFolders.h"
#include "settings/SupPrefs.h"

#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

// The preferences store on real files: the preferences folder points into a
// temporary folder, so the file is <tmp>/Brackenfold/tst_supprefs.prefs.
class TstSupPrefs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readingBeforeTheFileExistsCreatesOnlyTheFolder();
    void writesCreateAppendAndUpdateInPlace();
    void getPref_data();
    void getPref();
    void putPref_data();
    void putPref();
    void putPrefs_data();
    void putPrefs();
    void valueWithEqualsLosesItsRestOnTheNextWrite();
    void bigAndBinaryFiles_data();
    void bigAndBinaryFiles();
    void failedWriteKeepsTheOldFile();
    void unusableLocationsFailSilently();
    void permissionsStaySensible();
    void fileNameForExecutable_data();
    void fileNameForExecutable();
    void seamPointsAtAnyFile();

private:
    // The folder SupPrefs makes inside the preferences folder, as
    // readingBeforeTheFileExistsCreatesOnlyTheFolder checks.
    QString folder() const { return m_tmp->path() + QStringLiteral("/Brackenfold"); }
    // The name comes from the test executable, tst_supprefs, as seamPointsAtAnyFile relies on.
    QString prefsFile() const { return folder() + QStringLiteral("/tst_supprefs.prefs"); }
    // Creates the folder first, because a test may write the file before SupPrefs has made
    // anything.
    void writeRaw(const QByteArray &bytes) const;
    // Returns "<missing>" when the file cannot be opened, so a missing file differs from any
    // expected content, the empty one included.
    QByteArray readRaw() const;

    // Rebuilt in init and freed in cleanup, so every test starts with an empty folder.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // Optional so the guard can be made once the temporary folder exists, and dropped before that
    // folder goes.
    std::optional<ScopedPreferencesFolder> m_prefsFolder;
};

namespace {
// Bytes of a literal that may hold NUL.
template <size_t N>
QByteArray raw(const char (&text)[N])
{
    // N - 1 leaves out only the literal's closing NUL and keeps the ones inside it; raw("A=\0") is
    // 3 bytes, where a plain char pointer would stop at 2.
    return QByteArray(text, N - 1);
}
} // namespace

void TstSupPrefs::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // Reached only when the QVERIFY passed, since a failed check returns from init.
    m_prefsFolder.emplace(m_tmp->path());
}

void TstSupPrefs::cleanup()
{
    // Reset first, so the seam stops pointing into the folder before QTemporaryDir deletes it.
    m_prefsFolder.reset();
    m_tmp.reset();
}

void TstSupPrefs::writeRaw(const QByteArray &bytes) const
{
    QVERIFY(QDir().mkpath(folder()));
    QFile f(prefsFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TstSupPrefs::readRaw() const
{
    QFile f(prefsFile());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void TstSupPrefs::readingBeforeTheFileExistsCreatesOnlyTheFolder()
{
    // A preferences folder that does not exist yet is made too.
    const ScopedPreferencesFolder deeper(m_tmp->path() + QStringLiteral("/config/deeper"));
    const QString brackenfold = m_tmp->path() + QStringLiteral("/config/deeper/Brackenfold");
    // Checks the precondition: neither the deeper folders nor Brackenfold exist yet.
    QVERIFY(!QFileInfo::exists(brackenfold));

    QCOMPARE(SupPrefs::GetPref(QStringLiteral("X")), QString());
    // The read alone made the whole chain of folders, but, as the next line checks, it made no
    // file.
    QVERIFY(QFileInfo(brackenfold).isDir());
    QVERIFY(QDir(brackenfold).isEmpty());
    // An empty name while no file exists; asking for it does not create the file either.
    QCOMPARE(SupPrefs::PrefFileName(), QString());
    QVERIFY(QDir(brackenfold).isEmpty());
}

void TstSupPrefs::writesCreateAppendAndUpdateInPlace()
{
    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("-1"));
    // The first write creates the file, and every line ends with LF.
    QCOMPARE(readRaw(), QByteArray("X=-1\n"));
    QCOMPARE(SupPrefs::PrefFileName(), prefsFile());

    SupPrefs::PutPref(QStringLiteral("ColWidths"), QStringLiteral("55%,25%,*"));
    QCOMPARE(readRaw(), QByteArray("X=-1\nColWidths=55%,25%,*\n"));

    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("120"));
    // The updated line stays first, ahead of the key added later.
    QCOMPARE(readRaw(), QByteArray("X=120\nColWidths=55%,25%,*\n"));
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("X")), QStringLiteral("120"));
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("ColWidths")), QStringLiteral("55%,25%,*"));

    // An empty value is stored and reads back like a missing key.
    SupPrefs::PutPref(QStringLiteral("X"), QString());
    QCOMPARE(readRaw(), QByteArray("X=\nColWidths=55%,25%,*\n"));
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("X")), QString());
}

void TstSupPrefs::getPref_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QByteArray("A=1\nK=v\n") << "K" << "v";
    QTest::newRow("missing key") << QByteArray("A=1\n") << "K" << "";
    QTest::newRow("empty file") << QByteArray() << "K" << "";
    QTest::newRow("empty value") << QByteArray("K=\nA=1\n") << "K" << "";
    // The value ends at the second =, so "a=b=c" reads as "a".
    QTest::newRow("cut at the second =") << QByteArray("K=a=b=c\n") << "K" << "a";
    QTest::newRow("first of duplicate keys") << QByteArray("K=1\nA=0\nK=2\n") << "K" << "1";
    // A bare "K" line counts as key K with an empty value and hides the later K=2.
    QTest::newRow("key alone without =") << QByteArray("K\nK=2\n") << "K" << "";
    // A line without = whose text is not the key is simply passed over.
    QTest::newRow("other keys beside a line without =") << QByteArray("word\nK=2\n") << "K" << "2";
    QTest::newRow("a longer key is another key") << QByteArray("KK=1\nK=2\n") << "K" << "2";
    QTest::newRow("a shorter key is another key") << QByteArray("K=1\n") << "KK" << "";
    QTest::newRow("letter case counts") << QByteArray("k=1\n") << "K" << "";
    QTest::newRow("CRLF lines") << QByteArray("A=1\r\nK=2\r\n") << "K" << "2";
    QTest::newRow("CR lines") << QByteArray("A=1\rK=2\r") << "K" << "2";
    // CR, LF and CRLF each end a line, and the empty lines between them are skipped when reading.
    QTest::newRow("mixed line ends") << QByteArray("A=1\r\rB=2\n\r\nK=3") << "K" << "3";
    QTest::newRow("no final line end") << QByteArray("A=1\nK=2") << "K" << "2";
    QTest::newRow("blank lines around") << QByteArray("\n\nK=3\n\n") << "K" << "3";
    QTest::newRow("NUL and high bytes elsewhere")
        << raw("A=\0\x01\xff\xfe\n\0\0\nK=ok\n") << "K" << "ok";
    // The key here is "K " with its blank, so only the second line matches.
    QTest::newRow("blanks are part of key and value") << QByteArray("K = v \nK=w\n") << "K" << "w";
    QTest::newRow("UTF-8 value") << QByteArray("K=caf\xc3\xa9\n") << "K" << QString::fromUtf8("caf\xc3\xa9");
}

void TstSupPrefs::getPref()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, value);
    writeRaw(file);
    QCOMPARE(SupPrefs::GetPref(key), value);
    // Compares the bytes after the read, so any rewrite on reading would fail every row.
    QCOMPARE(readRaw(), file); // reading never changes the file
}

void TstSupPrefs::putPref_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty file gets its first line") << QByteArray() << "K" << "9" << QByteArray("K=9\n");
    QTest::newRow("update in place keeps the order")
        << QByteArray("A=1\nK=2\nB=3\n") << "K" << "9" << QByteArray("A=1\nK=9\nB=3\n");
    QTest::newRow("new key appended") << QByteArray("A=1\nB=3\n") << "K" << "9"
                                      << QByteArray("A=1\nB=3\nK=9\n");
    QTest::newRow("first of duplicate keys updated, the later kept")
        << QByteArray("K=1\nA=0\nK=2\n") << "K" << "9" << QByteArray("K=9\nA=0\nK=2\n");
    // Every other line is written back as key=value, so A loses what followed its second =.
    QTest::newRow("other line cut at its second =")
        << QByteArray("A=x=y\n") << "K" << "9" << QByteArray("A=x\nK=9\n");
    QTest::newRow("value with = written whole") << QByteArray("A=1\n") << "K" << "a=b"
                                                << QByteArray("A=1\nK=a=b\n");
    QTest::newRow("empty value") << QByteArray("A=1\n") << "K" << "" << QByteArray("A=1\nK=\n");
    // Line ends come back as LF, and the last line gains one.
    QTest::newRow("CRLF and CR rewritten as LF")
        << QByteArray("A=1\r\nB=2\rC=3") << "K" << "9" << QByteArray("A=1\nB=2\nC=3\nK=9\n");
    // NUL and high bytes survive the rewrite, even inside a key.
    QTest::newRow("binary bytes of other lines kept")
        << raw("A=\0\xff\x01\nB\0=2\n") << "K" << "9"
        << raw("A=\0\xff\x01\nB\0=2\nK=9\n");
    QTest::newRow("UTF-8 value") << QByteArray() << "K" << QString::fromUtf8("caf\xc3\xa9")
                                 << QByteArray("K=caf\xc3\xa9\n");

    // A line that cannot be kept as key=value makes every write give up.
    const QByteArray word("A=1\nword\nK=2\n");
    // The file stays byte for byte as it was, whether the key exists or is new.
    QTest::newRow("line without = blocks an update") << word << "K" << "9" << word;
    QTest::newRow("line without = blocks a new key") << word << "Z" << "9" << word;
    const QByteArray blank("A=1\n\nK=2\n");
    // An empty line is harmless when reading, yet it still stops every write.
    QTest::newRow("empty line blocks a write") << blank << "K" << "9" << blank;
    const QByteArray crlfBlank("A=1\r\n\r\n");
    QTest::newRow("empty CRLF line blocks a write") << crlfBlank << "K" << "9" << crlfBlank;

    // Text that would break the file into other lines or other keys is refused.
    const QByteArray plain("A=1\nK=2\n");
    // A line break in the value would split it into other lines, so nothing is written.
    QTest::newRow("value with LF refused") << plain << "K" << "x\nword" << plain;
    QTest::newRow("value with CR refused") << plain << "K" << "x\rword" << plain;
    // A key holding = would read back as another key.
    QTest::newRow("key with = refused") << plain << "A=K" << "9" << plain;
    QTest::newRow("key with line break refused") << plain << "B\nA" << "9" << plain;
}

void TstSupPrefs::putPref()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    writeRaw(before);
    SupPrefs::PutPref(key, value);
    QCOMPARE(readRaw(), after);
}

void TstSupPrefs::putPrefs_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file: created with every key in order")
        << QByteArray() << QStringList {"K", "A", "B"} << QStringList {"1", "2", "3"} << QByteArray("K=1\nA=2\nB=3\n");
    // Trace: A=1 becomes A=3 and K=2 becomes K=9, both in place, and Z is new, so it goes last.
    QTest::newRow("updates in place, new keys appended")
        << QByteArray("A=1\nK=2\n") << QStringList {"K", "Z", "A"} << QStringList {"9", "5", "3"}
        << QByteArray("A=3\nK=9\nZ=5\n");
    // The same key twice makes one line, holding the later value.
    QTest::newRow("a key given twice: the later value")
        << QByteArray("A=1\n") << QStringList {"K", "K"} << QStringList {"1", "2"} << QByteArray("A=1\nK=2\n");
    const QByteArray plain("A=1\nK=2\n");
    // All or nothing: K=9 is not applied either, because the batch holds a refused key.
    QTest::newRow("one refused key refuses all")
        << plain << QStringList {"K", "B\nA"} << QStringList {"9", "1"} << plain;
    QTest::newRow("one refused value refuses all")
        << plain << QStringList {"A", "K"} << QStringList {"7", "x\ry"} << plain;
    const QByteArray word("A=1\nword\n");
    QTest::newRow("line without = blocks all") << word << QStringList {"K"} << QStringList {"9"} << word;
}

void TstSupPrefs::putPrefs()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, after);
    // Only the null array means no file; an empty but non-null one would still create an empty
    // file.
    if (!before.isNull())
        writeRaw(before);
    // Pairs are made by index, so each row must give as many values as keys.
    QList<std::pair<QString, QString>> entries;
    for (qsizetype i = 0; i < keys.size(); ++i)
        entries.append({keys.at(i), values.at(i)});
    SupPrefs::PutPrefs(entries);
    QCOMPARE(readRaw(), after);
}

void TstSupPrefs::valueWithEqualsLosesItsRestOnTheNextWrite()
{
    SupPrefs::PutPref(QStringLiteral("K"), QStringLiteral("a=b"));
    QCOMPARE(readRaw(), QByteArray("K=a=b\n"));
    // The stored "a=b" reads as "a"; the next write, even of another key, then makes that loss
    // permanent.
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("K")), QStringLiteral("a"));
    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("1"));
    QCOMPARE(readRaw(), QByteArray("K=a\nX=1\n"));
}

void TstSupPrefs::bigAndBinaryFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("writable");

    // 5 MiB of 'x', which holds no = and no line break.
    const QByteArray big(5 * 1024 * 1024, 'x');
    // Reading still finds K, but the long line without = makes the later write give up.
    QTest::newRow("5 MB line without =") << QByteArray("A=1\n" + big + "\nK=2\n") << "K" << "2" << false;
    QTest::newRow("5 MB value") << QByteArray("K=" + big + "\nA=1\n") << "K" << QString::fromLatin1(big)
                                << true;
    // A huge key is just another key; K further down is found and the file stays writable.
    QTest::newRow("5 MB key") << QByteArray(big + "=1\nK=2\n") << "K" << "2" << true;
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919) & 0xff);
    // Removes line breaks and =, so the noise stays one line with no = in it.
    noise.replace('\n', 'n').replace('\r', 'r').replace('=', 'e');
    // Not writable, since the noise is a line without =.
    QTest::newRow("binary line without =") << QByteArray("K=2\n" + noise + '\n') << "K" << "2" << false;
    // After "A=" the noise is a value, so the file can be written.
    QTest::newRow("binary value") << QByteArray("A=" + noise + "\nK=2\n") << "K" << "2" << true;
}

void TstSupPrefs::bigAndBinaryFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, writable);
    writeRaw(file);
    QCOMPARE(SupPrefs::GetPref(key), value);
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("Missing")), QString());

    SupPrefs::PutPref(QStringLiteral("Z"), QStringLiteral("9"));
    // The expected bytes are only right because every row's file ends with LF.
    if (writable) {
        // Every other byte is kept; the new key comes last.
        QCOMPARE(readRaw(), file + "Z=9\n");
        QCOMPARE(SupPrefs::GetPref(key), value);
    } else {
        // A refused write leaves the file exactly as it was.
        QCOMPARE(readRaw(), file);
    }
}

void TstSupPrefs::failedWriteKeepsTheOldFile()
{
    // A file size limit makes the write fail half-way for any user, root
    // included: the new content is larger than the limit, the old one not.
    const QByteArray old("A=1\nB=2\n");
    writeRaw(old);
    struct rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the RLIMIT_FSIZE soft limit the kernel sends SIGXFSZ, which ends the process unless
    // ignored; ignored, the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // 4096 bytes: above the 8 bytes of the old file, far below the new one.
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);

    // 64 Ki characters of 'x', so the new content cannot fit under the limit.
    SupPrefs::PutPref(QStringLiteral("B"), QString(64 * 1024, u'x'));

    // Restored before any check, since a failed QCOMPARE returns at once and would leave the limit
    // and handler in place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(readRaw(), old);
    // The old value still reads, so the failed write never reached the real file.
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("B")), QStringLiteral("2"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList {QStringLiteral("tst_supprefs.prefs")});

    // With the limit gone the same write goes through.
    SupPrefs::PutPref(QStringLiteral("B"), QStringLiteral("3"));
    // B keeps its place between the lines it had.
    QCOMPARE(readRaw(), QByteArray("A=1\nB=3\n"));
}

void TstSupPrefs::unusableLocationsFailSilently()
{
    // The file's place is taken by a folder.
    QVERIFY(QDir().mkpath(prefsFile()));
    // Where a folder stands at the file's path, every call gives up without a name, a value or a
    // change.
    QCOMPARE(SupPrefs::PrefFileName(), QString());
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("X")), QString());
    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("1"));
    QVERIFY(QFileInfo(prefsFile()).isDir());

    // The preferences folder lies under a plain file, so Brackenfold cannot
    // be made, whoever runs the test.
    QFile blocker(m_tmp->path() + QStringLiteral("/plain"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This guard overrides the test's own guard until the method returns.
    const ScopedPreferencesFolder underAFile(blocker.fileName());
    QCOMPARE(SupPrefs::PrefFileName(), QString());
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("X")), QString());
    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("1"));
    // The blocking file is still empty: nothing was written into it or through it.
    QCOMPARE(QFileInfo(blocker.fileName()).size(), 0);
}

void TstSupPrefs::permissionsStaySensible()
{
    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("1"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(prefsFile()).constData(), &st), 0);
    // Neither group nor others may write the new file.
    QCOMPARE(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
    QVERIFY(st.st_mode & S_IRUSR);
    QVERIFY(st.st_mode & S_IWUSR);

    // A mode the user chose survives the rewrite that replaces the file.
    QCOMPARE(::chmod(QFile::encodeName(prefsFile()).constData(), 0640), 0);
    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("2"));
    QCOMPARE(readRaw(), QByteArray("X=2\n"));
    QCOMPARE(::stat(QFile::encodeName(prefsFile()).constData(), &st), 0);
    // 07777 also takes in the setuid, setgid and sticky bits, so the mode must match exactly.
    QCOMPARE(st.st_mode & 07777, 0640u);
}

void TstSupPrefs::fileNameForExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "stampwright" << "stampwright.prefs";
    QTest::newRow(".exe") << "stampwright.exe" << "stampwright.prefs";
    QTest::newRow(".EXE") << "stampwright.EXE" << "stampwright.prefs";
    QTest::newRow(".Debug") << "stampwright.Debug" << "stampwright.prefs";
    QTest::newRow(".Debug.exe") << "stampwright.Debug.exe" << "stampwright.prefs";
    // Every ".exe" and ".EXE" goes: "a" + ".exe" + ".EXE" + ".exe" + "b" leaves "ab".
    QTest::newRow("every occurrence") << "a.exe.EXE.exeb" << "ab.prefs";
    // Removing ".EXE" first leaves "a.exe", and then ".exe" goes; in the other order ".exe" is not
    // found and "a.exe" would remain.
    QTest::newRow(".EXE removed before .exe") << "a..EXEexe" << "a.prefs";
    // Only the spellings .exe, .EXE and .Debug are removed; ".Exe" stays.
    QTest::newRow("other letter cases stay") << "stampwright.Exe" << "stampwright.Exe.prefs";
}

void TstSupPrefs::fileNameForExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, fileName);
    QCOMPARE(SupPrefs::FileNameForExecutable(executable), fileName);
}

void TstSupPrefs::seamPointsAtAnyFile()
{
    // The running test is named tst_supprefs, hence its default file name.
    SupPrefs::PutPref(QStringLiteral("X"), QStringLiteral("1"));
    // The default file is in use.
    QCOMPARE(SupPrefs::PrefFileName(), prefsFile());

    const QString other = m_tmp->path() + QStringLiteral("/elsewhere/my.prefs");
    {
        const ScopedPrefsFile otherFile(other);
        // The guarded file does not exist yet, so there is no name.
        QCOMPARE(SupPrefs::PrefFileName(), QString());
        // Its folder exists all the same, though the file does not.
        QVERIFY(QFileInfo(QFileInfo(other).path()).isDir());
        SupPrefs::PutPref(QStringLiteral("Y"), QStringLiteral("2"));
        QCOMPARE(SupPrefs::PrefFileName(), other);
        // The default file's X does not show through the guarded file.
        QCOMPARE(SupPrefs::GetPref(QStringLiteral("X")), QString());
        QCOMPARE(SupPrefs::GetPref(QStringLiteral("Y")), QStringLiteral("2"));
        // The write to Y did not reach the default file.
        QCOMPARE(readRaw(), QByteArray("X=1\n"));
    }
    // Gone with its guard: the default file again.
    QCOMPARE(SupPrefs::GetPref(QStringLiteral("X")), QStringLiteral("1"));
}

// A test main with no GUI, since only files are touched.
QTEST_GUILESS_MAIN(TstSupPrefs)
#include "tst_supprefs.moc"
