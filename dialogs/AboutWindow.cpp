#include "dialogs/AboutWindow.h"

#include "dialogs/AppInfo.h"
#include "dialogs/LinkLabel.h"
#include "dialogs/MessageDialogs.h"
#include "dialogs/Pictures.h"
#include "desktop/Launcher.h"

#include <QUrl>

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(tr("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(401, 228);

    // Every plain label is made here as plain text, so a translated string or notice holding "<"
    // is never read as markup.
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    m_Canvas1 = label("Canvas1");
    m_Canvas1->setFixedSize(48, 48);
    m_Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Pictures::Show(m_Canvas1, &Pictures::App48);

    m_stCopyright = label("stCopyright");
    m_stCopyright->setText(Globals::CopyrightNotice());

    m_stProgramName = label("stProgramName");
    QFont bold = m_stProgramName->font();
    bold.setBold(true);
    m_stProgramName->setFont(bold);
    m_stProgramName->setText(tr("Stampwright"));

    m_stVersion = label("stVersion");
    m_stVersion->setText(tr("Version %1").arg(Globals::GetVersionStr()));

    m_stEmail = new LinkLabel(this);
    m_stEmail->setObjectName(QStringLiteral("stEmail"));
    m_stEmail->setText(Globals::SupportEmailAddress());
    m_stEmail->setToolTip(tr("Open default email application to compose an email"));
    m_stEmail->setAccessibleDescription(m_stEmail->toolTip());
    connect(m_stEmail, &LinkLabel::Activated, this, &AboutWindow::stEmail_Activated);

    m_stURL = new LinkLabel(this);
    m_stURL->setObjectName(QStringLiteral("stURL"));
    m_stURL->setText(Globals::WebSiteAddress());
    m_stURL->setToolTip(tr("Open default web browser and go to applications' website"));
    m_stURL->setAccessibleDescription(m_stURL->toolTip());
    connect(m_stURL, &LinkLabel::Activated, this, &AboutWindow::stURL_Activated);

    m_btnOk = new QPushButton(tr("OK"), this);
    // The object name "btnOk" is what MessageDialogs' scripted answers look up and click; under
    // another name, scripted runs of this dialog are closed by RunModal's rejection instead.
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    // With neither flag set, Return presses OK neither through the dialog nor while OK has the
    // focus; Space still does.
    m_btnOk->setAutoDefault(false);
    m_btnOk->setDefault(false);
    m_btnOk->setMinimumWidth(80);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(m_stProgramName);
    names->addSpacing(12);
    names->addWidget(m_stVersion);
    names->addStretch();
    auto *top = new QHBoxLayout;
    // Stretch factor 1 gives the name column all spare width, which keeps the icon at the right
    // edge.
    top->addLayout(names, 1);
    top->addWidget(m_Canvas1, 0, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addSpacing(4);
    layout->addWidget(m_stCopyright);
    layout->addSpacing(12);
    // The links take only their text's width, so only the text is clickable.
    layout->addWidget(m_stEmail, 0, Qt::AlignLeft);
    layout->addSpacing(4);
    layout->addWidget(m_stURL, 0, Qt::AlignLeft);
    layout->addStretch();
    layout->addWidget(m_btnOk, 0, Qt::AlignHCenter);
}

void AboutWindow::ShowAbout(QWidget *parent)
{
    // The dialog lives on the stack and is destroyed when RunModal returns, so nothing of it
    // outlives the call.
    AboutWindow window(parent);
    MessageDialogs::RunModal(&window);
}

void AboutWindow::stEmail_Activated()
{
    // Prefixes the shown address with the mailto: scheme, so the mail program opens a message
    // addressed to it.
    Launcher::OpenUrl(QUrl(QStringLiteral("mailto:") + m_stEmail->text()));
}

void AboutWindow::stURL_Activated() { Launcher::OpenUrl(Launcher::WebAddressUrl(m_stURL->text())); }
