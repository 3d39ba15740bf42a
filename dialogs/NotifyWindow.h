#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A notice with the alert or the information icon; OK is the default button,
// so Return dismisses it.
class NotifyWindow : public QDialog
{
    Q_OBJECT

public:
    explicit NotifyWindow(QWidget *parent = nullptr);

    void SetIcon(bool alert);
    void SetMessage(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOk_Action();

    QLabel *m_Canvas1;
    QLabel *m_stMsg;
    QPushButton *m_btnOk;
};
