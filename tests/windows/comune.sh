# Shared by the wine checks: a wine prefix of the build's own, quiet, a
# UTF-8 locale, and no wine server left from an earlier check (its windows
# would go to a display that is gone).
export WINEDEBUG=-all
# Wine turns the Unix side's file names into Windows's in the character set
# of the Unix locale: without one (as a service or a container starts, with
# no LANG) it reads the checks' folders, named beyond ASCII, byte by byte
# ("Città" as "CittC "). So the checks set theirs whatever the caller's: C
# (English) in UTF-8. A check that runs under another language sets it for
# its own commands.
export LC_ALL=C.UTF-8
unset LANGUAGE
export WINEPREFIX="${WINEPREFIX:-$(pwd)/wine}"
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
trap_wine() { wineserver -k 2>/dev/null || true; }
# locale_utf8 LANG_COUNTRY FOLDER: the UTF-8 locale, made in FOLDER (and
# LOCPATH set to it) when the system has not got it.
locale_utf8() {
  if ! locale -a 2>/dev/null | grep -qix "$1\.utf-\?8"; then
    mkdir -p "$2/locali"
    localedef -i "$1" -f UTF-8 "$2/locali/$1.UTF-8" >/dev/null 2>&1 ||
      { echo "FAILED: no $1.UTF-8 locale and localedef cannot make it"; exit 1; }
    export LOCPATH="$2/locali"
  fi
}
