// Sets the user manual (an HTML page) as a PDF file, with pictures of the
// program's own windows:
//   make_manual SOURCE.html ICONS_FOLDER OUTPUT.pdf
//
// Run at build time on the offscreen platform. The pictures are grabbed from
// the real widgets (main window, File menu, Preferences, calendar, question,
// notice, About), built on a fixed date with their own preferences and
// Documents folders, so they show what this very build shows and never go
// stale. The HTML names them as <img src="shot:NAME">; the page layout, the
// table of contents (at <!--contents-->), the running head and the page
// numbers are made here.
#include "dialogs/AppInfo.h"
#include "prefsdialog/Calendar.h"
#include "platform/Clock.h"
#include "platform/FolderItem.h"
#include "settings/Globals.h"
#include "itemlist/ItemListModel.h"
#include "mainwindow/ItemListView.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"
#include "mainwindow/PreviewWindow.h"
#include "dialogs/MessageDialogs.h"
#include "settings/Settings.h"
#include "platform/SpecialFolders.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QIdentityProxyModel>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using Settings::Key;

namespace {

// Pictures are grabbed at twice their size, so they stay sharp when the PDF
// is zoomed or printed.
constexpr double PictureScale = 2.0;

// The page: A4, with room for the running head and the page number.
constexpr double PageWidthMm = 210.0;
constexpr double PageHeightMm = 297.0;
constexpr double SideMarginMm = 22.0;
constexpr double TopMarginMm = 24.0;
constexpr double BottomMarginMm = 24.0;
constexpr int Resolution = 1200; // of the PDF writer, in dots per inch

// The widest a picture may be on the page, in CSS pixels (1/96 inch).
constexpr double MaxPictureWidth = 560.0;

// The date every picture is taken on: Saturday 14 March 2026, 10:24.
DateTime pictureDay() { return DateTime::FromParts(2026, 3, 14, 10, 24, 0); }

void fail(const char *what)
{
    std::fprintf(stderr, "make_manual: %s\n", what);
    std::exit(1);
}

// The offscreen platform says, for every popup and raised window, that it
// cannot do what a screen does; those notes would only bury the build's own.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtCriticalMsg && type != QtFatalMsg
        && (message.startsWith(QLatin1String("This plugin does not support"))
            || message.contains(QLatin1String("XDG_RUNTIME_DIR"))))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A window's grab with a plain frame and its title, the way a window manager
// would show it, so a reader recognises the window by its title.
QImage framed(const QPixmap &shot, const QString &title)
{
    const double dpr = shot.devicePixelRatio();
    const QSizeF inner = QSizeF(shot.size()) / dpr;
    const double bar = title.isEmpty() ? 0.0 : 24.0;
    const QSizeF outer(inner.width() + 2.0, inner.height() + bar + 2.0);
    QImage image((outer * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (bar > 0) {
        QLinearGradient g(0, 0, 0, bar);
        g.setColorAt(0, QColor(0xf2, 0xf2, 0xf2));
        g.setColorAt(1, QColor(0xdc, 0xdc, 0xdc));
        p.fillRect(QRectF(0, 0, outer.width(), bar + 1), g);
        QFont f = QApplication::font();
        f.setBold(true);
        f.setPointSizeF(9);
        p.setFont(f);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(QRectF(0, 0, outer.width(), bar + 1), Qt::AlignCenter, title);
    }
    p.drawPixmap(QPointF(1.0, 1.0 + bar), shot);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 1.0 / dpr));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5 / dpr, 0.5 / dpr, outer.width() - 1.0 / dpr, outer.height() - 1.0 / dpr));
    return image;
}

// Opens a modal dialog through `open` and grabs it once it is on screen; the
// dialog is then answered No or closed, so nothing it asks for happens.
QImage grabDialog(const std::function<void()> &open)
{
    QImage picture;
    MessageDialogs::SetShownHook([&picture](QDialog *dialog) {
        settle();
        picture = framed(dialog->grab(), dialog->windowTitle());
        if (auto *no = dialog->findChild<QAbstractButton *>(QStringLiteral("btnNo")))
            no->click();
    });
    open();
    MessageDialogs::SetShownHook({});
    return picture;
}

QString makeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        fail("cannot write the sample items");
    f.write(QByteArray(size, 'x'));
    return path;
}

// A copy of the sample file `sample` (one of the program's test files, a
// real photo, PDF or song with its date in it) at `path`; without samples, a
// file of `size` bytes.
QString copySample(const QString &samples, const QString &sample, const QString &path, qint64 size)
{
    if (samples.isEmpty())
        return makeFile(path, size);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    if (!QFile::copy(QDir(samples).filePath(sample), path))
        fail(qPrintable(QStringLiteral("cannot copy the sample %1").arg(sample)));
    return path;
}

// Gives `path` the same old dates on every build: 2 November 2025, 09:41.
void setOldDates(const QString &path)
{
    const qint64 at = QDateTime(QDate(2025, 11, 2), QTime(9, 41)).toSecsSinceEpoch();
    const struct timespec times[2] = {{time_t(at), 0}, {time_t(at), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// Shows paths under `from` as under `to`: the sample files stand where a
// reader's own would.
class HomeFolderProxy : public QIdentityProxyModel
{
public:
    HomeFolderProxy(const QString &from, const QString &to, QObject *parent)
        : QIdentityProxyModel(parent)
        , m_from(from)
        , m_to(to)
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        QVariant value = QIdentityProxyModel::data(index, role);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            QString text = value.toString();
            if (text.contains(m_from))
                return text.replace(m_from, m_to);
        }
        return value;
    }

private:
    QString m_from;
    QString m_to;
};

struct Shots {
    QHash<QString, QImage> images;
};

// Every picture the manual shows, by the name the HTML gives it.
Shots grabPictures(const QString &sampleRoot, const QString &samples)
{
    Shots out;

    // Sample items, listed under the folders a reader would have.
    const QString docs = sampleRoot + QStringLiteral("/Documents");
    struct Sample {
        QString path;
        QString shownLocation;
    };
    QDir().mkpath(docs + QStringLiteral("/Holiday 2025"));
    const QString pictures = sampleRoot + QStringLiteral("/Pictures");
    const QString music = sampleRoot + QStringLiteral("/Music");
    const QString beach = copySample(samples, QStringLiteral("exif-offset-subsec.jpg"),
                                     pictures + QStringLiteral("/Holiday 2025/beach.jpg"), 1000);
    const QList<Sample> items = {
        {pictures + QStringLiteral("/Holiday 2025"), QStringLiteral("/home/ann/Pictures")},
        {copySample(samples, QStringLiteral("media/pdf-offset.pdf"), docs + QStringLiteral("/Annual report.pdf"), 1843211),
         QStringLiteral("/home/ann/Documents")},
        {makeFile(docs + QStringLiteral("/budget.ods"), 24576), QStringLiteral("/home/ann/Documents")},
        {makeFile(docs + QStringLiteral("/notes.txt"), 912), QStringLiteral("/home/ann/Documents")},
        {copySample(samples, QStringLiteral("media/vorbis-day.ogg"), music + QStringLiteral("/song.ogg"), 4202496),
         QStringLiteral("/home/ann/Music")},
    };
    setOldDates(beach);
    for (const Sample &s : items)
        setOldDates(s.path);

    MainWindow window;
    window.DoTitle();
    window.resize(620, 330);
    for (const Sample &s : items)
        window.AddItem(FolderItem(s.path));
    ItemListModel *model = window.Model();
    if (model->rowCount() != items.size())
        fail("the sample items did not all become rows");
    // The rows stand where a reader's files would: the location column shows
    // a home folder instead of the build's temporary folder.
    for (int row = 0; row < model->rowCount(); ++row)
        model->SetCells(row, model->Name(row), items.at(row).shownLocation);
    window.show();
    settle();
    ItemListView *list = window.Listbox1();
    list->selectionModel()->select(model->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->setFocus();
    window.UpdateCount();
    window.ToolbarStatus();
    window.HandleMenuStatus();
    settle();
    out.images.insert(QStringLiteral("main"), framed(window.grab(), window.windowTitle()));

    // The File menu as it drops down over the list.
    QMenu *file = window.MenuBar()->FileMenu();
    window.HandleMenuStatus();
    file->popup(window.mapToGlobal(QPoint(0, 0)));
    settle();
    out.images.insert(QStringLiteral("filemenu"), framed(file->grab(), QString()));
    file->hide();
    settle();

    // The question before a run, asked for the real rows; answered No.
    Settings::WriteBool(Key::ConfirmTouch, true);
    out.images.insert(QStringLiteral("question"), grabDialog([&window] { window.TouchItems(false); }));

    // The notice when neither date is chosen.
    Settings::WriteBool(Key::Creation, false);
    Settings::WriteBool(Key::Modified, false);
    out.images.insert(QStringLiteral("nodates"), grabDialog([&window] { window.TouchItems(false); }));
    Settings::WriteBool(Key::Creation, true);
    Settings::WriteBool(Key::Modified, true);

    // Preferences with a specific date and time, so its date fields are live.
    Settings::WriteInt(Key::How, 1);
    Settings::WriteText(Key::Date, QStringLiteral("24-12-2009"));
    Settings::WriteText(Key::Time, QStringLiteral("18:30"));
    out.images.insert(QStringLiteral("prefs"), grabDialog([&window] { window.ShowPreferences(); }));
    // And with random dates, for the range popup.
    Settings::WriteInt(Key::How, 2);
    Settings::WriteInt(Key::RandomHow, 1);
    out.images.insert(QStringLiteral("prefsrandom"), grabDialog([&window] { window.ShowPreferences(); }));

    // With the dates taken from the items: the fields of that group live.
    Settings::WriteInt(Key::How, int(Settings::How::FromContents));
    Settings::WriteText(Key::Zone, QStringLiteral("Europe/Berlin"));
    Settings::WriteInt(Key::FolderDates, int(Settings::FolderDates::Newest));
    out.images.insert(QStringLiteral("prefsitems"), grabDialog([&window] { window.ShowPreferences(); }));

    // The preview of touching every row that way, once its table is full.
    if (!samples.isEmpty()) {
        // The rows' real folders, for the run; the table shows them under
        // the reader's home folder again.
        for (int row = 0; row < model->rowCount(); ++row)
            model->SetCells(row, model->Name(row), QFileInfo(items.at(row).path).absolutePath());
        list->clearSelection();
        MessageDialogs::SetShownHook([&out, &sampleRoot](QDialog *dialog) {
            auto *preview = qobject_cast<PreviewWindow *>(dialog);
            if (!preview)
                return;
            auto *table = preview->findChild<QTableView *>(QStringLiteral("tblPreview"));
            if (!table)
                fail("the preview has no table");
            auto *shown = new HomeFolderProxy(sampleRoot, QStringLiteral("/home/ann"), preview);
            shown->setSourceModel(table->model());
            table->setModel(shown);
            preview->resize(1190, 290);
            QElapsedTimer waited;
            waited.start();
            while (!preview->IsFilled() && waited.elapsed() < 30'000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (!preview->IsFilled())
                fail("the preview did not fill");
            table->resizeColumnsToContents();
            settle();
            out.images.insert(QStringLiteral("preview"), framed(preview->grab(), preview->windowTitle()));
        });
        window.ShowPreview();
        MessageDialogs::SetShownHook({});
    }
    Settings::WriteInt(Key::How, 1);
    Settings::WriteText(Key::Zone, QString());

    // The calendar on the month of the picture day: today in bold.
    out.images.insert(QStringLiteral("calendar"),
                      grabDialog([&window] { Calendar::GetDate(pictureDay(), &window); }));

    out.images.insert(QStringLiteral("about"), grabDialog([&window] { window.ShowAbout(); }));

    window.hide();
    for (auto it = out.images.cbegin(); it != out.images.cend(); ++it) {
        if (it.value().isNull())
            fail(qPrintable(QStringLiteral("no picture of %1").arg(it.key())));
    }
    return out;
}

// The application icon for the title page, from the icons folder (the
// double-size drawing when there is one).
QImage appIcon(const QString &iconsFolder)
{
    QImage icon(QDir(iconsFolder).filePath(QStringLiteral("48@2x.png")));
    if (!icon.isNull()) {
        icon.setDevicePixelRatio(2.0);
        return icon;
    }
    icon.load(QDir(iconsFolder).filePath(QStringLiteral("48.png")));
    return icon;
}

// Gives each <img src="shot:NAME"> (or <img src="shot:NAME" width="N">, to
// show it smaller) its size on the page in CSS pixels, at most
// MaxPictureWidth wide, and registers the picture with the document.
QString placePictures(QString html, QTextDocument &doc, const QHash<QString, QImage> &images)
{
    static const QRegularExpression img(
        QStringLiteral("<img src=\"shot:([A-Za-z0-9_]+)\"(?:\\s+width=\"(\\d+)\")?\\s*/?>"));
    QString out;
    qsizetype last = 0;
    auto it = img.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        if (!images.contains(name))
            fail(qPrintable(QStringLiteral("the manual names a picture that is not made: %1").arg(name)));
        const QImage &image = images.value(name);
        QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        // A width given in the HTML shows the picture smaller than its own size.
        if (const double wanted = m.captured(2).toDouble(); wanted > 0 && wanted < size.width())
            size *= wanted / size.width();
        if (size.width() > MaxPictureWidth)
            size *= MaxPictureWidth / size.width();
        const QString url = QStringLiteral("shot:") + name;
        doc.addResource(QTextDocument::ImageResource, QUrl(url), image);
        out += html.mid(last, m.capturedStart() - last);
        out += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                   .arg(url)
                   .arg(qRound(size.width()))
                   .arg(qRound(size.height()));
        last = m.capturedEnd();
    }
    out += html.mid(last);
    return out;
}

// A heading in the table of contents.
struct Heading {
    int level;
    QString text;
    int page;
};

class Manual
{
public:
    Manual(QPdfWriter &writer, const QString &source, const QHash<QString, QImage> &images)
        : m_writer(writer)
        , m_source(source)
        , m_images(images)
    {
        const double dotsPerMm = Resolution / 25.4;
        m_body = QRectF(SideMarginMm * dotsPerMm, TopMarginMm * dotsPerMm,
                        (PageWidthMm - 2 * SideMarginMm) * dotsPerMm,
                        (PageHeightMm - TopMarginMm - BottomMarginMm) * dotsPerMm);
    }

    // Lays the manual out: once to find its headings, then with a table of
    // contents until the page numbers it shows are the ones the headings get.
    void Layout()
    {
        QList<Heading> headings;
        keepTogether(QString());
        headings = collectHeadings();
        for (int round = 0; round < 4; ++round) {
            keepTogether(contentsTable(headings));
            const QList<Heading> placed = collectHeadings();
            bool same = placed.size() == headings.size();
            for (qsizetype i = 0; same && i < placed.size(); ++i)
                same = placed.at(i).page == headings.at(i).page && placed.at(i).text == headings.at(i).text;
            headings = placed;
            if (same && round > 0)
                return;
        }
        fail("the page numbers of the contents do not settle");
    }

    void Print()
    {
        QPainter painter(&m_writer);
        const int pages = m_doc->pageCount();
        const double pageHeight = m_doc->pageSize().height();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                m_writer.newPage();
            painter.save();
            painter.translate(m_body.left(), m_body.top() - page * pageHeight);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page * pageHeight, m_body.width(), pageHeight);
            // The layout draws whole blocks: lines of a block that runs on
            // to the next page would show in this page's margins.
            painter.setClipRect(context.clip);
            m_doc->documentLayout()->draw(&painter, context);
            painter.restore();
            drawMargins(painter, page + 1);
        }
    }

private:
    void setUp(const QString &contents)
    {
        m_doc = std::make_unique<QTextDocument>();
        m_doc->documentLayout()->setPaintDevice(&m_writer);
        QString html = m_source;
        html.replace(QStringLiteral("{{VERSION}}"), Globals::GetVersionStr());
        html.replace(QStringLiteral("<!--contents-->"), contents);
        html = placePictures(html, *m_doc, m_images);
        m_doc->setHtml(html);
        m_doc->setDocumentMargin(0);
        for (const int number : std::as_const(m_breaks)) {
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(m_doc->findBlockByNumber(number)).mergeBlockFormat(format);
        }
        // The page size comes last: setting it lays out the whole document,
        // page breaks included, in one go.
        m_doc->setPageSize(m_body.size());
    }

    double pageHeight() const { return m_doc->pageSize().height(); }
    int pageOf(double y) const { return int(y / pageHeight()); }

    // The top of a block's first line and the bottom of its first line, in
    // document coordinates.
    std::pair<double, double> firstLine(const QTextBlock &block) const
    {
        const QRectF box = m_doc->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return {box.top(), box.bottom()};
        const QTextLine line = layout->lineAt(0);
        const double top = box.top() + line.y();
        return {top, top + line.height()};
    }

    static bool holdsPicture(const QTextBlock &block)
    {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
        return false;
    }

    // A heading stays with the first line after it, and a picture with its
    // caption: when they would fall on two pages, the page breaks before the
    // heading or picture instead. The document is set anew for every break
    // found, so each layout is a whole one.
    void keepTogether(const QString &contents)
    {
        m_breaks.clear();
        for (int pass = 0; pass < 60; ++pass) {
            setUp(contents);
            bool moved = false;
            for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
                const bool heading = block.blockFormat().headingLevel() > 0;
                if (!heading && !holdsPicture(block))
                    continue;
                const QTextBlock next = block.next();
                if (!next.isValid())
                    continue;
                const double top = firstLine(block).first;
                const double nextBottom = firstLine(next).second;
                if (pageOf(top) == pageOf(nextBottom - 1))
                    continue;
                // Headings just above go along: a chapter heading followed by a
                // section heading moves as one.
                QTextBlock first = block;
                while (first.previous().isValid() && first.previous().blockFormat().headingLevel() > 0)
                    first = first.previous();
                if (first.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    continue;
                m_breaks.append(first.blockNumber());
                moved = true;
                break; // everything below moves: look again
            }
            if (!moved)
                return;
        }
    }

    QList<Heading> collectHeadings() const
    {
        QList<Heading> list;
        for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
            const int level = block.blockFormat().headingLevel();
            if (level < 2 || level > 3)
                continue;
            list.append({level, block.text().simplified(), pageOf(firstLine(block).first) + 1});
        }
        return list;
    }

    // The contents in two columns, split between two chapters.
    static QString contentsTable(const QList<Heading> &headings)
    {
        qsizetype split = headings.size();
        for (qsizetype i = (headings.size() + 1) / 2; i < headings.size(); ++i) {
            if (headings.at(i).level == 2) {
                split = i;
                break;
            }
        }
        return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                              "<td width=\"48%\">%1</td><td width=\"4%\"></td><td width=\"48%\">%2</td>"
                              "</tr></table>")
            .arg(contentsColumn(headings.mid(0, split)), contentsColumn(headings.mid(split)));
    }

    static QString contentsColumn(const QList<Heading> &headings)
    {
        QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">");
        for (const Heading &h : headings) {
            const bool main = h.level == 2;
            html += QStringLiteral("<tr><td style=\"font-size: 9pt; padding-left: %1px;%2\">%3</td>"
                                   "<td align=\"right\" style=\"font-size: 9pt;%2\">%4</td></tr>")
                        .arg(main ? 0 : 18)
                        .arg(main ? QStringLiteral(" font-weight: bold; padding-top: 5px;") : QString())
                        .arg(h.text.toHtmlEscaped())
                        .arg(h.page);
        }
        return html + QStringLiteral("</table>");
    }

    // The running head (from the second page on) and the page number.
    void drawMargins(QPainter &painter, int page)
    {
        const double dotsPerMm = Resolution / 25.4;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8);
        painter.save();
        painter.setFont(font);
        painter.setPen(QColor(0x70, 0x70, 0x70));
        if (page > 1) {
            const QRectF head(m_body.left(), 10 * dotsPerMm, m_body.width(), 8 * dotsPerMm);
            painter.drawText(head, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Stampwright user manual"));
            painter.drawText(head, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Version %1").arg(Globals::GetVersionStr()));
            painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0.2 * dotsPerMm));
            painter.drawLine(QPointF(m_body.left(), head.bottom() + 1.5 * dotsPerMm),
                             QPointF(m_body.right(), head.bottom() + 1.5 * dotsPerMm));
            painter.setPen(QColor(0x70, 0x70, 0x70));
        }
        const QRectF foot(m_body.left(), (PageHeightMm - BottomMarginMm + 8) * dotsPerMm, m_body.width(),
                          8 * dotsPerMm);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignTop, QString::number(page));
        painter.restore();
    }

    QPdfWriter &m_writer;
    QString m_source;
    QHash<QString, QImage> m_images;
    QRectF m_body;
    std::unique_ptr<QTextDocument> m_doc;
    QList<int> m_breaks; // blocks that start a page so they stay with what follows
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", QByteArray::number(PictureScale));
    qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_manual SOURCE.html ICONS_FOLDER OUTPUT.pdf [SAMPLES_FOLDER]\n");
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString iconsFolder = QString::fromLocal8Bit(argv[2]);
    const QString outputPath = QString::fromLocal8Bit(argv[3]);
    QApplication::setStyle(QStringLiteral("Fusion"));

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(source.readAll());

    // The program runs on its own folders, never the user's or the builder's.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail("cannot make a temporary folder");
    QDir(scratch.path()).mkpath(QStringLiteral("config"));
    QDir(scratch.path()).mkpath(QStringLiteral("Documents"));
    SpecialFolders::SetPreferencesFolder(scratch.filePath(QStringLiteral("config")));
    SpecialFolders::SetDocumentsFolder(scratch.filePath(QStringLiteral("Documents")));
    // The window looks at the run history: an empty one, never the user's.
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    SpecialFolders::SetResourcesFolder(iconsFolder);
    Clock::SetNowFunction([] { return pictureDay(); });
    Settings::WriteDefaultsIfMissing(pictureDay());
    Globals::Touching = false;
    Globals::Aborted = false;

    // Real sample files (the tests' photos, PDF and song) for the preview.
    const QString samples = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();
    Shots pictures = grabPictures(scratch.filePath(QStringLiteral("samples")), samples);
    pictures.images.insert(QStringLiteral("icon"), appIcon(iconsFolder));
    if (pictures.images.value(QStringLiteral("icon")).isNull())
        fail("no application icon in the icons folder");

    QFile::remove(outputPath);
    {
        QPdfWriter writer(outputPath);
        writer.setTitle(QStringLiteral("Stampwright user manual"));
        writer.setCreator(QStringLiteral("Stampwright"));
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        Manual manual(writer, html, pictures.images);
        manual.Layout();
        manual.Print();
    }
    return QFileInfo(outputPath).size() > 0 ? 0 : 1;
}
