#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands addresses to the desktop, which opens them in the user's e-mail
// program or web browser.
namespace UrlOpener {

// Opens an address: a full URL ("mailto:someone@example.org") or a web
// address written without a scheme ("www.example.org"). The result is not
// examined: when nothing handles the address, nothing happens.
void Open(const QString &address);

// The URL the desktop is given for an address; a web address without a
// scheme becomes an http URL, which the desktop hands to the web browser.
QUrl ToUrl(const QString &address);

// Test seam: the opener receives the addresses instead of the desktop (an
// empty function restores the desktop).
void SetOpener(std::function<void(const QString &)> opener);

} // namespace UrlOpener
