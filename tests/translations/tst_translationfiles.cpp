/*
 * Checks the translation files under the source tree's translations directory. readTs turns each
 * file into a flat list of messages, and every test reads through it. The completeness test checks
 * each language file's messages for a type attribute, for two plural forms, and for the same
 * arguments as the source. filesMatchTheSources runs the built-in lupdate over a fixed set of
 * source folders and compares the keys it finds with the keys of every file, template included.
 * arguments is itself tested so that an empty result cannot let any translation pass.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// The translation files of translations/: every language complete, every
// argument of a text kept in its translation, and nothing missing or left
// over against the texts the sources have now.

namespace {

struct Message
{
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    QString type; // the translation's type attribute: unfinished, obsolete, vanished, ...
    QStringList translations; // the translation, or its plural forms
    // The 0x1f separator keeps the parts apart, so context "a" with source "bc" does not share a
    // key with context "ab" and source "c"; plural flag and translations are not part of it.
    QString key() const { return context + u'\x1f' + source + u'\x1f' + comment; }
};

struct TsFile
{
    QString language;
    QList<Message> messages;
    QString error;
};

// Start elements are scanned in document order, with the current context name and message carried
// between them; a message is appended only when its translation element is read, so one without a
// translation is never listed.
TsFile readTs(const QString &path)
{
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = file.errorString();
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            ts.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("context")) {
            // Cleared at each context so a context lacking a name element does not take the
            // previous one's name.
            context.clear();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // A fresh message, so the comment and translations of the previous one do not carry
            // over.
            m = Message {};
            m.context = context;
            m.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            m.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            if (m.numerus) {
                // Each child of a plural translation is one form; the loop ends at the
                // translation's own end tag.
                while (xml.readNextStartElement())
                    m.translations.append(xml.readElementText());
            } else {
                m.translations.append(xml.readElementText());
            }
            ts.messages.append(m);
        }
    }
    // A parse error keeps the messages read so far; callers must check error before trusting the
    // list.
    if (xml.hasError())
        ts.error = xml.errorString();
    return ts;
}

QString translationsDir() { return QStringLiteral(STAMPWRIGHT_SOURCE_DIR "/translations"); }

QStringList languageFiles()
{
    // The underscore in the pattern leaves out the template stampwright.ts; results are sorted by
    // name.
    return QDir(translationsDir()).entryList({QStringLiteral("stampwright_*.ts")}, QDir::Files, QDir::Name);
}

// The arguments a text carries: %1 to %9 and %n, each once.
QSet<QString> arguments(const QString &text)
{
    // The L is removed, so "%L1 of %1" gives just {"%1"}; being a set, a repeated argument counts
    // once.
    static const QRegularExpression pattern(QStringLiteral("%(L?[1-9]|L?n)"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured(0).remove(u'L'));
    return found;
}

} // namespace

class TstTranslationFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theThreeLanguagesAreThere();
    void complete_data();
    void complete();
    void argumentCheckSeesAMissingArgument();
    void filesMatchTheSources();
};

void TstTranslationFiles::theThreeLanguagesAreThere()
{
    // Exactly these three language files, in name order, beside the template.
    QCOMPARE(languageFiles(), QStringList({"stampwright_de.ts", "stampwright_es.ts", "stampwright_fr.ts"}));
    QVERIFY(QFileInfo::exists(QDir(translationsDir()).filePath(QStringLiteral("stampwright.ts"))));
}

void TstTranslationFiles::complete_data()
{
    QTest::addColumn<QString>("file");
    for (const QString &file : languageFiles())
        QTest::newRow(qPrintable(file)) << file;
}

void TstTranslationFiles::complete()
{
    QFETCH(QString, file);
    const TsFile ts = readTs(QDir(translationsDir()).filePath(file));
    QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
    // stampwright_de.ts is German, and says so.
    QCOMPARE(ts.language, file.section(u'_', 1).section(u'.', 0, 0));
    QVERIFY(!ts.messages.isEmpty());
    QStringList faults;
    for (const Message &m : ts.messages) {
        const QString where = m.context + QStringLiteral(": \"") + m.source + u'"';
        if (!m.type.isEmpty())
            faults.append(where + QStringLiteral(" is ") + m.type);
        // German, French and Spanish have two plural forms.
        if (m.numerus && m.translations.size() != 2)
            faults.append(where + QStringLiteral(" has %1 plural forms").arg(m.translations.size()));
        // Every translation, and each plural form, must carry exactly this set; an empty form is
        // reported instead of being compared.
        const QSet<QString> wanted = arguments(m.source);
        for (const QString &t : m.translations) {
            if (t.trimmed().isEmpty())
                faults.append(where + QStringLiteral(" is empty"));
            else if (arguments(t) != wanted)
                faults.append(where + QStringLiteral(" -> \"") + t + QStringLiteral("\" changes its arguments"));
        }
    }
    // All faults of a file are gathered and shown together rather than stopping at the first.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TstTranslationFiles::argumentCheckSeesAMissingArgument()
{
    // The check above would pass anything if it found no arguments at all.
    QCOMPARE(arguments(QStringLiteral("%1 of %2 items, %n left, %L3")),
             QSet<QString>({"%1", "%2", "%n", "%3"}));
    QVERIFY(arguments(QStringLiteral("Stopped: %1 shown")) != arguments(QStringLiteral("Angehalten")));
    QVERIFY(arguments(QStringLiteral("%n items")) != arguments(QStringLiteral("%1 Objekte")));
}

void TstTranslationFiles::filesMatchTheSources()
{
    // lupdate reads the sources into a copy of the template: the texts it
    // finds must be those every language file translates, no more, no fewer
    // (a tr() added without `cmake --build build --target update_translations`).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("current.ts"));
    QStringList sources;
    // Only these folders are scanned, and not their subfolders, so a tr() elsewhere goes unseen.
    for (const char *folder : {"app", "mainwindow", "dialogs", "prefsdialog", "calendar", "itemlist", "desktop",
                               "settings", "touch", "dates"}) {
        QDirIterator it(QStringLiteral(STAMPWRIGHT_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext())
            sources.append(it.next());
    }
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // -no-obsolete keeps texts gone from the sources out of the copy, so they show up as extra in
    // the files below.
    lupdate.start(QStringLiteral(STAMPWRIGHT_LUPDATE),
                  QStringList {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                               QStringLiteral("none"), QStringLiteral("-I"), QStringLiteral(STAMPWRIGHT_SOURCE_DIR)}
                      + sources + QStringList {QStringLiteral("-ts"), copy});
    QVERIFY(lupdate.waitForFinished(120000));
    // With merged channels, the failure message carries lupdate's errors as well as its output.
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());
    const TsFile current = readTs(copy);
    QVERIFY2(current.error.isEmpty(), qPrintable(current.error));
    QSet<QString> wanted;
    for (const Message &m : current.messages)
        wanted.insert(m.key());
    // If lupdate found no texts at all, every file would be reported as keeping only extras.
    QVERIFY(!wanted.isEmpty());

    QStringList files = languageFiles();
    files.prepend(QStringLiteral("stampwright.ts"));
    for (const QString &file : std::as_const(files)) {
        const TsFile ts = readTs(QDir(translationsDir()).filePath(file));
        QSet<QString> have;
        for (const Message &m : ts.messages)
            have.insert(m.key());
        // A text whose comment changed counts as both missing and extra, since the comment is part
        // of the key.
        const QSet<QString> missing = wanted - have;
        const QSet<QString> extra = have - wanted;
        QVERIFY2(missing.isEmpty(), qPrintable(file + QStringLiteral(" lacks: ") + QStringList(missing.values()).join(u'\n')));
        QVERIFY2(extra.isEmpty(), qPrintable(file + QStringLiteral(" keeps texts the sources no longer have: ")
                                             + QStringList(extra.values()).join(u'\n')));
    }
}

// No application object is created; the tests need no event loop or widgets.
QTEST_APPLESS_MAIN(TstTranslationFiles)

#include "tst_translationfiles.moc"
