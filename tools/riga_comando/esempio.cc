/*
 * Writes the built-in scenario's five starting files from one table that pairs each name with its
 * writer. The table is walked twice, first to look for names already taken in the folder and then
 * to write, so a single file found there stops the run before the first write. Problems go to `d`,
 * and the result is an exit status.
 */
#include "riga_comando/esempio.h"

#include <filesystem>

#include "base/guasti.h"
#include "base/nomi_file.h"
#include "description/codifica_1252.h"
#include "description/scenario_incorporato.h"
#include "documents/documenti.h"
#include "platform/piattaforma.h"
#include "run/form1.h"

namespace scenario::compila {

int scrivi_esempio(const std::string& cartella, const std::string& linea, const std::string& treno,
                   elenco_diagnostiche& d, std::vector<std::string>& scritti) {
  // The five files in the order the package writes them, each with its
  // writer.
  using scrittore = void (*)(accesso_file&, const std::string&, const std::string&, const std::string&);
  const nomi_run nomi = nomi_della_run(linea, treno);
  // The lambda drops the train number, which it does not pass to dati_linea; having no captures,
  // it still converts to `scrittore`.
  const std::pair<std::string, scrittore> file[] = {
      {nomi.linea,
       [](accesso_file& f, const std::string& c, const std::string& l, const std::string&) { dati_linea(f, c, l); }},
      {nomi.treno, dati_treno},
      {nomi.note, dati_note},
      {nomi.rallentamenti, dati_rallentamenti},
      {nomi.scheda, dati_scheda},
  };
  // Noted rather than returned at once, so that two files in the way give two diagnostics.
  bool presente = false;
  for (const auto& [nome, _] : file) {
    const std::string percorso = unisci_percorso(cartella, nome);
    if (!esiste_file(percorso)) continue;
    d.aggiungi({livello::errore, percorso, 0, 0, std::nullopt, testo(messaggio::esempio_file_presente)});
    presente = true;
  }
  if (presente) return uscita_fatale;
  try {
    for (const auto& [nome, scrivi] : file) {
      scrivi(file_su_disco(), cartella, linea, treno);
      // Added once its writer returns: if the third fails, `scritti` holds the first two, which
      // stay on the disk.
      scritti.push_back(unisci_percorso(cartella, nome));
    }
  } catch (const guasto_non_gestito& g) {
    // A run-time failure, in the package's words.
    d.aggiungi({livello::errore, std::nullopt, 0, 0, std::nullopt,
                testo(messaggio::errore_di_esecuzione, {std::to_string(g.numero()), utf8_valido(g.what())})});
    return uscita_fatale;
  }
  return uscita_pulita;
}

}  // namespace scenario::compila
