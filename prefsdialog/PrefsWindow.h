#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDownArrows;

// The modal dialog in which the user edits every touch option and the
// specific date and time. It loads its controls from the settings when it is
// created and writes them only when OK is pressed; Cancel, the close box and
// Escape close it without writing anything.
class PrefsWindow : public QDialog
{
    Q_OBJECT

public:
    // Shows the dialog modally over `parent` and returns once it is closed:
    // true when OK stored the settings. While one is open, it is brought to
    // the front instead and the call returns false at once.
    static bool ShowModal(QWidget *parent = nullptr);
    // The open dialog, or a new one loaded from the settings.
    static PrefsWindow *Instance(QWidget *parent = nullptr);

    explicit PrefsWindow(QWidget *parent = nullptr);
    ~PrefsWindow() override;

    // Enables the date and time controls for "To specific date/time values",
    // the random range for "Use random date/time values", and each field of
    // the ways that take the dates from the items for its way.
    void EnableDisable();

    // The item "Same as another item" copies from (empty: none chosen yet).
    QString ReferencePath() const { return m_reference; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    template<class Popup, class Button>
    void buildItemDatesFields(Popup popup, Button button);
    void Event_Open();

    void btnOK_Action();
    void udHour_Up();
    void udHour_Down();
    void udMin_Up();
    void udMin_Down();
    void udDay_Up();
    void udDay_Down();
    void udYear_Up();
    void udYear_Down();
    void btnNow_Action();
    void btnPick_Action();
    void btnChoose_Action();
    // Checks the field of the chosen way that takes its dates from the items
    // (the offset, the item, the zone); false, with the notice shown and the
    // field focused, when it cannot give dates.
    bool checkItemDatesFields();
    void writeItemDatesFields();
    void showReference(const QString &path);

    QCheckBox *m_cbConfirm = nullptr;
    QCheckBox *m_cbRemove = nullptr;
    QCheckBox *m_cbSave = nullptr;
    QLabel *m_StaticText1 = nullptr;
    QComboBox *m_pmWhat = nullptr;
    QCheckBox *m_cbCreation = nullptr;
    QCheckBox *m_cbModified = nullptr;
    QComboBox *m_pmHow = nullptr;
    QLineEdit *m_edHour = nullptr;
    UpDownArrows *m_udHour = nullptr;
    QLabel *m_stColon = nullptr;
    QLineEdit *m_edMin = nullptr;
    UpDownArrows *m_udMin = nullptr;
    QComboBox *m_pmAMPM = nullptr;
    QPushButton *m_btnNow = nullptr;
    QLineEdit *m_edDay = nullptr;
    UpDownArrows *m_udDay = nullptr;
    QComboBox *m_pmMonth = nullptr;
    QLineEdit *m_edYear = nullptr;
    UpDownArrows *m_udYear = nullptr;
    QPushButton *m_btnPick = nullptr;
    QComboBox *m_pmRandomHow = nullptr;
    // The fields of the ways that take the dates from the items.
    QGroupBox *m_grpItemDates = nullptr;
    QLabel *m_stShift = nullptr;
    QLineEdit *m_edShift = nullptr;
    QLabel *m_stSameAs = nullptr;
    QLabel *m_stReference = nullptr;
    QPushButton *m_btnChoose = nullptr;
    QLabel *m_stZone = nullptr;
    QComboBox *m_pmZone = nullptr;
    QLabel *m_stFolders = nullptr;
    QComboBox *m_pmFolders = nullptr;
    QString m_reference;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
