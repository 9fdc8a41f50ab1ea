#!/usr/bin/env bash
# Validates the desktop entry and the AppStream metainfo as the install script writes them, and
# launches the entry through GLib for a program folder whose name needs quoting.
set -euo pipefail
cd "$(dirname "$0")/.."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dir="$tmp/さんすう \"ドリル\" \$HOME \`x\` \\n"
mkdir -p "$dir"
printf '#!/bin/sh\nprintf %%s "$0" >"$SANSU_LAUNCHED"\n' >"$dir/sansu"
chmod +x "$dir/sansu"

XDG_DATA_HOME="$tmp/share" bash tools/install-desktop-entry.sh "$dir" >/dev/null
entry="$tmp/share/applications/jp.fumorin.sansu.desktop"
desktop-file-validate "$entry"
appstreamcli validate --no-net --pedantic "$tmp/share/metainfo/jp.fumorin.sansu.metainfo.xml"
test -s "$tmp/share/icons/hicolor/scalable/apps/jp.fumorin.sansu.svg"

mkdir -p "$tmp/100%"
cp "$dir/sansu" "$tmp/100%/sansu"
if bash tools/install-desktop-entry.sh "$tmp/100%" >/dev/null 2>&1; then
  echo "a folder that the entry cannot carry was accepted" >&2
  exit 1
fi

# The entry must start exactly the installed program, whatever the folder's name.
export SANSU_LAUNCHED="$tmp/launched"
gio launch "$entry"
for _ in $(seq 100); do
  [ -s "$SANSU_LAUNCHED" ] && break
  sleep 0.1
done
if [ "$(cat "$SANSU_LAUNCHED" 2>/dev/null)" != "$dir/sansu" ]; then
  echo "the desktop entry did not start $dir/sansu" >&2
  exit 1
fi
echo "desktop entry and metainfo are valid"
