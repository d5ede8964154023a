// The three crew documents. Each is fixed text written in Windows-1252;
// nothing of it is taken from the names or the scenario at run time.
#pragma once

#include <string>

#include "platform/accesso_file.h"

namespace scenario {

void dati_note(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
               const std::string& numero_treno);
void dati_rallentamenti(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
                        const std::string& numero_treno);
void dati_scheda(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
                 const std::string& numero_treno);

}  // namespace scenario
