#!/usr/bin/python3
"""A keyboard for a Wayland seat that has none, for as long as it runs.

wl_keyboard.py STEPS ACKS: connects to the compositor at WAYLAND_DISPLAY (in
XDG_RUNTIME_DIR), makes a virtual keyboard on its first seat (through
zwp_virtual_keyboard_manager_v1) with a keymap of one key, and writes "ready"
to the file ACKS once the compositor has taken it. Then it reads lines from
the pipe STEPS: "key" presses and releases that key, and "sent" follows in
ACKS once the compositor has answered a roundtrip after it. It runs until
ended by a signal or until the compositor closes the connection; the seat's
keyboard goes with it.

The wire format: each message is the object's id (u32), then size << 16 |
opcode (u32), then the arguments in this machine's byte order; a string is
its length with the NUL (u32), then its bytes padded to 4; a file descriptor
travels beside the bytes.
"""
import array
import os
import signal
import socket
import struct
import sys
import time

DISPLAY, REGISTRY = 1, 2
KEYMAP = b"""xkb_keymap {
xkb_keycodes "one" { minimum = 8; maximum = 255; <K1> = 9; };
xkb_types "one" { include "complete" };
xkb_compatibility "one" { include "complete" };
xkb_symbols "one" { key <K1> { [ x ] }; };
};
"""


class Connection:
    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY") or "wayland-0"
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.settimeout(30)
        self.sock.connect(path)
        self.next_id = 3
        self.data = b""
        self.globals = {}  # interface -> (name, version)
        self.done = set()  # callbacks answered

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b"", fd=None):
        msg = struct.pack("=II", obj, (8 + len(payload)) << 16 | opcode) + payload
        if fd is None:
            self.sock.sendall(msg)
        else:
            self.sock.sendmsg([msg], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))])

    def roundtrip(self):
        callback = self.new_id()
        self.send(DISPLAY, 0, struct.pack("=I", callback))  # wl_display.sync
        while callback not in self.done:
            self.read()

    def read(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            sys.exit("the compositor closed the connection")
        self.data += chunk
        while len(self.data) >= 8:
            obj, word = struct.unpack("=II", self.data[:8])
            size, opcode = word >> 16, word & 0xFFFF
            if size < 8:
                sys.exit("a message of no size")
            if len(self.data) < size:
                break
            args, self.data = self.data[8:size], self.data[size:]
            if obj == DISPLAY and opcode == 0:
                sys.exit("the compositor reported an error: %r" % args[12:])
            if obj == REGISTRY and opcode == 0:  # global(name, interface, version)
                name, length = struct.unpack("=II", args[:8])
                interface = args[8:8 + length - 1].decode()
                version = struct.unpack("=I", args[8 + length + (-length % 4):][:4])[0]
                self.globals.setdefault(interface, (name, version))
            elif obj > REGISTRY and opcode == 0:
                # wl_callback.done; other objects' events (the seat's) are not needed
                self.done.add(obj)


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


def bind(conn, interface, version):
    name, offered = conn.globals[interface]
    obj = conn.new_id()
    # wl_registry.bind(name, interface, version, new id)
    conn.send(REGISTRY, 0, struct.pack("=I", name) + string(interface) +
              struct.pack("=II", min(version, offered), obj))
    return obj


def main():
    steps, acks = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    conn = Connection()
    conn.send(DISPLAY, 1, struct.pack("=I", REGISTRY))  # wl_display.get_registry
    conn.roundtrip()
    manager_name = "zwp_virtual_keyboard_manager_v1"
    if manager_name not in conn.globals or "wl_seat" not in conn.globals:
        sys.exit("the compositor offers no virtual keyboard")
    seat = bind(conn, "wl_seat", 1)
    manager = bind(conn, manager_name, 1)
    keyboard = conn.new_id()
    conn.send(manager, 0, struct.pack("=II", seat, keyboard))  # create_virtual_keyboard
    fd = os.memfd_create("keymap")
    os.write(fd, KEYMAP + b"\0")
    # keymap(format xkb_v1, fd, size)
    conn.send(keyboard, 0, struct.pack("=II", 1, len(KEYMAP) + 1), fd=fd)
    os.close(fd)
    conn.roundtrip()
    with open(acks, "a") as out:
        out.write("ready\n")
    conn.sock.settimeout(None)
    while True:
        # (opened anew after each writer: a writer closing it ends a read)
        with open(steps) as pipe:
            for line in pipe:
                if line.strip() != "key":
                    continue
                now = int(time.monotonic() * 1000) & 0xFFFFFFFF
                for state in (1, 0):  # key(time, key, state): pressed, then released
                    conn.send(keyboard, 1, struct.pack("=III", now, 1, state))
                conn.roundtrip()
                with open(acks, "a") as out:
                    out.write("sent\n")


if __name__ == "__main__":
    main()
