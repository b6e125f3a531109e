#!/usr/bin/env python3
"""A program on the session or system bus for the launcher's end-to-end tests.

  idle_bus_peer.py inhibit [PATH]   holds Inhibit of org.freedesktop.ScreenSaver
                                    (at PATH, /org/freedesktop/ScreenSaver by
                                    default) on its own live connection, as a
                                    browser playing a film does; SIGUSR1 gives it
                                    back with UnInhibit
  idle_bus_peer.py session-inhibit  holds an idle inhibitor of the session
                                    manager (flag 8); SIGUSR1 gives it back
  idle_bus_peer.py locked           owns org.gnome.ScreenSaver and answers
                                    GetActive with true, a locked session
  idle_bus_peer.py saver-on         owns org.freedesktop.ScreenSaver, as another
                                    desktop's screen saver does, and answers
                                    GetActive with true: its saver is on
  idle_bus_peer.py login1 BLOCKED LOCKED [ACTIVE]
                                    owns org.freedesktop.login1 on the system bus
                                    with the Manager's BlockInhibited and the
                                    session's LockedHint and Active (true/false;
                                    Active true unless given) as given; the
                                    session is at its own path and at .../auto,
                                    as logind resolves it for the caller.
                                    SIGUSR2 turns Active over, announced by
                                    PropertiesChanged from the session's own path
                                    as logind does, and prints "active true" or
                                    "active false"; SIGUSR1 sends the session's
                                    Lock signal, as `loginctl lock-session` has
                                    logind do, and SIGWINCH the Manager's
                                    PrepareForSleep(true), as before a suspend,
                                    printing "sleep"
  idle_bus_peer.py silent-bus PATH  listens at the socket PATH as a bus that
                                    takes connections and never answers;
                                    prints "accepted" for each one

It prints "ready" once it holds what it holds, "released" after SIGUSR1, and
ends at SIGTERM.
"""
import signal
import socket
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib


def say(line):
    print(line, flush=True)


class Locked(dbus.service.Object):
    @dbus.service.method("org.gnome.ScreenSaver", in_signature="", out_signature="b")
    def GetActive(self):
        return True


class SaverOn(dbus.service.Object):
    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="", out_signature="b")
    def GetActive(self):
        return True

    @dbus.service.method("org.freedesktop.ScreenSaver", in_signature="ss", out_signature="u")
    def Inhibit(self, application, reason):
        return 1


class Login1(dbus.service.Object):
    def __init__(self, bus, path, interface, values):
        super().__init__(bus, path)
        self.interface = interface
        self.values = values

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != self.interface or name not in self.values:
            raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty")
        return self.values[name]

    @dbus.service.signal(dbus.PROPERTIES_IFACE, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    @dbus.service.signal("org.freedesktop.login1.Session", signature="")
    def Lock(self):
        pass

    @dbus.service.signal("org.freedesktop.login1.Manager", signature="b")
    def PrepareForSleep(self, start):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    loop = GLib.MainLoop()
    mode = sys.argv[1]
    keep = []
    release = None
    if mode == "inhibit":
        bus = dbus.SessionBus()
        path = sys.argv[2] if len(sys.argv) > 2 else "/org/freedesktop/ScreenSaver"
        # The launcher may still be starting (or taking the name back): the
        # film waits for the service as long as a slow machine may need.
        for _ in range(600):
            if bus.name_has_owner("org.freedesktop.ScreenSaver"):
                break
            time.sleep(0.1)
        saver = dbus.Interface(bus.get_object("org.freedesktop.ScreenSaver", path), "org.freedesktop.ScreenSaver")
        cookie = saver.Inhibit("Film Player", "Playing a film")
        release = lambda: saver.UnInhibit(cookie)
    elif mode == "session-inhibit":
        bus = dbus.SessionBus()
        manager = dbus.Interface(bus.get_object("org.gnome.SessionManager", "/org/gnome/SessionManager"),
                                 "org.gnome.SessionManager")
        cookie = manager.Inhibit("Film Player", dbus.UInt32(0), "Playing a film", dbus.UInt32(8))
        release = lambda: manager.Uninhibit(cookie)
    elif mode == "locked":
        bus = dbus.SessionBus()
        keep.append(dbus.service.BusName("org.gnome.ScreenSaver", bus, do_not_queue=True))
        keep.append(Locked(bus, "/org/gnome/ScreenSaver"))
    elif mode == "saver-on":
        bus = dbus.SessionBus()
        keep.append(dbus.service.BusName("org.freedesktop.ScreenSaver", bus, do_not_queue=True))
        keep.append(SaverOn(bus, "/org/freedesktop/ScreenSaver"))
    elif mode == "silent-bus":
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(sys.argv[2])
        listener.listen(16)

        def accepted(*_):
            keep.append(listener.accept()[0])
            say("accepted")
            return GLib.SOURCE_CONTINUE

        GLib.io_add_watch(listener.fileno(), GLib.IO_IN, accepted)
    elif mode == "login1":
        bus = dbus.SystemBus()
        keep.append(dbus.service.BusName("org.freedesktop.login1", bus, do_not_queue=True))
        manager = Login1(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                         {"BlockInhibited": dbus.String(sys.argv[2])})
        keep.append(manager)
        session = {"LockedHint": dbus.Boolean(sys.argv[3] == "true"),
                   "Active": dbus.Boolean(len(sys.argv) <= 4 or sys.argv[4] == "true")}
        keep.append(Login1(bus, "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session", session))
        own = Login1(bus, "/org/freedesktop/login1/session/_32", "org.freedesktop.login1.Session", session)
        keep.append(own)

        def turned():
            session["Active"] = dbus.Boolean(not session["Active"])
            own.PropertiesChanged("org.freedesktop.login1.Session", {"Active": session["Active"]},
                                  dbus.Array([], signature="s"))
            say("active " + ("true" if session["Active"] else "false"))
            return GLib.SOURCE_CONTINUE

        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, turned)
        release = own.Lock

        def sleeping():
            manager.PrepareForSleep(True)
            say("sleep")
            return GLib.SOURCE_CONTINUE

        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGWINCH, sleeping)
    else:
        sys.exit("unknown mode " + mode)

    def released():
        if release:
            release()
        say("released")
        return GLib.SOURCE_REMOVE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, released)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
    say("ready")
    loop.run()


if __name__ == "__main__":
    main()
