// The scenario compiler: memorizza_dati reads the line description file and
// then the train description file and builds the model from them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/problema.h"
#include "base/stato.h"
#include "compiler/modello.h"
#include "description/lettore_campi.h"
#include "platform/accesso_file.h"

namespace scenario {

class ascoltatore_lettura;

// Where the two description files are, and whether the compile deletes them
// when it has done with them (the package does; an author's compile does not).
struct descrizioni {
  std::string file_linea;
  std::string file_treno;
  bool elimina = true;
};

// Which record last gave a cell its object, its key and what it put there in
// the author's words: kept for the authors' messages only, beside the model
// and never in it.
using autore_cella = riferimento;

// Everything one compile works on. The description files are reached only
// through `accesso`: the disk for the package and the authors' compile,
// memory for the tests and the fuzz target.
struct compilazione {
  compilazione(modello& m_, stato_build& stato_, const descrizioni& file_, std::int32_t j_,
               const std::string& nome_linea_, const std::string& numero_treno_,
               accesso_file& accesso_ = file_su_disco())
      : m(m_),
        stato(stato_),
        file(file_),
        accesso(accesso_),
        j(j_),
        nome_linea(nome_linea_),
        numero_treno(numero_treno_) {}
  modello& m;
  stato_build& stato;
  const descrizioni& file;
  accesso_file& accesso;
  std::int32_t j;  // non-zero: build the plan grid
  const std::string& nome_linea;
  const std::string& numero_treno;
  // Which file and line set the build status last.
  posizione_file origine{};
  std::string motivo_guasto;  // what the run-time failure was, when status 25
  // The description files the failure handler could not delete, each with
  // why: the compile still ends with status 25, the caller says the rest.
  std::vector<std::string> non_eliminati;
  // What the compile has to tell the author, in the order recorded: every
  // status (the build status keeps only the last) and every warning of
  // something the format accepts silently and an author almost never means.
  std::vector<problema> problemi;
  // The compile's own errors and warnings of each file beyond the first
  // problemi_per_file, counted but not kept (statuses are always kept); the
  // one being filled in when the bound is reached.
  std::array<problemi_omessi, 3> omessi{};
  std::array<std::size_t, 3> tenuti{};
  problema scartato;
  std::map<std::int64_t, autore_cella> autori_celle;
  // The "lunghezza percorso" record the track was made from, with the route
  // length it gave; none before it is read.
  std::optional<riferimento> record_lunghezza;
  std::int32_t lunghezza_letta = 0;
  // The line of the line file's head that ends its general section (every
  // line of the file when none does); 0 until the section has been read.
  std::int32_t fine_generale = 0;
  // The record being read, for a run-time failure: its key and where it
  // began; `guasto_fissato` when a step named the record that caused the
  // failure itself (a speed limit written at a later record).
  std::string chiave_in_lettura;
  punto_file dove_chiave{};
  bool guasto_fissato = false;
  // A key is being looked for, between records: a failure there belongs to
  // no record.
  bool tra_record = false;
  // The kilometre progressive records ("tre", "due", "uno") that the end of
  // the compile will find off the 50 m grid, as written.
  std::array<std::optional<problema>, 3> progressive_errate;
  // Told what the reading loop reads (the authors' check); none: nobody.
  ascoltatore_lettura* ascoltatore = nullptr;
};

// The whole compile. Always returns normally: the outcome is in the build
// status. Any run-time failure inside becomes status 25.
void memorizza_dati(compilazione& c);

// Both description files read for the listener of `c` alone, when no
// compile runs: nothing of the model or the statuses changes.
void leggi_per_ascoltatore(compilazione& c);

}  // namespace scenario
