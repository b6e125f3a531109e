#!/usr/bin/python3
"""Reads and changes the monitors of a running mutter through its display
configuration on the session bus (DBUS_SESSION_BUS_ADDRESS).

  mutter_display_config.py state
      one line per monitor: CONNECTOR X Y SCALE WIDTH HEIGHT SCALES, where X, Y
      and SCALE are its logical monitor's, WIDTH and HEIGHT its current mode's,
      and SCALES the scales that mode supports, comma-separated
  mutter_display_config.py apply CONNECTOR=X,Y,SCALE...
      applies, for the session only, a layout where each named monitor keeps
      its current mode and gets that place and scale; the first one named is
      the primary monitor
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.gnome.Mutter.DisplayConfig"
PATH = "/org/gnome/Mutter/DisplayConfig"
TEMPORARY = 1


def call(bus, method, args, reply):
    return bus.call_sync(NAME, PATH, NAME, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 10000, None).unpack()


def current_state(bus):
    serial, monitors, logical, _ = call(bus, "GetCurrentState", None,
                                        "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})")
    modes = {}
    for (connector, _, _, _), mode_list, _ in monitors:
        for mode_id, width, height, _, _, scales, props in mode_list:
            if props.get("is-current"):
                modes[connector] = (mode_id, width, height, scales)
    places = {}
    for x, y, scale, _, _, members, _ in logical:
        for connector, _, _, _ in members:
            places[connector] = (x, y, scale)
    return serial, modes, places


def show_state(bus):
    _, modes, places = current_state(bus)
    for connector, (_, width, height, scales) in sorted(modes.items()):
        x, y, scale = places.get(connector, (-1, -1, 0.0))
        print(connector, x, y, f"{scale:g}", width, height, ",".join(f"{s:g}" for s in scales))


def apply(bus, wanted):
    serial, modes, _ = current_state(bus)
    logical = []
    for i, item in enumerate(wanted):
        connector, place = item.split("=")
        x, y, scale = place.split(",")
        mode_id = modes[connector][0]
        logical.append((int(x), int(y), float(scale), 0, i == 0, [(connector, mode_id, {})]))
    args = GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, TEMPORARY, logical, {}))
    call(bus, "ApplyMonitorsConfig", args, "()")


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        if sys.argv[1:2] == ["state"]:
            show_state(bus)
        elif sys.argv[1:2] == ["apply"] and len(sys.argv) > 2:
            apply(bus, sys.argv[2:])
        else:
            sys.exit(__doc__)
    except GLib.Error as e:
        sys.exit(f"display configuration: {e.message}")


main()
