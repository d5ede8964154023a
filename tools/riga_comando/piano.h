// The cell planner's output: one line per cell a record takes, or the same
// as JSON for the JSON object's member "celle" (read by ispeziona --celle).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "compiler/piano_celle.h"

namespace scenario::compila {

// How the author names each description file.
using nome_descrizione = std::function<std::optional<std::string>(quale_file)>;

// "FILE:LINE: KEY: what, cell N, A to B m", one line per use, in language `l`.
std::string testo_piano(const std::vector<record_piano>& r, const nome_descrizione& nome, lingua l);

// [{"file", "riga", "colonna", "chiave", "record", "usi": [{"cosa", "da_cella",
// "a_cella", "da_metri", "a_metri", "metri", "passata"}, ...]}, ...]; a
// curve's use has no cells (null).
nlohmann::ordered_json json_piano(const std::vector<record_piano>& r, const nome_descrizione& nome);

}  // namespace scenario::compila
