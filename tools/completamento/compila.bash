# bash completion for compila, the scenario package's compile for authors:
# its options; a folder after --cartella and --esempio; it or en after
# --lingua; nothing after --porta (a port number); an HTML page or a folder after --html; the route names and train numbers of the description files in
# the folder after --linea and --treno; a line description file
# (*_linea.txt) first, then a train description file (*-.txt), or folders
# on the way to them.

# The files of the folder part of the word matching the pattern, and the
# folders, one a line.
_compila_file() {
  local cur=$1 schema=$2
  compgen -d -- "$cur"
  compgen -f -X "!$schema" -- "$cur"
}

_compila() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local opzioni='--linea --treno --cartella --esempio --senza-griglia --severo --scrivi-sempre --celle --json --lingua --osserva --porta --html --lsp --version -h --help --'
  # --option=VALUE: bash splits the word at "=".
  if [[ $cur == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    cur=
  elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()
  local f
  case $prev in
    --cartella | --esempio)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    --lingua)
      mapfile -t COMPREPLY < <(compgen -W 'it en' -- "$cur")
      return
      ;;
    --porta)
      # A port number: nothing to offer.
      return
      ;;
    --html)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(_compila_file "$cur" '*.html')
      return
      ;;
    --linea)
      for f in *_linea.txt; do [[ -e $f ]] && COMPREPLY+=("${f%_linea.txt}"); done
      mapfile -t COMPREPLY < <(compgen -W "${COMPREPLY[*]}" -- "$cur")
      return
      ;;
    --treno)
      for f in *_*-.txt; do
        [[ -e $f ]] || continue
        f=${f%-.txt}
        COMPREPLY+=("${f##*_}")
      done
      mapfile -t COMPREPLY < <(compgen -W "${COMPREPLY[*]}" -- "$cur")
      return
      ;;
  esac
  # The description files given so far: the line file comes first.
  local i parola solo_file= posizionali=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    parola=${COMP_WORDS[i]}
    if [[ -n $solo_file ]]; then
      ((posizionali++))
    elif [[ $parola == -- ]]; then
      solo_file=1
    elif [[ $parola == --linea || $parola == --treno || $parola == --cartella || $parola == --esempio ||
      $parola == --lingua || $parola == --html ]]; then
      [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
      ((i++))
    elif [[ $parola != -* && $parola != = ]]; then
      ((posizionali++))
    fi
  done
  if [[ -z $solo_file && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$opzioni" -- "$cur")
    return
  fi
  compopt -o filenames 2>/dev/null
  case $posizionali in
    0) mapfile -t COMPREPLY < <(_compila_file "$cur" '*_linea.txt') ;;
    1) mapfile -t COMPREPLY < <(_compila_file "$cur" '*-.txt') ;;
  esac
}

complete -F _compila compila
