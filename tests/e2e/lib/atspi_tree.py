"""Prints the accessible tree of one application as the AT-SPI registry
serves it to screen readers: one line per object, "role<TAB>name".
Exits 1 while the application is not registered."""
import sys

import pyatspi


def walk(node, depth=0):
    if depth > 40:
        return
    print(f"{node.getRoleName()}\t{node.name}")
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1)


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == wanted:
            walk(app)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
