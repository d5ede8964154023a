/*
 * Renders diagnostics as text lines, as a counted summary and as JSON. The text forms take their
 * labels and messages from the catalogue in the requested language. In the JSON only the message
 * text follows that language, and the member names and levels are fixed. Both forms treat a line
 * number of 0 as having no position.
 */
#include "riga_comando/testo_diagnostiche.h"

namespace scenario::compila {

namespace {

messaggio etichetta(livello g) {
  switch (g) {
    case livello::errore:
      return messaggio::etichetta_errore;
    case livello::avviso:
      return messaggio::etichetta_avviso;
    case livello::nota:
      // Leaves the switch to share the final return, which also covers a value outside the
      // enumerators.
      break;
  }
  return messaggio::etichetta_nota;
}

}  // namespace

std::string riga_diagnostica(const diagnostica& d, lingua l) {
  std::string r = d.file.value_or("compila");
  if (d.riga > 0) {
    r.append(":").append(std::to_string(d.riga));
    r.append(":").append(std::to_string(d.colonna));
  }
  r.append(": ");
  r.append(testo(etichetta(d.grado)).in(l));
  r.append(": ");
  r.append(d.messaggio.in(l));
  return r;
}

void stampa_diagnostiche(const elenco_diagnostiche& elenco, std::ostream& out, lingua l) {
  for (const diagnostica& d : elenco.voci()) out << riga_diagnostica(d, l) << "\n";
  for (const testo_autore& n : elenco.note_finali())
    out << "compila: " << testo(messaggio::etichetta_nota).in(l) << ": " << n.in(l) << "\n";
}

std::string riepilogo(const elenco_diagnostiche& d, lingua l) {
  // Only a count of exactly 1 picks the singular word, so 1 error and 0 warnings take the singular
  // for errors and the plural for warnings.
  const std::size_t e = d.errori(), a = d.avvisi(), n = d.note();
  testo_autore r = testo(messaggio::riepilogo_errori_avvisi,
                         {std::to_string(e), testo(e == 1 ? messaggio::parola_errore : messaggio::parola_errori),
                          std::to_string(a), testo(a == 1 ? messaggio::parola_avviso : messaggio::parola_avvisi)});
  // Notes are counted only where there are some.
  if (n > 0)
    r += testo(messaggio::riepilogo_note,
               {std::to_string(n), testo(n == 1 ? messaggio::parola_nota : messaggio::parola_note)});
  return r.in(l);
}

nlohmann::ordered_json json_diagnostiche(const elenco_diagnostiche& elenco, lingua l) {
  nlohmann::ordered_json v = nlohmann::ordered_json::array();
  for (const diagnostica& d : elenco.voci()) {
    nlohmann::ordered_json o;
    // Fixed English words whatever `l` is, so a program can compare them; a grade that is neither
    // error nor warning becomes "note".
    o["livello"] = d.grado == livello::errore ? "error" : d.grado == livello::avviso ? "warning" : "note";
    o["file"] = d.file ? nlohmann::ordered_json(*d.file) : nlohmann::ordered_json(nullptr);
    o["riga"] = d.riga > 0 ? nlohmann::ordered_json(d.riga) : nlohmann::ordered_json(nullptr);
    // Depends on the line, not on the column's own value, so a column never appears without its
    // line.
    o["colonna"] = d.riga > 0 ? nlohmann::ordered_json(d.colonna) : nlohmann::ordered_json(nullptr);
    o["codice"] = d.codice ? nlohmann::ordered_json(*d.codice) : nlohmann::ordered_json(nullptr);
    o["regola"] = d.regola ? nlohmann::ordered_json(riga_di(*d.regola).nome) : nlohmann::ordered_json(nullptr);
    o["messaggio"] = d.messaggio.in(l);
    // Unlike the members above, which are null when there is no value, "collegato" is left out
    // altogether when nothing is linked.
    if (d.collegato) {
      nlohmann::ordered_json c;
      c["file"] = d.collegato->file ? nlohmann::ordered_json(*d.collegato->file) : nlohmann::ordered_json(nullptr);
      c["riga"] = d.collegato->riga > 0 ? nlohmann::ordered_json(d.collegato->riga) : nlohmann::ordered_json(nullptr);
      c["colonna"] =
          d.collegato->riga > 0 ? nlohmann::ordered_json(d.collegato->colonna) : nlohmann::ordered_json(nullptr);
      c["record"] = d.collegato->record;
      o["collegato"] = std::move(c);
    }
    v.push_back(std::move(o));
  }
  return v;
}

}  // namespace scenario::compila
