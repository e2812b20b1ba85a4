#!/usr/bin/env bash
# man_page_test.sh PROGRAM PAGE SOURCE_DIR
# The built manual page renders with man -l without a warning and names every
# command and option that PROGRAM's --help lists, so the page cannot fall
# behind the program. Its ENVIRONMENT section names every variable the
# program's sources (SOURCE_DIR) read, and its FILES section every schema
# and completion SOURCE_DIR installs.
set -euo pipefail
program=$1 page=$2 source_dir=$3
. "$(dirname "$0")/help_options.sh"

[ -f "$page" ] || { echo "no manual page $page (is scdoc installed?)" >&2; exit 1; }

warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
# Plain ASCII, so that options read as typed.
text=$(LC_ALL=C MANWIDTH=100 man --warnings -l "$page" 2>"$warnings")
if [ -s "$warnings" ]; then
    echo "man -l $page warns:" >&2
    cat "$warnings" >&2
    exit 1
fi

missing=()
names() { grep -qE -- "(^|[^[:alnum:]-])$1([^[:alnum:]-]|\$)" <<<"$text"; }
for option in $(tiles_options "$program"); do
    names "$option" || missing+=("$option")
done
for command in $(tiles_commands "$program"); do
    grep -qE "^   $command\$" <<<"$text" || missing+=("the command $command")
    for option in $(tiles_options "$program" "$command"); do
        names "$option" || missing+=("$command $option")
    done
done
# section NAME: the text of one section of the rendered page.
section() { awk -v name="$1" '$0 == name { on = 1; next } on && /^[^ ]/ { exit } on' <<<"$text"; }
environment=$(section ENVIRONMENT)
for variable in $(grep -rhoE '(getenv|_wgetenv|GetEnvironmentVariable[AW]?)\((L?"[A-Za-z_0-9]+")' \
                    "$source_dir" --include='*.cpp' --include='*.h' | grep -oE '"[A-Za-z_0-9]+"' | tr -d '"' | sort -u); do
    grep -qE "^       $variable\$" <<<"$environment" || missing+=("the variable $variable under ENVIRONMENT")
done
files=$(section FILES)
for file in "$source_dir"/schemas/*.json "$source_dir"/share/_krdbm-tiles "$source_dir"/share/krdbm-tiles.fish; do
    grep -qF "$(basename "$file")" <<<"$files" || missing+=("$(basename "$file") under FILES")
done
if ((${#missing[@]})); then
    echo "krdbm-tiles(1) does not describe:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "krdbm-tiles(1) renders cleanly and names every command and option"
