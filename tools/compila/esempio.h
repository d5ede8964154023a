// compila --esempio: the built-in scenario's two description files written
// into an author's folder, byte for byte as the package writes them, as a
// scenario to start from.
#pragma once

#include <string>
#include <vector>

#include "compila/diagnostica.h"

namespace scenario::compila {

// Writes NAME_linea.txt and NAME_NUMBER-.txt into `cartella` (created when
// missing) and adds their paths to `scritti`. Writes neither when either is
// already there, and says so in `d`. Returns the exit status: 0, or 2 when
// nothing was written.
int scrivi_esempio(const std::string& cartella, const std::string& linea, const std::string& treno,
                   elenco_diagnostiche& d, std::vector<std::string>& scritti);

}  // namespace scenario::compila
