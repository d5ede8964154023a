// compila --esempio: the built-in scenario's two description files and three
// crew documents written into an author's folder, byte for byte as the
// package writes them: a scenario to start from, and a folder the package
// build takes as it is.
#pragma once

#include <string>
#include <vector>

#include "riga_comando/testo_diagnostiche.h"

namespace scenario::compila {

// Writes NAME_linea.txt, NAME_NUMBER-.txt, NAME_NUMBER_note.txt,
// NAME_NUMBER_rallentamenti.txt and NAME_NUMBER_scheda_treno.txt into
// `cartella` (created when missing) and adds their paths to `scritti`. Writes
// none when any is already there, and says so in `d`. Returns the exit status: 0, or 2 when
// nothing was written.
int scrivi_esempio(const std::string& cartella, const std::string& linea, const std::string& treno,
                   elenco_diagnostiche& d, std::vector<std::string>& scritti);

}  // namespace scenario::compila
