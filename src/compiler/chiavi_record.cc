/*
 * Steps through a description file by one shared lettore_campi, first to the general section, then
 * by turns a key and its record's values. Each call takes up where the last one stopped, so the
 * calls must follow the file's order.
 */
#include "compiler/chiavi_record.h"

namespace scenario {

bool trova_generale(lettore_campi& l) {
  for (;;) {
    const std::string campo = l.testo();
    if (l.fine()) return false;
    if (contiene_ic(campo, "[generale]")) return true;
  }
}

std::optional<std::string> prossima_chiave(lettore_campi& l, regola_trattini regola,
                                           std::vector<std::pair<punto_file, std::string>>* saltate) {
  if (l.fine()) return std::nullopt;
  std::string chiave = l.testo();
  if (l.fine()) return std::nullopt;
  // The hyphen counts anywhere in the key: "a-b" is passed over just as "---" is.
  for (int i = 0; i < regola.salti && contiene(chiave, "-"); ++i) {
    // Noted before the next read, which moves ultimo() on to another field.
    if (saltate) saltate->emplace_back(l.ultimo(), chiave);
    chiave = l.testo();
    if (regola.fine_dopo_salto && l.fine()) return std::nullopt;
  }
  return chiave;
}

void leggi_valore(lettore_campi& l, const valore_record& v, valori_letti& letti) {
  std::int64_t n = 0;
  switch (v.larghezza) {
    case 'l':
      n = l.numero32();
      break;
    case 'h':
      n = l.numero16();
      break;
    case 'b':
      n = l.numero8();
      break;
    default:
      letti.testo = l.testo();
      break;
  }
  // A text takes a slot too, left at 0, so that index i stays the record's value i; at() throws on
  // an 18th value.
  letti.numeri.at(letti.letti++) = n;
}

bool chiude_generale(const std::string& chiave) {
  return contiene(chiave, "[") && contiene(chiave, "]") && !chiave.starts_with('-');
}

}  // namespace scenario
