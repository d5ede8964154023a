#include "tracciato.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace scenario::ispeziona {

std::optional<std::int64_t> progressiva_a(const compilati& c, std::int64_t metri) {
  if (!c.con_scenario) return std::nullopt;
  // Entry 81 holds the progressive that starts furthest along the route;
  // an entry all zero is unused.
  for (std::int32_t e : {voce::progressiva_tre, voce::progressiva_due, voce::progressiva_uno}) {
    const voce_scenario& v = c.s(e);
    if (v.valore_1 == 0 && v.valore_2 == 0 && v.valore_3 == 0) continue;
    // Starts are tried from the furthest back. The first entry also serves positions before its
    // own start, where passati is negative and the count runs backwards from the origin.
    if (metri < v.valore_1 && e != voce::progressiva_uno) continue;
    const bool cala = v.valore_3 == 1;
    // With values 5000, 160950 and 1, metre 5100 gives 160850 - 100 = 160750.
    const std::int64_t origine = cala ? static_cast<std::int64_t>(v.valore_2) - 100 : v.valore_2;
    const std::int64_t passati = metri - v.valore_1;
    return cala ? origine - passati : origine + passati;
  }
  return std::nullopt;
}

std::string testo_km(std::int64_t p) {
  char b[40];
  // The sign is written apart because -50 / 1000 is 0 and would lose it: -50 becomes "-0.050".
  const std::int64_t a = p < 0 ? -p : p;
  std::snprintf(b, sizeof b, "%s%lld.%03lld", p < 0 ? "-" : "", static_cast<long long>(a / 1000),
                static_cast<long long>(a % 1000));
  return b;
}

std::string dove(const compilati& c, lingua l, std::int64_t metri, std::optional<std::int64_t> cella) {
  const auto km = progressiva_a(c, metri);
  return testo_luogo(
      {metri, cella ? *cella : cella_che_contiene(metri), km ? std::optional(testo_km(*km)) : std::nullopt}, l);
}

namespace {

// A board's entry holds its text and nothing else.
bool solo_testo(const voce_scenario& v) {
  return v.tipo == 0 && v.valore_1 == 0 && v.valore_2 == 0 && v.valore_3 == 0 && v.valore_4 == 0 && v.segno_1 == 0 &&
         v.segno_2 == 0 && v.segno_3 == 0 && v.segno_4 == 0 && v.segno_5 == 0 && v.numero_1 == 0 && v.numero_2 == 0 &&
         v.numero_3 == 0 && v.numero_4 == 0 && v.numero_5 == 0;
}

}  // namespace

voci_occupate voci_di(const compilati& c) {
  voci_occupate o;
  if (!c.con_scenario) return o;
  // The entries that a board cell or a station's stop cell names.
  std::array<bool, scenario_tabella::voci> di_cartello{}, di_fermata{};
  if (c.con_percorso)
    for (const cella& k : c.p.celle()) {
      if (k.valore_a < 0 || k.valore_a >= scenario_tabella::voci) continue;
      const auto e = static_cast<std::size_t>(k.valore_a);
      if (k.tipo == tipo_cella::cartello) di_cartello[e] = true;
      if (k.tipo == tipo_cella::fermata) di_fermata[e] = true;
    }
  // Boards run down from entry 80, each entry its text alone; they end at
  // the last whose text or cell shows a board (an entry with neither
  // between two boards is a board with no text whose cell is not given or
  // was taken by a station's stop).
  for (std::int32_t e = voce::primo_cartello; e >= voce::prima_stazione && solo_testo(c.s(e)); --e)
    if (!c.s(e).testo.empty() || di_cartello[static_cast<std::size_t>(e)]) o.ultimo_cartello = e;
  // Stations run up from entry 1 to the last below the boards that holds
  // anything or has a stop cell.
  for (std::int32_t e = voce::prima_stazione; e < o.ultimo_cartello; ++e)
    if (!solo_testo(c.s(e)) || !c.s(e).testo.empty() || di_fermata[static_cast<std::size_t>(e)]) o.ultima_stazione = e;
  return o;
}

std::vector<curva> curve(const compilati& c) {
  std::vector<curva> out;
  if (!c.con_griglia) return out;
  const griglia_linea& g = c.g;
  std::int64_t ultimo = g.ultimo();
  while (ultimo > 0 && g.tipo(ultimo, 0) == griglia_linea::genere::vuoto) --ultimo;
  constexpr double passi[] = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};
  auto direzione = [&](std::int64_t n) {
    return std::atan2(g.valore(n + 1, 0) - g.valore(n, 0), g.valore(n + 1, 1) - g.valore(n, 1));
  };
  // The turn of metre n (from the heading of n-1..n to that of n..n+1), by class.
  auto classe_a = [&](std::int64_t n, bool& destra, double& giro) {
    // Headings jump at pi: from 3.141 to -3.141 the raw difference is -6.282, but the turn is
    // about 0.0012.
    double d = direzione(n) - direzione(n - 1);
    while (d > std::numbers::pi) d -= 2 * std::numbers::pi;
    while (d < -std::numbers::pi) d += 2 * std::numbers::pi;
    giro = std::fabs(d);
    destra = d > 0;
    // -1 means straight, 0 a turn that fits no class. A turn of 0.00103 is within 5% of 0.001 and
    // gives class 4; 0.0012 is nearest to 0.001 too, but gives 0.
    if (giro < passi[0] / 2) return -1;
    int migliore = 0;
    for (int k = 1; k < 6; ++k)
      if (std::fabs(giro - passi[k]) < std::fabs(giro - passi[migliore])) migliore = k;
    return std::fabs(giro - passi[migliore]) <= passi[migliore] * 0.05 ? migliore + 1 : 0;
  };
  curva attuale;
  bool in_curva = false;
  double somma = 0;
  for (std::int64_t n = 1; n + 1 <= ultimo; ++n) {
    bool destra = false;
    double giro = 0;
    const int k = classe_a(n, destra, giro);
    const bool continua = in_curva && k == attuale.classe && destra == attuale.destra && k >= 0;
    // The old run closes before a new one opens, so two curves can touch at consecutive metres.
    if (in_curva && !continua) {
      // Length over total angle: 200 metres turning 0.002 each give 200 / 0.4 = 500.
      attuale.raggio = static_cast<double>(attuale.fine - attuale.inizio + 1) / somma;
      out.push_back(attuale);
      in_curva = false;
    }
    if (k >= 0 && !in_curva) {
      attuale = curva{n, n, destra, k, 0};
      in_curva = true;
      somma = 0;
    }
    if (in_curva) {
      attuale.fine = n;
      somma += giro;
    }
  }
  // A curve that lasts to the end of the grid has no later metre to close it.
  if (in_curva) {
    attuale.raggio = static_cast<double>(attuale.fine - attuale.inizio + 1) / somma;
    out.push_back(attuale);
  }
  return out;
}

std::vector<montagna> montagne(const compilati& c) {
  std::vector<montagna> out;
  if (!c.con_percorso) return out;
  const auto& celle = c.p.celle();
  for (std::size_t n = 0; n < celle.size(); ++n) {
    const int codice = celle[n].montagna;
    if (codice == 0) continue;
    const auto k = static_cast<std::int64_t>(n);
    if (!out.empty() && out.back().a_cella == k - 1 && out.back().codice == codice)
      out.back().a_cella = k;
    else
      out.push_back({k, k, codice, std::nullopt, {}});
  }
  // The marks: on the cells the compile marks, where nothing was laid later.
  for (montagna& m : out) {
    // One mark found settles the stretch as marked; an empty cell where a mark was due shows it
    // unmarked. With neither, segnata stays unset.
    bool libera = false;
    for (std::int64_t k = m.da_cella, conta = 1; k <= m.a_cella; ++k, ++conta) {
      if (!conta_con_segno(conta)) continue;
      const std::uint8_t tipo = celle[static_cast<std::size_t>(k)].tipo;
      if (tipo == tipo_cella::segno_montagna) m.segni.push_back(k);
      if (tipo == tipo_cella::vuota) libera = true;
    }
    if (!m.segni.empty())
      m.segnata = true;
    else if (libera)
      m.segnata = false;
  }
  return out;
}

}  // namespace scenario::ispeziona
