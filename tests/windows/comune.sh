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
