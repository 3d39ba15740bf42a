#include "prefsdialog/PrefsWindow.h"

#include "prefsdialog/Calendar.h"
#include "platform/Clock.h"
#include "calendar/DateText.h"
#include "dialogs/MessageDialogs.h"
#include "settings/Settings.h"
#include "settings/TouchOptions.h"
#include "calendar/SupDate.h"
#include "prefsdialog/UpDownArrows.h"

#include <QCheckBox>
#include <QComboBox>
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

QPointer<PrefsWindow> &openInstance()
{
    static QPointer<PrefsWindow> instance;
    return instance;
}

constexpr int Margin = 20;

// A control at its designed place: left edge, top edge and minimum size.
struct Place {
    QWidget *widget;
    int left, top, width, height;
};

// A push button as wide as designed, or as its text needs, rather than the
// style's wider default.
void fitButton(QPushButton *button, int width)
{
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 16;
    button->setFixedWidth(std::max(width, needed));
}

// Lays out the dialog top to bottom from the designed places: controls that
// share a top edge form a row, and the designed gaps between rows and between
// the controls of a row are kept when a control needs more room than designed.
void addRow(QVBoxLayout *column, int &bottom, std::initializer_list<Place> places)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    int right = 0;
    int top = places.begin()->top;
    int height = 0;
    for (const Place &p : places) {
        if (p.left > right)
            row->addSpacing(p.left - right);
        p.widget->setMinimumSize(p.widget->minimumSize().expandedTo(QSize(p.width, p.height)));
        if (auto *button = qobject_cast<QPushButton *>(p.widget))
            fitButton(button, p.width);
        row->addWidget(p.widget, 0, Qt::AlignVCenter);
        right = p.left + p.width;
        top = std::min(top, p.top);
        height = std::max(height, p.top + p.height - top);
    }
    row->addStretch();
    if (top > bottom)
        column->addSpacing(top - bottom);
    column->addLayout(row);
    bottom = top + height;
}

// A numeric field: digits only, at most `digits` of them, wide enough for them.
QLineEdit *numberField(QWidget *parent, const char *name, const QString &help, int digits,
                       const QString &placeholderText)
{
    auto *field = new QLineEdit(placeholderText, parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(digits);
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), field));
    field->setToolTip(help);
    field->setAccessibleName(help);
    field->setAccessibleDescription(help);
    const QMargins m = field->textMargins();
    const int needed = field->fontMetrics().horizontalAdvance(QString(digits + 1, u'8'))
                       + m.left() + m.right() + 8;
    field->setFixedWidth(needed);
    return field;
}

// A field's number: its text as a whole number, empty text as 0.
int fieldNumber(const QLineEdit *field)
{
    return int(Settings::ParseInt(field->text()));
}

void setFieldNumber(QLineEdit *field, int value)
{
    field->setText(QString::number(value));
}

// One step of an arrow: up past `high` wraps to `low`, down past `low` to
// `high`; a value outside the range steps towards it or wraps the same way.
int stepUp(int value, int low, int high) { return value < high ? value + 1 : low; }
int stepDown(int value, int low, int high) { return value > low ? value - 1 : high; }

// Stored index of a popup, clamped to the items it has.
int popupIndex(Key key, const QComboBox *popup)
{
    return int(std::clamp<qint64>(Settings::ReadInt(key), 0, popup->count() - 1));
}

// The How popup lists its choices in the order of their stored codes.
Settings::How chosenHow(const QComboBox *popup)
{
    return Settings::HowFromStored(popup->currentIndex());
}

} // namespace

bool PrefsWindow::ShowModal(QWidget *parent)
{
    if (QPointer<PrefsWindow> &open = openInstance(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return false;
    }
    QPointer<PrefsWindow> window = Instance(parent);
    const bool stored = MessageDialogs::RunCentred(window, MessageDialogs::CentreOn::Screen)
                        == QDialog::Accepted;
    delete window; // the next opening loads everything afresh
    return stored;
}

PrefsWindow *PrefsWindow::Instance(QWidget *parent)
{
    QPointer<PrefsWindow> &open = openInstance();
    if (!open)
        open = new PrefsWindow(parent);
    return open;
}

PrefsWindow::PrefsWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PrefsWindow"));
    setWindowTitle(tr("Preferences"));
    buildControls();
    Event_Open();
}

PrefsWindow::~PrefsWindow() = default;

void PrefsWindow::buildControls()
{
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
                     tr("Use random date/time values")},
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
    m_btnOK = button("btnOK", tr("OK"));
    m_btnCancel = button("btnCancel", tr("Cancel"));

    auto *column = new QVBoxLayout(this);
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
    // Any height the controls need beyond the design goes above OK and Cancel.
    column->addStretch();
    fitButton(m_btnOK, 80);
    fitButton(m_btnCancel, 80);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(333 - (241 + 80));
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    column->addSpacing(369 - bottom);
    column->addLayout(buttons);

    setFixedSize(column->sizeHint().expandedTo(QSize(433, 409)));

    // The text fields are visited edHour, edMin, edDay, edYear; the arrows never take focus.
    QWidget *order[] = {m_cbConfirm, m_cbRemove, m_cbSave,  m_pmWhat,  m_cbCreation, m_cbModified,
                        m_pmHow,     m_edHour,   m_edMin,   m_pmAMPM,  m_btnNow,     m_edDay,
                        m_pmMonth,   m_edYear,   m_btnPick, m_pmRandomHow, m_btnOK,  m_btnCancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QComboBox *p : {m_pmHow, m_pmWhat, m_pmRandomHow})
        connect(p, &QComboBox::currentIndexChanged, this, &PrefsWindow::EnableDisable);
    connect(m_btnOK, &QPushButton::clicked, this, &PrefsWindow::btnOK_Action);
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
}

void PrefsWindow::Event_Open()
{
    m_cbConfirm->setChecked(Settings::ReadBool(Key::ConfirmTouch));
    m_cbRemove->setChecked(Settings::ReadBool(Key::Remove));
    m_cbSave->setChecked(Settings::ReadBool(Key::Save));
    m_cbCreation->setChecked(Settings::ReadBool(Key::Creation));
    m_cbModified->setChecked(Settings::ReadBool(Key::Modified));

    m_pmWhat->setCurrentIndex(popupIndex(Key::What, m_pmWhat));
    m_pmHow->setCurrentIndex(popupIndex(Key::How, m_pmHow));
    m_pmRandomHow->setCurrentIndex(popupIndex(Key::RandomHow, m_pmRandomHow));

    const DateTime stored = Globals::DBDateTimeStrToDate(Settings::ReadText(Key::Date),
                                                         Settings::ReadText(Key::Time));
    setFieldNumber(m_edDay, stored.Day());
    m_pmMonth->setCurrentIndex(stored.Month() - 1);
    setFieldNumber(m_edYear, std::clamp(stored.Year(), Globals::MinYear(), Globals::MaxYear()));

    int hour = 0;
    bool am = true;
    SupDate::Get12Hour(stored, hour, am);
    m_pmAMPM->setCurrentIndex(am ? 0 : 1);
    setFieldNumber(m_edHour, hour);
    setFieldNumber(m_edMin, stored.Minute());

    EnableDisable();
}

void PrefsWindow::EnableDisable()
{
    const bool specific = chosenHow(m_pmHow) == Settings::How::Specific;
    for (QWidget *w : {static_cast<QWidget *>(m_edHour), static_cast<QWidget *>(m_udHour),
                       static_cast<QWidget *>(m_edMin), static_cast<QWidget *>(m_udMin),
                       static_cast<QWidget *>(m_pmAMPM), static_cast<QWidget *>(m_btnNow),
                       static_cast<QWidget *>(m_edDay), static_cast<QWidget *>(m_udDay),
                       static_cast<QWidget *>(m_pmMonth), static_cast<QWidget *>(m_edYear),
                       static_cast<QWidget *>(m_udYear), static_cast<QWidget *>(m_btnPick)})
        w->setEnabled(specific);
    m_pmRandomHow->setEnabled(chosenHow(m_pmHow) == Settings::How::Random);
}

void PrefsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject(); // exactly as Cancel
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PrefsWindow::btnOK_Action()
{
    if (!m_cbCreation->isChecked() && !m_cbModified->isChecked()) {
        Globals::NotifyUser(tr("You must select one or both modify date options."), true);
        return;
    }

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

    if (chosenHow(m_pmHow) != Settings::How::Specific) {
        // The fields are discarded: the next opening shows the moment OK was pressed.
        DateTime now = Clock::Now();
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

    const bool am = m_pmAMPM->currentIndex() == 0;
    const DateTime chosen = DateTime::FromParts(year, month, day, SupDate::To24Hour(hour, am), minute, 0);
    Settings::WriteText(Key::Date, Globals::DateToDBDateStr(chosen));
    Settings::WriteText(Key::Time, Globals::TimeToDBTimeStr(chosen));
    accept();
}

void PrefsWindow::udHour_Up() { setFieldNumber(m_edHour, stepUp(fieldNumber(m_edHour), 1, 12)); }
void PrefsWindow::udHour_Down() { setFieldNumber(m_edHour, stepDown(fieldNumber(m_edHour), 1, 12)); }
void PrefsWindow::udMin_Up() { setFieldNumber(m_edMin, stepUp(fieldNumber(m_edMin), 0, 59)); }
void PrefsWindow::udMin_Down() { setFieldNumber(m_edMin, stepDown(fieldNumber(m_edMin), 0, 59)); }
void PrefsWindow::udDay_Up() { setFieldNumber(m_edDay, stepUp(fieldNumber(m_edDay), 1, 31)); }
void PrefsWindow::udDay_Down() { setFieldNumber(m_edDay, stepDown(fieldNumber(m_edDay), 1, 31)); }

void PrefsWindow::udYear_Up()
{
    setFieldNumber(m_edYear, stepUp(fieldNumber(m_edYear), Globals::MinYear(), Globals::MaxYear()));
}

void PrefsWindow::udYear_Down()
{
    setFieldNumber(m_edYear, stepDown(fieldNumber(m_edYear), Globals::MinYear(), Globals::MaxYear()));
}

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
    const DateTime shown = DateTime::FromParts(fieldNumber(m_edYear), m_pmMonth->currentIndex() + 1,
                                               fieldNumber(m_edDay), now.Hour(), now.Minute(),
                                               now.Second());
    const DateTime picked = Calendar::GetDate(shown, this);
    setFieldNumber(m_edDay, picked.Day());
    m_pmMonth->setCurrentIndex(picked.Month() - 1);
    setFieldNumber(m_edYear, picked.Year());
}
