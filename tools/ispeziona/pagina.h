// The route viewer: one self-contained HTML page (inline SVG, style and
// script, nothing fetched) with the ground plan and the longitudinal
// profile, drawn by the page's script from the data it carries, and tables
// of the stations, signals, slowdowns and boards.
#pragma once

#include <string>

#include "analisi.h"

namespace scenario::ispeziona {

// Needs the track and the scenario table; the grid adds the ground plan.
// `piano`: the records of the cell planner (compila --celle --json, its
// member "celle"), shown on hover of the objects they laid.
// `diagnostica`: compila's diagnostics of the compile (the "diagnostica"
// array of its JSON object), shown as a table of their own.
std::string pagina_html(const compilati& c, const json* piano = nullptr, const json* diagnostica = nullptr);

}  // namespace scenario::ispeziona
