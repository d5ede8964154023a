// How compila renders an author's diagnostics: on standard error in the form
// editors parse, as the closing line's summary, and as the JSON result's
// "diagnostica" array.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "base/messaggi.h"
#include "run/diagnostica.h"

namespace scenario::compila {

// FILE:LINE:COLUMN: error|warning: MESSAGE (the line and column left out
// when there is none, "compila" for the whole run).
std::string riga_diagnostica(const diagnostica& d, lingua l);

// Every diagnostic as riga_diagnostica gives it, one a line, then the notes
// as "compila: note: ...".
void stampa_diagnostiche(const elenco_diagnostiche& d, std::ostream& out, lingua l);

// The closing line: "N errors, M warnings".
std::string riepilogo(const elenco_diagnostiche& d, lingua l);

// The "diagnostica" array of the JSON result.
nlohmann::ordered_json json_diagnostiche(const elenco_diagnostiche& d, lingua l);

}  // namespace scenario::compila
