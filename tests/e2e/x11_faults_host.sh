# Cases of the X11 fault table about host windows, sizes and shared memory.
