// compila --html: the route viewer page of the compiled files in the run's
// folder (the last good build), as ispeziona --html writes it, with the
// compile's diagnostics.
#pragma once

#include <ostream>
#include <string>

#include "riga_comando/compilazione.h"
#include "riga_comando/opzioni.h"

namespace scenario::compila {

// The compiled files of the run's folder as they are after a compile: the
// last good build (this compile's when it wrote them). Empty when a file
// is not there (never built, or removed by the author).
struct file_compilati {
  std::string percorso, scenario, griglia;                 // their bytes
  std::string nome_percorso, nome_scenario, nome_griglia;  // their paths
};

// The compiled files of the options' run as they are now in its folder.
file_compilati compilati_nella_cartella(const opzioni& o);

// Writes the page *o.html. Without compiled files to show, or when the
// page cannot be written, says so on `err` and returns false.
bool scrivi_pagina(const opzioni& o, const esito_autore& e, std::ostream& err);

}  // namespace scenario::compila
