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
// `l`: the language of the page's texts.
std::string pagina_html(const compilati& c, const json* piano = nullptr, const json* diagnostica = nullptr,
                        lingua l = lingua::inglese);

// The live viewer's page: the same page, with a panel for the last compile's
// outcome, its diagnostics and the record clicked, and a script that follows
// the server's events (/eventi) and takes each compile's outcome from /dati
// (connecting to nothing else). With no route yet (`c` null), the panel
// alone.
std::string pagina_viva_html(const compilati* c, const json* piano, lingua l = lingua::inglese);

// A route's part of /dati: "d", the drawings' data; "testa" and "tabelle",
// the heading and the tables in HTML.
json parti_pagina(const compilati& c, const json* piano, lingua l = lingua::inglese);

}  // namespace scenario::ispeziona
