#pragma once

#include <QDialog>

class LinkLabel;
class QLabel;
class QPushButton;

// The program's name, version, copyright notice, the maker's support e-mail
// address and web site (both links) and the application icon.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *parent = nullptr);

    // The About command: shows a new about window modally, centred over the
    // parent, and returns once it is closed.
    static void ShowAbout(QWidget *parent);

private:
    void stEmail_Activated();
    void stURL_Activated();

    QLabel *m_Canvas1;
    QLabel *m_stProgramName;
    QLabel *m_stVersion;
    QLabel *m_stCopyright;
    LinkLabel *m_stEmail;
    LinkLabel *m_stURL;
    QPushButton *m_btnOk;
};
