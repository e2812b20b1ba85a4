# zsh -f zsh_complete.zsh FUNCTION_DIR DUMP_FILE LINE
# The matches zsh's completion system offers at the end of LINE, one a line,
# with the completion functions of FUNCTION_DIR first in fpath. An
# interactive zsh in a pseudo-terminal types LINE and a key bound to a
# completion widget; compadd, wrapped, prints each match it adds (the last
# path component, for files). DUMP_FILE is compinit's cache, in a scratch
# folder.
zmodload zsh/zpty || exit 2
function_dir=$1 dump=$2 line=$3

zpty shell zsh -f -i
zpty -w shell "PROMPT= RPROMPT= fpath=(${(q)function_dir} \$fpath)"
zpty -w shell "autoload -Uz compinit && compinit -u -d ${(q)dump}"
zpty -w shell 'zstyle ":completion:*" menu no; zstyle ":completion:*" list-grouped false'
# The markers are written split in what is typed, so that the terminal's
# echo of these lines never reads as one.
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a matches
  builtin compadd -A matches "$@"
  (( $#matches )) && print -rl -- "MAT""CH:"${^matches}
  builtin compadd "$@"
}'
zpty -w shell '_capture() { _main_complete; print -r -- "DO""NE:" }
zle -C capture complete-word _capture
bindkey "^X" capture'
zpty -n -w shell "$line"$'\C-x'

local out
while zpty -r shell out; do
  [[ $out == *DONE:* ]] && break
  # The match may follow the echo of the line typed, after a carriage return.
  [[ $out == *MATCH:* ]] && print -r -- "${${out##*MATCH:}%%$'\r'*}"
done
zpty -d shell
