/*
 * Builds the preferences dialog, loads it from the settings and writes it back when OK is pressed.
 * Only one dialog exists at a time: a function-local QPointer tracks it, ShowModal raises an open
 * one or runs a new one, and it deletes the dialog after it closes. The constructor runs
 * buildControls first, so the controls, the layout built from the designed pixel places, the tab
 * order and the signal connections exist before Event_Open fills the controls from the settings.
 * btnOK_Action first checks the modify options and the item-dates fields, then writes the options,
 * and writes the date and time last. Any failed check shows a notice and keeps the dialog open.
 */
#include "prefsdialog/PrefsWindow.h"

#include "prefsdialog/Calendar.h"
#include "platform/Clock.h"
#include "calendar/DateText.h"
#include "dialogs/MessageDialogs.h"
#include "settings/Settings.h"
#include "settings/TouchOptions.h"
#include "calendar/SupDate.h"
#include "prefsdialog/UpDownArrows.h"
#include "prefsdialog/ChooseItemDialog.h"
#include "dates/Shift.h"
#include "dates/Zone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

using Settings::Key;

namespace {

// The single slot for the live dialog. QPointer clears itself when the dialog is deleted, so
// ShowModal and Instance see null after the delete in ShowModal and build a fresh dialog.
QPointer<PrefsWindow> &openInstance()
{
    // A function-local static is created on first use, so it does not depend on the order in which
    // static objects are initialised.
    static QPointer<PrefsWindow> instance;
    return instance;
}

// Right and bottom margin of the dialog. There is no left or top margin because addRow turns each
// designed left and top edge into explicit spacing from 0.
constexpr int Margin = 20;

// A control at its designed place: left edge, top edge and minimum size.
struct Place {
    // Not owned: the dialog is the widget's parent, and addRow only places it.
    QWidget *widget;
    // Designed coordinates in pixels. The width and height are a minimum, and the widget may grow
    // past them if its own minimum is larger.
    int left, top, width, height;
};

// A push button as wide as designed, or as its text needs, rather than the
// style's wider default.
void fitButton(QPushButton *button, int width)
{
    // The 16 pixels leave room for the button's frame and padding around the text.
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 16;
    button->setFixedWidth(std::max(width, needed));
}

// Lays out the dialog top to bottom from the designed places: controls that
// share a top edge form a row, and the designed gaps between rows and between
// the controls of a row are kept when a control needs more room than designed.
void addRow(QVBoxLayout *column, int &bottom, std::initializer_list<Place> places)
{
    // Row spacing is 0 because each gap is added from the designed coordinates instead.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // The right edge of the previous control, from which the gap to the next one is measured. For
    // the hour row, edHour ends at 20+31=51 and udHour starts at 56, so there is a 5 pixel gap.
    int right = 0;
    // The row's top starts at the first control's top and becomes the smallest top in the row. In
    // the hour row the tops are 269 and 270, so the row's top is 269.
    int top = places.begin()->top;
    int height = 0;
    for (const Place &p : places) {
        // Controls that overlap their predecessor get no spacing and no negative spacing; they
        // simply follow it.
        if (p.left > right)
            row->addSpacing(p.left - right);
        // expandedTo keeps whichever is larger in each dimension, so a style or font that needs
        // more room than the design still gets it.
        p.widget->setMinimumSize(p.widget->minimumSize().expandedTo(QSize(p.width, p.height)));
        // Push buttons also get a fixed width through fitButton, so they neither shrink nor take
        // the style's wider default.
        if (auto *button = qobject_cast<QPushButton *>(p.widget))
            fitButton(button, p.width);
        // Vertical centring lines up controls of slightly different heights, such as a 22 pixel
        // field next to its 23 pixel arrows.
        row->addWidget(p.widget, 0, Qt::AlignVCenter);
        // This uses the designed width and not the actual one, so a control that grew pushes the
        // rest of the row right instead of eating into the next gap.
        right = p.left + p.width;
        top = std::min(top, p.top);
        // The row's height reaches down to the lowest designed bottom edge. In the hour row,
        // udHour gives 269+23-269=23.
        height = std::max(height, p.top + p.height - top);
    }
    // The trailing stretch keeps the controls packed to the left when the dialog is wider than the
    // row.
    row->addStretch();
    // The gap above the row is the designed top minus the previous row's designed bottom. The
    // first row has top 14 against bottom 0, which gives 14. The second row has top 46 against
    // 14+20=34, which gives 12.
    if (top > bottom)
        column->addSpacing(top - bottom);
    column->addLayout(row);
    // The next row measures its gap from here. The hour row ends at 269+23=292, so the day row at
    // 303 gets an 11 pixel gap.
    bottom = top + height;
}

// A numeric field: digits only, at most `digits` of them, wide enough for them.
QLineEdit *numberField(QWidget *parent, const char *name, const QString &help, int digits,
                       const QString &placeholderText)
{
    // The field starts out holding this text. Event_Open replaces it with a number before the
    // dialog is shown.
    auto *field = new QLineEdit(placeholderText, parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(digits);
    // The pattern allows anything from an empty field up to `digits` digits, so the user can clear
    // the field while typing. The validator is a child of the field and is deleted with it.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), field));
    field->setToolTip(help);
    // The help text also serves as the accessible name and description, because these fields have
    // no visible label.
    field->setAccessibleName(help);
    field->setAccessibleDescription(help);
    const QMargins m = field->textMargins();
    // One character more than the digits, using 8 as a wide digit, plus the text margins and 8
    // pixels for the frame. For example, a 2 digit field is sized for "888".
    const int needed = field->fontMetrics().horizontalAdvance(QString(digits + 1, u'8'))
                       + m.left() + m.right() + 8;
    field->setFixedWidth(needed);
    return field;
}

// A field's number: its text as a whole number, empty text as 0.
int fieldNumber(const QLineEdit *field)
{
    // Settings::ParseInt gives a wider integer, which is narrowed to int. The validator limits
    // fields to four digits, so typed values fit.
    return int(Settings::ParseInt(field->text()));
}

void setFieldNumber(QLineEdit *field, int value)
{
    // The value is written without leading zeros, so 5 shows as "5" and not "05".
    field->setText(QString::number(value));
}

// One step of an arrow: up past `high` wraps to `low`, down past `low` to
// `high`; a value outside the range steps towards it or wraps the same way.
int stepUp(int value, int low, int high) { return value < high ? value + 1 : low; }
// Examples: stepUp(12, 1, 12) gives 1, stepDown(1, 1, 12) gives 12, stepDown(0, 1, 12) wraps to
// 12, and stepDown(40, 1, 31) gives 39.
int stepDown(int value, int low, int high) { return value > low ? value - 1 : high; }

// Stored index of a popup, clamped to the items it has.
int popupIndex(Key key, const QComboBox *popup)
{
    // A stored value outside the popup becomes its nearest end. Stored 7 in a three-item popup
    // selects item 2, and stored -1 selects item 0.
    return int(std::clamp<qint64>(Settings::ReadInt(key), 0, popup->count() - 1));
}

// A path shown in the room there is, shortened in the middle (its start and
// the item's name stay); the whole path is the tooltip.
class PathLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // `none` is shown instead of the path when the path is empty. The tooltip shows the path above
    // the help text, or just the help text when there is no path.
    void SetPath(const QString &path, const QString &none, const QString &help)
    {
        m_path = path;
        m_none = none;
        const QString tip = path.isEmpty() ? help : path + QStringLiteral("\n") + help;
        setToolTip(tip);
        setAccessibleDescription(tip);
        // The elided text depends on the current width, so it is recomputed here and on every
        // resize.
        elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // The base class resizes first so that contentsRect already has the new width when the
        // text is elided.
        elide();
    }
    // A fixed minimum of about twelve characters' width, so a long path cannot force the dialog
    // wider.
    QSize minimumSizeHint() const override { return QSize(fontMetrics().horizontalAdvance(QString(12, u'x')), QLabel::minimumSizeHint().height()); }
    // The preferred size equals the minimum so the layout never asks for the full path's width.
    // The label still grows with the grid column it sits in.
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    void elide()
    {
        // ElideMiddle keeps the start and end of the path and replaces the middle with an ellipsis
        // to fit the label's inner width.
        setText(m_path.isEmpty() ? m_none : fontMetrics().elidedText(m_path, Qt::ElideMiddle, contentsRect().width()));
    }
    // The full path. The label's own text holds only the elided form or the "none" text.
    QString m_path;
    QString m_none;
};

// The zone popup's first item stands for the empty setting: the machine's zone.
constexpr int MachineZoneItem = 0;

// The How popup lists its choices in the order of their stored codes.
Settings::How chosenHow(const QComboBox *popup)
{
    // This relies on the item order in buildControls matching the stored codes. btnOK_Action
    // writes currentIndex as the How setting for the same reason.
    return Settings::HowFromStored(popup->currentIndex());
}

} // namespace

bool PrefsWindow::ShowModal(QWidget *parent)
{
    // A dialog that is already showing is brought forward instead of opening a second one. The
    // caller gets false because nothing was stored by this call.
    if (QPointer<PrefsWindow> &open = openInstance(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return false;
    }
    // Instance reuses a dialog that exists but is hidden, with its controls as they are, or
    // creates and loads a new one.
    QPointer<PrefsWindow> window = Instance(parent);
    // This returns only when the dialog closes. Accepted comes only from accept() in btnOK_Action,
    // after the settings were written.
    const bool stored = MessageDialogs::RunCentred(window, MessageDialogs::CentreOn::Screen)
                        == QDialog::Accepted;
    // Deleting through the QPointer also clears openInstance, because both are QPointers to the
    // same object.
    delete window; // the next opening loads everything afresh
    return stored;
}

PrefsWindow *PrefsWindow::Instance(QWidget *parent)
{
    QPointer<PrefsWindow> &open = openInstance();
    if (!open)
        open = new PrefsWindow(parent);
    // The same dialog is returned until it is deleted, so repeated calls do not create duplicates.
    return open;
}

PrefsWindow::PrefsWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PrefsWindow"));
    setWindowTitle(tr("Preferences"));
    // Event_Open fills the controls that this creates, so this order is required.
    buildControls();
    Event_Open();
}

PrefsWindow::~PrefsWindow() = default;

void PrefsWindow::buildControls()
{
    // Each factory gives the control its object name and makes the dialog its parent, which owns
    // and deletes it.
    auto checkBox = [this](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    auto popup = [this](const char *name, const QStringList &items, const QString &accessibleName) {
        auto *menu = new QComboBox(this);
        menu->setObjectName(QLatin1String(name));
        menu->addItems(items);
        menu->setAccessibleName(accessibleName);
        return menu;
    };
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Neither OK nor any other button answers Return.
        b->setAutoDefault(false);
        // setAutoDefault(false) alone would still let a button become default when focused.
        // Clearing both keeps Return from pressing any button.
        b->setDefault(false);
        return b;
    };
    auto arrows = [this](const char *name) {
        auto *ud = new UpDownArrows(this);
        ud->setObjectName(QLatin1String(name));
        return ud;
    };

    m_cbConfirm = checkBox("cbConfirm", tr("Confirm touching :)"));
    m_cbRemove = checkBox("cbRemove", tr("Remove items from list when touched"));
    m_cbSave = checkBox("cbSave", tr("Save the item list when application quits"));
    m_StaticText1 = new QLabel(tr("How would you like to change the date and time?"), this);
    m_StaticText1->setObjectName(QStringLiteral("StaticText1"));
    QFont bold = m_StaticText1->font();
    bold.setBold(true);
    m_StaticText1->setFont(bold);
    m_pmWhat = popup("pmWhat", {tr("Files and folders"), tr("Just files"), tr("Just folders")},
                     tr("Items to touch"));
    m_cbCreation = checkBox("cbCreation", tr("Modify creation date"));
    m_cbModified = checkBox("cbModified", tr("Modify 'last modified' date"));
    m_pmHow = popup("pmHow",
                    {tr("Use current date/time values"), tr("To specific date/time values"),
                     tr("Use random date/time values"), tr("From the item's contents"),
                     tr("From the item's name"), tr("Shifted by an offset"), tr("Same as another item")},
                    tr("How to change the date and time"));
    m_edHour = numberField(this, "edHour", tr("hour"), 2, QStringLiteral("HH"));
    m_udHour = arrows("udHour");
    m_stColon = new QLabel(QStringLiteral(":"), this);
    m_stColon->setObjectName(QStringLiteral("stColon"));
    m_edMin = numberField(this, "edMin", tr("minutes"), 2, QStringLiteral("MM"));
    m_udMin = arrows("udMin");
    m_pmAMPM = popup("pmAMPM", {tr("AM"), tr("PM")}, tr("AM or PM"));
    m_btnNow = button("btnNow", tr("Now"));
    m_edDay = numberField(this, "edDay", tr("day"), 2, QStringLiteral("DD"));
    m_udDay = arrows("udDay");
    m_pmMonth = popup("pmMonth", Calendar::MonthNames(), tr("month"));
    m_edYear = numberField(this, "edYear", tr("year"), 4, QStringLiteral("YEAR"));
    m_udYear = arrows("udYear");
    m_btnPick = button("btnPick", tr("Calendar..."));
    m_pmRandomHow = popup("pmRandomHow",
                          {tr("Between 1970 and 2040"), tr("Forward to 2040"), tr("Backward to 1970")},
                          tr("Range of random dates"));
    // The group and its fields must exist before the layout and the tab order below refer to them.
    // The lambdas are passed in so the group's popups and buttons are made the same way.
    buildItemDatesFields(popup, button);
    // SetField connects each pair of arrows to its field's plain Up and Down keys and names the
    // arrows for accessibility.
    m_udHour->SetField(m_edHour, tr("Increase hour"), tr("Decrease hour"));
    m_udMin->SetField(m_edMin, tr("Increase minutes"), tr("Decrease minutes"));
    m_udDay->SetField(m_edDay, tr("Increase day"), tr("Decrease day"));
    m_udYear->SetField(m_edYear, tr("Increase year"), tr("Decrease year"));
    m_btnOK = button("btnOK", tr("OK"));
    m_btnCancel = button("btnCancel", tr("Cancel"));

    auto *column = new QVBoxLayout(this);
    // The left and top margins are 0 because every row's spacing already counts from the designed
    // left edge of 20 and the first top of 14.
    column->setContentsMargins(0, 0, Margin, Margin);
    column->setSpacing(0);
    int bottom = 0;
    addRow(column, bottom, {{m_cbConfirm, 20, 14, 217, 20}});
    addRow(column, bottom, {{m_cbRemove, 20, 46, 288, 20}});
    addRow(column, bottom, {{m_cbSave, 20, 78, 288, 20}});
    addRow(column, bottom, {{m_StaticText1, 20, 109, 349, 20}});
    addRow(column, bottom, {{m_pmWhat, 20, 141, 148, 20}});
    addRow(column, bottom, {{m_cbCreation, 20, 173, 156, 20}});
    addRow(column, bottom, {{m_cbModified, 20, 197, 195, 20}});
    addRow(column, bottom, {{m_pmHow, 20, 236, 248, 20}});
    addRow(column, bottom,
           {{m_edHour, 20, 269, 31, 22},
            {m_udHour, 56, 269, 13, 23},
            {m_stColon, 74, 270, 5, 20},
            {m_edMin, 83, 269, 31, 22},
            {m_udMin, 119, 269, 13, 23},
            {m_pmAMPM, 142, 269, 59, 20},
            {m_btnNow, 213, 270, 57, 20}});
    addRow(column, bottom,
           {{m_edDay, 20, 303, 31, 22},
            {m_udDay, 56, 303, 13, 23},
            {m_pmMonth, 78, 303, 119, 20},
            {m_edYear, 206, 303, 44, 22},
            {m_udYear, 255, 303, 13, 23},
            {m_btnPick, 280, 303, 100, 20}});
    addRow(column, bottom, {{m_pmRandomHow, 20, 337, 201, 20}});
    // The fields of the ways that take the dates from the items, in a group
    // below the rows above, which keep their places; OK and Cancel follow it.
    column->addSpacing(14);
    auto *groupRow = new QHBoxLayout;
    groupRow->setSpacing(0);
    groupRow->addSpacing(Margin);
    groupRow->addWidget(m_grpItemDates, 1);
    column->addLayout(groupRow);
    // Increases the running designed bottom by the spacing and the group's height. Nothing after
    // this reads it.
    bottom += 14 + m_grpItemDates->sizeHint().height();
    // Any height the controls need beyond the design goes above OK and Cancel.
    column->addStretch();
    fitButton(m_btnOK, 80);
    fitButton(m_btnCancel, 80);
    auto *buttons = new QHBoxLayout;
    // The designed gap between OK and Cancel: Cancel's left edge at 333 minus OK's right edge at
    // 241+80, which is 12 pixels.
    buttons->setSpacing(333 - (241 + 80));
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    column->addSpacing(12);
    column->addLayout(buttons);

    // The dialog is never smaller than the designed 433 by 409, and larger when the controls need
    // more. It cannot be resized.
    setFixedSize(column->sizeHint().expandedTo(QSize(433, 409)));

    // The text fields are visited edHour, edMin, edDay, edYear; the arrows never take focus.
    QWidget *order[] = {m_cbConfirm, m_cbRemove, m_cbSave,  m_pmWhat,  m_cbCreation, m_cbModified,
                        m_pmHow,     m_edHour,   m_edMin,   m_pmAMPM,  m_btnNow,     m_edDay,
                        m_pmMonth,   m_edYear,   m_btnPick, m_pmRandomHow, m_edShift, m_btnChoose,
                        m_pmZone,    m_pmFolders, m_btnOK,  m_btnCancel};
    // Chains each control to the next, so Tab moves through the array in order and Shift+Tab moves
    // back.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Any change of these popups recomputes which controls are enabled.
    for (QComboBox *p : {m_pmHow, m_pmWhat, m_pmRandomHow})
        connect(p, &QComboBox::currentIndexChanged, this, &PrefsWindow::EnableDisable);
    connect(m_btnOK, &QPushButton::clicked, this, &PrefsWindow::btnOK_Action);
    // Cancel rejects without writing anything, the same as Escape and the close box.
    connect(m_btnCancel, &QPushButton::clicked, this, &PrefsWindow::reject);
    connect(m_udHour, &UpDownArrows::Up, this, &PrefsWindow::udHour_Up);
    connect(m_udHour, &UpDownArrows::Down, this, &PrefsWindow::udHour_Down);
    connect(m_udMin, &UpDownArrows::Up, this, &PrefsWindow::udMin_Up);
    connect(m_udMin, &UpDownArrows::Down, this, &PrefsWindow::udMin_Down);
    connect(m_udDay, &UpDownArrows::Up, this, &PrefsWindow::udDay_Up);
    connect(m_udDay, &UpDownArrows::Down, this, &PrefsWindow::udDay_Down);
    connect(m_udYear, &UpDownArrows::Up, this, &PrefsWindow::udYear_Up);
    connect(m_udYear, &UpDownArrows::Down, this, &PrefsWindow::udYear_Down);
    connect(m_btnNow, &QPushButton::clicked, this, &PrefsWindow::btnNow_Action);
    connect(m_btnPick, &QPushButton::clicked, this, &PrefsWindow::btnPick_Action);
    connect(m_btnChoose, &QPushButton::clicked, this, &PrefsWindow::btnChoose_Action);
}

// A template because each lambda from buildControls has its own unnamed type.
template<typename Popup, typename Button>
void PrefsWindow::buildItemDatesFields(Popup popup, Button button)
{
    // Each field's tooltip says what it does; it is also its accessible description.
    auto help = [](QWidget *w, const QString &text) {
        w->setToolTip(text);
        w->setAccessibleDescription(text);
    };
    // The label's text without the colon becomes the accessible name of the control it labels, so
    // "Offset:" names the field "Offset".
    auto label = [this](const char *name, const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, m_grpItemDates);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        // The colon is removed from a copy, so the label keeps its visible text.
        buddy->setAccessibleName(QString(text).remove(u':'));
        return l;
    };

    // Created here and not in buildControls, because the fields below are its children and the
    // layout and tab order use it after this returns.
    m_grpItemDates = new QGroupBox(tr("Dates from the items"), this);
    m_grpItemDates->setObjectName(QStringLiteral("grpItemDates"));

    m_edShift = new QLineEdit(m_grpItemDates);
    m_edShift->setObjectName(QStringLiteral("edShift"));
    m_edShift->setPlaceholderText(tr("+2:00, -1d 02:30:00, +3d"));
    help(m_edShift, tr("How far each item's own dates move: + later, - earlier; whole days with \"d\", then "
                       "hours:minutes, with seconds if needed"));
    m_stShift = label("stShift", tr("Offset:"), m_edShift);

    // Kept as a QLabel in the member, while showReference casts it back to PathLabel to set the
    // path.
    auto *reference = new PathLabel(m_grpItemDates);
    m_stReference = reference;
    m_stReference->setObjectName(QStringLiteral("stReference"));
    m_stReference->setTextFormat(Qt::PlainText);
    // Ignored horizontally, so the grid gives the label whatever width its column has and the path
    // is elided to fit.
    m_stReference->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_btnChoose = button("btnChoose", tr("Choose..."));
    // The button factory parents to the dialog, so the button is moved into the group the grid
    // lays out.
    m_btnChoose->setParent(m_grpItemDates);
    help(m_btnChoose, tr("Choose the file or folder whose dates every item gets"));
    m_stSameAs = label("stSameAs", tr("Same as:"), m_btnChoose);
    // The label lambda named the Choose button "Same as". The path label gets the same name, so
    // both read as belonging to that row.
    m_stReference->setAccessibleName(m_stSameAs->text().remove(u':'));

    m_pmZone = popup("pmZone", {tr("This computer's zone"), QStringLiteral("UTC")}, tr("Zone"));
    m_pmZone->setParent(m_grpItemDates);
    // Editable so an offset or zone name can be typed. NoInsert keeps typed text from becoming a
    // new item, so the list always keeps its two fixed choices.
    m_pmZone->setEditable(true);
    m_pmZone->setInsertPolicy(QComboBox::NoInsert);
    help(m_pmZone, tr("The time zone of dates recorded without one (in names, and in most cameras' dates): this "
                      "computer's, UTC, an offset such as +02:00, or a zone name such as Europe/Berlin"));
    m_stZone = label("stZone", tr("Zone:"), m_pmZone);
    // The focus goes into the popup's text field: it is named like the popup.
    m_pmZone->lineEdit()->setAccessibleName(m_pmZone->accessibleName());

    m_pmFolders = popup("pmFolders", {tr("Keep their dates"), tr("Newest date inside"), tr("Oldest date inside")},
                        tr("Folders"));
    m_pmFolders->setParent(m_grpItemDates);
    help(m_pmFolders, tr("What a folder gets when each item's dates come from its contents or its name: its own "
                         "dates kept, or the newest or the oldest date given to what it holds"));
    m_stFolders = label("stFolders", tr("Folders:"), m_pmFolders);

    auto *grid = new QGridLayout(m_grpItemDates);
    // Column 1 takes the spare width. The fields span columns 1 and 2, while the reference row
    // splits them between the path and the Choose button.
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_stShift, 0, 0);
    grid->addWidget(m_edShift, 0, 1, 1, 2);
    grid->addWidget(m_stSameAs, 1, 0);
    grid->addWidget(m_stReference, 1, 1);
    grid->addWidget(m_btnChoose, 1, 2);
    grid->addWidget(m_stZone, 2, 0);
    grid->addWidget(m_pmZone, 2, 1, 1, 2);
    grid->addWidget(m_stFolders, 3, 0);
    grid->addWidget(m_pmFolders, 3, 1, 1, 2);
    // Starts with no item chosen, so the label shows its "none" text until Event_Open loads the
    // stored path.
    showReference(QString());
}

void PrefsWindow::showReference(const QString &path)
{
    // m_reference is what ReferencePath, the Choose dialog and writeItemDatesFields use. The label
    // only displays it.
    m_reference = path;
    static_cast<PathLabel *>(m_stReference)
        ->SetPath(path, tr("No item chosen"), tr("The file or folder whose dates every item gets"));
}

void PrefsWindow::Event_Open()
{
    m_cbConfirm->setChecked(Settings::ReadBool(Key::ConfirmTouch));
    m_cbRemove->setChecked(Settings::ReadBool(Key::Remove));
    m_cbSave->setChecked(Settings::ReadBool(Key::Save));
    m_cbCreation->setChecked(Settings::ReadBool(Key::Creation));
    m_cbModified->setChecked(Settings::ReadBool(Key::Modified));

    // Each popup's index is clamped, so a stored value from outside its items still selects a real
    // item.
    m_pmWhat->setCurrentIndex(popupIndex(Key::What, m_pmWhat));
    m_pmHow->setCurrentIndex(popupIndex(Key::How, m_pmHow));
    m_pmRandomHow->setCurrentIndex(popupIndex(Key::RandomHow, m_pmRandomHow));

    m_edShift->setText(Settings::ReadText(Key::ShiftBy));
    showReference(Settings::ReadText(Key::Reference));
    const QString zone = Settings::ReadText(Key::Zone);
    // A blank stored zone selects the first item. A stored zone matching an item, such as "UTC",
    // selects that item. Any other text, such as "+02:00", is put into the edit field as typed.
    if (zone.trimmed().isEmpty())
        m_pmZone->setCurrentIndex(MachineZoneItem);
    else if (const int item = m_pmZone->findText(zone); item >= 0)
        m_pmZone->setCurrentIndex(item);
    else
        m_pmZone->setEditText(zone);
    // The stored code is turned into the folder option and used as the popup index, which relies
    // on the popup listing the options in that order.
    m_pmFolders->setCurrentIndex(int(Settings::FolderDatesFromStored(Settings::ReadInt(Key::FolderDates))));

    const DateTime stored = Globals::DBDateTimeStrToDate(Settings::ReadText(Key::Date),
                                                         Settings::ReadText(Key::Time));
    setFieldNumber(m_edDay, stored.Day());
    m_pmMonth->setCurrentIndex(stored.Month() - 1);
    // Only the year is clamped, to the range the year arrows step through. The day and month are
    // shown as the stored date gives them.
    setFieldNumber(m_edYear, std::clamp(stored.Year(), Globals::MinYear(), Globals::MaxYear()));

    int hour = 0;
    bool am = true;
    // The hour field holds a 12-hour value, with AM or PM chosen in the popup.
    SupDate::Get12Hour(stored, hour, am);
    m_pmAMPM->setCurrentIndex(am ? 0 : 1);
    setFieldNumber(m_edHour, hour);
    setFieldNumber(m_edMin, stored.Minute());

    // Setting an index that is already current emits no signal, so an unchanged How popup would
    // leave the enabled states unset without this call.
    EnableDisable();
}

void PrefsWindow::EnableDisable()
{
    // The date and time controls, with Now and Calendar, only apply to the specific way, so they
    // are greyed for every other way.
    const bool specific = chosenHow(m_pmHow) == Settings::How::Specific;
    for (QWidget *w : {static_cast<QWidget *>(m_edHour), static_cast<QWidget *>(m_udHour),
                       static_cast<QWidget *>(m_edMin), static_cast<QWidget *>(m_udMin),
                       static_cast<QWidget *>(m_pmAMPM), static_cast<QWidget *>(m_btnNow),
                       static_cast<QWidget *>(m_edDay), static_cast<QWidget *>(m_udDay),
                       static_cast<QWidget *>(m_pmMonth), static_cast<QWidget *>(m_edYear),
                       static_cast<QWidget *>(m_udYear), static_cast<QWidget *>(m_btnPick)})
        w->setEnabled(specific);
    m_pmRandomHow->setEnabled(chosenHow(m_pmHow) == Settings::How::Random);

    // Each item-dates field is enabled only for the way that reads it. The zone and folder fields
    // serve both ways that read dates from the items.
    const Settings::How how = chosenHow(m_pmHow);
    const bool shift = how == Settings::How::Shift;
    const bool sameAs = how == Settings::How::SameAs;
    const bool fromItems = how == Settings::How::FromContents || how == Settings::How::FromName;
    for (QWidget *w : {static_cast<QWidget *>(m_stShift), static_cast<QWidget *>(m_edShift)})
        w->setEnabled(shift);
    for (QWidget *w : {static_cast<QWidget *>(m_stSameAs), static_cast<QWidget *>(m_stReference),
                       static_cast<QWidget *>(m_btnChoose)})
        w->setEnabled(sameAs);
    for (QWidget *w : {static_cast<QWidget *>(m_stZone), static_cast<QWidget *>(m_pmZone),
                       static_cast<QWidget *>(m_stFolders), static_cast<QWidget *>(m_pmFolders)})
        w->setEnabled(fromItems);
}

void PrefsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The key is consumed here and does not reach QDialog.
        reject(); // exactly as Cancel
        event->accept();
        return;
    }
    // Other keys take the default handling. Return presses nothing because no button is default.
    QDialog::keyPressEvent(event);
}

void PrefsWindow::btnOK_Action()
{
    // At least one of the two dates must be modified, otherwise touching would change nothing.
    // Nothing is written in that case.
    if (!m_cbCreation->isChecked() && !m_cbModified->isChecked()) {
        Globals::NotifyUser(tr("You must select one or both modify date options."), true);
        return;
    }
    // A way that cannot give dates as set up is refused before anything is written.
    if (!checkItemDatesFields())
        return;

    // The options are stored before the date and time are checked: a
    // rejected date leaves them written, and the dialog open to correct it.
    Settings::WriteBool(Key::ConfirmTouch, m_cbConfirm->isChecked());
    Settings::WriteBool(Key::Remove, m_cbRemove->isChecked());
    Settings::WriteBool(Key::Save, m_cbSave->isChecked());
    Settings::WriteBool(Key::Creation, m_cbCreation->isChecked());
    Settings::WriteBool(Key::Modified, m_cbModified->isChecked());
    Settings::WriteInt(Key::What, m_pmWhat->currentIndex());
    Settings::WriteInt(Key::How, m_pmHow->currentIndex());
    Settings::WriteInt(Key::RandomHow, m_pmRandomHow->currentIndex());
    writeItemDatesFields();

    // Every way except the specific one skips the date check. Leaving the fields unchecked means a
    // half-typed date cannot block OK.
    if (chosenHow(m_pmHow) != Settings::How::Specific) {
        // The fields are discarded: the next opening shows the moment OK was pressed.
        DateTime now = Clock::Now();
        // Seconds are dropped because the dialog edits only hours and minutes. For example,
        // 14:37:52 is stored as 14:37:00.
        now.SetSecond(0);
        Settings::WriteText(Key::Date, Globals::DateToDBDateStr(now));
        Settings::WriteText(Key::Time, Globals::TimeToDBTimeStr(now));
        accept();
        return;
    }

    const int day = fieldNumber(m_edDay);
    const int month = m_pmMonth->currentIndex() + 1;
    const int year = fieldNumber(m_edYear);
    const int hour = fieldNumber(m_edHour);
    const int minute = fieldNumber(m_edMin);

    // CheckSpecific tests the raw 12-hour field values. Each failure names its problem, focuses
    // the field to correct, selects its text so typing replaces it, and leaves the dialog open.
    switch (SupDate::CheckSpecific(day, month, year, hour, minute)) {
    case SupDate::SpecificCheck::BadTime:
        Globals::NotifyUser(tr("An invalid time was supplied, try again."), true);
        m_edHour->setFocus(Qt::OtherFocusReason);
        m_edHour->selectAll();
        return;
    case SupDate::SpecificCheck::BadDate:
        Globals::NotifyUser(tr("An invalid date was supplied, try again."), true);
        m_edDay->setFocus(Qt::OtherFocusReason);
        m_edDay->selectAll();
        return;
    case SupDate::SpecificCheck::NotADate:
        Globals::NotifyUser(tr("An invalid date was specified, try again."), true);
        m_edDay->setFocus(Qt::OtherFocusReason);
        m_edDay->selectAll();
        return;
    case SupDate::SpecificCheck::Valid:
        break;
    }

    // Item 0 of the AM/PM popup is AM, as set up in buildControls and Event_Open.
    const bool am = m_pmAMPM->currentIndex() == 0;
    // Seconds are always 0 for a chosen time.
    const DateTime chosen = DateTime::FromParts(year, month, day, SupDate::To24Hour(hour, am), minute, 0);
    Settings::WriteText(Key::Date, Globals::DateToDBDateStr(chosen));
    Settings::WriteText(Key::Time, Globals::TimeToDBTimeStr(chosen));
    accept();
}

// Hours step through 1 to 12, so 12 goes up to 1. The AM/PM popup is not changed.
void PrefsWindow::udHour_Up() { setFieldNumber(m_edHour, stepUp(fieldNumber(m_edHour), 1, 12)); }
void PrefsWindow::udHour_Down() { setFieldNumber(m_edHour, stepDown(fieldNumber(m_edHour), 1, 12)); }
void PrefsWindow::udMin_Up() { setFieldNumber(m_edMin, stepUp(fieldNumber(m_edMin), 0, 59)); }
void PrefsWindow::udMin_Down() { setFieldNumber(m_edMin, stepDown(fieldNumber(m_edMin), 0, 59)); }
// Days step through 1 to 31 whatever the month. A day the month lacks is caught by CheckSpecific
// when OK is pressed.
void PrefsWindow::udDay_Up() { setFieldNumber(m_edDay, stepUp(fieldNumber(m_edDay), 1, 31)); }
void PrefsWindow::udDay_Down() { setFieldNumber(m_edDay, stepDown(fieldNumber(m_edDay), 1, 31)); }

void PrefsWindow::udYear_Up()
{
    // The year wraps between the same limits Event_Open clamps to.
    setFieldNumber(m_edYear, stepUp(fieldNumber(m_edYear), Globals::MinYear(), Globals::MaxYear()));
}

void PrefsWindow::udYear_Down()
{
    setFieldNumber(m_edYear, stepDown(fieldNumber(m_edYear), Globals::MinYear(), Globals::MaxYear()));
}

// Fills only the hour, minutes and AM/PM. The day, month and year fields stay as they are.
void PrefsWindow::btnNow_Action()
{
    const DateTime now = Clock::Now();
    int hour = 0;
    bool am = true;
    SupDate::Get12Hour(now, hour, am);
    m_pmAMPM->setCurrentIndex(am ? 0 : 1);
    setFieldNumber(m_edHour, hour);
    setFieldNumber(m_edMin, now.Minute());
}

void PrefsWindow::btnPick_Action()
{
    // A day past the month's end rolls into the next month (31 April is 1 May).
    const DateTime now = Clock::Now();
    // The current time of day only completes the moment handed to the calendar. Only the picked
    // date's day, month and year are read back.
    const DateTime shown = DateTime::FromParts(fieldNumber(m_edYear), m_pmMonth->currentIndex() + 1,
                                               fieldNumber(m_edDay), now.Hour(), now.Minute(),
                                               now.Second());
    const DateTime picked = Calendar::GetDate(shown, this);
    setFieldNumber(m_edDay, picked.Day());
    m_pmMonth->setCurrentIndex(picked.Month() - 1);
    setFieldNumber(m_edYear, picked.Year());
}

void PrefsWindow::btnChoose_Action()
{
    // The dialog starts from the current reference. An empty result, when nothing is chosen, keeps
    // the reference as it was.
    const QString chosen = ChooseItemDialog::GetItem(this, m_reference);
    if (!chosen.isEmpty())
        showReference(chosen);
}

namespace {
// The zone as the setting keeps it: empty for this computer's zone, else the text as typed.
QString zoneText(const QComboBox *popup)
{
    // Trimmed first, so " UTC " is stored as "UTC". The machine item's own text is stored as
    // empty.
    const QString text = popup->currentText().trimmed();
    return text == popup->itemText(MachineZoneItem) ? QString() : text;
}
} // namespace

bool PrefsWindow::checkItemDatesFields()
{
    // Shows the message, focuses the field and returns false, so each case can refuse in one
    // statement.
    auto refuse = [](const QString &message, QWidget *field) {
        Globals::NotifyUser(message, true);
        field->setFocus(Qt::OtherFocusReason);
        return false;
    };
    switch (chosenHow(m_pmHow)) {
    case Settings::How::Shift:
        if (const Dates::ShiftChoice shift = Dates::ParseShift(m_edShift->text()); !shift.error.isEmpty()) {
            // The offset text is selected before the focus moves to it, so the user can retype it
            // at once.
            m_edShift->selectAll();
            return refuse(shift.error, m_edShift);
        }
        return true;
    case Settings::How::SameAs:
        if (m_reference.isEmpty())
            return refuse(tr("Choose the item whose dates the items get (Same as: Choose...)."), m_btnChoose);
        return true;
    case Settings::How::FromContents:
    case Settings::How::FromName:
        if (const Dates::ZoneChoice zone = Dates::ParseZone(zoneText(m_pmZone)); !zone.error.isEmpty())
            return refuse(zone.error, m_pmZone);
        return true;
    // The current, specific and random ways need no item-dates field, so they always pass here.
    default:
        return true;
    }
}

void PrefsWindow::writeItemDatesFields()
{
    // A field the chosen way does not use is kept when it reads right (the
    // offset in its canonical form) and otherwise left as it was stored.
    const QString shiftText = m_edShift->text().trimmed();
    // An empty offset is stored as empty.
    if (shiftText.isEmpty()) {
        Settings::WriteText(Key::ShiftBy, QString());
    } else if (const Dates::ShiftChoice shift = Dates::ParseShift(shiftText); shift.error.isEmpty()) {
        // A valid offset is stored in the form ShiftText produces from the parsed nanoseconds, not
        // as typed.
        Settings::WriteText(Key::ShiftBy, Dates::ShiftText(shift.nanoseconds));
    }
    // The reference is always written, whichever way is chosen, and it may be empty.
    Settings::WriteText(Key::Reference, m_reference);
    const QString zone = zoneText(m_pmZone);
    // A zone that does not parse is not written, so the stored zone stays as it was. The empty
    // machine zone is written only when ParseZone accepts it.
    if (Dates::ParseZone(zone).error.isEmpty())
        Settings::WriteText(Key::Zone, zone);
    // The folder popup's index is stored directly, which matches how Event_Open reads it back.
    Settings::WriteInt(Key::FolderDates, m_pmFolders->currentIndex());
}
