// libFuzzer target: the whole compile (both halves, post-pass, finishing and
// the writer into memory) on arbitrary bytes, with the description files in
// memory: nothing touches the disk. The input is split at its first NUL byte
// into a line description file and a train description file.
//
// After each input it checks that no description file is left and that the
// status is 0 or a code the package knows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compiler/accesso_file.h"
#include "compiler/memorizza_dati.h"
#include "output/passata.h"
#include "output/rifinitura.h"
#include "output/scrittore.h"
#include "run/guasti.h"
#include "run/stato.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  using namespace scenario;
  const std::string_view tutto(reinterpret_cast<const char*>(dati), n);
  const std::size_t taglio = tutto.find('\0');
  const std::string_view linea = tutto.substr(0, taglio);
  const std::string_view treno = taglio == std::string_view::npos ? std::string_view() : tutto.substr(taglio + 1);
  // The first byte after the split chooses whether the plan grid is built.
  const std::int32_t j = treno.empty() || (static_cast<unsigned char>(treno[0]) & 1) == 0 ? 1 : 0;

  const descrizioni file{"f_linea.txt", "f_t-.txt", true};
  file_in_memoria disco;
  disco.metti(file.file_linea, std::string(linea));
  disco.metti(file.file_treno, std::string(treno));

  modello m;
  stato_build stato;
  const std::string nome_linea = "f", numero_treno = "t";
  compilazione c(m, stato, file, j, nome_linea, numero_treno, disco);
  memorizza_dati(c);

  if (disco.presente(file.file_linea) || disco.presente(file.file_treno)) {
    std::fprintf(stderr, "a description file was left behind (status %d)\n", stato.codice_errore);
    std::abort();
  }
  if (stato.codice_errore != codice::nessuno && !codice_noto(stato.codice_errore)) {
    std::fprintf(stderr, "unknown status %d\n", stato.codice_errore);
    std::abort();
  }
  try {
    passata_percorso(m.percorso, stato);
    if (stato.codice_errore != codice::nessuno && !codice_noto(stato.codice_errore)) std::abort();
    if (rifinitura(m) == 0) {
      volatile std::size_t byte = byte_scenario(m.scenario).size() + byte_percorso(m.percorso).size();
      if (j != 0) byte = byte + byte_griglia(m.griglia_linea).size();
      (void)byte;
    }
  } catch (const guasto&) {
    // No track (the compile stopped early), a track too short to hold cell
    // 1, or a text too long to write: the package reports these and writes
    // nothing.
  }
  return 0;
}
