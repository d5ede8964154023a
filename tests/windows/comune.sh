# Shared by the wine checks: a wine prefix of the build's own, quiet, and no
# wine server left from an earlier check (its windows would go to a display
# that is gone).
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$(pwd)/wine}"
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
trap_wine() { wineserver -k 2>/dev/null || true; }
