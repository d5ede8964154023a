// compila's compile of an author's two description files, once: the run on
// the options read, and what it tells the author. The one-shot command
// prints it; the watch loop runs it after each save.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "compila/diagnostica.h"
#include "compila/opzioni.h"
#include "compiler/campi_letti.h"
#include "compiler/piano_celle.h"
#include "run/costruzione.h"

namespace scenario::compila {

struct esito_compila {
  int uscita = uscita_pulita;  // the exit status
  // The JSON object of standard output; the diagnostics of standard error
  // (with the closing notes, which the JSON does not hold).
  nlohmann::ordered_json esito;
  elenco_diagnostiche diagnostiche;
  // With --celle and without --json: the text printed in place of the JSON.
  std::optional<std::string> al_posto;
  // The compiled files written, by their full paths (UTF-8).
  std::vector<std::string> scritti;
  // With --porta: the cell planner's records (as --celle --json gives them).
  nlohmann::ordered_json celle = nlohmann::ordered_json::array();
  // For the language server: the cell planner's records.
  std::vector<record_piano> piano;
  // For the language server and the live viewer: the description files as
  // the compile read them, with their records' fields.
  std::vector<file_letto> letti;
  std::unique_ptr<esito_run> run;
};

// The checks of the command line that need no compile: names that the
// compiled files can hold, the folder (made when missing), no compiled file
// landing on a description file. A failed check ends the process as a
// usage error (64).
void controlla_richiesta(const opzioni& o);

// The full paths of the files written, in the order written; the paths as
// the JSON holds them: valid UTF-8 however the system spelled them.
std::vector<std::string> percorsi_assoluti(const std::vector<std::string>& scritti);
std::vector<std::string> utf8_validi(const std::vector<std::string>& percorsi);

// The compile, the finishing and the writing of the compiled files, and the
// diagnostics in the order they are told. Call controlla_richiesta first.
esito_compila compila_una_volta(const opzioni& o);

// The same compile and diagnostics on description files held in memory (the
// language server's open buffers): nothing is written, the compiled files
// neither, and `cartella` is only a name.
esito_compila compila_in_memoria(const opzioni& o, file_in_memoria& file);

// Prints the outcome as compila does: diagnostics and their closing line on
// `err`, the JSON object (or the text in its place) on `out`.
void stampa_esito(const esito_compila& e, lingua l, std::ostream& out, std::ostream& err);

}  // namespace scenario::compila
