#!/usr/bin/env bash
# CI: builds the Debian package, checks its contents and lintian, unpacks it into a temporary
# root and starts it there as an unprivileged user with a private home under Xvfb: the start
# screen shows, a problem set saved and a finished drill's line land in the user's data folder,
# the teacher's desk opens from its module, a second start hands over to the first, and nothing
# is written under the installation.
#   [JOBS=N] bash tools/test-package.sh [build folder, as tools/package.sh takes it]
set -euo pipefail
build=${1:-$(dirname "$0")/../build-package}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cd "$(dirname "$0")/.."
repo=$(pwd)
fail() {
  echo "package test: $*" >&2
  exit 1
}

deb=$(SANSU_WERROR=ON bash tools/package.sh "$build")
echo "== $deb"
# The same folder named relative to the current folder, from beside it and from the repository:
# the build is up to date, so only the packing runs again, and the package is the same.
again=$(cd "$build/.." && SANSU_WERROR=ON bash "$repo/tools/package.sh" "./$(basename "$build")")
[ "$again" = "$deb" ] || fail "a relative build folder gave '$again', not $deb"
again=$(SANSU_WERROR=ON bash tools/package.sh "$(realpath --relative-to=. "$build")")
[ "$again" = "$deb" ] || fail "a build folder relative to the repository gave '$again', not $deb"

# Contents: the program, its desk module, the shipped data and the system files, nothing else.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||')
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/sansu
expected=(/usr/bin/sansu "$libdir/sansu-teacher.so" /usr/share/applications/jp.fumorin.sansu.desktop
  /usr/share/icons/hicolor/scalable/apps/jp.fumorin.sansu.svg
  /usr/share/metainfo/jp.fumorin.sansu.metainfo.xml /usr/share/man/man6/sansu.6.gz
  /usr/share/man/ja/man6/sansu.6.gz
  /usr/share/doc/sansu/copyright /usr/share/doc/sansu/changelog.Debian.gz
  /usr/share/doc/sansu/changelog.gz)
for f in data/*.ini sound/*; do
  expected+=("/usr/share/sansu/${f#data/}")
done
expected+=(/usr/share/sansu/pictures/apple.png)
for f in "${expected[@]}"; do
  grep -qxF "$f" <<<"$contents" || fail "$f is missing from the package"
done
outside() { grep -v -e '^/usr/bin' -e '^/usr/share' -e "^$libdir" -e '^/usr$' -e '^/usr/lib$' \
  -e "^${libdir%/sansu}\$" <<<"$contents"; }
if outside | grep -q .; then
  fail "files outside /usr/bin, $libdir and /usr/share: $(outside)"
fi
grep -q seiseki <<<"$contents" && fail "the package ships a grade record"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsndfile1 libpulse0 libglib2.0-0 libqt6widgets6 libqt6charts6 libqt6printsupport6; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

echo "== lintian"
lintian --fail-on error,warning "$deb"

tmp=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
# A child's start loads none of the desk's libraries; the desk's module is built hardened too.
needed=$(readelf -d "$root/usr/bin/sansu" | grep NEEDED)
grep -qi -e charts -e printsupport -e network <<<"$needed" && fail "the program links more than a start needs: $needed"
readelf -d "$root$libdir/sansu-teacher.so" | grep -q 'BIND_NOW\|FLAGS.*NOW' || fail "the desk module is not bound at load"
desktop-file-validate "$root/usr/share/applications/jp.fumorin.sansu.desktop"
# The manual page reads whole without a warning in a UTF-8 locale and under LANG=C.
for locale in C.UTF-8 C; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/sansu.6.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page warns under LC_ALL=$locale: $warnings"
done
# man finds the Japanese page as it finds an installed one, by its folder: for man -L ja, and
# for man sansu under a Japanese locale (the machine's, else one made for the test); the English
# page stays the one shown elsewhere.
shown() {
  local err="$tmp/man.err"
  env MANPATH="$root/usr/share/man" MANWIDTH=80 "$@" man --warnings "${man_options[@]}" sansu \
    >"$tmp/man.out" 2>"$err" || fail "man ${man_options[*]} sansu under $*: $(cat "$err")"
  [ ! -s "$err" ] || fail "the manual page warns under $* ${man_options[*]}: $(cat "$err")"
}
japanese() { grep -qx '名前' "$tmp/man.out" && grep -qx '   あいことば' "$tmp/man.out"; }
man_options=(-L ja)
shown LC_ALL=C.UTF-8
japanese || fail "man -L ja sansu shows no Japanese page"
man_options=()
shown LC_ALL=C.UTF-8
grep -qx 'NAME' "$tmp/man.out" || fail "man sansu under C.UTF-8 is not the English page"
ja_locale=()
if locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  ja_locale=(LC_ALL=ja_JP.UTF-8)
elif command -v localedef >/dev/null && [ -e /usr/share/i18n/locales/ja_JP ] &&
  mkdir -p "$tmp/locale" && localedef -i ja_JP -f UTF-8 "$tmp/locale/ja_JP.UTF-8" 2>/dev/null; then
  ja_locale=(LOCPATH="$tmp/locale" LC_ALL=ja_JP.UTF-8)
fi
if [ ${#ja_locale[@]} -gt 0 ]; then
  shown "${ja_locale[@]}"
  japanese || fail "man sansu under ja_JP.UTF-8 shows no Japanese page"
else
  echo "== no ja_JP.UTF-8 locale to be had: the Japanese page was read with man -L ja alone"
fi
if [ ${#ja_locale[@]} -gt 0 ]; then
  japanese "$(shown "${ja_locale[@]}")" || fail "man sansu under ja_JP.UTF-8 shows no Japanese page"
else
  echo "== no ja_JP.UTF-8 locale to be had: the Japanese page was read with man -L ja alone"
fi
# Not a warning, not even a pedantic note.
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/jp.fumorin.sansu.metainfo.xml" ||
  fail "the metainfo does not validate"
snapshot() { (cd "$root" && find . -printf '%p %s %m %T@\n' | sort); }
before=$(snapshot)

# An unprivileged user with a home of its own: nobody when run as root, else the user who runs
# the test, in a home of its own all the same.
home="$tmp/home"
mkdir -m 700 "$home" "$tmp/run"
privileges=()
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  group=$(id -gn "$user")
  chown "$user:$group" "$home" "$tmp/run"
  privileges=(setpriv --reuid="$user" --regid="$group" --clear-groups)
fi
display=
as_user() {
  "${privileges[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$tmp/run" DISPLAY="$display" \
    PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TMPDIR="$tmp/run" "$@"
}

echo "== $(as_user "$root/usr/bin/sansu" --version)"
as_user "$root/usr/bin/sansu" --help | grep -q -- --data-dir || fail "--help says nothing of --data-dir"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac >"$tmp/xvfb.log" 2>&1 3>"$tmp/display" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
display=":$(head -n 1 "$tmp/display")"
[ "$display" != ":" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=$display

as_user "$root/usr/bin/sansu" >"$tmp/sansu.log" 2>&1 &
app_pid=$!
window() { timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
start=$(window ふもりんさんすう)
[ -n "$start" ] || fail "no start screen: $(cat "$tmp/sansu.log")"
import -window root "$build/package-start.png"

data="$home/.local/share/sansu"
for f in data/*.ini; do
  cmp -s "$f" "$data/${f#data/}" || fail "${f#data/} was not put into the data folder as shipped"
done
[ -e "$data/seiseki.txt" ] && [ ! -s "$data/seiseki.txt" ] || fail "no empty grade record"

# A second start hands over to the running copy and ends at once.
as_user timeout 30 "$root/usr/bin/sansu" || fail "a second start did not end"
kill -0 "$app_pid" || fail "the first copy ended"

# The teacher saves a problem set: 設定, たしざん, a title edited, 保存してもどる, OK, もどる.
click "$start" 77 365
settings=$(window 設定メニュー画面)
[ -n "$settings" ] || fail "no settings menu"
click "$settings" 84 109
editor=$(window たしざん問題設定画面)
[ -n "$editor" ] || fail "no addition editor"
xdotool key End
xdotool type X
click "$editor" 896 595
[ -n "$(window 設定保存)" ] || fail "the save said nothing"
xdotool key Return
settings=$(window 設定メニュー画面)
# The teacher's desk opens from its module: せいせき, then もどる (Alt+B) back to the menu.
click "$settings" 444 307
[ -n "$(window せいせき画面)" ] || fail "せいせき did not open: $(cat "$tmp/sansu.log")"
xdotool key alt+b
settings=$(window 設定メニュー画面)
[ -n "$settings" ] || fail "not back at the settings menu from せいせき"
click "$settings" 443 379
[ -n "$(window ふもりんさんすう)" ] || fail "not back at the start screen"
iconv -f CP932 -t UTF-8 "$data/tashizan.ini" | grep -q '５までX' || fail "the edited set did not land in the data folder"

# たしざん, then カード (places in pixels from the screens' twips), then wrong answers until
# the drill finishes: each problem moves on after its fifth try, and Enter on the finished
# card presses もどる, which writes the line.
click "$start" 122 185
menu=$(window たしざん)
[ -n "$menu" ] || fail "no addition menu"
click "$menu" 503 125
for _ in $(seq 300); do
  xdotool type --delay 20 0
  xdotool key Return
  sleep 0.05
  [ -s "$data/seiseki.txt" ] && break
done
line=$(iconv -f CP932 -t UTF-8 "$data/seiseki.txt")
grep -q 'たしざん　５までX.*てん' <<<"$line" || fail "no score line of the edited set in the grade record: $line"
echo "grade record: $line"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
[ "$before" = "$(snapshot)" ] || fail "something was written under the installation:
$(diff <(echo "$before") <(snapshot))"
echo "package test passed"
