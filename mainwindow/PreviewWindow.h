#pragma once

#include "touch/TouchRun.h"

#include <QDialog>

class QItemSelectionModel;
class QLabel;
class QPushButton;
class QTableView;
class TouchPreview;

// The Preview window: what a touch of the same rows would do to each item,
// filled by a dry run of the engine while the window stays responsive.
// Touch (the default button) closes it accepted, and the caller then runs
// the touch with Replay(); Cancel, the close box and Escape close it
// rejected. Stop, Escape and closing end the filling at its next yield.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // `replay` holds the instant and the seed the preview uses; `rows` is the
    // number of rows it goes through (the selected ones when selectedOnly).
    PreviewWindow(TouchRun &run, bool selectedOnly, const QItemSelectionModel *selection,
                  const TouchRun::Replay &replay, int rows, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // What the preview went through: its rows, its instant and its draws.
    const TouchRun::Replay &Replay() const { return m_replay; }
    TouchPreview *Model() const { return m_model; }
    bool IsFilling() const { return m_filling; }
    // Whether the filling has ended: every item looked at, or stopped.
    bool IsFilled() const { return m_filled; }

    // Ends the filling at its next yield; the window stays open.
    void Stop();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    void showStatus();

    TouchRun &m_run;
    bool m_selectedOnly;
    const QItemSelectionModel *m_selection;
    TouchRun::Replay m_replay;
    TouchPreview *m_model = nullptr;
    QLabel *m_stWhich = nullptr;
    QLabel *m_stStatus = nullptr;
    QTableView *m_tblPreview = nullptr;
    QPushButton *m_btnStop = nullptr;
    QPushButton *m_btnTouch = nullptr;
    QPushButton *m_btnCancel = nullptr;
    bool m_started = false;
    bool m_filling = false;
    bool m_stopped = false;
    bool m_filled = false;
};
