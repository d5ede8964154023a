// compila --html: the route viewer page of the compiled files in the run's
// folder (the last good build), as ispeziona --html writes it, with the
// compile's diagnostics.
#pragma once

#include <ostream>

#include "compila/compilazione.h"
#include "compila/opzioni.h"

namespace scenario::compila {

// Writes the page *o.html. Without compiled files to show, or when the
// page cannot be written, says so on `err` and returns false.
bool scrivi_pagina(const opzioni& o, const esito_autore& e, std::ostream& err);

}  // namespace scenario::compila
