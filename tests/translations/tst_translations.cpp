#include "app/App.h"
#include "mainwindow/MainWindow.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

// Starts the program's start-up (App, then its main window) in a process of
// its own with the language settings a user would have, and reads the menus
// back through the accessibility interface, as a screen reader sees them.
// The child is this test run with "--read-menus"; it prints one line per
// menu and item, read through QAccessible in the child itself, on the
// offscreen platform: no X server or accessibility bus is needed, so every
// language and fallback is tried cheaply, and Qt's own texts are read too.
// tests/a11y/tst_translatedmenus reads the real program's menus over AT-SPI.

namespace {

QAccessibleInterface *findRole(QAccessibleInterface *from, QAccessible::Role role)
{
    if (!from)
        return nullptr;
    if (from->role() == role)
        return from;
    for (int i = 0; i < from->childCount(); ++i) {
        if (QAccessibleInterface *found = findRole(from->child(i), role))
            return found;
    }
    return nullptr;
}

int readMenus(int argc, char **argv)
{
    App app(argc, argv);
    app.Event_Open();
    MainWindow *window = app.MainWindowInstance();
    QAccessibleInterface *bar = findRole(QAccessible::queryAccessibleInterface(window), QAccessible::MenuBar);
    if (!bar) {
        std::fprintf(stderr, "no menu bar in the accessible tree\n");
        return 3;
    }
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *menu = bar->child(i);
        std::printf("menu\t%s\n", qUtf8Printable(menu->text(QAccessible::Name)));
        // The menu's own items: the menu bar item's child is the popup.
        for (int j = 0; j < menu->childCount(); ++j) {
            QAccessibleInterface *popup = menu->child(j);
            for (int k = 0; popup && k < popup->childCount(); ++k) {
                const QString name = popup->child(k)->text(QAccessible::Name);
                if (!name.isEmpty())
                    std::printf("item\t%s\n", qUtf8Printable(name));
            }
        }
    }
    // A text of Qt's own standard dialogs, to show which of Qt's translations came with it.
    std::printf("qt\t%s\n", qUtf8Printable(QCoreApplication::translate("QPlatformTheme", "Cancel")));
    std::fflush(stdout);
    return 0;
}

} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menusInTheUsersLanguage_data();
    void menusInTheUsersLanguage();
};

void TstTranslations::menusInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("touchAll");
    QTest::addColumn<QString>("qtLanguage"); // the qtbase_*.qm expected, empty for none
    QTest::addColumn<QString>("qtCancel");

    const QStringList english = {QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Help")};
    QTest::newRow("German, LANG and LANGUAGE")
        << "de_DE.UTF-8" << "de" << QStringList {"Datei", "Bearbeiten", "Hilfe"} << "Alle Zeitstempel ändern"
        << "de" << "Abbrechen";
    QTest::newRow("German, LANG alone")
        << "de_DE.UTF-8" << "" << QStringList {"Datei", "Bearbeiten", "Hilfe"} << "Alle Zeitstempel ändern"
        << "de" << "Abbrechen";
    QTest::newRow("French") << "fr_FR.UTF-8" << "" << QStringList {"Fichier", "Édition", "Aide"}
                            << "Modifier les dates de tout" << "fr" << "Annuler";
    // LANGUAGE lists the user's languages in order: one the program does not
    // have is passed over for the next.
    QTest::newRow("LANGUAGE falls back to Spanish")
        << "it_IT.UTF-8" << "it:es" << QStringList {"Archivo", "Editar", "Ayuda"} << "Cambiar las fechas de todo"
        << "es" << "Cancelar";
    // English, and languages the program does not have, load no translation
    // at all, Qt's included: the window never mixes two languages.
    QTest::newRow("C") << "C" << "" << english << "Touch all" << "" << "Cancel";
    QTest::newRow("English") << "en_GB.UTF-8" << "" << english << "Touch all" << "" << "Cancel";
    QTest::newRow("Italian, not translated") << "it_IT.UTF-8" << "" << english << "Touch all" << "" << "Cancel";
}

void TstTranslations::menusInTheUsersLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QStringList, menus);
    QFETCH(QString, touchAll);
    QFETCH(QString, qtLanguage);
    QFETCH(QString, qtCancel);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Documents"))));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("run"))));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), lang);
    if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral(".local/state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-menus")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QStringList shownMenus;
    QStringList items;
    QString qt;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString kind = line.section(u'\t', 0, 0);
        const QString text = line.section(u'\t', 1);
        if (kind == QLatin1String("menu"))
            shownMenus.append(text);
        else if (kind == QLatin1String("item"))
            items.append(text);
        else if (kind == QLatin1String("qt"))
            qt = text;
    }
    QCOMPARE(shownMenus, menus);
    QVERIFY2(items.contains(touchAll), qPrintable(items.join(QStringLiteral(" | "))));

    // Qt's own texts come from the system's qtbase_*.qm, when installed.
    const QString qtFile = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                               .filePath(QStringLiteral("qtbase_%1.qm").arg(qtLanguage));
    if (!qtLanguage.isEmpty() && !QFileInfo::exists(qtFile))
        QSKIP(qPrintable(QStringLiteral("%1 is not installed (qt6-translations-l10n)").arg(qtFile)));
    QCOMPARE(qt, qtCancel);
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--read-menus") == 0)
            return readMenus(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TstTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
