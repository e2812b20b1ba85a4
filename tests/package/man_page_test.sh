#!/usr/bin/env bash
# man_page_test.sh PROGRAM PAGE
# The built manual page renders with man -l without a warning and names every
# command and option that PROGRAM's --help lists, so the page cannot fall
# behind the program.
set -euo pipefail
program=$1 page=$2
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
if ((${#missing[@]})); then
    echo "krdbm-tiles(1) does not describe:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
echo "krdbm-tiles(1) renders cleanly and names every command and option"
