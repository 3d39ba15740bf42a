#include "app/StartupWarmUp.h"

#include <QDBusConnection>

#include <system_error>

#if STAMPWRIGHT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

StartupWarmUp::StartupWarmUp()
{
    try {
        m_thread = std::thread([this] {
#if STAMPWRIGHT_HAVE_FONTCONFIG
            // FcInit() may run beside any other fontconfig call: the
            // configuration it loads is published atomically, so a caller
            // that comes first loads one of its own and one of the two is
            // dropped.
            (void)FcInit();
#endif
            Bus bus;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_fontsRead = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_bus != Bus::Undecided; });
                bus = m_bus;
            }
            // Qt keeps the session bus connection, made or failed, for
            // whoever asks next; a caller that comes meanwhile waits for it.
            if (bus == Bus::Connect)
                (void)QDBusConnection::sessionBus();
        });
    } catch (const std::system_error &) {
        // No thread: both happen when first needed, as without this.
        m_fontsRead = true;
    }
}

void StartupWarmUp::set(bool fontsRead, Bus bus)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_fontsRead = m_fontsRead || fontsRead;
        if (m_bus == Bus::Undecided)
            m_bus = bus;
    }
    m_changed.notify_all();
}

void StartupWarmUp::ApplicationStays() { set(false, Bus::Connect); }

void StartupWarmUp::FontsRead()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_fontsRead; });
}

void StartupWarmUp::Finish()
{
    set(false, Bus::Skip);
    if (m_thread.joinable())
        m_thread.join();
}
