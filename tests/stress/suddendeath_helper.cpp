// The writing half of the sudden-death tests: a child that does the program's
// real writes, with no end, until the test kills it.
//
//   suddendeath_helper files PREFS_FILE DOCUMENTS ITEMS_FOLDER ITEM_COUNT GENERATION STEP
//       Generation after generation: writes the keys the main window stores
//       when it closes, one PutPref each (steps 0 to 4), then saves a list of
//       the generation's items with SaveList (step 5), as the quit does. It
//       starts at step STEP of GENERATION. Before each write it sends a
//       KillPlan::Record on its standard output.
//
//   suddendeath_helper touch UID ROOT MARK
//       Becomes user UID, then touches the folder ROOT as a touch run's row
//       does, pass after pass. At the MARK-th yield of the first pass it
//       writes "m" on its standard output.
#include "tests/common/ScopedSeams.h"
#include "tests/common/ScopedSettingsSeams.h"
#include "tests/stress/KillPlan.h"

#include "platform/DateTime.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "platform/EventLoopYield.h"
#include "itemlist/ItemListModel.h"
#include "itemlist/ListFile.h"
#include "platform/SpecialFolders.h"
#include "settings/SupPrefs.h"
#include "touch/TouchEngine.h"

#include <QCoreApplication>

#include <grp.h>
#include <unistd.h>

namespace {

void send(const void *data, size_t size)
{
    if (::write(STDOUT_FILENO, data, size) != ssize_t(size))
        ::_exit(3);
}

int writeFiles(const QStringList &args)
{
    if (args.size() != 6)
        return 2;
    const ScopedPrefsFile prefsFile(args.at(0));
    const ScopedDocumentsFolder documents(args.at(1));
    const QString items = args.at(2);
    const int itemCount = args.at(3).toInt();
    if (itemCount <= 0)
        return 2;
    int step = args.at(5).toInt();
    for (qint32 g = args.at(4).toInt();; ++g, step = 0) {
        for (int k = step; k < KillPlan::QuitKeys.size(); ++k) {
            const KillPlan::Record r {g, 'P', qint8(k), 0};
            send(&r, sizeof r);
            SupPrefs::PutPref(KillPlan::QuitKeys.at(k), KillPlan::QuitValue(g, k));
        }
        ItemListModel model;
        for (int i : KillPlan::ListedItems(g, itemCount))
            model.AddItem(FolderItem(items + u'/' + KillPlan::ItemName(i)));
        const KillPlan::Record r {g, 'L', 0, 0};
        send(&r, sizeof r);
        Globals::SaveList(model, true, [] { return true; });
    }
}

int touchForEver(const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    const uid_t uid = args.at(0).toUInt();
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
        return 4;
    const QString root = args.at(1);
    const qint64 mark = args.at(2).toLongLong();

    TouchEngine engine;
    engine.prefCreation = true;
    engine.prefModified = true;
    engine.prefSpecific = true;
    engine.prefSpecificDate = DateTime::FromParts(2009, 12, 24, 18, 30, 0);
    qint64 yields = 0;
    const ScopedYieldHook yieldHook([&] {
        if (++yields == mark)
            send("m", 1);
    });
    for (;;) {
        if (engine.TouchPath(root) != TouchEngine::RowResult::Touched)
            return 5;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"files")
        return writeFiles(args.mid(1));
    if (args.value(0) == u"touch")
        return touchForEver(args.mid(1));
    return 2;
}
