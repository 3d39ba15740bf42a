// The real program, started with the language settings a user would have,
// and its menus read over AT-SPI as a screen reader reads them: every menu of
// the bar and every item in it, in the user's language. Runs in an X server
// with the accessibility bus (atspi_session.sh).
#include "tests/a11y/AtspiTree.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "Menu|Item" for every item of every menu of the program's menu bar, in
// order (the menus' own names as "Menu|"); empty while the window is not
// there yet.
QStringList menuTexts(const AtspiTree &tree)
{
    QStringList out;
    const int window = tree.Window(QStringLiteral("Stampwright"));
    if (window < 0)
        return out;
    for (int bar : tree.Descendants(window)) {
        if (tree.At(bar).role != QLatin1String("menu bar"))
            continue;
        for (int menu : tree.Descendants(bar)) {
            if (tree.At(menu).parent != bar)
                continue;
            out << tree.At(menu).name + u'|';
            for (int item : tree.Descendants(menu)) {
                const AtspiNode &n = tree.At(item);
                if (n.role == QLatin1String("menu item") && tree.At(n.parent).parent == menu)
                    out << tree.At(menu).name + u'|' + n.name;
            }
        }
    }
    return out;
}

QStringList menus(const QStringList &items)
{
    QStringList out;
    for (const QString &line : items) {
        if (line.endsWith(u'|'))
            out << line.chopped(1);
    }
    return out;
}

} // namespace

class TstTranslatedMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menusInTheUsersLanguage_data();
    void menusInTheUsersLanguage();
};

void TstTranslatedMenus::menusInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("items");

    QStringList german;
    for (const char *item : {"Beenden", "Datei(en)/Ordner hinzufügen", "Entfernen", "Nicht vorhandene Objekte entfernen",
                             "Öffnen", "Ort im Dateimanager zeigen", "Vorschau...", "Alle Zeitstempel ändern",
                             "Zeitstempel der Auswahl ändern", "Verlauf der Zeitstempeländerungen..."})
        german << QStringLiteral("Datei|") + QString::fromUtf8(item);
    german.prepend(QStringLiteral("Datei|"));
    german << QStringLiteral("Bearbeiten|");
    for (const char *item : {"Zeitstempeländerung rückgängig machen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen",
                             "Alles auswählen"})
        german << QStringLiteral("Bearbeiten|") + QString::fromUtf8(item);
    german << QStringLiteral("Hilfe|");
    for (const char *item : {"Hilfe", "Website", "Über", "Einstellungen"})
        german << QStringLiteral("Hilfe|") + QString::fromUtf8(item);
    QTest::newRow("German") << "de_DE.UTF-8" << german;

    // The same reading of an English start, so a reading that gave nothing
    // or gave the sources' texts whatever the language would show.
    QStringList english = {QStringLiteral("File|")};
    for (const char *item : {"Quit", "Add file(s)/folder(s)", "Remove", "Remove non-existent items", "Open",
                             "Go to location in file manager", "Preview...", "Touch all", "Touch selected",
                             "Touch History..."})
        english << QStringLiteral("File|") + QLatin1String(item);
    english << QStringLiteral("Edit|");
    for (const char *item : {"Undo Touch", "Cut", "Copy", "Paste", "Delete", "Select All"})
        english << QStringLiteral("Edit|") + QLatin1String(item);
    english << QStringLiteral("Help|");
    for (const char *item : {"Help", "Website", "About", "Preferences"})
        english << QStringLiteral("Help|") + QLatin1String(item);
    QTest::newRow("C") << "C" << english;
}

void TstTranslatedMenus::menusInTheUsersLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, items);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
    QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("run")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), lang);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral(".local/state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(STAMPWRIGHT_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted());
    auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });

    // Read until the window and its menus are there.
    QStringList read;
    QString error;
    QVERIFY(QTest::qWaitFor(
        [&] {
            read = menuTexts(AtspiTree::Read(program.processId(), &error));
            return !read.isEmpty() || program.state() != QProcess::Running;
        },
        60000));
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    QCOMPARE(menus(read), menus(items));
    QCOMPARE(read, items);
}

QTEST_GUILESS_MAIN(TstTranslatedMenus)
#include "tst_translatedmenus.moc"
