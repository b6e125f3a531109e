#!/usr/bin/python3
"""Prints the interfaces of the globals the Wayland compositor at
WAYLAND_DISPLAY (in XDG_RUNTIME_DIR, or an absolute path) offers, one a line.

It asks for the registry and a sync, and reads the registry's global events
until the sync's callback is done, as any client's first roundtrip does.
"""
import os
import socket
import struct
import sys

DISPLAY, REGISTRY, CALLBACK = 1, 2, 3


def main():
    name = os.environ.get("WAYLAND_DISPLAY") or "wayland-0"
    path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
    conn = socket.socket(socket.AF_UNIX)
    conn.settimeout(10)
    conn.connect(path)
    # wl_display.get_registry(new id), then wl_display.sync(new id)
    conn.sendall(struct.pack("=III", DISPLAY, 12 << 16 | 1, REGISTRY) +
                 struct.pack("=III", DISPLAY, 12 << 16 | 0, CALLBACK))
    data = b""
    while True:
        while len(data) >= 8:
            obj, word = struct.unpack("=II", data[:8])
            size, opcode = word >> 16, word & 0xFFFF
            if size < 8:
                sys.exit("a message of no size")
            if len(data) < size:
                break
            args, data = data[8:size], data[size:]
            if obj == REGISTRY and opcode == 0:  # global(name, interface, version)
                length = struct.unpack("=I", args[4:8])[0]
                print(args[8:8 + length - 1].decode())
            elif obj == CALLBACK and opcode == 0:  # done
                return
            elif obj == DISPLAY and opcode == 0:  # error
                sys.exit("the compositor reported an error")
        chunk = conn.recv(65536)
        if not chunk:
            sys.exit("the compositor closed the connection")
        data += chunk


main()
