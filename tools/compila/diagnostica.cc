/*
 * Turns the collected diagnostics into text and JSON. The printed lines and the array both walk
 * voci_ in insertion order, so they tell the same findings in the same order, while the notes go
 * to the printed text alone.
 */
#include "compila/diagnostica.h"

#include <algorithm>

namespace scenario::compila {

std::size_t elenco_diagnostiche::errori() const {
  return static_cast<std::size_t>(
      std::count_if(voci_.begin(), voci_.end(), [](const diagnostica& d) { return d.grado == livello::errore; }));
}

// Whatever is not graded errore counts as a warning here, nota included.
std::size_t elenco_diagnostiche::avvisi() const { return voci_.size() - errori(); }

std::string riga_diagnostica(const diagnostica& d) {
  std::string r = d.file.value_or("compila");
  if (d.riga > 0) {
    r.append(":").append(std::to_string(d.riga));
    r.append(":").append(std::to_string(d.colonna));
  }
  r.append(d.grado == livello::errore ? ": error: " : ": warning: ");
  r.append(d.messaggio);
  return r;
}

void elenco_diagnostiche::stampa(std::ostream& out) const {
  for (const diagnostica& d : voci_) out << riga_diagnostica(d) << "\n";
  for (const std::string& n : note_) out << "compila: note: " << n << "\n";
}

std::string elenco_diagnostiche::riepilogo() const {
  const std::size_t e = errori(), a = avvisi();
  // Only a count of exactly 1 takes the singular: 1 and 0 give "1 error, 0 warnings".
  return std::to_string(e) + (e == 1 ? " error, " : " errors, ") + std::to_string(a) +
         (a == 1 ? " warning" : " warnings");
}

nlohmann::ordered_json elenco_diagnostiche::json() const {
  // Starting from array() makes an empty list come out as [] and not null.
  nlohmann::ordered_json v = nlohmann::ordered_json::array();
  for (const diagnostica& d : voci_) {
    nlohmann::ordered_json o;
    o["livello"] = d.grado == livello::errore ? "error" : "warning";
    o["file"] = d.file ? nlohmann::ordered_json(*d.file) : nlohmann::ordered_json(nullptr);
    o["riga"] = d.riga > 0 ? nlohmann::ordered_json(d.riga) : nlohmann::ordered_json(nullptr);
    // The column hangs on riga too: without a line it is null, whatever colonna holds.
    o["colonna"] = d.riga > 0 ? nlohmann::ordered_json(d.colonna) : nlohmann::ordered_json(nullptr);
    o["codice"] = d.codice ? nlohmann::ordered_json(*d.codice) : nlohmann::ordered_json(nullptr);
    o["messaggio"] = d.messaggio;
    v.push_back(std::move(o));
  }
  return v;
}

}  // namespace scenario::compila
