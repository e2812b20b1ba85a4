# Sourced by the man page and completion tests: what krdbm-tiles's --help
# lists, read from the program itself so the tests follow it.
#   tiles_commands PROGRAM          the commands, one a line
#   tiles_options PROGRAM [COMMAND] the options of the program or of one of
#                                   its commands, one a line ("-v", "--verbose")

tiles_commands() {
    # A command's line starts with two spaces; its description's next lines
    # with more.
    "$1" --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on && /^  [^ ]/ { print $1 }'
}

tiles_options() {
    local program=$1
    shift
    # Option lines start with two spaces and a dash: "  -v,--verbose ...",
    # "  --jobs INT ...".
    "$program" "$@" --help | awk '/^  -/ { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }'
}
