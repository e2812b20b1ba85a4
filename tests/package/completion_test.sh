#!/usr/bin/env bash
# completion_test.sh PROGRAM SHARE_DIR EXAMPLE_DIR
# The completions of krdbm-tiles in SHARE_DIR for bash (krdbm-tiles.bash),
# zsh (_krdbm-tiles) and fish (krdbm-tiles.fish), each loaded the way its
# shell loads it, complete the commands, every option --help lists for each
# command and each only once, record files, and after --dataset the names of
# the datasets of the record file on the line.
set -euo pipefail
program=$1 share_dir=$(cd "$2" && pwd) example_dir=$(cd "$3" && pwd)
. "$(dirname "$0")/help_options.sh"
zsh_complete=$(cd "$(dirname "$0")" && pwd)/zsh_complete.zsh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The completions call the program by the name they complete.
ln -s "$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" "$scratch/krdbm-tiles"
export PATH="$scratch:$PATH"

for shell in zsh fish; do
    command -v "$shell" >/dev/null ||
        { echo "$shell is not installed (apt-get install zsh fish)" >&2; exit 1; }
done
zsh -n "$share_dir/_krdbm-tiles"
fish --no-config -n "$share_dir/krdbm-tiles.fish"

# complete_SHELL WORD... : the matches offered for the last word, as typed
# after "krdbm-tiles", one a line.
complete_bash() {
    (
        . /usr/share/bash-completion/bash_completion
        . "$share_dir/krdbm-tiles.bash"
        COMP_WORDS=(krdbm-tiles "$@")
        COMP_CWORD=$#
        COMP_LINE="${COMP_WORDS[*]}"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        _krdbm_tiles krdbm-tiles "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" || true
        if ((${#COMPREPLY[@]})); then printf '%s\n' "${COMPREPLY[@]}"; fi
    )
}
complete_zsh() {
    local line="krdbm-tiles $*"
    timeout 60 zsh -f "$zsh_complete" "$share_dir" "$scratch/zcompdump" "$line"
}
complete_fish() {
    local line="krdbm-tiles $*"
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$share_dir/krdbm-tiles.fish" "$line" | cut -f1
}

failures=0
fail() {
    echo "$shell: $*" >&2
    failures=$((failures + 1))
}
expect() {  # expect WHAT WANTED GOT
    grep -qxF -- "$2" <<<"$3" || fail "completing $1: no '$2' among: $(tr '\n' ' ' <<<"$3")"
}
expect_each_once() {  # expect_each_once WHAT GOT
    local twice
    twice=$(sort <<<"$2" | uniq -d | tr '\n' ' ')
    [ -z "$twice" ] || fail "completing $1 offers more than once: $twice"
}
expect_nothing() {  # expect_nothing WHAT GOT
    [ -z "$2" ] || fail "completing $1 offers: $(tr '\n' ' ' <<<"$2")"
}

commands=$(tiles_commands "$program")
[ -n "$commands" ] || { echo "$program --help lists no command" >&2; exit 1; }

# A record file with two datasets, one name with a blank and quotes.
records="$scratch/records"
mkdir -p "$records"
dataset() {  # dataset NAME: a dataset of the example's tiles, as JSON
    cat <<EOF
    {"name": "$1", "rootPath": "$example_dir/data/terrain", "fileFormat": "dds",
     "pattern": "terrain/\$(LEVELNAME)/R%02d\$(ROW)_C%02d\$(COL).\$(FILEFORMAT)",
     "coordSys": "EPSG:4326", "levels": [{"name": "L00", "columns": 2, "rows": 1}],
     "coverage": {"origin": [-180, -90], "extent": [360, 180], "coordSys": "EPSG:4326"}}
EOF
}
printf '{"database": "two", "datasets": [\n%s,\n%s\n]}\n' \
    "$(dataset 'north \"hills\"')" "$(dataset south)" >"$records/two.json"

for shell in bash zsh fish; do
    got=$(complete_$shell "")
    for command in $commands; do
        expect "a command" "$command" "$got"
    done
    expect "a command after a global option" check "$(complete_$shell -v ch)"
    expect "a command after --module's value" info "$(complete_$shell --module lib.so in)"

    got=$(complete_$shell -)
    for option in $(tiles_options "$program"); do
        expect "a global option" "$option" "$got"
    done
    expect_each_once "the global options" "$got"
    for command in $commands; do
        got=$(complete_$shell "$command" -)
        for option in $(tiles_options "$program" "$command"); do
            expect "an option of $command" "$option" "$got"
        done
        expect_each_once "the options of $command" "$got"
    done
    expect "a value of --method" stat "$(complete_$shell check --method "")"

    # Record files: the first argument of a command; then nothing more of
    # them. zsh offers a file by its last component.
    got=$(cd "$example_dir/.." && complete_$shell check terrain/ter)
    grep -qxE -- '(terrain/)?terrain\.json' <<<"$got" ||
        fail "completing a record file: no terrain/terrain.json among: $(tr '\n' ' ' <<<"$got")"
    expect_nothing "after the record file" \
        "$(cd "$example_dir/.." && complete_$shell check terrain/terrain.json --jobs 4 terrain/ter)"

    # Dataset names, read from the record on the line; none without one.
    got=$(cd "$records" && complete_$shell check two.json --dataset "")
    expect "a dataset name" south "$got"
    # bash and zsh insert it quoted, fish quotes it itself.
    [ "$shell" != fish ] && wanted='north\ \"hills\"' || wanted='north "hills"'
    expect "a dataset name with a blank" "$wanted" "$got"
    expect "a dataset name after other options" south \
        "$(cd "$records" && complete_$shell resolve -v two.json --json --dataset s)"
    expect_nothing "a dataset of no record" "$(cd "$records" && complete_$shell check --dataset "")"
    expect_nothing "a dataset of a record that does not exist" \
        "$(cd "$records" && complete_$shell check none.json --dataset "" 2>&1)"
    expect_nothing "a dataset of standard input" "$(cd "$records" && complete_$shell check - --dataset "" 2>&1)"
done

((failures == 0)) || exit 1
echo "the bash, zsh and fish completions offer every command, option, record file and dataset"
