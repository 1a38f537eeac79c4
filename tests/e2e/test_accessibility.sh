#!/usr/bin/env bash
# What a screen reader finds over AT-SPI: the list, the edit box and the help
# text by their names, and the web link as a link.
QUILLNEST=$1
source "$(dirname "$0")/lib/harness.sh"
e2e_begin accessibility
e2e_require dbus-daemon /usr/bin/python3 /usr/libexec/at-spi-bus-launcher
/usr/bin/python3 -c 'import pyatspi' || e2e_fail "python3-pyatspi is not installed"

# A private session bus; the accessibility bus is started on it on demand.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
e2e_spawn dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile
e2e_wait_for "the session bus" test -S "$XDG_RUNTIME_DIR/bus"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_app
e2e_window '^Quillnest - Ver 1\.0$' >/dev/null
tree=$E2E_TMP/tree
e2e_wait_for "the program in the accessible tree" \
    sh -c "/usr/bin/python3 '$(dirname "$0")/lib/atspi_tree.py' Quillnest >'$tree' && grep -q 'Quillnest - Ver 1.0' '$tree'"

expect_object() {
    grep -qxP "$1\t$2" "$tree" || { cat "$tree" >&2; e2e_fail "no accessible $1 named '$2'"; }
}
expect_object list 'Snippets'
expect_object text 'Text to add'
expect_object text 'Help text'
expect_object link 'Go to Tolvar Enterprises'
