// The scenario built into the package: its route name and train number,
// the lines of its two description files and their writers (its crew
// documents are in documents/documenti.h). The package links one
// implementation: the built-in scenario of description/ and documents/, or
// one generated from an author's files (cmake/genera_scenario.cmake).
#pragma once

#include <string>

#include "description/righe.h"

namespace scenario {

// The route name and the train number, from which every file name is built.
std::string nome_linea_incorporato();
std::string numero_treno_incorporato();

// The lines of the line description file and train description file.
righe righe_dati_linea();
righe righe_dati_treno();

// Write the two description files into the folder.
void dati_linea(accesso_file& disco, const std::string& cartella, const std::string& nome_linea);
void dati_treno(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
                const std::string& numero_treno);

}  // namespace scenario
