// compila's side of the author's compile: the request its options make, and
// the renderings of the result (the JSON object, the diagnostics and their
// closing line, the cell plan).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "riga_comando/opzioni.h"
#include "riga_comando/testo_diagnostiche.h"
#include "run/compilazione_autore.h"

namespace scenario::compila {

// The request of the options read: the names given by --linea and --treno
// (the others read from the files' names again), the cell plan kept for
// --celle and the live viewer.
richiesta_autore richiesta_di(const opzioni& o);

// The folder the files go to, made when missing: the failure when it cannot
// be made or written (a run-time failure, not a usage error), or nothing.
std::optional<testo_autore> prepara_cartella(const std::string& cartella);

// What the command line checks before a compile on the disk, once the
// folder is there: no compiled file landing on a description file. Returns
// the usage error, or nothing.
std::optional<testo_autore> controlla_cartella(const opzioni& o);

// The full paths of the files written, in the order written, as the JSON
// holds them: valid UTF-8 however the system spelled them.
std::vector<std::string> scritti_assoluti(const std::vector<std::string>& scritti);

// The JSON object of standard output, "diagnostica" in language `l`; the
// plan in "celle" with --celle --json.
nlohmann::ordered_json json_esito(const esito_autore& e, const opzioni& o);

// The cell plan as the JSON of --celle --json and of the live viewer.
nlohmann::ordered_json json_celle(const esito_autore& e, const opzioni& o);

// Prints the outcome as compila does: diagnostics and their closing line on
// `err`, the JSON object (or, with --celle alone, the plan's text in its
// place) on `out`.
void stampa_esito(const esito_autore& e, const opzioni& o, std::ostream& out, std::ostream& err);

// The closing line on `err` where there are diagnostics or files written:
// the summary, and those files' full paths at its end.
void stampa_chiusura(const elenco_diagnostiche& d, const std::vector<std::string>& assoluti, lingua l,
                     std::ostream& err);

}  // namespace scenario::compila
