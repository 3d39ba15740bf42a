#include "dialogs/AskWindow.h"

#include "dialogs/DialogFrame.h"
#include "dialogs/Pictures.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

AskWindow::AskWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AskWindow"));
    setWindowTitle(tr("Stampwright"));
    DialogFrame::SetUp(this, QSize(387, 114));

    m_Canvas1 = DialogFrame::MakeCanvas(this);
    Pictures::Show(m_Canvas1, &Pictures::help_48);
    m_stMsg = DialogFrame::MakeMessage(this, QSize(287, 48));

    m_btnYes = new QPushButton(tr("Yes"), this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnNo = new QPushButton(tr("No"), this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    for (QPushButton *button : {m_btnYes, m_btnNo}) {
        // A dialog's buttons are auto-default unless told otherwise.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(80);
    }
    connect(m_btnYes, &QPushButton::clicked, this, &AskWindow::btnYes_Action);
    connect(m_btnNo, &QPushButton::clicked, this, &AskWindow::btnNo_Action);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_Canvas1, 0, Qt::AlignTop);
    top->addWidget(m_stMsg, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnNo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 8);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addStretch();
}

void AskWindow::SetMessage(const QString &message) { m_stMsg->setText(message); }

void AskWindow::reject() {}

void AskWindow::showEvent(QShowEvent *event)
{
    setWindowTitle(tr("Stampwright"));
    m_ButtonPushed = -1;
    QDialog::showEvent(event);
    // It opens with the focus on No, the answer that changes nothing: a
    // Return typed as it appears (meant for the window below) does no harm.
    m_btnNo->setFocus(Qt::OtherFocusReason);
}

void AskWindow::keyPressEvent(QKeyEvent *event)
{
    // A button that is not auto-default leaves Return to the dialog, which
    // would look for a default button: there is none, so the focused button
    // is pressed here. With neither focused, Return answers nothing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (QPushButton *button : {m_btnYes, m_btnNo}) {
            if (button == focusWidget() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void AskWindow::btnYes_Action()
{
    m_ButtonPushed = 1;
    hide();
}

void AskWindow::btnNo_Action()
{
    m_ButtonPushed = 2;
    hide();
}
