// Writes the built-in scenario's five text files into a folder, as an
// author's scenario folder for the package build.
#include <cstdio>

#include "description/scenario_incorporato.h"
#include "documents/documenti.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: scrivi_incorporato DIR\n", stderr);
    return 64;
  }
  using namespace scenario;
  const std::string n = nome_linea_incorporato(), t = numero_treno_incorporato();
  dati_linea(file_su_disco(), argv[1], n);
  dati_treno(file_su_disco(), argv[1], n, t);
  dati_note(file_su_disco(), argv[1], n, t);
  dati_rallentamenti(file_su_disco(), argv[1], n, t);
  dati_scheda(file_su_disco(), argv[1], n, t);
  return 0;
}
