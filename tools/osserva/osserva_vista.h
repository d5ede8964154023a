// compila --osserva --porta N: the watch loop with the live viewer, which is
// given each compile's outcome and serves it at http://127.0.0.1:N/.
#pragma once

#include "riga_comando/opzioni.h"

namespace scenario::compila {

// Returns the loop's exit status, or 2 when the viewer cannot listen on the
// port (named on standard error).
int osserva_e_servi(const opzioni& o);

}  // namespace scenario::compila
