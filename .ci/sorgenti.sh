#!/usr/bin/env bash
# The repository holds sources: fails when a build product is tracked, that
# is a compiled file, a package archive or an object outside the tests'
# fixtures, or a description file or crew document at the top.
set -euo pipefail
cd "$(dirname "$0")/.."
prodotti=$(git ls-files | grep -E '\.(dat|sim|o|a|obj|exe|dll|so|zip|deb|vsix|tar\.gz)$' | grep -v '^tests/' || true)
prodotti+=$(git ls-files | grep -E '^[^/]*(_note|_rallentamenti|_scheda_treno|_linea|-)\.txt$' || true)
if [ -n "$prodotti" ]; then
  echo "build products tracked:" >&2
  echo "$prodotti" >&2
  exit 1
fi
