#!/usr/bin/env bash
# Fails when the version and its releases disagree: the version in CMakeLists.txt, the sections
# of NEWS.md ("## 1.8.0 (2027-01-04)"), the metainfo's <release> entries, the Debian changelog
# and the headings of the manual pages (English and Japanese). NEWS.md and the metainfo list
# the same releases, newest first, with the same dates and a description each; the changelog's
# latest entry is the version with revision 1, and each of its entries is a release of NEWS.md
# of the same day.
#   tools/check-version.sh [ROOT]     checks the tree at ROOT (default: this repository)
#   tools/check-version.sh --self-test
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# "version date" per line, in the file's order.
news_releases() {
    sed -nE 's/^## ([0-9]+\.[0-9]+\.[0-9]+) \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$/\1 \2/p' "$1/NEWS.md"
}
metainfo_releases() {
    grep -oE '<release [^>]*>' "$1/desktop/jp.fumorin.sansu.metainfo.xml" |
        sed -nE 's/.*version="([^"]*)".*date="([^"]*)".*/\1 \2/p'
}
# "version-revision date", the date as the day in UTC of the entry's trailer line.
changelog_entries() {
    local version="" line
    local heading='^sansu \(([^)]+)\) ' trailer='^ -- .*>  (.+)$'
    while IFS= read -r line; do
        if [[ $line =~ $heading ]]; then
            version=${BASH_REMATCH[1]}
        elif [[ $line =~ $trailer && -n $version ]]; then
            echo "$version $(date -u -d "${BASH_REMATCH[1]}" +%F)"
            version=""
        fi
    done <"$1/packaging/changelog.Debian"
}

check() {
    local root=$1 status=0
    fail() {
        echo "check-version: $*" >&2
        status=1
    }
    local version
    version=$(sed -nE 's/^project\(sansu VERSION ([0-9.]+) .*/\1/p' "$root/CMakeLists.txt")
    [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] ||
        fail "CMakeLists.txt names no version of three numbers: '$version'"
    local news meta changes
    news=$(news_releases "$root")
    meta=$(metainfo_releases "$root")
    changes=$(changelog_entries "$root")
    [[ -n $news ]] || fail "NEWS.md has no release section \"## X.Y.Z (YYYY-MM-DD)\""

    local newest=${news%%$'\n'*}
    [[ ${newest%% *} == "$version" ]] ||
        fail "NEWS.md's newest release is ${newest%% *}, CMakeLists.txt says $version"
    # Newest first, each version once.
    local order
    order=$(awk '{ print $1 }' <<<"$news")
    [[ $order == "$(sort -urV <<<"$order")" ]] ||
        fail "NEWS.md's releases are not newest first, each once:" $order
    if [[ $meta != "$news" ]]; then
        fail "the metainfo's releases differ from NEWS.md's:
$(diff <(echo "$news") <(echo "$meta") | sed -n 's/^[<>]/  &/p')"
    fi
    local releases descriptions
    releases=$(grep -c '<release ' "$root/desktop/jp.fumorin.sansu.metainfo.xml" || true)
    descriptions=$(awk '/<release /,/<\/release>/' "$root/desktop/jp.fumorin.sansu.metainfo.xml" |
        grep -c '<description>' || true)
    [[ $releases == "$descriptions" ]] ||
        fail "$((releases - descriptions)) of the metainfo's releases have no description"
    # Every release in NEWS.md tells at least one change.
    local empty
    empty=$(awk '/^## [0-9]/ { if (name != "" && !lines) print name; name = $2; lines = 0; next }
                 name != "" && /^- / { lines = 1 }
                 END { if (name != "" && !lines) print name }' "$root/NEWS.md")
    [[ -z $empty ]] || fail "releases of NEWS.md without a change:" $empty

    local top=${changes%%$'\n'*}
    [[ ${top%% *} == "$version-1" ]] ||
        fail "packaging/changelog.Debian's latest entry is '${top%% *}', not $version-1"
    local entry day
    while read -r entry day; do
        [[ -n $entry ]] || continue
        grep -qxF "${entry%-*} $day" <<<"$news" ||
            fail "packaging/changelog.Debian's $entry of $day is no release of NEWS.md of that day"
    done <<<"$changes"
    order=$(awk '{ print $1 }' <<<"$changes")
    [[ $order == "$(sort -urV <<<"$order")" ]] ||
        fail "packaging/changelog.Debian's entries are not newest first, each once:" $order
    local page
    for page in sansu.6 sansu.ja.6; do
        grep -qE "^\.TH SANSU 6 \"[^\"]+\" \"sansu $version\"" "$root/packaging/$page" ||
            fail "packaging/$page's heading does not name sansu $version: $(head -n 1 "$root/packaging/$page")"
    done
    return $status
}

self_test() {
    local tmp
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    local copy="$tmp/tree"
    mkdir -p "$copy/desktop" "$copy/packaging"
    cp "$here/../CMakeLists.txt" "$here/../NEWS.md" "$copy/"
    cp "$here/../desktop/jp.fumorin.sansu.metainfo.xml" "$copy/desktop/"
    cp "$here/../packaging/changelog.Debian" "$here/../packaging/sansu.6" \
        "$here/../packaging/sansu.ja.6" "$copy/packaging/"
    check "$copy" 2>/dev/null || { echo "self-test: the tree as it is fails" >&2; return 1; }
    local version
    version=$(sed -nE 's/^project\(sansu VERSION ([0-9.]+) .*/\1/p' "$copy/CMakeLists.txt")
    # Each planted disagreement must fail the check.
    local -a plants=(
        "CMakeLists.txt|s/^project\\(sansu VERSION [0-9.]+ /project(sansu VERSION 9.9.9 /"
        "NEWS.md|0,/^## [0-9.]+ \\(([0-9-]+)\\)$/s//## $version (1999-01-01)/"
        "NEWS.md|0,/^## [0-9.]+ \\(/s//## 0.0.1 (/"
        "desktop/jp.fumorin.sansu.metainfo.xml|0,/<release version=\"[^\"]*\" date=\"[^\"]*\">/s//<release version=\"$version\" date=\"1999-01-01\">/"
        "desktop/jp.fumorin.sansu.metainfo.xml|0,/<description>/!{/<release /,/<\\/release>/{/<\\/?description>/d}}"
        "packaging/changelog.Debian|1s/\\($version-1\\)/($version-2)/"
        "packaging/changelog.Debian|0,/^( -- .*>)  .*/s//\\1  Fri, 01 Jan 1999 09:00:00 +0000/"
        "packaging/sansu.6|1s/\"sansu [0-9.]+\"/\"sansu 1.0\"/"
        "packaging/sansu.ja.6|1s/\"sansu [0-9.]+\"/\"sansu 1.0\"/"
    )
    local plant file script
    for plant in "${plants[@]}"; do
        file=${plant%%|*}
        script=${plant#*|}
        cp "$copy/$file" "$tmp/saved"
        sed -Ei "$script" "$copy/$file"
        if cmp -s "$copy/$file" "$tmp/saved"; then
            echo "self-test: planting '$script' changed nothing in $file" >&2
            return 1
        fi
        if check "$copy" 2>/dev/null; then
            echo "self-test: '$script' in $file passed the check" >&2
            return 1
        fi
        cp "$tmp/saved" "$copy/$file"
    done
    # The oldest release with its changes gone.
    local oldest
    oldest=$(news_releases "$copy" | tail -n 1)
    sed -Ei "/^## ${oldest%% *} /,\${/^(- |  )/d}" "$copy/NEWS.md"
    if check "$copy" 2>/dev/null; then
        echo "self-test: a release without a change passed the check" >&2
        return 1
    fi
    echo "check-version self-test passed"
}

if [[ ${1:-} == --self-test ]]; then
    self_test
else
    check "${1:-$here/..}"
fi
