# bash completion for ispeziona, the inspector of a scenario's compiled
# files: its options; a folder after --svg; an HTML page after --html; it
# or en after --lingua; the compiled files (*.dat, *.sim), or folders on the
# way to them.

_ispeziona() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local opzioni='--json --svg --html --celle --confronta --lingua --version -h --help'
  COMPREPLY=()
  case $prev in
    --svg)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    --lingua)
      mapfile -t COMPREPLY < <(compgen -W 'it en' -- "$cur")
      return
      ;;
    --celle)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(
        compgen -d -- "$cur"
        compgen -f -X '!*.json' -- "$cur"
      )
      return
      ;;
    --html)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(
        compgen -d -- "$cur"
        compgen -f -X '!*.html' -- "$cur"
      )
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$opzioni" -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(
    compgen -d -- "$cur"
    compgen -f -X '!*.dat' -- "$cur"
    compgen -f -X '!*.sim' -- "$cur"
  )
}

complete -F _ispeziona ispeziona
