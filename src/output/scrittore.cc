#include "output/scrittore.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "base/guasti.h"
#include "base/nomi_file.h"
#include "output/formato.h"
#include "platform/piattaforma.h"

namespace scenario {

std::string byte_percorso(const percorso& p) {
  std::string b(p.celle().size() * byte_cella, '\0');
  char* q = b.data();
  for (const cella& c : p.celle()) q = put_cella(q, c);
  return b;
}

std::string byte_scenario(const scenario_tabella& s) {
  // The buffer is sized once, for every entry and its text.
  std::size_t dimensione = 0;
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) dimensione += byte_voce(s(n).testo.size());
  std::string b;
  b.reserve(dimensione);
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) {
    const voce_scenario& v = s(n);
    // The text's length is counted in 16 bits; a longer text has no layout.
    if (v.testo.size() > massimo_testo)
      throw guasto_non_gestito(guasto_accesso, "testo della voce " + std::to_string(n) + " troppo lungo");
    put_voce(b, v);
  }
  return b;
}

namespace {

constexpr auto byte_reale = static_cast<std::int64_t>(byte_genere) + byte_valore(genere_reale);

// The next point after the plan's runs: 2 when there are none.
std::int64_t dopo_tratti(const griglia_linea& g) { return g.tratti().empty() ? 2 : g.tratti().back().fino + 1; }

// n steps of the plan from c, the kind and the double of each step's
// ascissa from a on and of its ordinate from b on; the loop kept free of
// any test but its count.
template <bool curva>
void disegna(char*& a, char*& b, cammino_piano& c, double curvatura, std::int64_t n) {
  cammino_piano k = c;
  char* p = a;
  char* q = b;
  for (; n > 0; --n) {
    k.passo(curvatura, curva);
    p = put_f64(put_i16(p, genere_reale), k.x1);
    q = put_f64(put_i16(q, genere_reale), k.y1);
  }
  c = k;
  a = p;
  b = q;
}

}  // namespace

pezzi_griglia::pezzi_griglia(const griglia_linea& g, std::size_t dimensione)
    : g_(g), dimensione_(dimensione < 16 ? 16 : dimensione) {
  if (g_.intera()) {
    for (const std::uint8_t t : g_.tipi())
      totale_ += byte_genere + static_cast<std::uint64_t>(byte_valore(static_cast<std::int16_t>(t)));
    return;
  }
  if (!g_.esiste()) return;
  // Points 0 and 1 a whole number or empty, the drawn points a double, the
  // rest empty: the two halves are alike in size.
  const std::int64_t ultimo = g_.ultimo();
  const std::int64_t disegnati = dopo_tratti(g_);
  for (std::int64_t n = 0; n < 2 && n <= ultimo; ++n)
    meta_ += byte_genere + (n < g_.iniziali() ? byte_valore(genere_intero) : 0);
  if (disegnati > 2) meta_ += static_cast<std::uint64_t>((disegnati - 2) * byte_reale);
  if (ultimo + 1 > std::max<std::int64_t>(disegnati, 2))
    meta_ += static_cast<std::uint64_t>(ultimo + 1 - std::max<std::int64_t>(disegnati, 2)) * byte_genere;
  totale_ = 2 * meta_;
}

pezzo_posto pezzi_griglia::prossimo_intera() {
  if (!ascisse_) ascisse_ = std::make_unique_for_overwrite<char[]>(dimensione_ + massimo_byte_valore_griglia);
  char* const inizio = ascisse_.get();
  char* p = inizio;
  char* const pieno = inizio + dimensione_;
  const std::span<const std::uint8_t> tipi = g_.tipi();
  const std::span<const double> valori = g_.valori();
  for (; indice_ < tipi.size() && p < pieno; ++indice_) {
    const auto k = static_cast<griglia_linea::genere>(tipi[indice_]);
    p = put_i16(p, static_cast<std::int16_t>(tipi[indice_]));
    if (k == griglia_linea::genere::intero)
      p = put_i16(p, static_cast<std::int16_t>(valori[indice_]));
    else if (k == griglia_linea::genere::reale)
      p = put_f64(p, valori[indice_]);
  }
  const auto n = static_cast<std::size_t>(p - inizio);
  posizione_ += n;
  return {posizione_ - n, {inizio, n}};
}

pezzo_posto pezzi_griglia::prossimo() {
  if (g_.intera()) return prossimo_intera();
  // The ordinates of the points whose ascissae went last.
  if (ordinate_in_attesa_ > 0) {
    const std::size_t n = ordinate_in_attesa_;
    ordinate_in_attesa_ = 0;
    return {meta_ + posizione_ - n, {ordinate_.get(), n}};
  }
  if (!g_.esiste() || punto_ > g_.ultimo()) return {};
  // Each value takes at most massimo_byte_valore_griglia bytes: the buffers
  // are allocated once, never cleared, and reused.
  if (!ascisse_) {
    ascisse_ = std::make_unique_for_overwrite<char[]>(dimensione_ + massimo_byte_valore_griglia);
    ordinate_ = std::make_unique_for_overwrite<char[]>(dimensione_ + massimo_byte_valore_griglia);
  }
  char* const inizio = ascisse_.get();
  char* a = inizio;
  char* b = ordinate_.get();
  char* const pieno = inizio + dimensione_;
  const std::int64_t ultimo = g_.ultimo();
  const std::span<const tratto_piano> tratti = g_.tratti();
  const std::int64_t disegnati = dopo_tratti(g_);
  // Points 0 and 1: whole numbers where the plan set them, else empty.
  for (; punto_ < 2 && punto_ <= ultimo && a < pieno; ++punto_) {
    if (punto_ < g_.iniziali()) {
      a = put_i16(put_i16(a, genere_intero), 0);
      b = put_i16(put_i16(b, genere_intero), static_cast<std::int16_t>(punto_));
    } else {
      a = put_i16(a, genere_vuoto);
      b = put_i16(b, genere_vuoto);
    }
  }
  // The drawn points, run by run.
  while (punto_ >= 2 && punto_ < disegnati && a < pieno) {
    while (tratti[tratto_].fino < punto_) ++tratto_;
    const tratto_piano& t = tratti[tratto_];
    // Up to the run's end or the piece's end.
    std::int64_t fino = t.fino;
    const std::int64_t posti = (pieno - a + byte_reale - 1) / byte_reale;
    if (fino - punto_ + 1 > posti) fino = punto_ + posti - 1;
    const std::int64_t n = fino - punto_ + 1;
    if (t.curva)
      disegna<true>(a, b, cammino_, t.curvatura, n);
    else
      disegna<false>(a, b, cammino_, 0.0, n);
    punto_ = fino + 1;
  }
  // The points the plan did not reach: empty, the kind code alone.
  if (punto_ >= 2 && punto_ >= disegnati && a < pieno) {
    static_assert(genere_vuoto == 0 && byte_valore(genere_vuoto) == 0);
    const auto passo = static_cast<std::int64_t>(byte_genere);
    const std::int64_t posti = (pieno - a + passo - 1) / passo;
    const std::int64_t n = std::min(ultimo + 1 - punto_, posti);
    std::memset(a, 0, static_cast<std::size_t>(passo * n));
    std::memset(b, 0, static_cast<std::size_t>(passo * n));
    a += passo * n;
    b += passo * n;
    punto_ += n;
  }
  const auto n = static_cast<std::size_t>(a - inizio);
  posizione_ += n;
  ordinate_in_attesa_ = n;
  return {posizione_ - n, {inizio, n}};
}

std::string byte_griglia(const griglia_linea& g) {
  pezzi_griglia pezzi(g);
  std::string b(pezzi.dimensione_file(), '\0');
  for (pezzo_posto v = pezzi.prossimo(); !v.byte.empty(); v = pezzi.prossimo()) {
    if (v.posizione > b.size() || v.byte.size() > b.size() - v.posizione)
      throw guasto_non_gestito(guasto_accesso, "pezzo della griglia fuori dal file");
    std::memcpy(b.data() + v.posizione, v.byte.data(), v.byte.size());
  }
  return b;
}

void scrivi_compilati(accesso_file& disco, const modello& m, std::int32_t j, const std::string& cartella,
                      const nomi_run& nomi, std::vector<std::string>* scritti) {
  // The files in the order they are put in place, each with how its bytes
  // are made: the grid, by far the largest, in pieces.
  struct uscita {
    std::string percorso;
    std::function<void(file_in_scrittura&)> scrivi;
  };
  std::vector<uscita> uscite;
  if (j != 0)
    uscite.push_back({unisci_percorso(cartella, nomi.griglia), [&](file_in_scrittura& f) {
                        pezzi_griglia pezzi(m.griglia_linea);
                        for (pezzo_posto p = pezzi.prossimo(); !p.byte.empty(); p = pezzi.prossimo())
                          f.scrivi(p.posizione, p.byte);
                      }});
  uscite.push_back({unisci_percorso(cartella, nomi.scenario),
                    [&](file_in_scrittura& f) { f.scrivi(0, byte_scenario(m.scenario)); }});
  uscite.push_back({unisci_percorso(cartella, nomi.percorso),
                    [&](file_in_scrittura& f) { f.scrivi(0, byte_percorso(m.percorso)); }});

  // All written and on the disk, then put in place as one set: any failure
  // leaves the old set whole and no temporary file.
  std::vector<std::unique_ptr<file_in_scrittura>> file;
  for (const uscita& u : uscite) {
    file.push_back(disco.nuovo(u.percorso));
    u.scrivi(*file.back());
  }
  sostituisci_insieme(file);
  if (scritti)
    for (const auto& f : file) scritti->push_back(f->percorso());
}

}  // namespace scenario
