#include "desktop/Launcher.h"

#include <QDesktopServices>

namespace {
Launcher::Opener &opener()
{
    static Launcher::Opener o;
    return o;
}
} // namespace

bool Launcher::OpenUrl(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (opener())
        return opener()(url);
    // The platform's services start xdg-open (or the portal) with the encoded
    // URL as a single argument; nothing goes through a shell.
    return QDesktopServices::openUrl(url);
}

void Launcher::SetOpener(Opener o) { opener() = std::move(o); }

QUrl Launcher::WebAddressUrl(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    // The address is shown without a scheme; a bare "www.example.org" would be
    // read as a relative file name, so the secure scheme is put in front.
    const QUrl asGiven(text, QUrl::StrictMode);
    if (asGiven.isValid() && !asGiven.scheme().isEmpty() && text.contains(u"://"))
        return asGiven;
    return QUrl(QStringLiteral("https://") + text, QUrl::TolerantMode);
}

QUrl Launcher::MailtoUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    return url;
}
