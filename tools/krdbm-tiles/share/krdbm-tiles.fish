# fish completion for krdbm-tiles: its commands, the options of each and their
# values, record files (*.json) and tile map resource documents (*.xml), and
# after --dataset the names of the datasets of the record file on the line.

set -l commands info resolve locate check import-tms help

# The words of the line before the cursor that are neither options nor an
# option's value: the command, then its arguments.
function __krdbm_tiles_arguments
    set -l tokens (commandline -opc)
    set -l skip 0
    for token in $tokens[2..-1]
        if test $skip = 1
            set skip 0
            continue
        end
        switch $token
            case --module --svg --svg-extent --output --root --dataset --levels -j --jobs --within --method --list --strays
                set skip 1
            case '-*'
            case '*'
                echo -- $token
        end
    end
end

# Whether the word at the cursor is the first argument of one of the
# commands given (its record file or document).
function __krdbm_tiles_first_argument_of
    set -l arguments (__krdbm_tiles_arguments)
    test (count $arguments) -eq 1; and contains -- $arguments[1] $argv
end

# The names of the datasets of the command's record file, as
# "krdbm-tiles info RECORD --json" prints them: one dataset's "name" a line
# of its own, six spaces in. Nothing when there is no record yet or it cannot
# be read; standard input ("-") is never read.
function __krdbm_tiles_datasets
    set -l arguments (__krdbm_tiles_arguments)
    set -q arguments[2]; or return
    set -l record $arguments[2]
    test "$record" != -; and test -f "$record"; or return
    set -l program (commandline -opc)[1]
    $program -q --no-progress info $record --json 2>/dev/null </dev/null |
        string replace -rf '^      "name": "(.*)",$' '$1' |
        string replace -ra '\\\\(["\\\\/])' '$1'
end

complete -c krdbm-tiles -f

# The commands.
set -l no_command "not __fish_seen_subcommand_from $commands"
complete -c krdbm-tiles -n $no_command -a info -d 'show how the module configures each dataset'
complete -c krdbm-tiles -n $no_command -a resolve -d 'print the path of one tile\'s file'
complete -c krdbm-tiles -n $no_command -a locate -d 'print the tile whose file each path is'
complete -c krdbm-tiles -n $no_command -a check -d 'resolve every tile and report the missing ones'
complete -c krdbm-tiles -n $no_command -a import-tms -d 'write the record file of a pyramid another tiler wrote'
complete -c krdbm-tiles -n $no_command -a help -d 'print the help of the program or of one command'

# The options of the program, also after the command.
complete -c krdbm-tiles -s h -l help -d 'print a summary of the options and commands'
complete -c krdbm-tiles -n "not __fish_seen_subcommand_from help" -l version -d 'print the name and version of the program'
complete -c krdbm-tiles -n "not __fish_seen_subcommand_from help" -s v -l verbose -d 'also show the progress and "not found" notices'
complete -c krdbm-tiles -n "not __fish_seen_subcommand_from help" -s q -l quiet -d 'show no notices'
complete -c krdbm-tiles -n "not __fish_seen_subcommand_from help" -l module -r -F -d 'the module library to load'
complete -c krdbm-tiles -n "not __fish_seen_subcommand_from help" -l no-progress -d 'draw no progress line'

# The commands' options.
complete -c krdbm-tiles -n "__fish_seen_subcommand_from resolve locate check" -l dataset -x -a '(__krdbm_tiles_datasets)' -d 'the dataset to work on'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from info resolve locate check" -l json -d 'print the report as JSON'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from info check" -l strict -d 'treat the pattern findings as errors'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l levels -x -d 'the levels to check, A-B or A'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -s j -l jobs -x -d 'threads to check in, 1 to 256'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l method -x -a 'list stat' -d 'how to look the tiles up'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l svg -r -k -a '(__fish_complete_suffix .svg)' -d 'draw the tiles into this SVG file (- for stdout)'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l svg-extent -x -a 'data grid' -d 'crop the picture to the data, or draw the grid'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l within -x -d 'X0,Y0,X1,Y1: check only the tiles that meet this area'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l within-lonlat -d '--within is in degrees'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l list -x -a 'missing holes orphans found strays' -d 'print these tiles, one a line, instead of the report'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l paths -d 'with --list: the path alone'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -s 0 -l null -d 'with --list: the paths alone, each ended by a NUL byte'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from check" -l strays -x -a 'format all' -d 'which files count as strays'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from import-tms" -l output -r -k -a '(__fish_complete_suffix .json)' -d 'write the record into this file'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from import-tms" -l root -r -a '(__fish_complete_directories)' -d 'the folder of the level folders'
complete -c krdbm-tiles -n "__fish_seen_subcommand_from import-tms" -l trust-document -d 'map the document as it is, without reading the files'

# The first argument: the record file, the document, or the command to explain.
complete -c krdbm-tiles -n "__krdbm_tiles_first_argument_of info resolve locate check" -k -a '(__fish_complete_suffix .json)'
complete -c krdbm-tiles -n "__krdbm_tiles_first_argument_of import-tms" -k -a '(__fish_complete_suffix .xml)'
complete -c krdbm-tiles -n "__krdbm_tiles_first_argument_of help" -a 'info resolve locate check import-tms'
