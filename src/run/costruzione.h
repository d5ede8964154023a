// The build without the window, for the package and the tools alike: the
// compile, the post-pass and the finishing step on one compilazione, and the
// exit statuses of the executables.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/memorizza_dati.h"

namespace scenario {

// Exit statuses of the package and of the authors' tools.
inline constexpr int uscita_pulita = 0;     // every file written, no status recorded
inline constexpr int uscita_con_stato = 1;  // the compiled files written, with a status
inline constexpr int uscita_fatale = 2;     // stopped: no compiled file, or not every one, written
inline constexpr int uscita_uso = 64;       // a tool called with words it does not take

// The post-pass and the finishing step on the compiled model of `c`:
// returns 0, or the number of the failed finishing check (1250, 1251). No
// track to walk is an unhandled failure.
std::int32_t rifinisci(compilazione& c);

// The compile, then rifinisci.
std::int32_t compila_e_rifinisci(compilazione& c);

// The text of the message that a failed finishing check shows: " Errore n. "
// followed by `a`, the number.
std::string testo_errore(const std::string& a);

}  // namespace scenario
