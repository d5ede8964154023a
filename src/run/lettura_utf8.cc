/*
 * Passes reads of the listed description files through leggi_come_1252 and records those not taken
 * as they are, which rifiutata then judges.
 */
#include "run/lettura_utf8.h"

#include <algorithm>

namespace scenario {

std::optional<std::string> lettura_utf8::leggi(const std::string& percorso, motivo_file& perche) {
  std::optional<std::string> byte = sotto_.leggi(percorso, perche);
  // Paths match as exact strings: the same file spelled another way comes back unconverted and
  // unrecorded.
  if (!byte || std::find(descrizioni_.begin(), descrizioni_.end(), percorso) == descrizioni_.end()) return byte;
  using esito = testo_1252::esito;
  testo_1252 t = leggi_come_1252(*byte);
  if (t.e == esito::gia_1252 || t.e == esito::non_utf8) return byte;
  if (std::none_of(letture_.begin(), letture_.end(), [&](const lettura& l) { return l.percorso == percorso; }))
    letture_.push_back({percorso, t.e, t.codifica, t.riga, t.colonna, t.carattere});
  return std::move(t.byte);
}

bool lettura_utf8::rifiutata() const {
  // Sees only what leggi has recorded, so before any reading the answer is false.
  return std::any_of(letture_.begin(), letture_.end(), [](const lettura& l) {
    return l.esito == testo_1252::esito::senza_byte || l.esito == testo_1252::esito::bom_non_utf8;
  });
}

}  // namespace scenario
