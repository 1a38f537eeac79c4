#!/usr/bin/env bash
# The Debian package as a user meets it. lintian finds no fault in it; it
# depends on the very Qt release it was built against; it holds every file
# the build's install rules install, and depends on the packages of the
# libraries its binary links; apt-get installs it and nothing else; the
# installed program answers --version and saves a snippet (smoke.sh); a
# purge leaves no file and no package behind.
# It installs and purges the package on this machine, so it refuses to run
# where the package is installed already.
# Usage: test_package.sh BUILD_DIR DEB   (E2E_X11PROBE names the x11probe tool)
set -euo pipefail
build=$(realpath "$1")
deb=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in apt-get dpkg-deb dpkg-query dpkg-architecture lintian readelf cmake; do
    command -v "$tool" >/dev/null || fail "required tool '$tool' is not installed"
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# The lock timeout: a developer's machine may be running apt already.
apt() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=120 "$@"; }

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
status_of() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true; }
case $(status_of) in
'' | not-installed) ;;
*) fail "$package is on this machine already ($(status_of)); this test installs and purges it: purge it first" ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/quillnest-package.XXXXXX")
cleanup() {
    local status=$?
    [ "$(status_of)" = not-installed ] || [ -z "$(status_of)" ] || apt purge "$package" >/dev/null || true
    rm -rf "$work"
    [ "$status" -ne 0 ] || echo "PASS: package"
    exit "$status"
}
trap cleanup EXIT

echo "== lintian"
lintian --fail-on error,warning "$deb" || fail "lintian found faults"

# The program uses Qt's private API: the package must pin the Qt release it
# was built against, by the qt6-base-abi that Qt's core library package
# here provides, or a Qt upgrade breaks it once installed.
depends=$(dpkg-deb -f "$deb" Depends)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
qtcore=$(dpkg-query -S "/usr/lib/$multiarch/libQt6Core.so.6" | cut -d: -f1,2) ||
    fail "no package holds /usr/lib/$multiarch/libQt6Core.so.6"
abi=$(dpkg-query -W -f='${Provides}' "$qtcore" | grep -o 'qt6-base-abi (= [^)]*)') ||
    fail "$qtcore provides no qt6-base-abi"
tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//' | grep -Fqx "$abi" ||
    fail "Depends lacks $abi, which $qtcore $(dpkg-query -W -f='${Version}' "$qtcore") provides: $depends"

# Every file the install rules install, the man page compressed as
# Debian keeps it.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\.||')
while read -r file; do
    [[ $file == /usr/share/man/* ]] && file=$file.gz
    # The package's library folder is the multiarch one; a build made for
    # /usr/local, staged here, has plain lib.
    [[ $file == /usr/lib/quillnest/* ]] && file=/usr/lib/$multiarch/${file#/usr/lib/}
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done < <(cd "$work/stage" && find . -type f | sed 's|^\.||')
grep -qx "/usr/share/doc/$package/copyright" <<<"$contents" || fail "the package has no copyright file"

# The system's packages; every path in the system's folders but those that
# apt, debconf and man-db's index change on any install.
packages() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${db:Status-Status}\n' | sort >"$1"; }
paths() {
    local roots=() root
    for root in /usr /etc /opt /srv /var; do [ ! -d "$root" ] || roots+=("$root"); done
    {
        find "${roots[@]}" -xdev \( -path /var/log -o -path /var/tmp -o -path /var/cache/apt \
            -o -path /var/cache/debconf -o -path /var/cache/man -o -path /var/lib/apt -o -path /var/lib/dpkg \
            -o -path "$src" -o -path "$work" \) -prune -o -print
        find /var/lib/dpkg/info
    } | sort >"$1"
}
packages "$work/packages.before"
paths "$work/paths.before"

echo "== apt-get install $deb"
apt install "$deb"
[ "$(status_of)" = installed ] || fail "apt-get did not install $package"
packages "$work/packages.installed"
diff <(grep -v "^$package:" "$work/packages.installed") "$work/packages.before" >&2 ||
    fail "installing $package changed other packages"

# dpkg-shlibdeps's work: the package of each library the binary or its
# data-control module links is a dependency.
depended=$(tr ',|' '\n' <<<"$depends" | awk '{print $1}')
module=/usr/lib/$multiarch/quillnest/quillnest-datacontrol.so
[ -f "$module" ] || fail "no data-control module at $module"
for lib in $(readelf -d /usr/bin/quillnest "$module" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort -u); do
    owner=$(dpkg-query -S "*/$multiarch/$lib" 2>/dev/null | awk -F: 'NR == 1 {print $1}' || true)
    [ -n "$owner" ] || fail "no package holds $lib"
    grep -Fqx "$owner" <<<"$depended" || fail "Depends lacks $owner, which holds $lib: $depends"
done

echo "== the installed program"
answer=$(/usr/bin/quillnest --version)
[ "$answer" = "Quillnest ${version%%-*}" ] || fail "--version: expected 'Quillnest ${version%%-*}', got '$answer'"
bash "$here/smoke.sh" /usr/bin/quillnest

echo "== apt-get purge $package"
files=$(dpkg -L "$package")
apt purge "$package"
case $(status_of) in
'' | not-installed) ;;
*) fail "$package is still $(status_of) after the purge" ;;
esac
while read -r file; do
    [ -d "$file" ] || [ ! -e "$file" ] || fail "the purge left $file"
done <<<"$files"
packages "$work/packages.after"
paths "$work/paths.after"
diff "$work/packages.before" "$work/packages.after" >&2 || fail "the purge left the packages changed"
diff "$work/paths.before" "$work/paths.after" >&2 || fail "the purge left paths changed"
