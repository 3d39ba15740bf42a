#pragma once

#include "dialogs/MessageDialogs.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <utility>

// The program's modal windows answered by the test for as long as the guard
// lives; when it goes, the hook, the scripted answers and the record of
// messages are dropped, also when a test fails half-way.
class ScopedAnswers
{
public:
    // Questions take `answers` in turn (No once they run out); notices are dismissed.
    explicit ScopedAnswers(const QList<bool> &answers = {}) { MessageDialogs::SetNextAnswers(answers); }
    // Every modal window is handed to `hook` once it is on screen.
    explicit ScopedAnswers(std::function<void(QDialog *)> hook) { MessageDialogs::SetShownHook(std::move(hook)); }
    ~ScopedAnswers() { MessageDialogs::Reset(); }
    ScopedAnswers(const ScopedAnswers &) = delete;
    ScopedAnswers &operator=(const ScopedAnswers &) = delete;

    // From here on, questions take `answers` in turn.
    void SetNextAnswers(const QList<bool> &answers) { MessageDialogs::SetNextAnswers(answers); }
    // From here on, every modal window is handed to `hook`.
    void SetHook(std::function<void(QDialog *)> hook) { MessageDialogs::SetShownHook(std::move(hook)); }

    // The messages put to the user since the last call.
    QList<MessageDialogs::Message> Take() { return MessageDialogs::TakeMessages(); }
};
