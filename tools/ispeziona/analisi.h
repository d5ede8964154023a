// What the inspector reads out of the compiled files: the model in JSON
// (every cell, every entry, the grid) and a summary of what it means.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "compiler/modello.h"

namespace scenario::ispeziona {

// The compiled files read back; a file that was not given stays absent.
struct compilati {
  percorso p;
  scenario_tabella s;
  griglia_linea g;
  bool con_percorso = false;
  bool con_scenario = false;
  bool con_griglia = false;
};

using json = nlohmann::ordered_json;

// Every member, with the system's names; texts converted to UTF-8.
json json_cella(const cella& c);
json json_voce(const voce_scenario& v);
json json_modello(const compilati& c);

// The summary: route, train, stations, boards, signals, slowdowns, points,
// speed boards, profiles, stamps and codes, with the checks that failed in
// "problemi".
json riepilogo(const compilati& c);

// The summary as text for a reader.
std::string testo_riepilogo(const json& r);

// Seconds of the day as hh:mm:ss.
std::string ora(std::int64_t secondi);

}  // namespace scenario::ispeziona
