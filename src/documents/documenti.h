// The three crew documents. Each is fixed text written in Windows-1252;
// nothing of it is taken from the names or the scenario at run time.
#pragma once

#include <string>

namespace scenario {

void dati_note(const std::string& cartella, const std::string& nome_linea, const std::string& numero_treno);
void dati_rallentamenti(const std::string& cartella, const std::string& nome_linea, const std::string& numero_treno);
void dati_scheda(const std::string& cartella, const std::string& nome_linea, const std::string& numero_treno);

}  // namespace scenario
