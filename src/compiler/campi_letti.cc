/*
 * Keeps what the reading loop reports and answers lookups by place. file_aperto starts an entry
 * with its own copy of the bytes, and record_letto adds to the latest entry, so a file must be
 * opened before its records arrive. The lookups by line or place are binary searches that need
 * records and values stored in file order.
 */
#include "compiler/campi_letti.h"

#include <algorithm>

namespace scenario {

const record_campi* file_letto::record_in_riga(std::int32_t riga) const {
  const auto r = std::lower_bound(records.begin(), records.end(), riga,
                                  [](const record_campi& x, std::int32_t k) { return x.chiave.dove.riga < k; });
  return r != records.end() && r->chiave.dove.riga == riga ? &*r : nullptr;
}

std::int32_t file_letto::colonna_dopo(const campo_file& c) const {
  const std::size_t riga = static_cast<std::size_t>(c.dove.riga - 1);
  const std::size_t inizio = righe.inizio(riga);
  std::size_t a = c.a;
  if (c.tra_virgolette) {
    if (a < dati.size() && dati[a] == '"') ++a;
  } else {
    while (a > c.da && (dati[a - 1] == ' ' || dati[a - 1] == '\t')) --a;
  }
  // An end past this line is capped at the line's length. With the line starting at byte 100 and
  // the trimmed end at 106, the result is 6 + 1 = 7.
  return static_cast<std::int32_t>(std::min(a - inizio, this->riga(riga).size())) + 1;
}

const campo_file* file_letto::campo_a(punto_file p) const {
  const auto prima = [](const punto_file& a, const punto_file& b) {
    return a.riga < b.riga || (a.riga == b.riga && a.colonna < b.colonna);
  };
  // Both lists are in the file's order, as read.
  const auto v = std::lower_bound(valori.begin(), valori.end(), p,
                                  [&](const campo_file& c, const punto_file& k) { return prima(c.dove, k); });
  // The search gives the first value not before p; it begins exactly at p only if p is not before
  // it either.
  if (v != valori.end() && !prima(p, v->dove)) return &*v;
  const auto r = std::lower_bound(records.begin(), records.end(), p,
                                  [&](const record_campi& c, const punto_file& k) { return prima(c.chiave.dove, k); });
  if (r != records.end() && !prima(p, r->chiave.dove)) return &r->chiave;
  return nullptr;
}

void registro_campi::file_aperto(quale_file f, std::string_view dati, const indice_righe& righe) {
  file_.push_back({f, std::string(dati), righe, {}, {}});
}

void registro_campi::record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                                  const lettore_campi&) {
  if (file_.empty()) return;
  file_letto& x = file_.back();
  // primo is taken before the values are appended: with 5 stored and 3 read, the record owns
  // indexes 5 to 7.
  record_campi k{&r, c.chiave, static_cast<std::uint32_t>(x.valori.size()), static_cast<std::uint32_t>(v.letti)};
  x.valori.insert(x.valori.end(), c.valori.begin(), c.valori.begin() + static_cast<std::ptrdiff_t>(v.letti));
  x.records.push_back(k);
}

const file_letto* file_di(const std::vector<file_letto>& letti, quale_file f) {
  for (const file_letto& x : letti)
    if (x.file == f) return &x;
  return nullptr;
}

}  // namespace scenario
