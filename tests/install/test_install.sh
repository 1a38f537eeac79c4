#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what a desktop needs:
# the binary, a valid desktop entry whose StartupWMClass matches the window's
# class, every icon size rendered at its true size, valid AppStream metadata.
set -euo pipefail
# Usage: test_install.sh BUILD_DIR APP_ID ICON_SIZE...
build=$1
app_id=$2
shift 2
icon_sizes=("$@")
src=$(cd "$(dirname "$0")/../.." && pwd)

source "$src/tests/e2e/lib/harness.sh"
fail() { e2e_fail "$@"; }
e2e_require desktop-file-validate appstreamcli identify readelf man
e2e_begin install # a scratch folder and X session, both removed at exit

dest=$E2E_TMP/destdir
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr
share=$root/share

[ -x "$root/bin/quillnest" ] || fail "no executable at bin/quillnest"
# The system's Qt, never one found through a path baked into the binary.
! readelf -d "$root/bin/quillnest" | grep -E 'RUNPATH|RPATH' || fail "the installed binary carries a RUNPATH"
# libwayland-client only in the data-control module, which the program
# loads from its own library folder at the first copy on native Wayland:
# an X11 session never loads it.
! readelf -d "$root/bin/quillnest" | grep -q 'libwayland' || fail "the binary links libwayland itself"
module=$(find "$root/lib" -path '*/quillnest/quillnest-datacontrol.so')
[ -n "$module" ] || fail "no data-control module under lib/*/quillnest"
readelf -d "$module" | grep -q 'Shared library: \[libwayland-client' || fail "the module does not link libwayland-client"
! readelf -d "$module" | grep -E 'RUNPATH|RPATH' || fail "the module carries a RUNPATH"

manpage=$share/man/man1/quillnest.1
[ -f "$manpage" ] || fail "no man page"
MANWIDTH=80 man --warnings -l "$manpage" >"$E2E_TMP/man.txt" 2>"$E2E_TMP/man.err" || fail "man cannot render the page"
[ ! -s "$E2E_TMP/man.err" ] || { cat "$E2E_TMP/man.err" >&2; fail "the man page renders with warnings"; }
for topic in --show --menu --autostart --help --version Quillnest.ini numlines 'EXIT STATUS'; do
    grep -q -- "$topic" "$E2E_TMP/man.txt" || fail "the man page does not mention $topic"
done

desktop=$share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejected the entry"
grep -qx 'Icon='"$app_id" "$desktop" || fail "desktop entry does not name the installed icon"
grep -qx 'Categories=Utility;' "$desktop" || fail "desktop entry is not in Utility"
grep -q '^Keywords=.*snippet.*clipboard' "$desktop" || fail "desktop entry lacks the keywords"

[ -f "$share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
for size in "${icon_sizes[@]}"; do
    png=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$png" ] || fail "no ${size}px icon"
    actual=$(identify -format '%wx%h' "$png")
    [ "$actual" = "${size}x${size}" ] || fail "${size}px icon is $actual"
done

metainfo=$share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metainfo"
appstreamcli validate --no-net --pedantic "$metainfo" >"$E2E_TMP/appstream.out" || { cat "$E2E_TMP/appstream.out" >&2; fail "appstreamcli rejected the metainfo"; }
# Debian 12's appstream (0.16) knows the developer only as developer_name.
! grep -q 'unknown-tag' "$E2E_TMP/appstream.out" || { cat "$E2E_TMP/appstream.out" >&2; fail "appstreamcli does not know a tag"; }
grep -q '<developer_name>Tolvar Enterprises</developer_name>' "$metainfo" || fail "metainfo does not name the developer"
grep -q '<release version="1.0"' "$metainfo" || fail "metainfo lacks the 1.0 release"

# Taskbars group the window under the entry only when its class matches.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
QUILLNEST=$root/bin/quillnest
e2e_start_app
win=$(e2e_window '^Quillnest - Ver 1\.0$')
actual=$(xprop -id "$win" WM_CLASS | sed 's/.*, "\(.*\)"$/\1/')
e2e_expect_eq "window class against StartupWMClass" "$wm_class" "$actual"
