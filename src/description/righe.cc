/*
 * Turns a list of lines into a marked table, the table into CR LF text, and the text into a file
 * that replaces the one of that name.
 */
#include "description/righe.h"

#include "base/guasti.h"
#include "platform/piattaforma.h"

namespace scenario {

righe riempi_righe(std::initializer_list<std::string_view> linee) {
  // One of the 1001 entries is kept for the marker, so 1000 lines fit and 1001 throw.
  if (linee.size() >= righe::voci) throw guasto_non_gestito(guasto_indice, "troppe righe per un file di testo");
  righe r;
  std::size_t i = 0;
  for (std::string_view l : linee) r.voce[i++] = std::string(l);
  r.voce[i] = std::string(fine_del_file);
  return r;
}

std::string testo_di(const righe& r) {
  std::string out;
  for (std::size_t i = 0; i < righe::voci && r.voce[i] != fine_del_file; ++i) {
    out += r.voce[i];
    out += "\r\n";
  }
  return out;
}

void scrivi_righe(accesso_file& disco, const std::string& cartella, const std::string& nome, const righe& r) {
  disco.sostituisci(unisci_percorso(cartella, nome), testo_di(r));
}

}  // namespace scenario
