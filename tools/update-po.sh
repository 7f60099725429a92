#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Refreshes po/velmaro.pot from the menu entry and the AppStream metadata under data/, then
# merges it into every po/*.po listed in po/LINGUAS. Run it after changing an English text there.
#   tools/update-po.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# AppStream's own rules for what a metainfo file translates (appstream ships them); gettext's
# older copy leaves the keywords and the release notes out.
its=/usr/share/gettext/its/metainfo.its
[ -r "$its" ] || {
    echo "$0: $its is missing: install appstream" >&2
    exit 1
}
version=$(sed -n 's/^project(velmaro VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
common=(--package-name=velmaro "--package-version=$version" --from-code=UTF-8 --add-comments
    --msgid-bugs-address=https://github.com/velmaro/velmaro/issues --sort-by-file)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The menu entry: its Name is the game's name and stays; the rest is read by the player.
xgettext "${common[@]}" --language=Desktop --keyword= --keyword=GenericName --keyword=Comment \
    --keyword=Keywords -o "$tmp/desktop.pot" data/io.github.velmaro.Velmaro.desktop
xgettext "${common[@]}" --its="$its" -o "$tmp/metainfo.pot" \
    data/io.github.velmaro.Velmaro.metainfo.xml
msgcat --use-first "$tmp/desktop.pot" "$tmp/metainfo.pot" -o - |
    sed "s/charset=CHARSET/charset=UTF-8/" >"$tmp/velmaro.pot"
# The header of the template: the licence line first, as in every file of the project.
{
    echo "# SPDX-License-Identifier: GPL-3.0-or-later"
    echo "# The texts of Velmaro's menu entry and software-store page, to translate."
    sed '1,/^#$/d' "$tmp/velmaro.pot"
} >po/velmaro.pot

while read -r lang; do
    case "$lang" in '' | '#'*) continue ;; esac
    if [ -f "po/$lang.po" ]; then
        msgmerge --quiet --update --backup=none --no-fuzzy-matching "po/$lang.po" po/velmaro.pot
    else
        msginit --no-translator --locale="$lang" -i po/velmaro.pot -o "po/$lang.po"
    fi
done <po/LINGUAS
