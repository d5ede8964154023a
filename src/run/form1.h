// The run: Form1 holds the build state for the life of the program;
// Form_Load performs the whole run in its fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/memorizza_dati.h"
#include "compiler/modello.h"
#include "platform/finestra.h"
#include "run/stato.h"

namespace scenario {

struct Form1 {
  std::string nome_linea;
  std::string numero_treno;
  std::int32_t j = 0;
  stato_build stato;
  modello m;
  std::string cartella;  // the package folder
};

// Exit statuses of the package.
inline constexpr int uscita_pulita = 0;
inline constexpr int uscita_con_stato = 1;
inline constexpr int uscita_fatale = 2;

// Shows " Errore n. " and `a` in the message box and ends the program.
[[noreturn]] void errore(finestra& f, const std::string& a);

// The text errore shows.
std::string testo_errore(const std::string& a);

// Compile, post-pass and finishing on the model of `c`: returns 0, or the
// number of the failed finishing check (1250, 1251). No track to walk is
// an unhandled failure.
std::int32_t compila_e_rifinisci(compilazione& c);

// Compile, post-pass, finishing and writer, in this order. A failed
// finishing check ends the program through errore.
void memorizza_percorso(Form1& form, finestra& f, const std::int32_t& j);

// The whole run; returns the exit status. Failures no step handles end in
// the unhandled-failure report.
int Form_Load(Form1& form, finestra& f);

// The run's status line on standard error, for a compile that recorded a
// status; empty for status 0.
std::string resoconto_stato(const stato_build& s);

}  // namespace scenario
