#!/usr/bin/env bash
# Puts a desktop entry, the icon and the metainfo for the program installed in DIR into the
# user's data folder, so the desktop's menu starts it.
#   bash tools/install-desktop-entry.sh DIR
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true

src=$(cd "$(dirname "$0")/../desktop" && pwd)
id=jp.fumorin.sansu

if [ $# -ne 1 ]; then
  echo "usage: $0 DIR   (the folder that holds the installed program sansu)" >&2
  exit 2
fi
dir=$(realpath -m -- "$1")
program="$dir/sansu"
if [ ! -x "$program" ]; then
  echo "$program is not there: install the program first (cmake --install build --prefix DIR)" >&2
  exit 1
fi
# GLib looks the program up before it expands "%%", so a percent sign cannot be carried at all.
case "$program" in
  *$'\n'* | *$'\r'* | *$'\t'* | *%*)
    echo "a desktop entry cannot start a program in a folder whose name holds %, a tab or a line break: choose another folder" >&2
    exit 1
    ;;
esac

# Exec: quote the path as one argument, escaping what the quoting rules reserve, then apply the
# string escape of the entry file itself.
arg=${program//\\/\\\\}
arg=${arg//\"/\\\"}
arg=${arg//\`/\\\`}
arg=${arg//\$/\\\$}
exec_value="\"$arg\""
exec_value=${exec_value//\\/\\\\}
tryexec_value=${program//\\/\\\\}

data=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps" "$data/metainfo"

entry="$data/applications/$id.desktop"
while IFS= read -r line; do
  line=${line//@EXEC@/$exec_value}
  line=${line//@TRYEXEC@/$tryexec_value}
  printf '%s\n' "$line"
done <"$src/$id.desktop.in" >"$entry.tmp"
mv -f "$entry.tmp" "$entry"
install -m 644 "$src/$id.svg" "$data/icons/hicolor/scalable/apps/$id.svg"
install -m 644 "$src/$id.metainfo.xml" "$data/metainfo/$id.metainfo.xml"

if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data/applications" || true
fi
echo "Installed the desktop entry $entry for $program"
