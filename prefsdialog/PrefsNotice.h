#pragma once

#include <QString>
#include <functional>

// How the preferences dialog tells the user that OK was refused: a modal
// notice with the alert icon that returns once dismissed.
namespace PrefsNotice {

void Notify(const QString &message);

// Test seam: replaces the notice; an empty function restores it.
void SetNotifyFunction(std::function<void(const QString &)> notify);

} // namespace PrefsNotice
