#!/usr/bin/env bash
# completion_test.sh PROGRAM COMPLETION EXAMPLE_DIR
# The bash completion of krdbm-tiles, loaded the way bash-completion loads it,
# completes the commands, every option --help lists for each command, and
# record files.
set -euo pipefail
program=$1 completion=$2 example_dir=$3
. "$(dirname "$0")/help_options.sh"

. /usr/share/bash-completion/bash_completion
. "$completion"

# complete_line WORD... : COMPREPLY for the last word, as typed after
# "krdbm-tiles".
complete_line() {
    COMP_WORDS=(krdbm-tiles "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _krdbm_tiles krdbm-tiles "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}

failures=0
expect() {  # expect WHAT WANTED GOT
    if ! grep -qxF -- "$2" <<<"$3"; then
        echo "completing $1: no '$2' among: $(tr '\n' ' ' <<<"$3")" >&2
        failures=$((failures + 1))
    fi
}

commands=$(tiles_commands "$program")
[ -n "$commands" ] || { echo "$program --help lists no command" >&2; exit 1; }
got=$(complete_line "")
for command in $commands; do
    expect "a command" "$command" "$got"
done
expect "a command after a global option" check "$(complete_line -v ch)"
expect "a command after --module's value" info "$(complete_line --module lib.so in)"

got=$(complete_line -)
for option in $(tiles_options "$program"); do
    expect "a global option" "$option" "$got"
done
for command in $commands; do
    got=$(complete_line "$command" -)
    for option in $(tiles_options "$program" "$command"); do
        expect "an option of $command" "$option" "$got"
    done
done

# Record files: the first argument of a command; then nothing more of them.
cd "$example_dir/.."
expect "a record file" terrain/terrain.json "$(complete_line check terrain/ter)"
got=$(complete_line check terrain/terrain.json --jobs 4 terrain/ter)
if [ -n "$got" ]; then
    echo "completing after the record file offers: $got" >&2
    failures=$((failures + 1))
fi

((failures == 0)) || exit 1
echo "the completion offers every command, option and record file"
