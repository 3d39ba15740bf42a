/*
 * Builds a modal notice: an icon label and a message label side by side, above a centred OK button
 * that accepts the dialog. Callers set the icon and text after construction; SetIcon hands
 * Pictures::Show a picture function, so the icon is taken anew whenever the label's palette
 * changes.
 */
#include "dialogs/NotifyWindow.h"

#include "dialogs/FocusMark.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/Pictures.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

NotifyWindow::NotifyWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NotifyWindow"));
    setWindowTitle(tr("Stampwright"));
    DialogFrame::SetUp(this, QSize(387, 146));

    m_Canvas1 = DialogFrame::MakeCanvas(this);
    m_stMsg = DialogFrame::MakeMessage(this, QSize(287, 80));
    m_btnOk = new QPushButton(tr("OK"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setMinimumWidth(80);
    m_btnOk->setDefault(true);
    FocusMark::AddTo(m_btnOk);
    connect(m_btnOk, &QPushButton::clicked, this, &NotifyWindow::btnOk_Action);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_Canvas1, 0, Qt::AlignTop);
    top->addWidget(m_stMsg, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 8);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addWidget(m_btnOk, 0, Qt::AlignHCenter);
    // The trailing stretch takes any spare height below the button rather than spreading it
    // between the rows.
    layout->addStretch();
}

void NotifyWindow::SetIcon(bool alert)
{
    Pictures::Show(m_Canvas1, alert ? &Pictures::alert_48 : &Pictures::info_48);
}

void NotifyWindow::SetMessage(const QString &message) { m_stMsg->setText(message); }

void NotifyWindow::showEvent(QShowEvent *event)
{
    // Setting the title again on every show undoes any title set after construction.
    setWindowTitle(tr("Stampwright"));
    QDialog::showEvent(event);
}

void NotifyWindow::btnOk_Action() { accept(); }
