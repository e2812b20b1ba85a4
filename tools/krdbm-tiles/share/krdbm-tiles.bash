# bash completion for krdbm-tiles: its commands, the options of each, record
# files (*.json), tile map resource documents (*.xml) and the paths locate
# reads, and after --dataset the names of the record file's datasets.

# _krdbm_tiles_datasets PROGRAM RECORD: the names of the record file's
# datasets, one a line, as "PROGRAM info RECORD --json" prints them (one
# dataset's "name" a line of its own, six spaces in); nothing when the record
# cannot be read. Standard input ("-") is never read.
_krdbm_tiles_datasets()
{
    local program=$1 record=$2
    if declare -F dequote >/dev/null; then
        program=$(dequote "$program")
        record=$(dequote "$record")
    fi
    [[ $record != - && -f $record ]] || return
    "$program" -q --no-progress info "$record" --json 2>/dev/null </dev/null |
        sed -n 's/^      "name": "\(.*\)",$/\1/p' | sed 's/\\\(["\\/]\)/\1/g'
}

_krdbm_tiles()
{
    local cur prev words cword
    _init_completion || return

    local global_options="-h --help --version -v --verbose -q --quiet --module --no-progress"

    # Options that take a value: complete the value, or nothing for a number
    # or a name.
    case $prev in
        --module)
            _filedir '@(so|so.+([0-9.])|dll)'
            return
            ;;
        --svg)
            _filedir svg
            return
            ;;
        --output)
            _filedir json
            return
            ;;
        --root)
            _filedir -d
            return
            ;;
        --method)
            COMPREPLY=($(compgen -W "list stat" -- "$cur"))
            return
            ;;
        --svg-extent)
            COMPREPLY=($(compgen -W "data grid" -- "$cur"))
            return
            ;;
        --list)
            COMPREPLY=($(compgen -W "missing holes orphans found strays" -- "$cur"))
            return
            ;;
        --strays)
            COMPREPLY=($(compgen -W "format all" -- "$cur"))
            return
            ;;
        --levels | -j | --jobs | --within)
            return
            ;;
    esac

    # The command is the first word that is neither an option nor an
    # option's value; the words after it that are not options are its
    # arguments.
    local i command="" arguments=0 record=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --module | --svg | --svg-extent | --output | --root | --dataset | --levels | -j | --jobs | --within | --method | --list | --strays) ((i++)) ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                else
                    ((arguments++ == 0)) && record=${words[i]}
                fi
                ;;
        esac
    done

    if [[ $prev == --dataset ]]; then
        local name
        while IFS= read -r name; do
            [[ $name == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
        done < <(_krdbm_tiles_datasets "${words[0]}" "$record")
        return
    fi

    local options
    case $command in
        "")
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$global_options" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "info resolve locate check import-tms help" -- "$cur"))
            fi
            return
            ;;
        info) options="-h --help --json --strict" ;;
        resolve) options="-h --help --dataset --json" ;;
        locate) options="-h --help --dataset --json" ;;
        check) options="-h --help --dataset --levels -j --jobs --method --json --svg --svg-extent --strict --within --within-lonlat --list --paths -0 --null --strays" ;;
        import-tms) options="-h --help --output --root --trust-document" ;;
        help)
            # The command to explain.
            if [[ $cur != -* ]] && ((arguments == 0)); then
                COMPREPLY=($(compgen -W "info resolve locate check import-tms" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "-h --help" -- "$cur"))
            fi
            return
            ;;
        *) return ;;
    esac

    if [[ $cur == -* ]]; then
        # Each option once: the command's own list has -h and --help too.
        COMPREPLY=($(compgen -W "$options $global_options" -- "$cur" | awk '!seen[$0]++'))
    elif ((arguments == 0)); then
        # The command's first argument is the record file, or for
        # import-tms the tile map resource document.
        if [[ $command == import-tms ]]; then
            _filedir xml
        else
            _filedir json
        fi
    elif [[ $command == locate ]]; then
        # The paths to locate: any file.
        _filedir
    fi
} &&
    complete -F _krdbm_tiles krdbm-tiles
