#!/usr/bin/env python3
"""A stand-in clipboard manager for the end-to-end tests: it owns the
CLIPBOARD_MANAGER selection, as a running manager does, and answers each
SAVE_TARGETS request at once with "done" (a reply that names the request's
property), so a program that hands its clipboard over at exit need not wait.
It keeps no text. It writes "ready" to standard output once it owns the
selection, and runs until it is stopped."""

import ctypes
import ctypes.util
import sys

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
ulong = ctypes.c_ulong

xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XCreateSimpleWindow.restype = ulong
xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ulong] + [ctypes.c_int] * 4 + [ctypes.c_uint, ulong, ulong]
xlib.XInternAtom.restype = ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ulong, ulong, ulong]
xlib.XGetSelectionOwner.restype = ulong
xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ulong]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XSendEvent.argtypes = [ctypes.c_void_p, ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]

SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31
CURRENT_TIME = 0


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ulong), ("requestor", ulong),
                ("selection", ulong), ("target", ulong), ("property", ulong), ("time", ulong)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ulong), ("selection", ulong),
                ("target", ulong), ("property", ulong), ("time", ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("request", SelectionRequest),
                ("notify", SelectionNotify), ("pad", ctypes.c_long * 24)]


def main():
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    manager = xlib.XInternAtom(display, b"CLIPBOARD_MANAGER", 0)
    xlib.XSetSelectionOwner(display, manager, window, CURRENT_TIME)
    if xlib.XGetSelectionOwner(display, manager) != window:
        sys.exit("cannot own CLIPBOARD_MANAGER")
    print("ready", flush=True)

    event = Event()
    while True:
        xlib.XNextEvent(display, ctypes.byref(event))
        if event.type != SELECTION_REQUEST:
            continue
        request = event.request
        reply = Event()
        reply.notify.type = SELECTION_NOTIFY
        reply.notify.requestor = request.requestor
        reply.notify.selection = request.selection
        reply.notify.target = request.target
        reply.notify.property = request.property
        reply.notify.time = request.time
        xlib.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
        xlib.XFlush(display)


if __name__ == "__main__":
    main()
