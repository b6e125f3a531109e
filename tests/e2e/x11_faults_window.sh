# Cases of the X11 fault table about the own window, extensions, visuals and screens.
