// Writes the built-in scenario's two description files, as the package
// writes them before compiling, into the folder given (UTF-8 through the
// tools' entry point): the starter files of the release archives, and the
// input of the tools' checks under wine.
// Usage: descrizioni_esempio FOLDER
#include <cstdio>

#include "comune/avvio.h"
#include "description/scenario_incorporato.h"

int principale(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: descrizioni_esempio FOLDER\n", stderr);
    return 64;
  }
  scenario::dati_linea(argv[1], "Velmorano_RocchedorianaC");
  scenario::dati_treno(argv[1], "Velmorano_RocchedorianaC", "4471");
  return 0;
}
