#!/usr/bin/env bash
# The Debian package of the tools, made by CPack: its control fields, its
# files and their modes, its dependencies against the libraries the tools
# need; then installed with dpkg into a root of its own (never the system),
# run there (the man pages read back, the completion loaded) and removed.
# Usage: deb.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build="$1"; sorgenti="$2"; versione="$3"
lavoro=$(mktemp -d); trap 'rm -rf "$lavoro"' EXIT
(cd "$build" && cpack -G DEB -B "$lavoro" >"$lavoro/cpack.log") || { cat "$lavoro/cpack.log"; echo "FAILED: cpack"; exit 1; }
architettura=$(dpkg --print-architecture)
deb="$lavoro/scenario-strumenti_${versione}_${architettura}.deb"
[ -f "$deb" ] || { echo "FAILED: no $deb"; ls "$lavoro"; exit 1; }
dpkg-deb --info "$deb"

campo() { dpkg-deb --field "$deb" "$1"; }
for c in "Package scenario-strumenti" "Version $versione" "Architecture $architettura" "Section games" \
  "Suggests bash-completion"; do
  [ "$(campo "${c%% *}")" = "${c#* }" ] || { echo "FAILED: ${c%% *} is '$(campo "${c%% *}")'"; exit 1; }
done
[ -n "$(campo Maintainer)" ] && [ -n "$(campo Description)" ] || { echo "FAILED: no maintainer or description"; exit 1; }

# Exactly these files, the tools executable, everything owned by root.
attesi=$( {
  printf '%s\n' "-rwxr-xr-x root/root ./usr/bin/compila" "-rwxr-xr-x root/root ./usr/bin/ispeziona"
  for s in compila ispeziona; do
    echo "-rw-r--r-- root/root ./usr/share/man/man1/$s.1.gz"
    echo "-rw-r--r-- root/root ./usr/share/bash-completion/completions/$s"
  done
  echo "-rw-r--r-- root/root ./usr/share/doc/scenario-strumenti/README.md"
  for d in "$sorgenti"/docs/*.md; do echo "-rw-r--r-- root/root ./usr/share/doc/scenario-strumenti/$(basename "$d")"; done
} | LC_ALL=C sort)
ottenuti=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort)
[ "$attesi" = "$ottenuti" ] || { echo "FAILED: the package holds"; echo "$ottenuti"; echo "expected"; echo "$attesi"; exit 1; }

# Its dependencies: a tool that needs a shared library must have them
# declared; one linked statically needs none, and none is declared.
dpkg-deb -x "$deb" "$lavoro/estratto"
condivise=0
for e in "$lavoro/estratto/usr/bin"/*; do
  n=$(readelf -d "$e" | grep -c '(NEEDED)' || true)
  condivise=$((condivise + n))
done
if [ "$condivise" -eq 0 ]; then
  [ -z "$(campo Depends)" ] || { echo "FAILED: static tools, but Depends: $(campo Depends)"; exit 1; }
else
  campo Depends | grep -q 'libc6' || { echo "FAILED: shared libraries needed, Depends: '$(campo Depends)'"; exit 1; }
fi

# Installed into a root of its own, where dpkg knows it as installed.
radice="$lavoro/radice"
mkdir -p "$radice/var/lib/dpkg/info" "$radice/var/lib/dpkg/updates" "$radice/var/lib/dpkg/triggers"
touch "$radice/var/lib/dpkg/status"
dpkg --root="$radice" --force-not-root --log=/dev/null --install "$deb" >"$lavoro/dpkg.log" ||
  { cat "$lavoro/dpkg.log"; echo "FAILED: dpkg --install"; exit 1; }
dpkg --root="$radice" --status scenario-strumenti | grep -qx 'Status: install ok installed' ||
  { echo "FAILED: not installed"; exit 1; }
bin="$radice/usr/bin"
for s in compila ispeziona; do
  v=$("$bin/$s" --version)
  [ "$v" = "$s $versione" ] || { echo "FAILED: $s --version printed '$v'"; exit 1; }
  # The man page is the build's, and man reads it.
  zcat "$radice/usr/share/man/man1/$s.1.gz" | cmp - "$build/man/man1/$s.1" || { echo "FAILED: $s.1.gz"; exit 1; }
  if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$radice/usr/share/man/man1/$s.1.gz" 2>/dev/null | grep -q "^NAME" ||
      { echo "FAILED: man cannot read $s.1.gz"; exit 1; }
  fi
  c=$(bash -c 'source "$1"; complete -p "$2"' _ "$radice/usr/share/bash-completion/completions/$s" "$s")
  [ "$c" = "complete -F _$s $s" ] || { echo "FAILED: the completion of $s sets '$c'"; exit 1; }
done
# The installed tools at work: the starter scenario compiled and inspected.
mkdir "$lavoro/prova"
(cd "$lavoro/prova" && "$bin/compila" --esempio s >/dev/null && cd s &&
  "$bin/compila" Velmorano_RocchedorianaC_linea.txt Velmorano_RocchedorianaC_4471-.txt >/dev/null &&
  "$bin/ispeziona" Velmorano_RocchedorianaC_4471.dat Velmorano_RocchedorianaC_4471.sim \
    Velmorano_RocchedorianaC_linea.dat >"$lavoro/riepilogo.txt") || { echo "FAILED: the installed tools"; exit 1; }
grep -q VELMORANO "$lavoro/riepilogo.txt" || { echo "FAILED: the summary names no station"; exit 1; }

# Removed, it leaves nothing of its own.
dpkg --root="$radice" --force-not-root --log=/dev/null --remove scenario-strumenti >"$lavoro/dpkg.log" ||
  { cat "$lavoro/dpkg.log"; echo "FAILED: dpkg --remove"; exit 1; }
[ -z "$(find "$radice/usr" -type f 2>/dev/null)" ] || { echo "FAILED: left after removal:"; find "$radice/usr" -type f; exit 1; }
echo "$(basename "$deb"): installed, run and removed"
