#!/usr/bin/env python3
"""logind's place on the system bus where the real one cannot run: one session,
whose leader is the process id given, as xss-lock uses it.

  recipe_login1.py LEADER_PID

The Manager takes a sleep inhibitor (Inhibit, a pipe's end handed back), finds
the session by its leader's id (GetSessionByPID) or by its id "1"
(GetSession), and locks or unlocks it (LockSession, UnlockSession) by the
session's Lock and Unlock signals, as `loginctl lock-session` has logind do;
the session takes SetIdleHint and SetLockedHint and answers Lock and Unlock
the same way. Each call is printed as a line ("SetIdleHint true"); "ready"
once the name is held. Ends at SIGTERM.
"""
import os
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SESSION_ID = "1"
SESSION_PATH = "/org/freedesktop/login1/session/_31"
MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"


def say(line):
    print(line, flush=True)


class Session(dbus.service.Object):
    @dbus.service.method(SESSION, in_signature="b", out_signature="")
    def SetIdleHint(self, idle):
        say("SetIdleHint %s" % ("true" if idle else "false"))

    @dbus.service.method(SESSION, in_signature="b", out_signature="")
    def SetLockedHint(self, locked):
        say("SetLockedHint %s" % ("true" if locked else "false"))

    @dbus.service.method(SESSION, in_signature="", out_signature="", name="Lock")
    def lock(self):
        say("Lock")
        self.Lock()

    @dbus.service.method(SESSION, in_signature="", out_signature="", name="Unlock")
    def unlock(self):
        say("Unlock")
        self.Unlock()

    @dbus.service.signal(SESSION, signature="")
    def Lock(self):
        pass

    @dbus.service.signal(SESSION, signature="")
    def Unlock(self):
        pass


class Manager(dbus.service.Object):
    def __init__(self, bus, leader, session):
        super().__init__(bus, "/org/freedesktop/login1")
        self.leader = leader
        self.session = session
        self.inhibitors = []

    def find(self, found):
        if not found:
            raise dbus.exceptions.DBusException("no such session", name="org.freedesktop.login1.NoSuchSession")
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        say("Inhibit %s %s" % (what, mode))
        ours, theirs = os.pipe()
        self.inhibitors.append(ours)
        handed = dbus.types.UnixFd(theirs)
        os.close(theirs)
        return handed

    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        say("GetSessionByPID %d" % pid)
        if pid != self.leader:
            raise dbus.exceptions.DBusException("PID %d does not belong to any known session" % pid,
                                                name="org.freedesktop.login1.NoSessionForPID")
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(MANAGER, in_signature="s", out_signature="o")
    def GetSession(self, session_id):
        return self.find(session_id == SESSION_ID)

    @dbus.service.method(MANAGER, in_signature="s", out_signature="")
    def LockSession(self, session_id):
        self.find(session_id == SESSION_ID)
        self.session.lock()

    @dbus.service.method(MANAGER, in_signature="s", out_signature="")
    def UnlockSession(self, session_id):
        self.find(session_id == SESSION_ID)
        self.session.unlock()


def main():
    DBusGMainLoop(set_as_default=True)
    loop = GLib.MainLoop()
    bus = dbus.SystemBus()
    session = Session(bus, SESSION_PATH)
    manager = Manager(bus, int(sys.argv[1]), session)
    name = dbus.service.BusName("org.freedesktop.login1", bus, do_not_queue=True)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
    say("ready")
    loop.run()
    del name, manager


if __name__ == "__main__":
    main()
