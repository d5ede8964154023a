#!/usr/bin/env bash
# The release archive of a build, made by CPack, holds exactly the files a
# user needs: the executables of the platform, the README (the zip's is
# README_windows.md with the version filled in, the Linux archive's the
# project's), the format guide (every docs/*.md) and the pictures
# (docs/*.png), the starter scenario folder and, on Linux, the tools'
# man pages and bash completion; its tools print the project's version.
# Every link and picture of every markdown file in it points at a file of
# the archive (or at a heading of the same file): none leads outside.
# Usage: archivio.sh BUILD_DIR SOURCE_DIR VERSION linux|windows
set -euo pipefail
build="$1"; sorgenti="$2"; versione="$3"; sistema="$4"
lavoro=$(mktemp -d); trap 'rm -rf "$lavoro"' EXIT
(cd "$build" && cpack -B "$lavoro" >"$lavoro/cpack.log") || { cat "$lavoro/cpack.log"; echo "FAILED: cpack"; exit 1; }
nome="pacchetto-$versione-$sistema"
case "$sistema" in
  windows) archivio="$lavoro/$nome.zip"; eseguibili="compila.exe ispeziona.exe pacchetto.exe" ;;
  linux) archivio="$lavoro/$nome.tar.gz"; eseguibili="compila ispeziona" ;;
esac
[ -f "$archivio" ] || { echo "FAILED: no $archivio"; ls "$lavoro"; exit 1; }
attesi=$( {
  for e in $eseguibili; do echo "$nome/$e"; done
  echo "$nome/README.md"
  for d in "$sorgenti"/docs/*.md "$sorgenti"/docs/*.png; do [ -e "$d" ] && echo "$nome/docs/$(basename "$d")"; done
  for f in 4471-.txt linea.txt 4471_note.txt 4471_rallentamenti.txt 4471_scheda_treno.txt; do
    echo "$nome/esempio/Velmorano_RocchedorianaC_$f"
  done
  if [ "$sistema" = linux ]; then
    for s in compila ispeziona; do
      echo "$nome/man/man1/$s.1"
      echo "$nome/completamento/$s.bash"
    done
  fi
} | LC_ALL=C sort)
ottenuti=$( (cd "$lavoro" && cmake -E tar tf "$archivio") | grep -v '/$' | LC_ALL=C sort)
echo "$(basename "$archivio"), $(stat -c %s "$archivio") bytes:"
echo "$ottenuti" | sed 's/^/  /'
[ "$attesi" = "$ottenuti" ] || { echo "FAILED: expected"; echo "$attesi"; exit 1; }
mkdir "$lavoro/fuori" && (cd "$lavoro/fuori" && cmake -E tar xf "$archivio")
case "$sistema" in
  windows) sed "s/@PROJECT_VERSION@/$versione/g" "$sorgenti/README_windows.md" | cmp - "$lavoro/fuori/$nome/README.md" ;;
  linux) cmp "$lavoro/fuori/$nome/README.md" "$sorgenti/README.md" ;;
esac
grep -q @ "$lavoro/fuori/$nome/README.md" && { echo "FAILED: a placeholder left in the README"; exit 1; }
python3 "$sorgenti/tests/collegamenti.py" "$lavoro/fuori/$nome"
# The starter description files are the built-in scenario's, Windows-1252
# with CR LF.
for f in "$lavoro/fuori/$nome"/esempio/*_linea.txt "$lavoro/fuori/$nome"/esempio/*-.txt; do
  head -c 12 "$f" | cmp -s - <(printf '[generale]\r\n') || { echo "FAILED: $f is not a description file"; exit 1; }
done
if [ "$sistema" = linux ]; then
  for e in $eseguibili; do
    v=$("$lavoro/fuori/$nome/$e" --version)
    [ "$v" = "$e $versione" ] || { echo "FAILED: $e --version printed '$v'"; exit 1; }
    file "$lavoro/fuori/$nome/$e" | grep -q ', stripped' || { echo "FAILED: $e is not stripped"; exit 1; }
  done
  # The man pages are the build's, and the completion the sources'.
  for s in compila ispeziona; do
    cmp "$lavoro/fuori/$nome/man/man1/$s.1" "$build/man/man1/$s.1"
    cmp "$lavoro/fuori/$nome/completamento/$s.bash" "$sorgenti/tools/completamento/$s.bash"
  done
  # The starter folder is what the archive's own compila --esempio writes,
  # file for file, and its description files compile cleanly with it.
  "$lavoro/fuori/$nome/compila" --esempio "$lavoro/nuovo" >/dev/null
  diff -r "$lavoro/nuovo" "$lavoro/fuori/$nome/esempio" || { echo "FAILED: the starter folder differs"; exit 1; }
  (cd "$lavoro/fuori/$nome/esempio" && ../compila Velmorano_RocchedorianaC_linea.txt Velmorano_RocchedorianaC_4471-.txt >/dev/null)
fi
echo "the archive holds what it should"
