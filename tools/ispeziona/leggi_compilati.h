// Reading the three compiled files back into the model, with their layout
// checked: a file whose length does not fit the layout is an error with a
// message, never a read past its end.
#pragma once

#include <string>
#include <string_view>

#include "base/messaggi.h"
#include "compiler/modello.h"

namespace scenario::ispeziona {

// Each returns an empty text on success, otherwise what is wrong, in both
// languages.
testo_autore leggi_percorso(std::string_view byte, percorso& p);
testo_autore leggi_scenario(std::string_view byte, scenario_tabella& s);
testo_autore leggi_griglia(std::string_view byte, griglia_linea& g);

// The kind of a compiled file from its name: "_linea.dat" grid, ".sim"
// scenario, ".dat" track; empty when none.
std::string genere_file(const std::string& nome);

}  // namespace scenario::ispeziona
