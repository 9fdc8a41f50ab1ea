#!/usr/bin/env bash
# Refuses an include that crosses the layers: a folder's sources may include their own folder's
# headers and those of the folders that the README's table "Who may include whom" names for it,
# nothing else of the repository. The table is the only list of the allowed dependencies.
#   tools/check-layers.sh [ROOT]     checks the tree at ROOT (default: this repository)
#   tools/check-layers.sh --self-test
# Exits 1 and names every crossing include; 2 when the table cannot be read.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# Prints "folder allowed..." per folder of the table, one line each.
read_table() {
    awk '
        /^\| *Folder *\| *May include *\|/ { inside = 1; next }
        inside && /^\|[-| ]*$/ { next }
        inside && !/^\|/ { exit }
        inside {
            split($0, cells, "|")
            n = split(cells[2], folders, /[`, ]+/)
            allowed = cells[3]
            gsub(/[`,\/]/, " ", allowed)
            for (i = 1; i <= n; ++i) {
                f = folders[i]
                sub(/\/$/, "", f)
                if (f != "") print f, allowed
            }
        }
    ' "$1/README.md"
}

check() {
    local root=$1
    local table
    table=$(read_table "$root")
    if [[ -z $table ]]; then
        echo "check-layers: no table \"| Folder | May include |\" in $root/README.md" >&2
        return 2
    fi
    local -A known=()
    local name
    for name in $(awk '{ print $1 }' <<<"$table"); do
        known[$name]=1
    done
    # Every folder with sources must have its row, so a new folder cannot slip past.
    local dir status=0
    for dir in "$root"/*/; do
        dir=$(basename "$dir")
        [[ $dir == build* || $dir == out ]] && continue
        if [[ -z ${known[$dir]:-} ]] &&
            [[ -n $(find "$root/$dir" \( -name '*.cpp' -o -name '*.h' \) -print -quit) ]]; then
            echo "check-layers: $dir/ holds sources but has no row in the README's table" >&2
            status=1
        fi
    done
    local folder allowed
    while read -r folder allowed; do
        [[ -d $root/$folder ]] || continue
        [[ $allowed == *any* ]] && continue
        # file:line:target for every quoted or bracketed include under the folder.
        while IFS= read -r hit; do
            local file=${hit%%:*} rest=${hit#*:}
            local line=${rest%%:*} target=${rest#*:}
            local path=$target
            if [[ $path == ./* || $path == ../* ]]; then
                path=$(realpath -m --relative-to="$root" "$(dirname "$file")/$path")
            fi
            [[ $path == */* ]] || continue
            local top=${path%%/*}
            [[ -n ${known[$top]:-} ]] || continue
            [[ $top == "$folder" ]] && continue
            if [[ " $allowed " != *" $top "* ]]; then
                echo "${file#"$root"/}:$line: $folder/ may not include $target" >&2
                status=1
            fi
        done < <(grep -rnE --include='*.cpp' --include='*.h' \
                     '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]+[">]' "$root/$folder" |
                 sed -E 's/^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1:\2/')
    done <<<"$table"
    return $status
}

self_test() {
    local scratch
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' RETURN
    local repo
    repo=$(cd "$here/.." && pwd)
    local copy=$scratch/tree
    # A copy of the folders the table names, the README and nothing else.
    fresh_copy() {
        rm -rf "$copy" && mkdir "$copy" && cp "$repo/README.md" "$copy/"
        local dir
        # Folders that may include anything are not needed to prove a refusal.
        for dir in $(read_table "$repo" | awk '!/ any/ { print $1 }'); do
            [[ -d $repo/$dir ]] && cp -r "$repo/$dir" "$copy/"
        done
    }
    fresh_copy
    if ! check "$copy" 2>"$scratch/log"; then
        cat "$scratch/log" >&2
        echo "check-layers self-test: the clean tree was refused" >&2
        return 1
    fi
    # Each planted include must be refused: sideways, upward, relative, bracketed, in a header.
    local planted
    while IFS='|' read -r file include; do
        fresh_copy
        planted="$copy/$file"
        printf '#include %s\n' "$include" >>"$planted"
        if check "$copy" 2>"$scratch/log" || ! grep -q "${file}:" "$scratch/log"; then
            echo "check-layers self-test: $include in $file was let through" >&2
            return 1
        fi
    done <<'EOF'
screens/planted.cpp|"arithmetic/card_layouts.h"
screens/start_screen.h|<number/number_menu.h>
toolkit/planted.cpp|"screens/screens.h"
drill/planted.cpp|"toolkit/screen.h"
settings/planted.cpp|"drill/sheet.h"
editors/planted.cpp|"../teacher/grade_table.h"
teacher/planted.cpp|"app/desk_module.h"
EOF
    echo "check-layers self-test: passed"
}

if [[ ${1:-} == --self-test ]]; then
    self_test
else
    check "${1:-$(cd "$here/.." && pwd)}"
fi
