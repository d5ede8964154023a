// The built-in scenario's two description files and their writers.
#pragma once

#include <string>

#include "description/righe.h"

namespace scenario {

// The lines of the built-in line description file and train description file.
righe righe_dati_linea();
righe righe_dati_treno();

// Write the two description files into the folder.
void dati_linea(const std::string& cartella, const std::string& nome_linea);
void dati_treno(const std::string& cartella, const std::string& nome_linea, const std::string& numero_treno);

}  // namespace scenario
