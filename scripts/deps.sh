#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build and the tests need and
# the machine lacks, and any further packages named as arguments; with --run
# first, only what building and running the program need. Safe to run
# again: it does nothing when all is there.
set -euo pipefail
control=$(dirname "$0")/../debian/control

# What the build needs is listed once, as the package's Build-Depends in
# debian/control: each entry's first choice that the archive has (Debian 12
# and 13 name some packages apart), without its version or architecture. debhelper-compat is the package build's alone
# (scripts/package.sh asks for debhelper); the compiler and make, which
# Debian takes for granted there, are named here.
build_depends() {
    awk '/^Build-Depends:/ { sub(/^Build-Depends:/, ""); field = 1; print; next }
         field && /^[ \t]/ { print; next }
         !/^#/ { field = 0 }' "$control" |
        tr ',' '\n' | sed 's/[([<][^|]*//g; s/^[[:space:]]*//; s/[[:space:]]*$//' |
        grep -vx -e '' -e 'debhelper-compat' |
        while read -r entry; do
            first_offered ${entry//|/ }
        done
}
first_offered() {
    local choice
    for choice in "$@"; do
        if apt-cache show "$choice" >/dev/null 2>&1; then
            echo "$choice"
            return
        fi
    done
    echo "$1" # none offered: apt-get names it as missing
}
if ! build=$(build_depends) || [ -z "$build" ]; then
    echo "deps.sh: no Build-Depends found in $control" >&2
    exit 1
fi
mapfile -t packages <<<"$build"
packages+=(
    g++ make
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
        # fuzz target of the list file reader: clang with libFuzzer, the
        # runtime named without its version so that it follows the clang
        # each release has (14 on Debian 12, 19 on Debian 13)
        clang libclang-rt-dev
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
    if ! status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) || [ "$status" != installed ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# As root (a fresh minimal root has no sudo), apt-get runs as it is;
# anyone else goes through sudo.
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "deps.sh: installing ${missing[*]} needs root: run this as root, or install sudo" >&2
        exit 1
    }
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
