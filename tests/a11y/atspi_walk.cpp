// Reads the accessibility tree of one running program over AT-SPI, the way a
// screen reader does, and prints it for the tests to check.
//
// Usage: atspi_walk PID
//
// One line per object, depth first, fields separated by tabs:
//   depth  id  role  name  description  states  x,y,w,h  actions  text
// id is the object's path on the program's bus connection; role is AT-SPI's role name ("push
// button"); states are AT-SPI's state names joined by commas; the extents are
// in screen coordinates ("-" for an object without a place on the screen);
// actions are "name=key binding" joined by "|"; text is what an editable
// field holds (empty for other objects). Tabs, line breaks and backslashes in
// texts are written as \t, \n and \\.
//
// Exit status: 0 when the tree was read, 2 when no program with that process
// id is on the accessibility bus (after some seconds of looking), 1 on a
// usage error.

#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string escaped(const char *text)
{
    std::string out;
    for (const char *c = text ? text : ""; *c; ++c) {
        switch (*c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += *c;
        }
    }
    return out;
}

// Takes a string the library allocated and frees it.
std::string take(gchar *text)
{
    std::string out = escaped(text);
    g_free(text);
    return out;
}

std::string stateNames(AtspiAccessible *object)
{
    std::string out;
    AtspiStateSet *set = atspi_accessible_get_state_set(object);
    if (!set)
        return out;
    GArray *states = atspi_state_set_get_states(set);
    auto *type = static_cast<GEnumClass *>(g_type_class_ref(atspi_state_type_get_type()));
    for (guint i = 0; states && i < states->len; ++i) {
        const GEnumValue *value = g_enum_get_value(type, g_array_index(states, AtspiStateType, i));
        if (!value)
            continue;
        if (!out.empty())
            out += ',';
        out += value->value_nick;
    }
    g_type_class_unref(type);
    if (states)
        g_array_free(states, TRUE);
    g_object_unref(set);
    return out;
}

std::string extents(AtspiAccessible *object)
{
    AtspiComponent *component = atspi_accessible_get_component_iface(object);
    if (!component)
        return "-";
    GError *error = nullptr;
    AtspiRect *rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    if (!rect) {
        g_clear_error(&error);
        return "-";
    }
    const std::string out = std::to_string(rect->x) + ',' + std::to_string(rect->y) + ','
                            + std::to_string(rect->width) + ',' + std::to_string(rect->height);
    g_free(rect);
    return out;
}

std::string actions(AtspiAccessible *object)
{
    AtspiAction *action = atspi_accessible_get_action_iface(object);
    if (!action)
        return "";
    std::string out;
    GError *error = nullptr;
    const int count = atspi_action_get_n_actions(action, &error);
    g_clear_error(&error);
    for (int i = 0; i < count; ++i) {
        if (!out.empty())
            out += '|';
        out += take(atspi_action_get_action_name(action, i, &error));
        g_clear_error(&error);
        out += '=';
        out += take(atspi_action_get_key_binding(action, i, &error));
        g_clear_error(&error);
    }
    g_object_unref(action);
    return out;
}

std::string editableText(AtspiAccessible *object)
{
    AtspiEditableText *editable = atspi_accessible_get_editable_text_iface(object);
    if (!editable)
        return "";
    g_object_unref(editable);
    AtspiText *text = atspi_accessible_get_text_iface(object);
    if (!text)
        return "";
    GError *error = nullptr;
    const std::string out = take(atspi_text_get_text(text, 0, -1, &error));
    g_clear_error(&error);
    g_object_unref(text);
    return out;
}

void print(AtspiAccessible *object, int depth)
{
    GError *error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(object, &error);
    g_clear_error(&error);
    gchar *roleName = atspi_role_get_name(role);
    const std::string name = take(atspi_accessible_get_name(object, &error));
    g_clear_error(&error);
    const std::string description = take(atspi_accessible_get_description(object, &error));
    g_clear_error(&error);
    // The object's path on the program's connection: the same object keeps
    // it from one reading to the next.
    const std::string id = escaped(ATSPI_OBJECT(object)->path);
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", depth, id.c_str(), take(roleName).c_str(), name.c_str(),
                description.c_str(), stateNames(object).c_str(), extents(object).c_str(), actions(object).c_str(),
                editableText(object).c_str());
}

void walk(AtspiAccessible *object, int depth)
{
    print(object, depth);
    GError *error = nullptr;
    const int count = atspi_accessible_get_child_count(object, &error);
    g_clear_error(&error);
    for (int i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(object, i, &error);
        g_clear_error(&error);
        if (!child)
            continue;
        walk(child, depth + 1);
        g_object_unref(child);
    }
}

// The program's application object on the desktop, once it has registered.
AtspiAccessible *findApplication(guint pid)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        AtspiAccessible *desktop = atspi_get_desktop(0);
        GError *error = nullptr;
        const int count = desktop ? atspi_accessible_get_child_count(desktop, &error) : 0;
        g_clear_error(&error);
        for (int i = 0; i < count; ++i) {
            AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, &error);
            g_clear_error(&error);
            if (!app)
                continue;
            const guint appPid = atspi_accessible_get_process_id(app, &error);
            g_clear_error(&error);
            if (appPid == pid) {
                g_object_unref(desktop);
                return app;
            }
            g_object_unref(app);
        }
        if (desktop)
            g_object_unref(desktop);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: atspi_walk PID\n");
        return 1;
    }
    char *end = nullptr;
    const unsigned long pid = std::strtoul(argv[1], &end, 10);
    if (!end || *end || pid == 0) {
        std::fprintf(stderr, "atspi_walk: not a process id: %s\n", argv[1]);
        return 1;
    }
    if (atspi_init() < 0) {
        std::fprintf(stderr, "atspi_walk: the accessibility bus cannot be reached\n");
        return 2;
    }
    AtspiAccessible *app = findApplication(guint(pid));
    if (!app) {
        std::fprintf(stderr, "atspi_walk: no program with process id %lu on the accessibility bus\n", pid);
        return 2;
    }
    // Every answer read fresh from the program, none from what an earlier
    // event left in the library's cache.
    atspi_accessible_set_cache_mask(app, ATSPI_CACHE_NONE);
    walk(app, 0);
    g_object_unref(app);
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}
