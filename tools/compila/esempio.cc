/*
 * Puts a starter pair of description files into a folder without replacing what is there. Both
 * paths are checked before the first write, so one file already present ends the call early, and a
 * guasto_non_gestito thrown while writing becomes a diagnostic.
 */
#include "compila/esempio.h"

#include <filesystem>

#include "base/guasti.h"
#include "base/nomi_file.h"
#include "description/scenario_incorporato.h"
#include "platform/piattaforma.h"
#include "run/form1.h"

namespace scenario::compila {

int scrivi_esempio(const std::string& cartella, const std::string& linea, const std::string& treno,
                   elenco_diagnostiche& d, std::vector<std::string>& scritti) {
  const std::string file_linea = unisci_percorso(cartella, nome_file_linea(linea));
  const std::string file_treno = unisci_percorso(cartella, nome_file_treno(linea, treno));
  bool presente = false;
  // No return inside the loop: when both files are present, the author gets both errors at once.
  for (const std::string* f : {&file_linea, &file_treno}) {
    if (!esiste_file(*f)) continue;
    d.aggiungi({livello::errore, *f, 0, 0, std::nullopt, testo(messaggio::esempio_file_presente)});
    presente = true;
  }
  if (presente) return uscita_fatale;
  try {
    dati_linea(file_su_disco(), cartella, linea);
    // A path is added only once its write has returned, so a throw never leaves an unwritten file
    // in scritti.
    scritti.push_back(file_linea);
    dati_treno(file_su_disco(), cartella, linea, treno);
    scritti.push_back(file_treno);
  } catch (const guasto_non_gestito& g) {
    d.aggiungi({livello::errore, std::nullopt, 0, 0, std::nullopt, std::string(g.what())});
    return uscita_fatale;
  }
  return uscita_pulita;
}

}  // namespace scenario::compila
