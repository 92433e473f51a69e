# bash completion for vexoctl: commands, options, object paths, members and the
# names of enumerations, all from vexoctl itself (it needs no bus for this).
_vexoctl() {
  local IFS=$'\n'
  local candidates
  candidates=$(vexoctl __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null) || return
  COMPREPLY=($candidates)
  # An object path that goes on ("Codecs/") takes no space after it.
  local c
  for c in "${COMPREPLY[@]}"; do
    if [[ $c == */ ]]; then
      compopt -o nospace 2>/dev/null
      break
    fi
  done
}
complete -F _vexoctl vexoctl
