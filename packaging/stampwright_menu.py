"""Change dates with Stampwright: a menu item for the selected files and
folders in Nautilus (nautilus-python) and Caja (caja-python).

The item starts "stampwright -- PATH..." directly, without a shell, so a
name with quotes, "$", backticks or a leading "-" arrives as itself. A
running Stampwright takes the paths into its window."""

import gi

try:
    gi.require_version("Nautilus", "4.0")
    from gi.repository import Nautilus as FileManager
except (ValueError, ImportError):
    gi.require_version("Caja", "2.0")
    from gi.repository import Caja as FileManager
from gi.repository import GLib, GObject

PROGRAM = "stampwright"


def _local_paths(files):
    """The paths of the items that are local files; None if any is not."""
    paths = []
    for item in files:
        location = item.get_location()
        path = location.get_path() if location is not None else None
        if not path:
            return None
        paths.append(path)
    return paths


def start(paths):
    """Starts Stampwright with the paths, each one argument after "--"."""
    GLib.spawn_async([PROGRAM, "--"] + list(paths), flags=GLib.SpawnFlags.SEARCH_PATH)


class StampwrightMenu(GObject.GObject, FileManager.MenuProvider):
    def get_file_items(self, *args):
        # Nautilus 43 passes (files), Caja (window, files).
        files = args[-1]
        paths = _local_paths(files) if files else None
        if not paths:
            return []
        item = FileManager.MenuItem(
            name="Stampwright::ChangeDates",
            label="Change dates with Stampwright",
            tip="Change the creation and modification dates of the selected items",
        )
        item.connect("activate", lambda _item: start(paths))
        return [item]
