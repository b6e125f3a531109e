#!/usr/bin/python3
"""A VNC client that only moves a pointer, kept connected for a whole test.

vnc_pointer.py SOCKET STEPS ACKS: connects to the VNC server at the Unix
socket SOCKET and speaks just enough of the remote-framebuffer protocol: the
handshake without authentication, then pointer events. It prints "ready" to
ACKS once connected, then reads lines from the named pipe STEPS, each a list of
steps "X Y BUTTONS" separated by ";": it moves the pointer to X,Y with the
buttons of the mask held (1 the left one, 8 the wheel turned up), a tenth of a
second apart, and then prints "sent" to ACKS. It ends at SIGTERM.

The connection stays open because a server may give each client a pointer of
its own that lives only as long as the client's connection.
"""
import socket
import struct
import sys
import time

path, steps_path, acks_path = sys.argv[1:4]
s = socket.socket(socket.AF_UNIX)
s.connect(path)


def read(n):
    data = b""
    while len(data) < n:
        part = s.recv(n - len(data))
        if not part:
            sys.exit("the VNC server closed the connection")
        data += part
    return data


def ack(word):
    with open(acks_path, "a") as f:
        f.write(word + "\n")


read(12)
s.sendall(b"RFB 003.008\n")
types = read(read(1)[0])
if 1 not in types:
    sys.exit("the VNC server asks for authentication")
s.sendall(b"\x01")
if struct.unpack(">I", read(4))[0] != 0:
    sys.exit("the VNC server refused the connection")
s.sendall(b"\x01")
read(20)
read(struct.unpack(">I", read(4))[0])
ack("ready")
while True:
    # Each writer's lines, until it closes the pipe; then the next writer's.
    with open(steps_path) as steps:
        for line in steps:
            for step in filter(None, (p.strip() for p in line.split(";"))):
                x, y, buttons = (int(v) for v in step.split())
                s.sendall(struct.pack(">BBHH", 5, buttons, x, y))
                time.sleep(0.1)
            ack("sent")
