/*
 * Runs the program's modal message windows and lets tests answer them. AskUser, NotifyUser and
 * NotifyBox each record their message, give up with a log line when no QApplication exists, and
 * otherwise run a new window through RunModal. The shared TestState is set by SetShownHook or
 * SetNextAnswers and cleared by Reset. While it is set, RunModal posts an answer that runs inside
 * the dialog's own loop, and every message is kept for TakeMessages.
 */
#include "dialogs/MessageDialogs.h"

#include "dialogs/AskWindow.h"
#include "dialogs/NotifyBoxWindow.h"
#include "dialogs/NotifyWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

struct TestState {
    std::function<void(QDialog *)> hook;
    bool scripted = false;
    QList<bool> answers;
    QList<MessageDialogs::Message> record;

    // Messages are recorded only while a hook or scripted answers are set, so normal runs keep
    // none.
    bool active() const { return hook || scripted; }
};

TestState &state()
{
    static TestState s;
    return s;
}

void record(MessageDialogs::Kind kind, const QString &text, bool alert)
{
    if (state().active())
        state().record.append({kind, text, alert});
}

bool pressButton(QDialog *dialog, const char *name)
{
    auto *button = dialog->findChild<QAbstractButton *>(QString::fromLatin1(name));
    // Hidden or disabled buttons are left unclicked.
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void answerScripted(QDialog *dialog)
{
    if (qobject_cast<AskWindow *>(dialog)) {
        // Answers are used front first; once the list is empty, every question gets No.
        const bool yes = !state().answers.isEmpty() && state().answers.takeFirst();
        pressButton(dialog, yes ? "btnYes" : "btnNo");
        return;
    }
    pressButton(dialog, "btnOk");
}

// Widgets need a QApplication. Without one (a program or test with a
// core-only application object) no window can be shown: the message is
// written to the log and treated as dismissed.
bool canShowWindows(const QString &message)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    qWarning("Stampwright: no window can be shown here; message dismissed: %s", qPrintable(message));
    return false;
}

} // namespace

int MessageDialogs::RunModal(QDialog *dialog)
{
    std::function<void(QDialog *)> answer;
    // A shown hook takes precedence over scripted answers when both are set.
    if (state().hook)
        answer = state().hook;
    else if (state().scripted)
        answer = answerScripted;
    if (answer) {
        // Runs inside the dialog's own modal loop, once the dialog is shown.
        QPointer<QDialog> guard(dialog);
        // The dialog is the timer's context, so the call is dropped if the dialog is deleted
        // first; a zero delay fires only once exec() runs its loop.
        QTimer::singleShot(0, dialog, [guard, answer] {
            answer(guard.data());
            // An answer that leaves the dialog shown is followed by done(Rejected), so the run
            // cannot hang. This bypasses AskWindow's refusing reject(), and its ButtonPushed stays
            // -1.
            if (guard && guard->isVisible())
                guard->done(QDialog::Rejected);
        });
    }
    return dialog->exec();
}

int MessageDialogs::RunCentred(QDialog *dialog, CentreOn where)
{
    const QWidget *parent = dialog->parentWidget();
    QRect area;
    // Centres over the parent's whole window frame, else over the parent's screen, else over the
    // main screen when there is no parent.
    if (parent && where == CentreOn::ParentWindow)
        area = parent->window()->frameGeometry();
    else if (parent)
        area = parent->screen()->availableGeometry();
    else
        area = QGuiApplication::primaryScreen()->availableGeometry();
    dialog->move(area.center() - dialog->rect().center());
    return RunModal(dialog);
}

void MessageDialogs::SetShownHook(std::function<void(QDialog *)> hook)
{
    state().hook = std::move(hook);
}

void MessageDialogs::SetNextAnswers(const QList<bool> &answers)
{
    state().scripted = true;
    state().answers = answers;
}

QList<MessageDialogs::Message> MessageDialogs::TakeMessages()
{
    return std::exchange(state().record, {});
}

// Also clears the hook, so RunModal goes back to waiting for the user.
void MessageDialogs::Reset() { state() = TestState(); }

bool Globals::AskUser(const QString &message)
{
    // Recorded before the QApplication check, so a core-only test still sees the question; there
    // the answer is No.
    record(MessageDialogs::Kind::Question, message, false);
    if (!canShowWindows(message))
        return false;
    // Every question gets a window of its own, so no earlier answer shows through.
    auto window = std::make_unique<AskWindow>();
    window->SetMessage(message);
    MessageDialogs::RunModal(window.get());
    return window->ButtonPushed() == 1;
}

void Globals::NotifyUser(const QString &message, bool alert)
{
    record(MessageDialogs::Kind::Notice, message, alert);
    if (!canShowWindows(message))
        return;
    auto window = std::make_unique<NotifyWindow>();
    window->SetIcon(alert);
    window->SetMessage(message);
    MessageDialogs::RunModal(window.get());
}

void Globals::NotifyBox(const QString &message, bool alert)
{
    record(MessageDialogs::Kind::NoticeBox, message, alert);
    if (!canShowWindows(message))
        return;
    auto window = std::make_unique<NotifyBoxWindow>();
    window->SetIcon(alert);
    window->SetMessage(message);
    MessageDialogs::RunModal(window.get());
}
