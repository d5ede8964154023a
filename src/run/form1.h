// The run: Form1 holds the build state for the life of the program;
// Form_Load performs the whole run in its fixed order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/stato.h"
#include "compiler/modello.h"
#include "platform/finestra.h"
#include "run/costruzione.h"

namespace scenario {

struct Form1 {
  std::string nome_linea;
  std::string numero_treno;
  std::int32_t j = 0;
  stato_build stato;
  modello m;
  std::string cartella;  // the package folder
  // The description files the compile could not delete, each with why.
  std::vector<std::string> non_eliminati;
};

// Shows " Errore n. " and `a` in the message box; returns the exit status
// with which the program ends.
[[nodiscard]] int errore(finestra& f, const std::string& a);

// Compile, post-pass, finishing and writer, in this order. Returns 0, or the
// number of the failed finishing check, and then writes no compiled file.
std::int32_t memorizza_percorso(Form1& form, const std::int32_t& j);

// The whole run; returns the exit status. What the run has to say besides
// its messages (a description file it could not delete, the status line)
// goes to `diagnostica`, in the order it happens. Failures no step handles
// end in the unhandled-failure report. Every file is reached through `disco`.
int Form_Load(Form1& form, finestra& f, std::ostream& diagnostica, accesso_file& disco = file_su_disco());

// The run's status line, for a compile that recorded a status; empty for
// status 0.
std::string resoconto_stato(const stato_build& s);

}  // namespace scenario
