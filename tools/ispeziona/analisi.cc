/*
 * Turns the loaded parts of a scenario into JSON and then into text. json_modello lists the stored
 * content nearly as it is, while riepilogo picks out the objects, gives them places in metres and
 * kilometres, and compares stamps, codes and lengths, collecting each mismatch in "problemi".
 * testo_riepilogo works from riepilogo's JSON alone, so a member renamed or reshaped in one must
 * change in the other too. The con_ flags decide which members are written, and the text leaves
 * out the sections whose members are absent.
 */
#include "analisi.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <tuple>

#include "base/numeri.h"
#include "description/codifica_1252.h"
#include "output/rifinitura.h"
#include "tracciato.h"

namespace scenario::ispeziona {

// The sign is taken off first, because division and remainder of a negative number would put a
// minus in every field: -90 gives "-00:01:30". Hours are not wrapped at a day, so 90000 gives
// "25:00:00".
std::string ora(std::int64_t secondi) {
  char buf[32];
  const std::int64_t s = secondi < 0 ? -secondi : secondi;
  std::snprintf(buf, sizeof buf, "%s%02lld:%02lld:%02lld", secondi < 0 ? "-" : "", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}

// Values are given as stored, without the conversions of the summary: a limite_velocita of 16
// stays 16 here and becomes 80 in riepilogo.
json json_cella(const cella& c) {
  return {{"tipo", c.tipo},
          {"valore_a", c.valore_a},
          {"valore_b", c.valore_b},
          {"valore_c", c.valore_c},
          {"valore_d", c.valore_d},
          {"tempo_segnale", c.tempo_segnale},
          {"segno_avvicinamento", c.segno_avvicinamento},
          {"montagna", c.montagna},
          {"limite_velocita", c.limite_velocita},
          {"pendenza", c.pendenza},
          {"aderenza", c.aderenza}};
}

// The text is the only field converted. It is stored in code page 1252, and the JSON library
// throws when it has to write a string that is not valid UTF-8.
json json_voce(const voce_scenario& v) {
  return {{"tipo", v.tipo},         {"valore_1", v.valore_1}, {"valore_2", v.valore_2},
          {"valore_3", v.valore_3}, {"segno_1", v.segno_1},   {"testo", da_1252_a_utf8(v.testo)},
          {"numero_1", v.numero_1}, {"numero_2", v.numero_2}, {"numero_3", v.numero_3},
          {"numero_4", v.numero_4}, {"numero_5", v.numero_5}, {"segno_2", v.segno_2},
          {"segno_3", v.segno_3},   {"segno_4", v.segno_4},   {"segno_5", v.segno_5},
          {"valore_4", v.valore_4}};
}

// A part that was not loaded has no member at all, which sets it apart from a loaded part that is
// empty.
json json_modello(const compilati& c) {
  json out = json::object();
  if (c.con_percorso) {
    json celle = json::array();
    for (const cella& k : c.p.celle()) celle.push_back(json_cella(k));
    out["percorso"] = std::move(celle);
  }
  if (c.con_scenario) {
    json voci = json::array();
    // Empty entries are written too, so that the index in the array is the entry's number.
    for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) voci.push_back(json_voce(c.s(n)));
    out["scenario"] = std::move(voci);
  }
  if (c.con_griglia) {
    json g = json::object();
    for (int coordinata : {griglia_linea::ascissa, griglia_linea::ordinata}) {
      json valori = json::array();
      for (std::int64_t n = 0; n <= c.g.ultimo(); ++n) {
        // The kind of each stored number survives in the JSON. The cast makes a whole number print
        // as 12, where a floating value would print as 12.0, and an empty point becomes null so
        // that the index in the array remains the point's number.
        switch (c.g.tipo(n, coordinata)) {
          case griglia_linea::genere::vuoto:
            valori.push_back(nullptr);
            break;
          case griglia_linea::genere::intero:
            valori.push_back(static_cast<std::int16_t>(c.g.valore(n, coordinata)));
            break;
          case griglia_linea::genere::reale:
            valori.push_back(c.g.valore(n, coordinata));
            break;
        }
      }
      g[coordinata == griglia_linea::ascissa ? "ascissa" : "ordinata"] = std::move(valori);
    }
    out["griglia_linea"] = std::move(g);
  }
  return out;
}

namespace {

// Runs of equal values along the track, as [first cell, last cell, value].
template <typename F>
json tratti(const percorso& p, F valore) {
  json out = json::array();
  const auto& celle = p.celle();
  std::size_t inizio = 0;
  // The loop runs one step past the last cell to close the final run, and the size test comes
  // first so that celle[n] is not read there. Values 20, 20, 16 give cells 0 to 1 with 20, then
  // cells 2 to 2 with 16. An empty track gives an empty array.
  for (std::size_t n = 1; n <= celle.size(); ++n) {
    if (n == celle.size() || valore(celle[n]) != valore(celle[inizio])) {
      out.push_back({{"da_cella", inizio}, {"a_cella", n - 1}, {"valore", valore(celle[inizio])}});
      inizio = n;
    }
  }
  return out;
}

// A place as an author reads it: metres, the cell, the kilometre progressive.
json luogo(const compilati& c, std::int64_t metri, std::int64_t cella) {
  // progressiva_a may have no answer; the member is then null, and the text leaves the kilometre
  // out.
  const auto km = progressiva_a(c, metri);
  return {{"metri", metri}, {"cella", cella}, {"km", km ? json(testo_km(*km)) : json(nullptr)}};
}

}  // namespace

// Sections are added in the order scenario, track, grid. A check that compares two parts stands in
// the section of the later one and asks for the scenario's flag as well, so loading a single file
// does not raise a mismatch.
json riepilogo(const compilati& c) {
  json r = json::object();
  json problemi = json::array();
  const auto& celle = c.p.celle();
  // Finds the first cell of a kind whose valore_a is the given number, or null. Stop and board
  // cells carry their table entry's number there, which is how an entry is tied to a cell.
  auto cella_con = [&](std::uint8_t tipo, std::int32_t valore_a) -> json {
    for (std::size_t n = 0; n < celle.size(); ++n)
      if (celle[n].tipo == tipo && celle[n].valore_a == valore_a) return n;
    return nullptr;
  };

  if (c.con_scenario) {
    const scenario_tabella& s = c.s;
    r["linea"] = da_1252_a_utf8(s(voce::linea).testo);
    r["treno"] = da_1252_a_utf8(s(voce::generale_treno).testo);
    r["lunghezza_percorso"] = s(voce::treno).valore_2;
    r["massa_frenata"] = s(voce::treno).valore_1;
    r["vetture"] = s(voce::treno).valore_3;
    r["sabbia"] = s(voce::generale_treno).numero_1;
    // Hours, minutes and seconds become seconds: 8, 30 and 15 give (8 * 60 + 30) * 60 + 15 =
    // 30615, written "08:30:15". 60LL makes the whole sum 64 bits wide.
    r["orologio"] = ora((s(voce::generale_treno).numero_3 * 60LL + s(voce::generale_treno).numero_4) * 60 +
                        s(voce::generale_treno).numero_5);
    // valore_3 comes before valore_2, so a position in this array is not the number of the field.
    r["sfondo"] = {s(voce::linea).valore_1, s(voce::linea).valore_3, s(voce::linea).valore_2};
    r["ripetizione_segnali"] = {{"valori", {s(voce::generale_treno).valore_1, s(voce::generale_treno).valore_2}},
                                {"codici", s(voce::generale_treno).valore_3}};
    json prog = json::array();
    for (std::int32_t e : {voce::progressiva_tre, voce::progressiva_due, voce::progressiva_uno})
      prog.push_back(
          {{"voce", e}, {"da", s(e).valore_1}, {"progressiva", s(e).valore_2}, {"direzione", s(e).valore_3}});
    r["progressive"] = std::move(prog);

    json stazioni = json::array();
    // The first entry with an empty text ends the stations, even if later ones are filled;
    // primo_cartello is the limit when none is empty.
    for (std::int32_t e = voce::prima_stazione; e < voce::primo_cartello && !s(e).testo.empty(); ++e) {
      const voce_scenario& v = s(e);
      // "cella_fermata" is null both when the track was not loaded and when no stop cell carries
      // this entry's number. The place does not depend on it, since it comes from the entry's own
      // metres.
      stazioni.push_back({{"voce", e},
                          {"nome", da_1252_a_utf8(v.testo)},
                          {"tipo", v.tipo},
                          {"posizione", v.valore_3},
                          {"zona", {v.valore_1, v.valore_2}},
                          {"cella_fermata", c.con_percorso ? cella_con(tipo_cella::fermata, e) : json(nullptr)},
                          {"segni", {v.segno_1, v.segno_5, v.segno_4}},
                          {"primo_gruppo", {v.numero_1, v.numero_2, v.segno_2}},
                          {"secondo_gruppo", {v.numero_3, v.numero_4, v.numero_5}},
                          {"sosta", v.segno_3},
                          {"ora", ora(v.valore_4)},
                          {"luogo", luogo(c, v.valore_3, cella_che_contiene(v.valore_3))}});
    }
    r["stazioni"] = std::move(stazioni);
    json cartelli = json::array();
    // Boards are read downwards from primo_cartello, the opposite way to the stations, and the
    // first empty text ends them. Entry 0 is not looked at.
    for (std::int32_t e = voce::primo_cartello; e >= 1 && !s(e).testo.empty(); --e) {
      // A board's metres are worked out from its cell, so without the track, or without a matching
      // cell, both the cell and the place are null.
      json cella = c.con_percorso ? cella_con(tipo_cella::cartello, e) : json(nullptr);
      cartelli.push_back(
          {{"voce", e},
           {"testo", da_1252_a_utf8(s(e).testo)},
           {"cella", cella},
           {"luogo", cella.is_null() ? json(nullptr) : luogo(c, posizione_oggetto(cella.get<std::int64_t>()), cella)}});
    }
    r["cartelli"] = std::move(cartelli);

    const std::int16_t timbro_s = s(voce::linea).numero_1;
    r["timbro_scenario"] = timbro_s;
    if (timbro_s != timbro_scenario)
      problemi.push_back("the scenario stamp is " + std::to_string(timbro_s) + ", not " +
                         std::to_string(timbro_scenario));
    r["codice_gara_st"] = s(voce::linea).valore_4;
    // The code is worked out again from the scenario's own content and compared with the stored
    // one. The stored value is in the summary either way.
    if (s(voce::linea).valore_4 != codice_gara_st(s)) {
      problemi.push_back("the weighted competition code " + std::to_string(s(voce::linea).valore_4) +
                         " does not match the names (" + std::to_string(codice_gara_st(s)) + ")");
    }
  }

  if (c.con_percorso) {
    const std::int32_t u = c.p.ultima();
    r["ultima_cella"] = u;
    // ultima is the number of the last cell, counted from 0, so the message adds 1 on both sides:
    // a last cell 99 is told as 100 cells.
    if (c.con_scenario && u != ultima_cella(c.s(voce::treno).valore_2))
      problemi.push_back("the track has " + std::to_string(u + 1) + " cells; the route length gives " +
                         std::to_string(ultima_cella(c.s(voce::treno).valore_2) + 1));
    json segnali = json::array(), rall = json::array(), punti = json::array(), indicatori = json::array();
    for (std::size_t n = 0; n < celle.size(); ++n) {
      const cella& k = celle[n];
      switch (k.tipo) {
        case tipo_cella::segnale: {
          // valore_d packs two numbers: the low one holds the kinds of both sides, which
          // lato_sinistro and lato_destro take apart, and the high one is "rapp". In valore_a,
          // valore_b and valore_c the high number belongs to the left side and the low one to the
          // right.
          const std::int32_t tipi = basso_coppia(k.valore_d);
          const std::int64_t posizione = posizione_oggetto(static_cast<std::int64_t>(n));
          segnali.push_back(
              {{"cella", n},
               {"posizione", posizione},
               {"sx", lato_sinistro(tipi)},
               {"dx", lato_destro(tipi)},
               {"rapp", alto_coppia(k.valore_d)},
               {"codici_sx", {alto_coppia(k.valore_a), alto_coppia(k.valore_b), alto_coppia(k.valore_c)}},
               {"codici_dx", {basso_coppia(k.valore_a), basso_coppia(k.valore_b), basso_coppia(k.valore_c)}},
               {"tempo", k.tempo_segnale},
               {"luogo", luogo(c, posizione, n)}});
          break;
        }
        case tipo_cella::inizio_rallentamento: {
          json fine = nullptr, avviso = nullptr, approccio = json::array();
          // The end is the nearest end cell from here on; it remains null when the track finishes
          // without one.
          for (std::size_t m = n; m < celle.size(); ++m)
            if (celle[m].tipo == tipo_cella::fine_rallentamento) {
              fine = m;
              break;
            }
          constexpr auto prima = static_cast<std::size_t>(celle_avviso);
          // The advance cell is looked for at exactly celle_avviso cells before the start. The
          // indices are unsigned, so n >= prima must be tested before the subtraction, which would
          // otherwise wrap round to a huge index.
          if (n >= prima && celle[n - prima].tipo == tipo_cella::avviso_rallentamento) {
            avviso = n - prima;
            // Up to four approach cells stand right before the advance, and they are collected
            // nearest first: with the advance in cell 50 the order is 49, 48, 47, 46. With the
            // advance in cell 2 the loop stops after cell 0. The text prints the first and the
            // last of this list as its range.
            for (std::size_t i = 1; i <= 4 && n >= prima + i; ++i)
              if (celle[n - prima - i].tipo == tipo_cella::approccio_rallentamento) approccio.push_back(n - prima - i);
          }
          // Null in gives null out, so a slowdown that lacks its end or its advance is still
          // listed. The parameter is a cell number in JSON and hides the outer `k`, which is the
          // cell itself.
          auto dove = [&](const json& k) {
            return k.is_null() ? json(nullptr)
                               : luogo(c, posizione_oggetto(k.get<std::int64_t>()), k.get<std::int64_t>());
          };
          json luoghi_approccio = json::array();
          for (const json& a : approccio) luoghi_approccio.push_back(dove(a));
          rall.push_back({{"inizio", n},
                          {"fine", fine},
                          {"avviso", avviso},
                          {"approccio", approccio},
                          {"velocita", k.valore_a},
                          {"f_tt", k.valore_c},
                          {"d_v", k.valore_b},
                          {"luoghi",
                           {{"inizio", dove(n)},
                            {"fine", dove(fine)},
                            {"avviso", dove(avviso)},
                            {"approccio", std::move(luoghi_approccio)}}}});
          break;
        }
        // These points are placed at the start of their cell, unlike signals and slowdowns, which
        // go through posizione_oggetto.
        case tipo_cella::abbattimento:
          punti.push_back({{"cella", n},
                           {"valore", k.valore_a},
                           {"della_passata", della_passata(k.valore_a)},
                           {"luogo", luogo(c, inizio_cella(static_cast<std::int64_t>(n)), n)}});
          break;
        // The members are the same as for a point with a value, so testo_riepilogo can read both
        // alike; null there prints as "no value".
        case tipo_cella::abbattimento_senza_valore:
          punti.push_back({{"cella", n},
                           {"valore", nullptr},
                           {"della_passata", false},
                           {"luogo", luogo(c, inizio_cella(static_cast<std::int64_t>(n)), n)}});
          break;
        case tipo_cella::indicatori_v_max:
          // valore_a, valore_b and valore_c each pack a left and a right speed, so each side gets
          // three values, in that order.
          indicatori.push_back(
              {{"cella", n},
               {"sinistra",
                {sinistra_indicatore(k.valore_a), sinistra_indicatore(k.valore_b), sinistra_indicatore(k.valore_c)}},
               {"destra",
                {destra_indicatore(k.valore_a), destra_indicatore(k.valore_b), destra_indicatore(k.valore_c)}},
               {"strisce", {alto_coppia(k.valore_d), basso_coppia(k.valore_d)}},
               {"luogo", luogo(c, metri_oggetto(static_cast<std::int64_t>(n)), n)}});
          break;
        // Stop and board cells are found from their table entries, and the end, advance and
        // approach cells from the start of their slowdown. One of these without its entry or start
        // does not show up in those lists.
        default:
          break;
      }
    }
    r["segnali"] = std::move(segnali);
    r["rallentamenti"] = std::move(rall);
    r["punti_abbattimento"] = std::move(punti);
    r["indicatori_v_max"] = std::move(indicatori);
    // Speed limits are stored in steps of 5 km/h, so 16 reads as 80. Gradients are stored with 100
    // added, so that 88 reads as -12 and 100 as level. Adhesion is reported as stored.
    r["limite_velocita"] = tratti(c.p, [](const cella& k) { return k.limite_velocita * 5; });
    r["pendenza"] = tratti(c.p, [](const cella& k) { return k.pendenza - 100; });
    r["aderenza"] = tratti(c.p, [](const cella& k) { return static_cast<int>(k.aderenza); });
    json mt = json::array();
    // "segnata" has three states: true, false, and null when the track cannot tell. "codice" and
    // "codice_cella" are kept apart because they can differ, and the text then shows both.
    for (const montagna& m : montagne(c))
      mt.push_back({{"codice", m.codice_autore()},
                    {"codice_cella", m.codice},
                    {"segnata", m.segnata ? json(*m.segnata) : json(nullptr)},
                    {"segni", m.segni},
                    {"da", luogo(c, m.da_metri(), m.da_cella)},
                    {"a", luogo(c, m.a_metri(), m.a_cella)}});
    r["montagne"] = std::move(mt);
    // The route's length is in the scenario table and not in the track, so this member needs both
    // files.
    if (c.con_scenario) {
      const std::int64_t l = c.s(voce::treno).valore_2;
      r["fine_percorso"] = luogo(c, l, cella_che_contiene(l));
    }
    // The track's stamp and code are in cell 1. A track with cell 0 alone gets neither member, and
    // neither check is made.
    if (u >= 1) {
      r["timbro_percorso"] = c.p(1).valore_a;
      if (c.p(1).valore_a != timbro_percorso)
        problemi.push_back("the track stamp is " + std::to_string(c.p(1).valore_a) + ", not " +
                           std::to_string(timbro_percorso));
      r["codice_gara_og"] = c.p(1).valore_b;
      if (c.con_scenario && c.p(1).valore_b != codice_gara_og(c.s))
        problemi.push_back("the plain competition code " + std::to_string(c.p(1).valore_b) +
                           " does not match the names (" + std::to_string(codice_gara_og(c.s)) + ")");
    }
  }
  if (c.con_griglia) {
    json cv = json::array();
    // `fine` is the last point inside the curve. A curve from 100 to 349 is therefore 350 - 100 =
    // 250 m long, and its end is placed at 350, the first point after it.
    for (const curva& k : curve(c))
      cv.push_back({{"lato", k.destra ? "destra" : "sinistra"},
                    {"classe", k.classe},
                    {"raggio", std::llround(k.raggio)},
                    {"lunghezza", k.fine - k.inizio + 1},
                    {"da", luogo(c, k.inizio, cella_che_contiene(k.inizio))},
                    {"a", luogo(c, k.fine + 1, cella_che_contiene(k.fine + 1))}});
    r["curve"] = std::move(cv);
    r["punti_griglia"] = c.g.ultimo() + 1;
    if (c.con_scenario && c.g.ultimo() != ultimo_punto(c.s(voce::treno).valore_2))
      problemi.push_back("the grid has points 0 to " + std::to_string(c.g.ultimo()) + "; the route length gives 0 to " +
                         std::to_string(ultimo_punto(c.s(voce::treno).valore_2)));
  }
  // Written in every case, even as an empty array, because principale and testo_riepilogo read
  // this member without asking whether it exists.
  r["problemi"] = std::move(problemi);
  return r;
}

}  // namespace scenario::ispeziona

namespace scenario::ispeziona {

// Numbers are streamed as JSON values, which print plainly. Strings go through get<std::string>()
// first, because streaming them as JSON would put quotes around them.
std::string testo_riepilogo(const json& r) {
  std::ostringstream o;
  // A missing member reads as null, which has size 0 and loops zero times. The null is static
  // because a reference to it is returned.
  auto v = [&](const char* k) -> const json& {
    static const json nulla = nullptr;
    return r.contains(k) ? r.at(k) : nulla;
  };
  // "5450 m (cell 110, km 155.400)".
  auto luogo = [](const json& l) {
    if (l.is_null()) return std::string("-");
    std::string t = l["metri"].dump() + " m (cell " + l["cella"].dump();
    if (!l["km"].is_null()) t += ", km " + l["km"].get<std::string>();
    return t + ")";
  };
  // The metres run from the start of the first cell to the end of the last, so a run of one cell
  // still shows its full length.
  auto metri_celle = [](const json& t) {
    return "cells " + t["da_cella"].dump() + " to " + t["a_cella"].dump() + " (" +
           std::to_string(inizio_cella(t["da_cella"].get<std::int64_t>())) + " to " +
           std::to_string(fine_cella(t["a_cella"].get<std::int64_t>())) + " m)";
  };
  // "linea" stands for the whole scenario part, since riepilogo writes these members together.
  // Those that also need the track or the grid are asked for one by one inside.
  if (r.contains("linea")) {
    o << "Route " << v("linea").get<std::string>() << ", train " << v("treno").get<std::string>() << "\n";
    o << "  route length " << v("lunghezza_percorso") << " m";
    if (r.contains("ultima_cella")) o << ", cells 0 to " << v("ultima_cella");
    if (r.contains("fine_percorso")) o << "; the route ends at " << luogo(v("fine_percorso"));
    if (r.contains("punti_griglia")) o << ", " << v("punti_griglia") << " plan points";
    o << "\n  braked mass " << v("massa_frenata") << " %, " << v("vetture") << " vehicles, sand " << v("sabbia")
      << ", clock " << v("orologio").get<std::string>() << "\n";
    o << "  background " << v("sfondo").dump() << ", signal repetition " << v("ripetizione_segnali")["valori"].dump()
      << " with " << v("ripetizione_segnali")["codici"] << " codes\n";
    for (const json& p : v("progressive"))
      o << "  progressive (entry " << p["voce"] << "): from " << p["da"] << " m, " << p["progressiva"]
        << " m, direction " << p["direzione"] << "\n";
    o << "Stations (" << v("stazioni").size() << ")\n";
    for (const json& s : v("stazioni"))
      o << "  " << s["voce"] << " " << s["nome"].get<std::string>() << ": kind " << s["tipo"] << ", at "
        << luogo(s["luogo"]) << ", zone " << s["zona"][0] << " to " << s["zona"][1] << " m, stop cell "
        << (s["cella_fermata"].is_null() ? std::string("-") : s["cella_fermata"].dump()) << ", flags "
        << s["segni"].dump() << ", groups " << s["primo_gruppo"].dump() << " " << s["secondo_gruppo"].dump()
        << ", stop " << s["sosta"] << " s, time " << s["ora"].get<std::string>() << "\n";
    o << "Indication boards (" << v("cartelli").size() << ")\n";
    for (const json& c : v("cartelli"))
      o << "  entry " << c["voce"] << ", " << luogo(c["luogo"]) << ": " << c["testo"].get<std::string>() << "\n";
  }
  // "segnali" stands for the whole track part. riepilogo writes its lists even when they are
  // empty, so a track without signals prints "Signals (0)".
  if (r.contains("segnali")) {
    o << "Signals (" << v("segnali").size() << ")\n";
    for (const json& s : v("segnali"))
      o << "  " << luogo(s["luogo"]) << ": left kind " << s["sx"] << ", right kind " << s["dx"] << ", rapp "
        << s["rapp"] << ", codes left " << s["codici_sx"].dump() << " right " << s["codici_dx"].dump() << ", time "
        << s["tempo"] << "\n";
    o << "Slowdowns (" << v("rallentamenti").size() << ")\n";
    for (const json& s : v("rallentamenti"))
      o << "  start " << luogo(s["luoghi"]["inizio"]) << ", end " << luogo(s["luoghi"]["fine"]) << ", advance "
        << luogo(s["luoghi"]["avviso"]) << ", approach "
        << (s["approccio"].empty()
                ? std::string("-")
                : luogo(s["luoghi"]["approccio"].front()) + " to " + luogo(s["luoghi"]["approccio"].back()))
        << ": " << s["velocita"] << " km/h, f_tt " << s["f_tt"] << ", d_v " << s["d_v"] << "\n";
    // A point without a value has "della_passata" false, so its line reads "no value, from the
    // train file".
    o << "\"Abbattimento\" points (" << v("punti_abbattimento").size() << ")\n";
    for (const json& p : v("punti_abbattimento"))
      o << "  " << luogo(p["luogo"]) << ": "
        << (p["valore"].is_null() ? std::string("no value") : "value " + p["valore"].dump())
        << (p["della_passata"].get<bool>() ? ", a post-pass point" : ", from the train file") << "\n";
    o << "Maximum-speed indicator boards (" << v("indicatori_v_max").size() << ")\n";
    for (const json& b : v("indicatori_v_max"))
      o << "  " << luogo(b["luogo"]) << ": left " << b["sinistra"].dump() << " km/h, right " << b["destra"].dump()
        << " km/h, stripes " << b["strisce"].dump() << "\n";
    // The first item of each tuple must be the member name riepilogo writes: with an unknown name
    // v gives null, and the title would stand with no lines under it.
    for (const auto& [chiave, titolo, unita] :
         {std::tuple{"limite_velocita", "Speed limit", "km/h"}, std::tuple{"pendenza", "Gradient", "per mille"},
          std::tuple{"aderenza", "Adhesion", "%"}}) {
      o << titolo << "\n";
      for (const json& t : v(chiave)) o << "  " << metri_celle(t) << ": " << t["valore"] << " " << unita << "\n";
    }
    o << "Mountain stretches (" << v("montagne").size() << ")\n";
    // The end is where the last cell ends: the stretch's end as written.
    for (const json& m : v("montagne")) {
      o << "  code " << m["codice"] << ": " << luogo(m["da"]) << " to " << luogo(m["a"]);
      // The stored code is added only when it is not the author's, so an ordinary stretch shows a
      // single number.
      if (m["codice"] != m["codice_cella"]) o << ", stored as code " << m["codice_cella"];
      if (!m["segni"].empty()) o << " with marks on cells " << m["segni"].dump();
      // Shorter than four cells, a stretch has no mark whatever its code.
      if (m["segnata"].is_null() && m["a"]["cella"].get<std::int64_t>() - m["da"]["cella"].get<std::int64_t>() >= 3)
        o << ", every mark's cell holds a later object: whether it is marked cannot be told";
      o << "\n";
    }
  }
  if (r.contains("curve")) {
    // Class 0 is printed as "none", with the rounded radius still beside it.
    o << "Curves (" << v("curve").size() << ", from the plan grid)\n";
    for (const json& k : v("curve"))
      o << "  " << (k["lato"] == "destra" ? "right" : "left") << ", class "
        << (k["classe"] == 0 ? std::string("none") : k["classe"].dump()) << " (radius " << k["raggio"] << " m), "
        << k["lunghezza"] << " m: " << luogo(k["da"]) << " to " << luogo(k["a"]) << "\n";
  }
  // Each line has its own test, because the files are loaded independently and a very short track
  // has no stamp even when it was loaded.
  o << "Stamps and codes\n";
  if (r.contains("timbro_scenario")) o << "  scenario stamp " << v("timbro_scenario") << "\n";
  if (r.contains("timbro_percorso")) o << "  track stamp " << v("timbro_percorso") << "\n";
  if (r.contains("codice_gara_og")) o << "  plain competition code " << v("codice_gara_og") << "\n";
  if (r.contains("codice_gara_st")) o << "  weighted competition code " << v("codice_gara_st") << "\n";
  // An empty list means that no check that was made has failed. Checks that need a part that was
  // not loaded are not made, and nothing is said about them here.
  if (v("problemi").empty())
    o << "Checks: all passed\n";
  else
    for (const json& p : v("problemi")) o << "PROBLEM: " << p.get<std::string>() << "\n";
  return o.str();
}

}  // namespace scenario::ispeziona
