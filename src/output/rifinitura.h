// The finishing step: the two stamps and the two competition codes written
// into the reserved members (entry 85's numero_1 and valore_4, cell 1's
// valore_a and valore_b).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/modello.h"

namespace scenario {

// Fixed for every package and for the simulator that reads the files.
inline constexpr std::int16_t timbro_scenario = 20461;
inline constexpr std::int16_t timbro_percorso = 17029;
inline constexpr std::string_view testo_riempimento = "codicedigaradelpacchetto00";

// Windows-1252 lower case: A-Z, the accented capitals 0xC0-0xDE but the
// multiplication sign, and S, OE, Z with caron and Y with diaeresis.
std::string minuscolo_1252(std::string_view testo);

// The 25 bytes the codes are taken over: train number then route name,
// lower-cased, then the fill text.
std::string testo_codici(const std::string& numero_treno, const std::string& nome_linea);

// The plain sum of the 25 codes, and the sum weighted by position (1 to 25).
std::int16_t codice_gara_og(const scenario_tabella& s);
std::int32_t codice_gara_st(const scenario_tabella& s);

// Checks the reserved members, stamps them and stores the codes. Returns 0,
// or the error number to show (1250, 1251) with nothing further written.
std::int32_t rifinitura(modello& m);

}  // namespace scenario
