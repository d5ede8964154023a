// The statuses a compile recorded, as compila tells them: each at the record
// that set it, in the author's words, with what it means and what to fix.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compiler/memorizza_dati.h"
#include "run/diagnostica.h"

namespace scenario {

// The name an author knows a description file by (the path as given).
using percorso_descrizione = std::function<std::optional<std::string>(quale_file)>;

// ", put there by the \"KEY\" record at FILE:LINE:COLUMN": the record that
// put an object on a cell, or gave what a message names.
scenario::testo_autore messo_da(const riferimento& r, const percorso_descrizione& nome);

// The other record as the JSON result gives it.
diagnostica::altro_record altro_di(const riferimento& r, const percorso_descrizione& nome);

// Every status in the order recorded, root cause first; a status left by a
// step after the compile (the post-pass) closes the list.
std::vector<diagnostica> stati_registrati(const compilazione& c, const percorso_descrizione& nome);

}  // namespace scenario
