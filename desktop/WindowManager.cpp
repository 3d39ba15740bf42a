#include "desktop/WindowManager.h"

#include <QGuiApplication>
#include <QWindow>

#if STAMPWRIGHT_HAVE_XCB && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template<class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Qt's own connection: what is sent on it reaches the server in order with
// what Qt sends, such as the map request of a show().
xcb_connection_t *connectionOf(QWindow *window)
{
    // Asking for the id of a window that has none would create it.
    if (!window || !window->handle() || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// WM_HINTS (ICCCM 4.1.2.4): nine 32-bit fields, the flags first and the
// initial state third; the StateHint flag says the state is given.
void setNormalStart(xcb_connection_t *connection, xcb_window_t id)
{
    constexpr std::uint32_t StateHint = 1u << 1;
    constexpr std::uint32_t NormalState = 1;
    std::array<std::uint32_t, 9> hints {};
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0,
                                                hints.size()),
                               nullptr),
        &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_WM_HINTS) {
        const std::size_t length = std::min<std::size_t>(xcb_get_property_value_length(reply.get()),
                                                         sizeof hints);
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), length);
    }
    if ((hints[0] & StateHint) && hints[2] == NormalState)
        return;
    hints[0] |= StateHint;
    hints[2] = NormalState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        hints.size(), hints.data());
}

} // namespace
#endif

bool WindowManager::Minimise(QWindow *window)
{
#if STAMPWRIGHT_HAVE_XCB && QT_CONFIG(xcb)
    xcb_connection_t *connection = connectionOf(window);
    if (!connection || !window->isVisible())
        return false;
    const auto id = xcb_window_t(window->winId());
    static constexpr char name[] = "WM_CHANGE_STATE";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr),
        &std::free);
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!atom || !geometry)
        return false;
    // ICCCM 4.1.4: a client asks for IconicState with this message to the root.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom->atom;
    event.data.data32[0] = 3; // IconicState
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}

namespace {

// The window's start state set normal, and with `map` the window mapped:
// ICCCM 4.1.4, mapping a window takes it from IconicState to NormalState.
bool startNormal(QWindow *window, bool map)
{
#if STAMPWRIGHT_HAVE_XCB && QT_CONFIG(xcb)
    xcb_connection_t *connection = connectionOf(window);
    if (!connection)
        return false;
    const auto id = xcb_window_t(window->winId());
    setNormalStart(connection, id);
    if (map)
        xcb_map_window(connection, id);
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(map);
    return false;
#endif
}

} // namespace

bool WindowManager::Restore(QWindow *window) { return startNormal(window, true); }

bool WindowManager::MapNormal(QWindow *window) { return startNormal(window, false); }
