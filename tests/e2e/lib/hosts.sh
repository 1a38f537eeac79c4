# Desktops beyond the XEmbed tray, each started privately inside the test's
# X server: a session bus, a StatusNotifierItem host on X11, and the Wayland
# compositors weston and sway. Source after harness.sh and call e2e_begin
# first; every process here is started through e2e_spawn, so the harness's
# teardown stops it.

# --- Session bus ---------------------------------------------------------------

# Starts a private session bus in the scratch XDG_RUNTIME_DIR and exports its
# address. Runs the daemon as the given command prefix (none, or a setpriv
# line for another user).
e2e_start_session_bus() {
    e2e_require dbus-daemon dbus-send
    local socket=$XDG_RUNTIME_DIR/bus
    e2e_spawn "$@" dbus-daemon --session --address="unix:path=$socket" --nofork --nopidfile \
        >"$E2E_TMP/dbus.log" 2>&1
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$socket
    e2e_wait_for "the session bus" "$@" dbus-send --session --dest=org.freedesktop.DBus \
        --type=method_call --print-reply /org/freedesktop/DBus org.freedesktop.DBus.ListNames
}

# --- StatusNotifierItem on X11 ---------------------------------------------------

E2E_SNI_WATCHER=org.kde.StatusNotifierWatcher

# Prints a property of the StatusNotifierWatcher as dbus-send shows it.
e2e_sni_watcher_property() {
    "${E2E_AS[@]}" dbus-send --session --print-reply --dest=$E2E_SNI_WATCHER /StatusNotifierWatcher \
        org.freedesktop.DBus.Properties.Get string:$E2E_SNI_WATCHER string:"$1" 2>/dev/null
}

e2e_sni_host_registered() {
    e2e_sni_watcher_property IsStatusNotifierHostRegistered | grep -q 'boolean true'
}

# A session bus, the watcher, then gtk-sni-tray-standalone as the host, all
# before the program starts: Qt picks its tray backend once, at its first
# icon, from whether a host is registered.
e2e_start_sni_host() {
    e2e_require status-notifier-watcher gtk-sni-tray-standalone
    e2e_start_session_bus
    e2e_spawn status-notifier-watcher >"$E2E_TMP/sni-watcher.log" 2>&1
    e2e_wait_for "the StatusNotifierWatcher" e2e_sni_watcher_property ProtocolVersion
    e2e_start_sni_tray
}

# The host alone, the watcher running: gtk-sni-tray-standalone at the bottom.
e2e_start_sni_tray() {
    e2e_spawn gtk-sni-tray-standalone --bottom >>"$E2E_TMP/sni-host.log" 2>&1
    E2E_SNI_HOST_PID=$E2E_LAST_PID
    e2e_wait_for "the tray host to register" e2e_sni_host_registered
    e2e_wait_for "the tray host's window" e2e_sni_host_window
}

# Ends the host; the watcher stays, and says so once the host has gone.
e2e_stop_sni_tray() {
    e2e_stop "$E2E_SNI_HOST_PID"
    e2e_wait_for "the tray host to go" e2e_no_sni_host_registered
}
e2e_no_sni_host_registered() { ! e2e_sni_host_registered; }

# Prints the id of gtk-sni-tray-standalone's window.
e2e_sni_host_window() {
    xdotool search --onlyvisible --pid "$E2E_SNI_HOST_PID" 2>/dev/null | head -n1 | grep .
}

# Prints the registered items, one "busname/path" a line.
e2e_sni_items() {
    e2e_sni_watcher_property RegisteredStatusNotifierItems |
        awk -F'"' '/string "/{print $2}'
}

# Waits until exactly N items are registered; prints the first.
e2e_expect_sni_items() { e2e_expect_lines "StatusNotifierItem(s)" "$1" e2e_sni_items; }

# Calls a method of the one registered item as its host does on a click:
# Activate X Y for the left button.
e2e_sni_call() {
    local item
    item=$(e2e_expect_sni_items 1)
    "${E2E_AS[@]}" gdbus call --session --dest "${item%%/*}" --object-path "/${item#*/}" \
        --method "org.kde.StatusNotifierItem.$1" -- "${@:2}" >/dev/null
}

# --- Wayland ---------------------------------------------------------------------

# Stops the X window manager: a compositor running as an X client wants the
# whole screen to itself.
e2e_stop_wm() { e2e_stop "$E2E_WM_PID"; }

E2E_WL_BACKGROUND='srgb(32,64,96)'
E2E_WL_WIDTH=1024
E2E_WL_HEIGHT=700

# Starts weston's desktop shell as a window of the test's X server, with a
# plain background and no panel, so that a window on it is found by its
# pixels. The X server's pointer and keyboard are weston's seat, so xdotool
# drives it. Exports WAYLAND_DISPLAY and QT_QPA_PLATFORM for the program.
e2e_start_weston() {
    e2e_require weston wl-paste convert import
    e2e_stop_wm
    cat >"$E2E_TMP/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff204060
panel-position=none
locking=false
# A closed window fades out for a while: a screenshot then still shows it,
# and the next window found may be the one that has gone.
close-animation=none
startup-animation=none
EOF
    e2e_spawn weston --config="$E2E_TMP/weston.ini" --backend=x11-backend.so --use-pixman \
        --socket=quillnest-wl --width=$E2E_WL_WIDTH --height=$E2E_WL_HEIGHT \
        >"$E2E_TMP/weston.log" 2>&1
    E2E_COMPOSITOR_PID=$E2E_LAST_PID
    export WAYLAND_DISPLAY=quillnest-wl QT_QPA_PLATFORM=wayland
    e2e_wait_for "weston's socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
    e2e_wait_for "weston's output" e2e_wl_background_shown
    # Weston follows the X pointer only once it has entered weston's window,
    # and the server starts with the pointer inside it: bring it in.
    xdotool mousemove $((E2E_WL_WIDTH + 10)) $((E2E_WL_HEIGHT + 10))
    e2e_wl_park_pointer
}

# Keeps weston's pointer (which it draws itself) in a corner of its output,
# away from windows, and inside it so that keys reach the focused window.
e2e_wl_park_pointer() {
    xdotool mousemove 2 $((E2E_WL_HEIGHT - 2))
}

e2e_wl_screenshot() {
    import -window root -crop "${E2E_WL_WIDTH}x${E2E_WL_HEIGHT}+0+0" +repage "$1" 2>/dev/null
}

e2e_wl_background_shown() {
    e2e_wl_screenshot "$E2E_TMP/wl.png" &&
        [ "$(convert "$E2E_TMP/wl.png" -format '%[pixel:p{512,300}]' info:)" = "$E2E_WL_BACKGROUND" ]
}

# Prints X Y WIDTH HEIGHT of the one window on weston's output (the extent
# of the window colour of Qt's own title bar and frame); fails when none is
# shown. The parked pointer lies outside it.
e2e_wl_window_box() {
    local box
    e2e_wl_screenshot "$E2E_TMP/wl.png" || return 1
    box=$(convert "$E2E_TMP/wl.png" -fill black +opaque 'srgb(239,239,239)' -trim \
        -format '%X %Y %w %h' info: 2>/dev/null) || return 1
    read -r x y w h <<<"$box"
    [ "$w" -gt 100 ] && [ "$h" -gt 100 ] || return 1
    echo "${x#+} ${y#+} $w $h"
}

# Waits for the window to be on the screen; prints its box.
e2e_wl_expect_window() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until e2e_wl_window_box; do
        if ((SECONDS >= deadline)); then
            cp "$E2E_TMP/wl.png" "${E2E_SCREENSHOT_DIR:-/tmp}/quillnest-$E2E_NAME-failed.png" 2>/dev/null || true
            e2e_fail "no window on the compositor"
        fi
        sleep 0.1
    done
}

e2e_wl_no_window() { ! e2e_wl_window_box; }

e2e_wl_expect_no_window() {
    e2e_wait_for "no window on the compositor" e2e_wl_no_window
}

# Clicks a point of a window box given as "X Y W H", from its right or left
# edge (negative DX counts from the right) and its top.
e2e_wl_click_in() {
    local box=$1 dx=$2 dy=$3 x y w h
    read -r x y w h <<<"$box"
    ((dx < 0)) && dx=$((w + dx))
    xdotool mousemove $((x + dx)) $((y + dy)) click 1
    e2e_wl_park_pointer
}

# Saves the pixels of a region of a window box given as "X Y W H" to FILE:
# DX DY WIDTH HEIGHT from the box's top left corner.
e2e_wl_region() {
    local x y
    read -r x y _ _ <<<"$1"
    import -window root -crop "${4}x${5}+$((x + $2))+$((y + $3))" +repage "$6" 2>/dev/null
}

# Whether two pictures of one region differ in more than COUNT pixels: a
# window drawn over it does, a text cursor that blinks in it does not.
e2e_wl_differ() {
    local changed
    changed=$(compare -metric AE "$1" "$2" null: 2>&1) || true # exits 1 when they differ
    [ "${changed%%.*}" -gt "$3" ] 2>/dev/null
}

e2e_wl_clipboard() { wl-paste --no-newline 2>/dev/null || true; }

e2e_wl_expect_clipboard() { e2e_expect_output clipboard "$1" e2e_wl_clipboard; }

# --- sway with swaybar, as an ordinary user ---------------------------------------

# sway is meant to run as an ordinary user. When the test runs as root, sway,
# its bus and the program under test run as the unprivileged "nobody" (the
# bus daemon wants a user the password database knows), which is given the
# scratch folders; E2E_AS is the command prefix that runs as that user (empty
# when the test already runs unprivileged).
E2E_AS=()

e2e_become_scratch_user() {
    [ "$(id -u)" -eq 0 ] || return 0
    e2e_require setpriv
    E2E_SCRATCH_UID=$(id -u nobody) || e2e_fail "no user 'nobody' to run sway as"
    E2E_AS=(setpriv --reuid="$E2E_SCRATCH_UID" --regid="$E2E_SCRATCH_UID" --clear-groups)
    chmod 711 "$E2E_TMP"
    chown -R "$E2E_SCRATCH_UID:$E2E_SCRATCH_UID" "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    # The build tree may sit where that user cannot reach it. The build's
    # binary loads its data-control module from beside itself.
    install -m 755 "$QUILLNEST" "$E2E_TMP/quillnest"
    local module
    module=$(dirname "$QUILLNEST")/quillnest-datacontrol.so
    [ ! -e "$module" ] || install -m 644 "$module" "$E2E_TMP/"
    QUILLNEST=$E2E_TMP/quillnest
}

# Starts sway inside the test's X server with swaybar as the tray host (it
# is its own StatusNotifierWatcher) on a private session bus. Exports what
# the program needs: WAYLAND_DISPLAY, QT_QPA_PLATFORM, SWAYSOCK.
e2e_start_sway() {
    e2e_require sway swaybar swaymsg wl-paste
    e2e_stop_wm
    e2e_become_scratch_user
    e2e_expect_writable_shm
    e2e_start_session_bus "${E2E_AS[@]}"
    printf '%s\n' 'bar {' '    position bottom' '    tray_output *' '}' >"$E2E_TMP/sway.conf"
    chmod 644 "$E2E_TMP/sway.conf"
    WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
        e2e_spawn "${E2E_AS[@]}" sway -c "$E2E_TMP/sway.conf" >"$E2E_TMP/sway.log" 2>&1
    E2E_COMPOSITOR_PID=$E2E_LAST_PID
    e2e_wait_for "sway's sockets" e2e_sway_sockets
    export QT_QPA_PLATFORM=wayland
    export WAYLAND_DISPLAY SWAYSOCK
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" | head -n1)")
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | head -n1)
    e2e_wait_for "swaybar's tray to watch for items" e2e_sni_watcher_property ProtocolVersion
}

# wlroots keeps the keymap it hands to clients, and its own buffers, in
# files it makes on /dev/shm as the user who runs sway. Where that user
# cannot write there (a chroot with no tmpfs on dev/shm), sway still starts,
# logs "Failed to allocate shm file", and every client's connection breaks:
# the test would fail later, far from the cause.
e2e_expect_writable_shm() {
    local said
    said=$("${E2E_AS[@]}" sh -c 'file=$(mktemp /dev/shm/quillnest-e2e.XXXXXX) && rm "$file"' 2>&1) ||
        e2e_fail "sway needs /dev/shm writable by the user it runs as ($(${E2E_AS[*]} id -un));" \
            "in a chroot, mount a tmpfs on dev/shm. Making a file there said: $said"
}

e2e_sway_sockets() {
    compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" >/dev/null &&
        compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null
}

e2e_swaymsg() { "${E2E_AS[@]}" swaymsg -s "$SWAYSOCK" "$@"; }

# --- Driving a StatusNotifierItem over D-Bus, as its host does --------------------

# Calls a method of the one registered item's exported menu
# (com.canonical.dbusmenu) through gdbus, as the user running the bus.
e2e_dbusmenu() {
    local item path
    item=$(e2e_expect_sni_items 1)
    path=$("${E2E_AS[@]}" gdbus call --session --dest "${item%%/*}" --object-path "/${item#*/}" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu |
        grep -o "'/[^']*'" | tr -d "'")
    "${E2E_AS[@]}" gdbus call --session --dest "${item%%/*}" --object-path "$path" \
        --method "com.canonical.dbusmenu.$1" -- "${@:2}"
}

# Prints the id of the exported menu's entry with the given label.
e2e_dbusmenu_id() {
    e2e_dbusmenu GetLayout 0 -1 '[]' | grep -o "<([0-9]*, {[^}]*'label': <'$1'>" |
        head -n1 | grep -o '^<([0-9]*' | tr -dc 0-9 | grep .
}

# Chooses the entry with the given label as a host drawing the menu does:
# an Event "clicked" on its id.
e2e_dbusmenu_click() {
    local id
    id=$(e2e_dbusmenu_id "$1") || e2e_fail "no entry '$1' in the exported menu"
    e2e_dbusmenu Event "$id" clicked '<0>' 0 >/dev/null
}

# Prints how many windows sway maps with the program's app id: the main
# window, and any menu or box that opens as a window of its own.
e2e_sway_window_count() {
    e2e_swaymsg -t get_tree -r | grep -c '"app_id": "example\.tolvar\.Quillnest"' || true
}

e2e_sway_expect_windows() {
    local count=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(e2e_sway_window_count)" -eq "$count" ]; do
        ((SECONDS < deadline)) || e2e_fail "expected $count window(s) on sway, found $(e2e_sway_window_count)"
        sleep 0.1
    done
}

# --- Hiding and the work area ------------------------------------------------------

# Hides a window as a user does, by its close box (Alt+F4) or its minimize,
# and waits until it is unmapped.
e2e_hide_by() {
    local win=$1 way=$2
    case $way in
    close) e2e_close_key "$win" Withdrawn ;;
    minimize)
        xdotool windowactivate --sync "$win"
        xdotool windowminimize "$win"
        e2e_expect_wm_state "$win" Withdrawn
        ;;
    *) e2e_fail "no way to hide called '$way'" ;;
    esac
}

# Succeeds once a panel's edge is out of the work area.
e2e_work_area_short() {
    local h
    read -r _ _ _ h <<<"$(e2e_work_area)"
    [ -n "$h" ] && ((h < $(xwininfo -root | awk '/Height:/{print $NF}')))
}

# Fails unless a window (a menu) lies inside the work area. WHAT names it.
e2e_expect_inside_work_area() {
    local what=$1 win=$2 wx wy ww wh x y w h
    read -r wx wy ww wh <<<"$(e2e_work_area)"
    read -r x y w h <<<"$(e2e_client_geometry "$win")"
    ((x >= wx && y >= wy && x + w <= wx + ww && y + h <= wy + wh)) ||
        e2e_fail "$what: ${w}x${h}+$x+$y leaves the work area ${ww}x${wh}+$wx+$wy"
}

# --- Pictures of the screen ---------------------------------------------------------

# Saves a region of the screen, given as "X Y W H", to FILE.
e2e_grab() {
    local x y w h
    read -r x y w h <<<"$1"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2" 2>/dev/null
}

# Prints "X Y W H" of what differs between two pictures of one region, in
# the coordinates of the region's own top left corner; fails when nothing
# does.
e2e_changed_box() {
    local box x y w h
    box=$(convert "$1" "$2" -compose difference -composite -threshold 5% -trim \
        -format '%X %Y %w %h' info: 2>/dev/null) || return 1
    read -r x y w h <<<"$box"
    # A region with no difference trims to a single pixel.
    ((w > 1 || h > 1)) || return 1
    echo "${x#+} ${y#+} $w $h"
}

# Remembers how a region of the screen, given as "X Y W H", looks now,
# under a name of the test's choosing.
e2e_region_baseline() { e2e_grab "$2" "$E2E_TMP/region-$1-before.png"; }

# Succeeds when a region of the screen looks the same twice in a row, a
# moment apart: a panel has finished laying itself out.
e2e_region_still() {
    e2e_grab "$1" "$E2E_TMP/still-a.png" && sleep 0.2 && e2e_grab "$1" "$E2E_TMP/still-b.png" &&
        ! e2e_changed_box "$E2E_TMP/still-a.png" "$E2E_TMP/still-b.png" >/dev/null
}

# Prints "X Y W H" of what changed in the named region since its baseline,
# in the region's own coordinates; fails while nothing has.
e2e_region_changed() {
    e2e_grab "$2" "$E2E_TMP/region-$1-now.png" &&
        e2e_changed_box "$E2E_TMP/region-$1-before.png" "$E2E_TMP/region-$1-now.png"
}

# Presses Alt+F4 on a window until it reaches the given WM_STATE. GNOME
# Shell and KWin grab their shortcuts anew when the focus or an extension
# changes, and an Alt+F4 pressed meanwhile reaches the window as plain keys:
# as a person would, press it again.
e2e_close_key() {
    local win=$1 state=$2 attempt deadline
    for attempt in 1 2 3 4 5; do
        xdotool windowactivate --sync "$win"
        xdotool key alt+F4
        deadline=$((SECONDS + 2))
        while ((SECONDS < deadline)); do
            [ "$(e2e_wm_state "$win")" = "$state" ] && return 0
            sleep 0.1
        done
    done
    e2e_fail "Alt+F4 left window $win $(e2e_wm_state "$win"), not $state"
}

# --- Xfce: xfwm4 and xfce4-panel ---------------------------------------------------

# The panel as Xfce's default session has it at the bottom, cut down to the
# task list and the notification area, which sits alone at the right end.
E2E_XFCE_PANEL_HEIGHT=30
e2e_xfce_panel_config() {
    local dir=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
    mkdir -p "$dir"
    cat >"$dir/xfce4-panel.xml" <<EOX
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="$E2E_XFCE_PANEL_HEIGHT"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
    </property>
    <property name="plugin-3" type="string" value="systray"/>
  </property>
</channel>
EOX
}

# Replaces openbox with xfwm4 on a session bus: xfwm4 and the panel read
# their settings through xfconf, which the bus starts.
e2e_start_xfwm4() {
    e2e_require xfwm4 xfce4-panel
    e2e_stop_wm
    e2e_xfce_panel_config
    export XDG_CURRENT_DESKTOP=XFCE
    e2e_start_session_bus
    e2e_spawn xfwm4 --replace >"$E2E_TMP/xfwm4.log" 2>&1
    E2E_WM_PID=$E2E_LAST_PID
    E2E_TIMEOUT=30 e2e_expect_output "the window manager" Xfwm4 e2e_wm_name
}

# Starts the panel; returns once its notification area takes icons both
# ways: it owns the XEmbed tray selection and holds the StatusNotifierItem
# watcher, with itself as the host.
e2e_start_xfce_panel() {
    e2e_spawn xfce4-panel >>"$E2E_TMP/xfce4-panel.log" 2>&1
    E2E_TRAY_PID=$E2E_LAST_PID
    e2e_wait_for "the panel's tray" e2e_tray_owned
    e2e_wait_for "the panel's StatusNotifierItem host" e2e_sni_host_registered
}

# Stops the panel; returns once its notification area has gone both ways.
e2e_stop_xfce_panel() {
    e2e_stop "$E2E_TRAY_PID"
    e2e_wait_for "the panel's tray to go" e2e_tray_unowned
    e2e_wait_for "the panel's watcher to go" e2e_no_sni_watcher
}

e2e_no_sni_watcher() { ! e2e_sni_watcher_property ProtocolVersion; }

# --- GNOME Shell, with the AppIndicator extension -----------------------------------

E2E_GNOME_APPINDICATOR=ubuntu-appindicators@ubuntu.com

# Gives the desktop about to start data, cache and state folders of the
# test's own, beside its HOME and configuration folder.
e2e_private_xdg_folders() {
    export XDG_DATA_HOME=$E2E_TMP/data XDG_CACHE_HOME=$E2E_TMP/cache XDG_STATE_HOME=$E2E_TMP/state
    mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
}

# Replaces openbox with GNOME Shell: "x11" runs it as the X server's
# compositor, "wayland" as a Wayland compositor in a window of 800 by 600 at
# the X server's top left. The shell gets a private system bus, and its
# session bus (and through it dconf) the test's own HOME and XDG folders,
# so that no setting of the real user's changes.
e2e_start_gnome_shell() {
    local session=$1
    e2e_require gnome-shell gsettings gdbus
    [ -d "/usr/share/gnome-shell/extensions/$E2E_GNOME_APPINDICATOR" ] ||
        e2e_fail "the AppIndicator extension is not installed"
    e2e_stop_wm
    e2e_private_xdg_folders
    e2e_start_system_bus
    e2e_start_session_bus
    e2e_gnome_appindicator on
    # Its banners (one says the screen cannot be locked without GDM) would
    # pass for a menu in a picture of the screen.
    gsettings set org.gnome.desktop.notifications show-banners false
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=$session
    case $session in
    x11) e2e_spawn gnome-shell --x11 --replace >"$E2E_TMP/gnome-shell.log" 2>&1 ;;
    wayland) e2e_spawn gnome-shell --nested --wayland >"$E2E_TMP/gnome-shell.log" 2>&1 ;;
    esac
    E2E_WM_PID=$E2E_LAST_PID
    # The shell logs this once its start-up animation is over, which ends in
    # the overview; the overview takes every click, so close it.
    E2E_TIMEOUT=60 e2e_wait_for "GNOME Shell to start" \
        grep -q 'GNOME Shell started at' "$E2E_TMP/gnome-shell.log"
    e2e_gnome_shell_set OverviewActive false
    e2e_expect_output "the overview to close" "(<false>,)" e2e_gnome_shell_property OverviewActive
    e2e_wait_for "the AppIndicator host" e2e_sni_host_registered
}

e2e_gnome_shell_property() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell "$1" 2>/dev/null
}

e2e_gnome_shell_set() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell "$1" "<$2>" >/dev/null
}

# Turns the AppIndicator extension on or off, as the Extensions app does;
# a running shell follows at once, and with it goes the notification area.
e2e_gnome_appindicator() {
    case $1 in
    on) gsettings set org.gnome.shell enabled-extensions "['$E2E_GNOME_APPINDICATOR']" ;;
    off) gsettings set org.gnome.shell enabled-extensions "[]" ;;
    esac
}

# A system bus of the test's own: GNOME Shell asks it for logind, accounts
# and the like, and must not reach the machine's.
e2e_start_system_bus() {
    cat >"$E2E_TMP/system-bus.conf" <<EOX
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$E2E_TMP/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/><allow user="*"/>
  </policy>
</busconfig>
EOX
    e2e_spawn dbus-daemon --config-file="$E2E_TMP/system-bus.conf" --nofork --nopidfile \
        >"$E2E_TMP/system-bus.log" 2>&1
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$E2E_TMP/system-bus
    e2e_wait_for "the system bus" dbus-send --system --dest=org.freedesktop.DBus \
        --type=method_call --print-reply /org/freedesktop/DBus org.freedesktop.DBus.ListNames
}
