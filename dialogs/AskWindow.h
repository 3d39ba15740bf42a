#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The yes/no question. Neither button is a default or cancel button and
// closing is refused, so Escape never answers it; Return and Enter press
// the button that has the focus, as Space does, and No has it at first.
class AskWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AskWindow(QWidget *parent = nullptr);

    void SetMessage(const QString &message);
    // -1 while no button has been pressed, 1 after Yes, 2 after No.
    int ButtonPushed() const { return m_ButtonPushed; }

public Q_SLOTS:
    // Closing without an answer (Escape, the window manager) is refused.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnYes_Action();
    void btnNo_Action();

    int m_ButtonPushed = -1;
    QLabel *m_Canvas1;
    QLabel *m_stMsg;
    QPushButton *m_btnYes;
    QPushButton *m_btnNo;
};
