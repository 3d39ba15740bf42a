"""A stand-in for Nautilus or Caja loading packaging/stampwright_menu.py.

Usage: fm_extension_driver.py EXTENSION nautilus|caja PATH...

Gives the extension the file manager's API as far as it uses it, asks it for
the menu items of the selection PATH..., activates the one it offers and
waits for what it started (GLib.spawn_async runs the argv as given, without a
shell, as GLib does). Exits with that program's status; 3 when the extension
offered no item or a wrong one, or offered one for a selection that is not local."""

import importlib.util
import subprocess
import sys
import types

extension, flavour, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
namespace, version = {"nautilus": ("Nautilus", "4.0"), "caja": ("Caja", "2.0")}[flavour]

gi = types.ModuleType("gi")
repository = types.ModuleType("gi.repository")


def require_version(name, wanted):
    if (name, wanted) != (namespace, version):
        raise ValueError("Namespace %s not available" % name)


gi.require_version = require_version
gi.repository = repository


class MenuProvider:
    pass


class MenuItem:
    def __init__(self, name, label, tip=""):
        self.name, self.label, self.tip = name, label, tip
        self.handlers = []

    def connect(self, signal, handler):
        assert signal == "activate", signal
        self.handlers.append(handler)

    def activate(self):
        for handler in self.handlers:
            handler(self)


file_manager = types.ModuleType(namespace)
file_manager.MenuProvider = MenuProvider
file_manager.MenuItem = MenuItem
setattr(repository, namespace, file_manager)

gobject = types.ModuleType("GObject")
gobject.GObject = type("GObject", (), {})
repository.GObject = gobject

started = []
glib = types.ModuleType("GLib")
glib.SpawnFlags = types.SimpleNamespace(SEARCH_PATH=1)


def spawn_async(argv, flags=0, **_):
    assert all(isinstance(a, str) for a in argv), argv
    started.append(subprocess.Popen(argv))


glib.spawn_async = spawn_async
repository.GLib = glib
sys.modules.update({"gi": gi, "gi.repository": repository})


class Location:
    def __init__(self, path):
        self.path = path

    def get_path(self):
        return self.path


class FileInfo:
    def __init__(self, path):
        self.location = Location(path)

    def get_location(self):
        return self.location


found = importlib.util.spec_from_file_location("stampwright_menu", extension)
module = importlib.util.module_from_spec(found)
found.loader.exec_module(module)
provider = module.StampwrightMenu()


def items_for(selection):
    files = [FileInfo(p) for p in selection]
    return provider.get_file_items(files) if flavour == "nautilus" else provider.get_file_items(None, files)


# An item on a remote location (no local path) gets no menu item.
if items_for(paths + [None]):
    sys.exit(3)
items = items_for(paths)
if len(items) != 1 or items[0].label != "Change dates with Stampwright":
    sys.exit(3)
items[0].activate()
if len(started) != 1:
    sys.exit(3)
sys.exit(started[0].wait(timeout=30))
