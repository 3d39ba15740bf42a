/*
 * Sends addresses to the desktop, or to a test opener while one is set; the opener is a
 * function-local static, empty until SetOpener fills it.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace {
std::function<void(const QString &)> &opener()
{
    static std::function<void(const QString &)> f;
    return f;
}
} // namespace

QUrl UrlOpener::ToUrl(const QString &address)
{
    // QUrl(address) would read "www.example.org" as a relative file path.
    return QUrl::fromUserInput(address);
}

void UrlOpener::Open(const QString &address)
{
    if (opener()) {
        opener()(address);
        return;
    }
    QDesktopServices::openUrl(ToUrl(address));
}

void UrlOpener::SetOpener(std::function<void(const QString &)> f) { opener() = std::move(f); }
