#!/usr/bin/env python3
"""A Unix socket at the place of a Wayland compositor that behaves as none should.

fake_compositor.py SOCKET MODE: listens at SOCKET and serves every client that
connects, until ended by a signal. MODE says how each client is answered:

  silent          accepts, reads what comes, never answers
  garbage         answers the first request with a line of text, which reads
                  as the start of a message larger than all that comes
  malformed       answers with an event the display object does not have
  registry-error  answers with a protocol error on the registry the client made
  display-error   answers with a protocol error on the display object itself
  hang-up         closes the connection once the first request came

The wire format: each message is the object's id (u32), then size << 16 |
opcode (u32), then the arguments, little-endian on this machine's byte order;
a string is its length with the NUL (u32), then its bytes padded to 4.
"""

import os
import selectors
import signal
import socket
import struct
import sys

DISPLAY_ID = 1
DISPLAY_ERROR = 0  # wl_display.error(object, code, message)
GET_REGISTRY = 1  # wl_display.get_registry(new_id)
INVALID_METHOD = 1  # an error code of wl_display
NO_SUCH_EVENT = 9  # wl_display has events 0 and 1 only


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


def message(object_id, opcode, payload):
    return struct.pack("=II", object_id, (8 + len(payload)) << 16 | opcode) + payload


def error(object_id, code, text):
    return message(DISPLAY_ID, DISPLAY_ERROR, struct.pack("=II", object_id, code) + string(text))


class Client:
    """One connection: the bytes received so far and the registry it asked for."""

    def __init__(self, conn):
        self.conn = conn
        self.data = b""
        self.registry = None
        self.answered = False

    def requests(self):
        """The whole requests received so far, as (object, opcode, arguments)."""
        while len(self.data) >= 8:
            object_id, word = struct.unpack("=II", self.data[:8])
            size = word >> 16
            if size < 8 or len(self.data) < size:
                return
            yield object_id, word & 0xFFFF, self.data[8:size]
            self.data = self.data[size:]


def answer(client, mode):
    """What the mode sends once requests came; None to close the connection."""
    for object_id, opcode, args in client.requests():
        if object_id == DISPLAY_ID and opcode == GET_REGISTRY and len(args) >= 4:
            client.registry = struct.unpack("=I", args[:4])[0]
    if mode == "garbage":
        # A line of text, as a server of another protocol might send: read as
        # a message, its header names an object the client never made and a
        # size larger than all that comes.
        return b"220 service ready\r\n"
    if mode == "malformed":
        return message(DISPLAY_ID, NO_SUCH_EVENT, b"")
    if mode == "registry-error" and client.registry is not None:
        return error(client.registry, 0, "the registry is refused")
    if mode == "display-error":
        return error(DISPLAY_ID, INVALID_METHOD, "no such request")
    if mode == "hang-up":
        return None
    return b""


def main():
    path, mode = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(8)
    selector = selectors.DefaultSelector()
    selector.register(server, selectors.EVENT_READ)
    try:
        while True:
            for key, _ in selector.select():
                if key.fileobj is server:
                    conn, _ = server.accept()
                    selector.register(conn, selectors.EVENT_READ, Client(conn))
                    continue
                client = key.data
                try:
                    received = client.conn.recv(4096)
                except OSError:
                    received = b""
                if not received:
                    selector.unregister(client.conn)
                    client.conn.close()
                    continue
                client.data += received
                if mode == "silent" or client.answered:
                    continue
                reply = answer(client, mode)
                if reply is None:
                    selector.unregister(client.conn)
                    client.conn.close()
                elif reply:
                    client.answered = True
                    client.conn.sendall(reply)
    finally:
        os.unlink(path)


if __name__ == "__main__":
    main()
