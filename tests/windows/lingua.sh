#!/usr/bin/env bash
# The tools' language on Windows when none of LC_ALL, LC_MESSAGES and LANG
# is set: the user's interface language. Wine takes its interface language
# from the locale it is started in, and hands the Unix variables on to the
# Windows programs; wine's cmd.exe clears them, so that the tools it starts
# see no locale variable under an Italian or an English interface. Set, a
# variable still chooses.
# Usage: lingua.sh COMPILA_EXE ISPEZIONA_EXE
set -euo pipefail
source "$(dirname "$0")/comune.sh"
compila_w="$1"; ispeziona_w="$2"
lavoro=$(mktemp -d); trap 'trap_wine; rm -rf "$lavoro"' EXIT
locale_utf8 it_IT "$lavoro"
cp "$compila_w" "$lavoro/compila.exe"; cp "$ispeziona_w" "$lavoro/ispeziona.exe"
cd "$lavoro"
# A fresh prefix is made by the first start, whose words would come first.
wine cmd /c exit >/dev/null 2>&1 || true
# The first line the tool prints, started by cmd.exe under wine's locale $1
# with the locale variables cleared, then set as $2 says ("" for none).
prima_riga() {
  local locale=$1 imposta=$2; shift 2
  { env -u LC_ALL -u LC_MESSAGES LANG="$locale" wine cmd /c \
    "set LC_ALL=&& set LC_MESSAGES=&& set LANG=&& $imposta $*" 2>&1 || true; } | tr -d '\r' | sed -n 1p
}
falliti=0
controlla() {
  local atteso=$1 ottenuto; shift
  ottenuto=$(prima_riga "$@")
  if [[ "$ottenuto" == "$atteso"* ]]; then echo "ok: $*"; else
    echo "FAILED: $*"; echo "  expected: $atteso..."; echo "  got:      $ottenuto"; falliti=1
  fi
}
for strumento in compila ispeziona; do
  controlla "uso: $strumento " it_IT.UTF-8 "" $strumento.exe --help
  controlla "usage: $strumento " C.UTF-8 "" $strumento.exe --help
  controlla "usage: $strumento " it_IT.UTF-8 "set LANG=en_US.UTF-8&&" $strumento.exe --help
  controlla "uso: $strumento " C.UTF-8 "set LC_MESSAGES=it_IT.UTF-8&&" $strumento.exe --help
done
controlla "compila: servono FILE_LINEA e FILE_TRENO" it_IT.UTF-8 "" compila.exe solo_linea.txt
controlla "compila: expected LINE_FILE and TRAIN_FILE" C.UTF-8 "" compila.exe solo_linea.txt
exit $falliti
