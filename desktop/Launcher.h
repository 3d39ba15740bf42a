#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands addresses to the desktop: files to their default applications, web
// addresses to the browser, mailto: to the mail program. Items always travel as
// file URLs, never as command-line text, so no name can be read as an option.
namespace Launcher {

using Opener = std::function<bool(const QUrl &url)>;

// Hands the URL to the desktop's opener; true when it was handed over.
bool OpenUrl(const QUrl &url);

// Replaces the opener (tests record the calls); an empty function restores the desktop's.
void SetOpener(Opener opener);

// The URL of a web address written without a scheme, as "www.example.org"; https is assumed.
QUrl WebAddressUrl(const QString &address);

// The mailto: URL that starts a message to the address.
QUrl MailtoUrl(const QString &address);

} // namespace Launcher
