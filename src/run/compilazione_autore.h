// The author's compile: one request (the two description files, the names,
// what to build and write) in, one result out, on the disk or on files held
// in memory through the one file seam. Every front end of the authors' tools
// (the command line, the watch loop and its live page, the language server,
// the tests and the fuzz targets) calls it and only renders what it returns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/campi_letti.h"
#include "compiler/piano_celle.h"
#include "platform/accesso_file.h"
#include "run/costruzione.h"
#include "run/diagnostica.h"

namespace scenario {

struct richiesta_autore {
  std::string file_linea, file_treno;  // the description files' paths, as the author gave them (UTF-8)
  // The route name and the train number (UTF-8); none: read from the
  // description files' names.
  std::optional<std::string> linea, treno;
  std::string cartella = ".";  // where the compiled files go
  bool griglia = true;         // build the plan grid
  bool severo = false;         // a warning makes the exit status 1
  bool scrivi_sempre = false;  // write the compiled files even after a status or an error
  bool scrivere = true;        // false: compile only, nothing is written (an editor's open files)
  bool piano = false;          // keep the cell planner's records
  bool campi = false;          // keep the files as read, with their records' fields (and the plan)
};

struct esito_autore {
  int uscita = uscita_pulita;  // the exit class: clean, with a status, stopped, or refused (usage)
  std::string linea, treno;    // the names compiled with (UTF-8)
  std::int32_t codice_errore = 0, posizione_errore = 0;
  std::optional<std::int32_t> finitura;  // the failed finishing check
  // The problems in the order they are told, then the closing notes.
  elenco_diagnostiche diagnostiche;
  // The compiled files put in place, in order, as the run named them.
  std::vector<std::string> scritti;
  // The cell planner's records, when asked for.
  std::vector<record_piano> piano;
  // The description files as the compile read them, with their records'
  // fields, when asked for.
  std::vector<file_letto> letti;
  // The run itself (the model, the description files' bytes as read): none
  // when the request was refused before any compile.
  std::unique_ptr<esito_run> run;
};

// The path of description file `f` as the request gives it; none for no
// file (the whole run).
std::optional<std::string> descrizione_di(quale_file f, const richiesta_autore& q);

// Compiles, finishes and (as asked) writes the scenario of `r` through
// `file`. A request whose names cannot be told or cannot name the compiled
// files compiles nothing: one error, exit class uscita_uso.
esito_autore compila_autore(const richiesta_autore& r, accesso_file& file);

}  // namespace scenario
