#pragma once

#include <QList>
#include <QString>

#include <functional>

class QDialog;

// The three ways the program puts a message to the user. Each shows its own
// modal window titled "Stampwright" and returns when the user has answered.
namespace Globals {

// Asks a yes/no question in a new AskWindow; true exactly when Yes was pressed.
bool AskUser(const QString &message);
// Shows a notice in a NotifyWindow, with the alert icon or the information icon.
void NotifyUser(const QString &message, bool alert);
// Shows a notice in a NotifyBoxWindow, with the alert icon or the information icon.
void NotifyBox(const QString &message, bool alert);

} // namespace Globals

// How the program's modal windows are shown, and the hooks that let a test
// answer them instead of a person, so that no test waits on a window.
namespace MessageDialogs {

enum class Kind { Question, Notice, NoticeBox };

// One message put to the user while a hook or scripted answers were set.
struct Message {
    Kind kind;
    QString text;
    bool alert; // false for questions
};

// Shows the dialog modally and returns its result. Works whether or not an
// event loop already runs (the dialog runs its own). With a hook set, the hook
// is called with the dialog once it is on screen and its modal loop runs; a
// dialog the hook leaves open is then closed without an answer.
int RunModal(QDialog *dialog);

enum class CentreOn {
    Screen,       // the available area of the parent's screen (the primary screen without a parent)
    ParentWindow, // the parent's window, frame included (the primary screen without a parent)
};
// Centres the dialog as asked and runs it as RunModal does.
int RunCentred(QDialog *dialog, CentreOn where);

// Installs the hook called with every dialog RunModal shows (an empty function
// removes it). Every message is recorded while it is set.
void SetShownHook(std::function<void(QDialog *)> hook);

// Scripted answers: while no hook is set, every dialog is still created and
// shown, and then answered by pressing its buttons: a question takes the next
// answer (Yes for true; No once the answers run out), a notice or any other
// dialog is dismissed with OK. Every message is recorded.
void SetNextAnswers(const QList<bool> &answers);

// The messages recorded since the last call, oldest first.
QList<Message> TakeMessages();

// Back to showing every dialog to the user: removes the hook, the scripted
// answers and the record.
void Reset();

} // namespace MessageDialogs
