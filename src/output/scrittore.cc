#include "output/scrittore.h"

#include "output/formato.h"
#include "platform/piattaforma.h"
#include "run/guasti.h"
#include "run/nomi_file.h"

namespace scenario {

std::string byte_percorso(const percorso& p) {
  std::string b;
  b.reserve(p.celle().size() * byte_cella);
  for (const cella& c : p.celle()) put_cella(b, c);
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

pezzi_griglia::pezzi_griglia(const griglia_linea& g, std::size_t dimensione)
    : g_(g), dimensione_(dimensione < 16 ? 16 : dimensione) {}

namespace {

// n steps of the plan from c, one coordinate's kind and double per step
// from q on; the loop kept free of any test but its count.
template <bool curva, bool ascissa>
char* disegna(char* q, cammino_piano& c, double curvatura, std::int64_t n) {
  cammino_piano k = c;
  for (; n > 0; --n) {
    k.passo(curvatura, curva);
    q = put_i16(q, genere_reale);
    q = put_f64(q, ascissa ? k.x1 : k.y1);
  }
  c = k;
  return q;
}

}  // namespace

std::string_view pezzi_griglia::prossimo() {
  // Each value takes at most massimo_byte_valore_griglia bytes: the piece is
  // allocated once, never cleared, and reused.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(dimensione_ + massimo_byte_valore_griglia);
  char* const inizio = buffer_.get();
  char* p = inizio;
  char* const pieno = inizio + dimensione_;
  if (g_.intera()) {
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
    return {inizio, static_cast<std::size_t>(p - inizio)};
  }

  if (!g_.esiste()) return {};
  const std::int64_t ultimo = g_.ultimo();
  const std::span<const tratto_piano> tratti = g_.tratti();
  const std::int64_t disegnati = tratti.empty() ? 2 : tratti.back().fino + 1;
  constexpr auto byte_reale = static_cast<std::int64_t>(byte_genere) + byte_valore(genere_reale);
  while (coordinata_ <= griglia_linea::ordinata && p < pieno) {
    const bool ascissa = coordinata_ == griglia_linea::ascissa;
    // Points 0 and 1: whole numbers where the plan set them, else empty.
    for (; punto_ < 2 && punto_ <= ultimo && p < pieno; ++punto_) {
      if (punto_ < g_.iniziali()) {
        p = put_i16(p, genere_intero);
        p = put_i16(p, static_cast<std::int16_t>(ascissa ? 0 : punto_));
      } else {
        p = put_i16(p, genere_vuoto);
      }
    }
    // The drawn points, run by run: the kind and the double each.
    while (punto_ >= 2 && punto_ < disegnati && p < pieno) {
      while (tratti[tratto_].fino < punto_) ++tratto_;
      const tratto_piano& t = tratti[tratto_];
      // Up to the run's end or the piece's end.
      std::int64_t fino = t.fino;
      const std::int64_t posti = (pieno - p + byte_reale - 1) / byte_reale;
      if (fino - punto_ + 1 > posti) fino = punto_ + posti - 1;
      const std::int64_t n = fino - punto_ + 1;
      if (t.curva)
        p = ascissa ? disegna<true, true>(p, cammino_, t.curvatura, n)
                    : disegna<true, false>(p, cammino_, t.curvatura, n);
      else
        p = ascissa ? disegna<false, true>(p, cammino_, 0.0, n) : disegna<false, false>(p, cammino_, 0.0, n);
      punto_ = fino + 1;
    }
    // The points the plan did not reach: empty, the kind code alone.
    if (punto_ >= 2 && punto_ >= disegnati) {
      static_assert(genere_vuoto == 0 && byte_valore(genere_vuoto) == 0);
      const auto passo = static_cast<std::int64_t>(byte_genere);
      const std::int64_t posti = (pieno - p + passo - 1) / passo;
      std::int64_t n = ultimo + 1 - punto_;
      if (n > posti) n = posti;
      if (n > 0) {
        std::memset(p, 0, static_cast<std::size_t>(passo * n));
        p += passo * n;
        punto_ += n;
      }
    }
    if (punto_ > ultimo) {
      // The other half: the plan drawn again from its start.
      ++coordinata_;
      punto_ = 0;
      tratto_ = 0;
      cammino_ = {};
    }
  }
  return {inizio, static_cast<std::size_t>(p - inizio)};
}

std::string byte_griglia(const griglia_linea& g) {
  std::string b;
  pezzi_griglia pezzi(g);
  for (std::string_view v = pezzi.prossimo(); !v.empty(); v = pezzi.prossimo()) b += v;
  return b;
}

void scrivi_compilati(const modello& m, std::int32_t j, const std::string& cartella, const std::string& nome_linea,
                      const std::string& numero_treno, std::vector<std::string>* scritti) {
  auto scrivi = [&](const std::string& nome, const std::string& byte) {
    const std::string percorso = unisci_percorso(cartella, nome);
    sostituisci_file(percorso, byte);
    if (scritti) scritti->push_back(percorso);
  };
  if (j != 0) {
    // The grid, by far the largest file, goes out in pieces.
    const std::string percorso = unisci_percorso(cartella, nome_file_griglia(nome_linea));
    pezzi_griglia pezzi(m.griglia_linea);
    sostituisci_file(percorso, [&] { return pezzi.prossimo(); });
    if (scritti) scritti->push_back(percorso);
  }
  scrivi(nome_file_scenario(nome_linea, numero_treno), byte_scenario(m.scenario));
  scrivi(nome_file_percorso(nome_linea, numero_treno), byte_percorso(m.percorso));
}

}  // namespace scenario
