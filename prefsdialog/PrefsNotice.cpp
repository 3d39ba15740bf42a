/*
 * Hands each message to the one function set with SetNotifyFunction; until one is set, Notify
 * drops the messages.
 */
#include "PrefsNotice.h"

namespace {
std::function<void(const QString &)> &notifyFunction()
{
    static std::function<void(const QString &)> f;
    return f;
}
} // namespace

void PrefsNotice::Notify(const QString &message)
{
    if (const auto &f = notifyFunction())
        f(message);
}

void PrefsNotice::SetNotifyFunction(std::function<void(const QString &)> notify)
{
    notifyFunction() = std::move(notify);
}
