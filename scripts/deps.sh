#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build and the tests need and
# the machine lacks, and any further packages named as arguments; with --run
# first, only what building and running the program need. Safe to run
# again: it does nothing when all is there.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkgconf qt6-base-dev qt6-base-private-dev qt6-base-dev-tools libgl-dev librsvg2-bin libxcb1-dev libxcb-xtest0-dev libxcb-xfixes0-dev
    # run; Qt's Wayland plugin stays out: on Wayland desktops the program
    # runs through XWayland, where its tray menu works everywhere
    qt6-qpa-plugins fonts-liberation2 qt6-translations-l10n
)
if [ "${1:-}" = --run ]; then
    shift
else
    packages+=(
        # end-to-end tests: X server, window manager, tray host, drivers
        xvfb xauth openbox trayer xdotool xclip x11-utils x11-session-utils x11-xserver-utils dbus
        # the clipboard keeper's test: pgrep finds the keeper, python3 stands in
        # for a clipboard manager (through libX11)
        procps python3 libx11-6
        # the desktop matrix: LXDE's panel (XEmbed); StatusNotifierItem host and
        # watcher; Wayland compositors with Qt's Wayland plugin and the clipboard
        # tools; setpriv runs sway as an ordinary user, gdbus drives exported menus
        lxpanel haskell-gtk-sni-tray-utils haskell-status-notifier-item-utils
        weston sway qt6-wayland wl-clipboard util-linux libglib2.0-bin
        # the desktops most people run: Xfce's window manager and panel, and GNOME
        # Shell with the AppIndicator extension and the dconf its settings live in
        xfwm4 xfce4-panel gnome-shell gnome-shell-extension-appindicator dconf-service
        # windows that quillnest --paste types into: a terminal and a GTK entry;
        # xinput tells the keyboards apart and which keys each one holds down
        xterm zenity xinput
        # the accessible tree as screen readers get it
        at-spi2-core python3-pyatspi
        # install checks
        desktop-file-utils appstream binutils man-db groff-base
        # the Debian package: its build and lintian; xdg-utils, which it
        # recommends, so that installing it in the test brings in nothing else
        build-essential debhelper lintian xdg-utils
        # fuzz target of the list file reader: clang with libFuzzer
        clang libclang-rt-14-dev
        # the system calls of a save (the folder synced after the rename)
        strace
        # two machines sharing one list through a real sync tool
        syncthing
        # icon size checks, README screenshots, and finding a window on weston by its pixels
        imagemagick
    )
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
