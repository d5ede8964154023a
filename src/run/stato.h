// The build status: the code of the fault recorded last and its position.
#pragma once

#include <cstdint>
#include <string>

namespace scenario {

struct stato_build {
  std::int32_t codice_errore = 0;
  std::int32_t posizione_errore = 0;  // metres; not reset between runs of the compile
};

// The meaning of a status code, in a few words; empty for a code that the
// package never records.
std::string descrizione_codice(std::int32_t codice);

// Whether the code goes with a position in posizione_errore.
bool codice_con_posizione(std::int32_t codice);

// Whether the package can record this code at all.
bool codice_noto(std::int32_t codice);

}  // namespace scenario
