#!/usr/bin/env bash
# The tools' bash completion, case by case, in a folder holding a scenario's
# files: what each command line, completed at its last word, offers.
# Usage: completamento.sh SOURCE_DIR
set -euo pipefail
sorgenti="$1"
lavoro=$(mktemp -d); trap 'rm -rf "$lavoro"' EXIT
cd "$lavoro"
touch Rt_linea.txt Rt_77-.txt Rt_77.sim Rt_77.dat Rt_linea.dat Rt_77_note.txt vista.html piano.json altro.txt
mkdir cartella
# Each case: the words of the command line ("" the empty word being
# completed), a tab, what is offered, sorted, separated by spaces.
casi=$(cat <<'FINE'
compila --s	--scrivi-sempre --senza-griglia --severo
compila --e	--esempio
compila ""	Rt_linea.txt cartella
compila R	Rt_linea.txt
compila Rt_linea.txt ""	Rt_77-.txt cartella
compila --severo Rt_linea.txt ""	Rt_77-.txt cartella
compila --cartella out Rt_linea.txt ""	Rt_77-.txt cartella
compila Rt_linea.txt Rt_77-.txt ""	
compila -- ""	Rt_linea.txt cartella
compila --cartella ""	cartella
compila --cartella =	cartella
compila --cartella = c	cartella
compila --esempio ""	cartella
compila --linea ""	Rt
compila --treno ""	77
compila --treno = ""	77
compila --lingua ""	en it
compila --lingua it ""	Rt_linea.txt cartella
compila --l	--linea --lingua --lsp
compila --o	--osserva
compila --h	--help --html
compila --html ""	cartella vista.html
compila --html vista.html Rt_linea.txt ""	Rt_77-.txt cartella
compila --osserva Rt_linea.txt ""	Rt_77-.txt cartella
ispeziona --j	--json
ispeziona --c	--celle --confronta
ispeziona --ce	--celle
ispeziona ""	Rt_77.dat Rt_77.sim Rt_linea.dat cartella
ispeziona Rt_77.dat ""	Rt_77.dat Rt_77.sim Rt_linea.dat cartella
ispeziona --confronta ""	Rt_77.dat Rt_77.sim Rt_linea.dat cartella
ispeziona --svg ""	cartella
ispeziona --html ""	cartella vista.html
ispeziona --html p.html --celle ""	cartella piano.json
ispeziona --lingua ""	en it
ispeziona --lingua en ""	Rt_77.dat Rt_77.sim Rt_linea.dat cartella
FINE
)
esito=0
while IFS=$'\t' read -r riga atteso; do
  ottenuto=$(bash -c '
    source "$1/tools/completamento/compila.bash"
    source "$1/tools/completamento/ispeziona.bash"
    eval "COMP_WORDS=($2)"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    "_${COMP_WORDS[0]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$sorgenti" "$riga" | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$ottenuto" = "$atteso" ]; then
    echo "ok: $riga -> $atteso"
  else
    echo "FAILED: $riga -> '$ottenuto', expected '$atteso'"
    esito=1
  fi
done <<<"$casi"
# Loaded as bash-completion loads it, each file sets its tool's completion.
for s in compila ispeziona; do
  c=$(bash -c 'source "$1"; complete -p "$2"' _ "$sorgenti/tools/completamento/$s.bash" "$s")
  [ "$c" = "complete -F _$s $s" ] || { echo "FAILED: $s.bash sets '$c'"; esito=1; }
done
exit $esito
