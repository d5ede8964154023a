#!/usr/bin/env bash
# Benchmark of the authors' compile and of the package, in paired runs that
# alternate the program and its yardstick (the program, then the yardstick,
# repeated), so that a drift of the machine's speed touches both alike.
#
#   compila on the largest route the formats allow (1 000 000 m), on
#   100 000 m and on 10 000 m, against cp of the same output bytes and
#   against cp followed by sync of the copy;
#   the package against a program that writes its eight files, each synced;
#   peak resident memory; the growth from 10 000 to 1 000 000 m.
#
# Prints medians with their spread (first to third quartile), the median of
# the pair-by-pair ratios and the peak resident memory of one run. Needs a release build (cmake --preset release),
# python3 and a C++ compiler. GIRI sets the number of pairs (default 21).
set -euo pipefail
qui="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD:-$qui/../build/release}"
compila="${COMPILA:-$build/compila}"
pacchetto="${PACCHETTO:-$build/pacchetto}"
giri="${GIRI:-21}"
lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT

coppie() { python3 "$qui/coppie.py" "$giri" "$1" "$2"; }
# Peak resident memory in kB of one run of "$@": from /usr/bin/time, or,
# without it, the high-water mark the kernel keeps in /proc while it runs.
picco() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$lavoro/picco" "$@" >/dev/null 2>&1 || true
    tail -1 "$lavoro/picco"
  else
    "$@" >/dev/null 2>&1 &
    local pid=$! hwm=0 v
    while v=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null) && [ -n "$v" ]; do hwm=$v; done
    wait "$pid" || true
    echo "$hwm"
  fi
}
# Field of the JSON line: figure KEY [PART]
campo() { python3 -c 'import json,sys; d=json.loads(sys.argv[1]); v=d[sys.argv[2]]
print(v if len(sys.argv) < 4 else "%.*f" % (int(sys.argv[4]) if len(sys.argv) > 4 else 1, v[sys.argv[3]]))' "$@"; }
cifre() {  # median [q1-q3] of one side
  printf '%s [%s-%s]' "$(campo "$1" "$2" mediana "$3")" "$(campo "$1" "$2" q1 "$3")" "$(campo "$1" "$2" q3 "$3")"
}
riga() {  # case, bytes, JSON, yardstick, peak
  printf '%-22s %10s %22s %-8s %22s %20s %9s\n' "$1" "$2" "$(cifre "$3" a 1)" "$4" "$(cifre "$3" b 1)" \
    "$(cifre "$3" rapporto 2)" "$5"
}

echo "pairs: $giri; times in ms, median [first-third quartile]; ratio = program / yardstick, pair by pair"
printf '%-22s %10s %22s %-8s %22s %20s %9s\n' case bytes_out program yardstick yardstick_ms ratio peak_kB
declare -A mediana
for L in 10000 100000 1000000; do
  mkdir -p "$lavoro/$L"
  cd "$lavoro/$L"
  nome=$(python3 "$qui/genera_scenario.py" "$L" .)
  comando="$compila --scrivi-sempre ${nome}_linea.txt ${nome}_1-.txt --cartella $lavoro/$L"
  # Exit status 1: compiled with a status (the short routes hold more boards
  # than fit); --scrivi-sempre writes the files all the same, as the package
  # does.
  $comando >/dev/null 2>&1 || [ $? -eq 1 ]
  cat "${nome}_linea.dat" "${nome}_1.sim" "${nome}_1.dat" >uscita.bin
  byte=$(stat -c %s uscita.bin)
  kB=$(picco $comando)
  r=$(coppie "$comando" "cp uscita.bin copia.bin")
  riga "compila $L m" "$byte" "$r" cp "$kB"
  r=$(coppie "$comando" "cp uscita.bin copia.bin && sync copia.bin")
  riga "compila $L m" "$byte" "$r" cp+sync "$kB"
  mediana[$L]=$(campo "$r" a mediana 3)
done
awk -v a="${mediana[10000]}" -v b="${mediana[1000000]}" \
  'BEGIN { printf "growth 10 000 -> 1 000 000 m (100 times the route): %.2f times the time\n", b / a }'

# The package, in a folder of its own; the yardstick writes the same eight
# files: the six the package leaves and its two description files, which it
# deletes once compiled (the fuzz seed of the built-in run holds both).
mkdir -p "$lavoro/pacchetto" "$lavoro/otto" "$lavoro/sorgenti"
cp "$pacchetto" "$lavoro/pacchetto/pacchetto"
(cd "$lavoro/pacchetto" && ./pacchetto >/dev/null)
# Linked statically, like the package, so that neither pays for loading.
c++ -O2 -static -o "$lavoro/scrivi_file" "$qui/scrivi_file.cc" 2>/dev/null || c++ -O2 -o "$lavoro/scrivi_file" "$qui/scrivi_file.cc"
python3 - "$qui/../fuzz/semi/incorporato" "$lavoro/sorgenti" <<'PY'
import sys
linea, treno = open(sys.argv[1], "rb").read().split(b"\0", 1)
open(sys.argv[2] + "/descrizione_linea.txt", "wb").write(linea)
open(sys.argv[2] + "/descrizione_treno.txt", "wb").write(treno)
PY
cp "$lavoro"/pacchetto/*.dat "$lavoro"/pacchetto/*.sim "$lavoro"/pacchetto/*.txt "$lavoro/sorgenti/"
byte=$(cat "$lavoro"/sorgenti/* | wc -c)
kB=$(picco "$lavoro/pacchetto/pacchetto")
r=$(coppie "$lavoro/pacchetto/pacchetto" "$lavoro/scrivi_file $lavoro/otto $(echo "$lavoro"/sorgenti/*)")
riga "package (built-in)" "$byte" "$r" 8_files "$kB"
