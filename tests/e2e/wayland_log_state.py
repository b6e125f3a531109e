#!/usr/bin/python3
"""What a Wayland client's protocol log (WAYLAND_DEBUG=1) says it has now:
its outputs, its full-screen toplevels and the frames each has committed.

  wayland_log_state.py LOG state
      one line per live output: output NAME X Y SCALE MODE_W MODE_H TRANSFORM
      (TRANSFORM as wl_output numbers it: 0 normal, 1 turned by 90, ...)
      one line per live toplevel: toplevel ID on NAME configured W H
        buffer W H surface W H frames N since M
      (N frames committed with a buffer, M of them since its latest configure)
  wayland_log_state.py LOG frames
      NAME N for each live output: the frames committed so far by toplevels
      while set full screen on it, a count that never goes down
  wayland_log_state.py LOG served COUNT
      succeeds when there are COUNT live outputs, each with exactly one live
      toplevel set full screen on it, configured to the output's logical size
      and drawing, since that configure, buffers of the output's mode size that
      fill that logical size (both turned with the output where its transform
      turns it by 90 or 270); else tells what differs

Object ids are reused once freed, so every "new id" starts a fresh object.
The log may end in the middle of a line; such a line is read the next time.
What was read is kept in LOG.parsed, so that each call reads only the lines
added since the one before.
"""
import os
import pickle
import re
import sys

# A request ("-> ") or an event handed to the client. The library names an
# object INTERFACE@ID or, from version 1.23 on, INTERFACE#ID after the name of
# the event queue in braces; it also logs the events it discards (for an
# object already gone, or with no listener), which the client never saw and
# which match no line here.
LINE = re.compile(r"^\[\s*[0-9.]+\]\s+(?:\{[^}]*\}\s+)?(-> )?(\w+)[@#](\d+)\.(\w+)\((.*)\)$")
NEW_ID = re.compile(r"new id (?:\w+|\[unknown\])[@#](\d+)")
OBJECT = re.compile(r"\b\w+[@#](\d+)")
NUMBER = re.compile(r"-?\d+")
# Strings, object names and array sizes, whose digits are no arguments.
NOT_NUMBER = re.compile(r'"[^"]*"|(?:\w+|\[unknown\])[@#]\d+|array\[\d+\]')


class Output:
    interface = "wl_output"

    def __init__(self):
        self.name = None
        self.x = self.y = 0
        self.place = None  # the logical position, where told
        self.scale = 1
        self.mode = None
        self.transform = 0
        self.frames = 0  # committed by the toplevels set full screen on it
        self.live = True

    def label(self, oid):
        return self.name or f"wl_output@{oid}"

    def device_size(self):
        """The mode's size as the output shows it: turned where its transform turns it."""
        return (self.mode[1], self.mode[0]) if self.transform % 2 else self.mode


class Surface:
    interface = "wl_surface"

    def __init__(self):
        self.pending_buffer = None
        self.pending_scale = None
        self.pending_destination = None
        self.scale = 1
        self.destination = None
        self.buffer = None  # size of the buffer of the latest commit with one
        self.frames = 0


class Toplevel:
    interface = "xdg_toplevel"

    def __init__(self, surface):
        self.surface = surface
        self.output = None
        self.next_size = None
        self.size = None
        self.frames_at_configure = 0
        self.live = True


class Log:
    def __init__(self):
        self.objects = {}
        self.bound = {}  # registry name -> wl_output id
        self.buffers = {}  # wl_buffer id -> (w, h)
        self.xdg_surfaces = {}  # xdg_surface id -> wl_surface id
        self.viewports = {}  # wp_viewport id -> wl_surface id
        self.places = {}  # zxdg_output_v1 id -> wl_output id
        self.offset = 0  # where the lines not yet read start

    def read(self, path):
        with open(path, "rb") as f:
            f.seek(self.offset)
            data = f.read()
        end = data.rfind(b"\n") + 1  # after the last whole line
        for line in data[:end].decode(errors="replace").split("\n")[:-1]:
            m = LINE.match(line)
            if m:
                self.line(m.group(2), int(m.group(3)), m.group(4), m.group(5))
        self.offset += end

    def line(self, interface, oid, message, args):
        new = NEW_ID.search(args)
        numbers = [int(n) for n in NUMBER.findall(NOT_NUMBER.sub("", args))]
        objects = [int(o) for o in OBJECT.findall(args)]
        if new:
            self.objects.pop(int(new.group(1)), None)
        target = self.objects.get(oid)
        if getattr(target, "interface", None) != interface:
            target = None
        if interface == "wl_registry" and message == "bind" and '"wl_output"' in args:
            self.objects[int(new.group(1))] = Output()
            self.bound[numbers[0]] = int(new.group(1))
        elif interface == "wl_registry" and message == "global_remove":
            output = self.objects.get(self.bound.pop(numbers[0], -1))
            if isinstance(output, Output):
                output.live = False
        elif isinstance(target, Output):
            self.output_message(target, message, numbers)
        elif interface == "zxdg_output_manager_v1" and message == "get_xdg_output":
            self.places[objects[0]] = objects[1]
        elif interface == "zxdg_output_v1":
            output = self.objects.get(self.places.get(oid, -1))
            if not isinstance(output, Output):
                return
            if message == "logical_position":
                output.place = (numbers[0], numbers[1])
            elif message == "name":
                output.name = re.search(r'"([^"]*)"', args).group(1)
        elif interface == "wl_compositor" and message == "create_surface":
            self.objects[objects[0]] = Surface()
        elif isinstance(target, Surface):
            self.surface_message(target, oid, message, numbers, objects, args)
        elif interface == "wp_viewporter" and message == "get_viewport":
            self.viewports[objects[0]] = objects[1]
        elif interface == "wp_viewport" and message == "set_destination":
            surface = self.objects.get(self.viewports.get(oid, -1))
            if isinstance(surface, Surface):
                surface.pending_destination = tuple(numbers[:2])
        elif interface == "xdg_wm_base" and message == "get_xdg_surface":
            self.xdg_surfaces[objects[0]] = objects[1]
        elif interface == "xdg_surface" and message == "get_toplevel":
            self.objects[objects[0]] = Toplevel(self.xdg_surfaces.get(oid))
        elif isinstance(target, Toplevel):
            self.toplevel_message(target, message, numbers, objects)
        elif interface == "xdg_surface" and message == "ack_configure":
            for t in self.objects.values():
                if isinstance(t, Toplevel) and t.live and t.surface == self.xdg_surfaces.get(oid):
                    t.size = t.next_size
                    s = self.objects.get(t.surface)
                    t.frames_at_configure = s.frames if isinstance(s, Surface) else 0
        elif interface == "wl_shm_pool" and message == "create_buffer":
            self.buffers[objects[0]] = (numbers[1], numbers[2])
        elif interface == "wl_display" and message == "delete_id":
            gone = self.objects.get(numbers[0])
            if isinstance(gone, (Output, Toplevel)):
                gone.live = False

    def output_message(self, output, message, numbers):
        if message == "geometry":  # (x, y, width, height, subpixel, make, model, transform)
            output.x, output.y = numbers[0], numbers[1]
            output.transform = numbers[5]
        elif message == "mode" and numbers[0] & 1:
            output.mode = (numbers[1], numbers[2])
        elif message == "scale":
            output.scale = max(numbers[0], 1)
        elif message in ("release", "destroy"):
            output.live = False

    def surface_message(self, surface, oid, message, numbers, objects, args):
        if message == "attach":
            surface.pending_buffer = objects[0] if objects else 0
        elif message == "set_buffer_scale":
            surface.pending_scale = numbers[0]
        elif message == "commit":
            if surface.pending_scale is not None:
                surface.scale = surface.pending_scale
            if surface.pending_destination is not None:
                surface.destination = surface.pending_destination
            if surface.pending_buffer:
                surface.buffer = self.buffers.get(surface.pending_buffer)
                surface.frames += 1
                self.count_frame(oid)
            elif surface.pending_buffer == 0:
                surface.buffer = None
            surface.pending_buffer = surface.pending_scale = surface.pending_destination = None
        elif message == "destroy":
            del self.objects[oid]

    def count_frame(self, surface):
        for t in self.toplevels().values():
            output = self.objects.get(t.output)
            if t.surface == surface and isinstance(output, Output) and output.live:
                output.frames += 1

    def toplevel_message(self, toplevel, message, numbers, objects):
        if message == "set_fullscreen":
            toplevel.output = objects[0] if objects else None
        elif message == "unset_fullscreen":
            toplevel.output = None
        elif message == "configure":
            toplevel.next_size = (numbers[0], numbers[1])
        elif message == "destroy":
            toplevel.live = False

    def outputs(self):
        return {i: o for i, o in self.objects.items() if isinstance(o, Output) and o.live and o.mode}

    def toplevels(self):
        return {i: t for i, t in self.objects.items() if isinstance(t, Toplevel) and t.live}

    def surface(self, toplevel):
        s = self.objects.get(toplevel.surface)
        return s if isinstance(s, Surface) else Surface()


def size(pair):
    return f"{pair[0]} {pair[1]}" if pair else "- -"


def drawn(surface):
    # The size the surface shows in: its viewport's, else its buffer's over its scale.
    if surface.destination and surface.destination[0] > 0:
        return surface.destination
    if surface.buffer:
        return (surface.buffer[0] // surface.scale, surface.buffer[1] // surface.scale)
    return None


def state(log):
    outputs = log.outputs()
    for oid, o in sorted(outputs.items()):
        x, y = o.place or (o.x, o.y)
        print("output", o.label(oid), x, y, o.scale, size(o.mode), o.transform)
    for tid, t in sorted(log.toplevels().items()):
        o = outputs.get(t.output)
        s = log.surface(t)
        print("toplevel", tid, "on", o.label(t.output) if o else "-", "configured", size(t.size),
              "buffer", size(s.buffer), "surface", size(drawn(s)),
              "frames", s.frames, "since", s.frames - t.frames_at_configure)


def frames(log):
    for oid, o in sorted(log.outputs().items()):
        print(o.label(oid), o.frames)


def served(log, count):
    outputs = log.outputs()
    toplevels = log.toplevels()
    problems = []
    if len(outputs) != count:
        problems.append(f"{len(outputs)} outputs, not {count}")
    for oid, o in sorted(outputs.items()):
        mine = [t for t in toplevels.values() if t.output == oid]
        device = o.device_size()
        logical = (device[0] // o.scale, device[1] // o.scale)
        if len(mine) != 1:
            problems.append(f"{o.label(oid)}: {len(mine)} toplevels set full screen on it")
            continue
        t = mine[0]
        s = log.surface(t)
        if t.size != logical:
            problems.append(f"{o.label(oid)}: its toplevel is configured to {size(t.size)},"
                            f" not its logical size {size(logical)}")
        elif s.frames - t.frames_at_configure < 1:
            problems.append(f"{o.label(oid)}: no frame since its toplevel's latest configure")
        elif s.buffer != device or drawn(s) != logical:
            problems.append(f"{o.label(oid)}: buffer {size(s.buffer)} shown at {size(drawn(s))},"
                            f" not {size(device)} at {size(logical)}")
    for tid, t in sorted(toplevels.items()):
        if t.output not in outputs:
            problems.append(f"toplevel {tid} is set full screen on no output there is")
    for p in problems:
        print(" ", p)
    return not problems


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path = sys.argv[1]
    kept = path + ".parsed"
    log = None
    try:
        with open(kept, "rb") as f:
            log = pickle.load(f)
    except (OSError, EOFError, pickle.UnpicklingError):
        pass
    if not isinstance(log, Log) or log.offset > os.path.getsize(path):
        log = Log()  # nothing kept, or a log begun anew
    log.read(path)
    with open(kept + ".new", "wb") as f:
        pickle.dump(log, f)
    os.replace(kept + ".new", kept)
    command = sys.argv[2]
    if command == "state":
        state(log)
    elif command == "frames":
        frames(log)
    elif command == "served" and len(sys.argv) == 4:
        sys.exit(0 if served(log, int(sys.argv[3])) else 1)
    else:
        sys.exit(__doc__)


main()
