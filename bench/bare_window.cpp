// A bare Qt main window of Stampwright's size, for bench/startup_x11.sh to
// measure the program's start against. With --widgets it also has what the
// program's window is made of, in plain Qt: a list with a sortable two-column
// header, two labels under it, a menu bar with two menus and a tool bar of
// seven buttons (texts, no pictures); that measures what such a window costs
// any Qt program before it shows. With --text it holds one line of text and
// nothing else: the least a window that shows any text pays for its fonts.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>

static void addWidgets(QMainWindow &window)
{
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *model = new QStandardItemModel(0, 2, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Location")});
    auto *list = new QTreeView(central);
    list->setModel(model);
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    layout->addWidget(list, 1);
    layout->addWidget(new QLabel(QStringLiteral("Filename"), central));
    layout->addWidget(new QLabel(QStringLiteral("0"), central));
    window.setCentralWidget(central);

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (int i = 1; i <= 12; ++i)
        file->addAction(QStringLiteral("Command %1").arg(i));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    for (int i = 1; i <= 4; ++i)
        help->addAction(QStringLiteral("Help %1").arg(i));
    QToolBar *tools = window.addToolBar(QStringLiteral("Tools"));
    for (int i = 1; i <= 7; ++i)
        tools->addAction(QStringLiteral("Button %1").arg(i));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(460, 320);
    if (argc > 1 && std::strcmp(argv[1], "--widgets") == 0)
        addWidgets(window);
    else if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        window.setCentralWidget(new QLabel(QStringLiteral("0 items in list"), &window));
    window.show();
    return app.exec();
}
