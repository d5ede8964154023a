/*
 * Turns the decoded track, scenario table and line grid into a summary, and renders that summary
 * as JSON or as text. riepiloga() builds one optional part for each kind of file loaded, and the
 * part builders append any mismatch they find to one shared list of problems. json_riepilogo() and
 * testo_riepilogo() work from that result alone and never go back to the compiled data, so a value
 * shown by both has to be put in the summary first. json_modello() bypasses the summary and writes
 * the stored values. The con_ flags of `compilati` must be set beforehand: they decide which parts
 * exist and which cross-checks can run.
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

// Formats the magnitude and puts the sign in front, so that the minus appears once: -3661 becomes
// 3661 and then "-01:01:01". Hours are not wrapped at 24, so 90000 gives "25:00:00".
std::string ora(std::int64_t secondi) {
  char buf[32];
  const std::int64_t s = secondi < 0 ? -secondi : secondi;
  // The casts to long long match %lld, since std::int64_t may be plain long on some platforms.
  std::snprintf(buf, sizeof buf, "%s%02lld:%02lld:%02lld", secondi < 0 ? "-" : "", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}

// Values go out exactly as stored: the speed limit is not multiplied and the gradient keeps its
// offset of 100, unlike in the summary, where parte_percorso() converts them.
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

// The text is stored in code page 1252 and JSON needs UTF-8, hence the conversion; the other
// members are copied as they are.
json json_voce(const voce_scenario& v) {
  return {{"tipo", v.tipo},         {"valore_1", v.valore_1}, {"valore_2", v.valore_2},
          {"valore_3", v.valore_3}, {"segno_1", v.segno_1},   {"testo", da_1252_a_utf8(v.testo)},
          {"numero_1", v.numero_1}, {"numero_2", v.numero_2}, {"numero_3", v.numero_3},
          {"numero_4", v.numero_4}, {"numero_5", v.numero_5}, {"segno_2", v.segno_2},
          {"segno_3", v.segno_3},   {"segno_4", v.segno_4},   {"segno_5", v.segno_5},
          {"valore_4", v.valore_4}};
}

// A section is present only when its file was loaded, so a reader can tell a file that was not
// given from one with nothing in it. With no file at all the result is an empty object, not null.
json json_modello(const compilati& c) {
  json out = json::object();
  if (c.con_percorso) {
    json celle = json::array();
    for (const cella& k : c.p.celle()) celle.push_back(json_cella(k));
    out["percorso"] = std::move(celle);
  }
  if (c.con_scenario) {
    json voci = json::array();
    // Every entry of the table is written, used or not, so an entry's place in the array is its
    // number.
    for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) voci.push_back(json_voce(c.s(n)));
    out["scenario"] = std::move(voci);
  }
  if (c.con_griglia) {
    json g = json::object();
    for (int coordinata : {griglia_linea::ascissa, griglia_linea::ordinata}) {
      json valori = json::array();
      // `ultimo()` is the number of the last point, not a count, so the bound is inclusive. Each
      // point yields exactly one item, null when empty, which keeps array index and point number
      // equal.
      for (std::int64_t n = 0; n <= c.g.ultimo(); ++n) {
        switch (c.g.tipo(n, coordinata)) {
          case griglia_linea::genere::vuoto:
            valori.push_back(nullptr);
            break;
          case griglia_linea::genere::intero:
            // The cast makes a point stored as an integer come out as a JSON integer, so the two
            // stored kinds stay distinguishable from each other in the output.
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

using riepilogo_scenario = riepilogo_compilati::parte_scenario;
using riepilogo_percorso = riepilogo_compilati::parte_percorso;
using riepilogo_griglia = riepilogo_compilati::parte_griglia;

// Runs of equal values along the track.
template <typename F>
std::vector<tratto_riepilogo> tratti(const percorso& p, F valore) {
  // Both ends of a run are inclusive. Values 5, 5, 7 give the runs 0 to 1 with 5 and 2 to 2 with
  // 7. A track without cells gives no runs, as the loop is never entered.
  std::vector<tratto_riepilogo> out;
  const auto& celle = p.celle();
  std::size_t inizio = 0;
  // The loop goes one step past the last cell in order to close the final run. The size test has
  // to come first in the condition, or `celle[n]` would be read out of bounds on that step.
  for (std::size_t n = 1; n <= celle.size(); ++n) {
    if (n == celle.size() || valore(celle[n]) != valore(celle[inizio])) {
      out.push_back({static_cast<std::int64_t>(inizio), static_cast<std::int64_t>(n - 1), valore(celle[inizio])});
      inizio = n;
    }
  }
  return out;
}

// The kilometre text stays absent when progressiva_a() gives no value for that metre; the JSON
// then shows null and the text uses the shorter form of the place.
luogo_autore luogo(const compilati& c, std::int64_t metri, std::int64_t cella) {
  const auto km = progressiva_a(c, metri);
  return {metri, cella, km ? std::optional(testo_km(*km)) : std::nullopt};
}

// A cell's place: its object's position as the author wrote it.
std::optional<luogo_autore> luogo_oggetto(const compilati& c, std::optional<std::int64_t> cella) {
  // An absent cell gives an absent place, so callers can pass an optional straight through. Given
  // a cell, the result is always present, which is what lets rallentamento() dereference it
  // directly.
  if (!cella) return std::nullopt;
  return luogo(c, posizione_oggetto(*cella), *cella);
}

// `cella_con(tipo, valore_a)`: the first cell of that kind and value.
template <typename F>
riepilogo_scenario parte_scenario(const compilati& c, std::vector<testo_autore>& problemi, F cella_con) {
  // Reads only the scenario table, apart from `cella_con`, which searches the track and is
  // therefore called only when con_percorso is set.
  const scenario_tabella& s = c.s;
  riepilogo_scenario r;
  const voce_scenario &linea = s(voce::linea), &generale = s(voce::generale_treno), &treno = s(voce::treno);
  r.linea = da_1252_a_utf8(linea.testo);
  r.treno = da_1252_a_utf8(generale.testo);
  r.lunghezza_percorso = treno.valore_2;
  r.massa_frenata = treno.valore_1;
  r.vetture = treno.valore_3;
  r.sabbia = generale.numero_1;
  // Hours, minutes and seconds are stored apart and joined into seconds for ora(): 14, 5 and 30
  // give (14 * 60 + 5) * 60 + 30 = 50730, printed as "14:05:30". The 60LL makes the sum 64 bits
  // wide.
  r.orologio = ora((generale.numero_3 * 60LL + generale.numero_4) * 60 + generale.numero_5);
  // The order is first, third, second value, not that of the entry's fields; both outputs show the
  // three numbers in the order set here.
  r.sfondo = {linea.valore_1, linea.valore_3, linea.valore_2};
  r.ripetizione_valori = {generale.valore_1, generale.valore_2};
  r.ripetizione_codici = generale.valore_3;
  for (std::int32_t e : {voce::progressiva_tre, voce::progressiva_due, voce::progressiva_uno})
    r.progressive.push_back({e, s(e).valore_1, s(e).valore_2, s(e).valore_3});
  const voci_occupate voci = voci_di(c);
  // Stations fill the table upwards from prima_stazione, and voci_di() tells where the used ones
  // end. If the last lies before the first, the list stays empty.
  for (std::int32_t e = voce::prima_stazione; e <= voci.ultima_stazione; ++e) {
    const voce_scenario& v = s(e);
    // The stop cell is the one whose valore_a holds this entry's number. It stays absent when no
    // track was loaded or no cell refers to the station, and shows as null in JSON and "-" in
    // text.
    r.stazioni.push_back({e,
                          da_1252_a_utf8(v.testo),
                          v.tipo,
                          v.valore_3,
                          {v.valore_1, v.valore_2},
                          c.con_percorso ? cella_con(tipo_cella::fermata, e) : std::nullopt,
                          {v.segno_1, v.segno_5, v.segno_4},
                          {v.numero_1, v.numero_2, v.segno_2},
                          {v.numero_3, v.numero_4, v.numero_5},
                          v.segno_3,
                          ora(v.valore_4),
                          luogo(c, v.valore_3, cella_che_contiene(v.valore_3))});
  }
  // Signs are numbered downwards from primo_cartello, the opposite way to stations, so the loop
  // decrements and the list runs from the highest entry number to the lowest.
  for (std::int32_t e = voce::primo_cartello; e >= voci.ultimo_cartello; --e) {
    const std::optional<std::int64_t> cella = c.con_percorso ? cella_con(tipo_cella::cartello, e) : std::nullopt;
    r.cartelli.push_back({e, da_1252_a_utf8(s(e).testo), cella, luogo_oggetto(c, cella)});
  }
  // The stored stamp is kept in the summary even when it is wrong, so the output shows the value
  // found as well as the problem.
  r.timbro_scenario = linea.numero_1;
  if (linea.numero_1 != timbro_scenario)
    problemi.push_back(testo(messaggio::isp_p_timbro_scenario, {numero(linea.numero_1), numero(timbro_scenario)}));
  // The code is computed again from the table and compared with the stored one. A change to how
  // codice_gara_st() computes would make files built earlier report a problem here.
  r.codice_gara_st = linea.valore_4;
  if (linea.valore_4 != codice_gara_st(s))
    problemi.push_back(testo(messaggio::isp_p_codice_st, {numero(linea.valore_4), numero(codice_gara_st(s))}));
  return r;
}

// The slowdown whose start is cell n: its end, its advance and approach
// marks before it.
rallentamento_riepilogo rallentamento(const compilati& c, std::size_t n) {
  // `n` must be a valid cell index: the caller passes the cell where it has just found the start
  // mark.
  const auto& celle = c.p.celle();
  const cella& k = celle[n];
  rallentamento_riepilogo r;
  r.inizio = static_cast<std::int64_t>(n);
  // Takes the first end mark at or after the start. If the track runs out before one is found,
  // `fine` stays absent and so does its place.
  for (std::size_t m = n; m < celle.size(); ++m)
    if (celle[m].tipo == tipo_cella::fine_rallentamento) {
      r.fine = static_cast<std::int64_t>(m);
      break;
    }
  constexpr auto prima = static_cast<std::size_t>(celle_avviso);
  // The advance mark counts only at exactly `celle_avviso` cells before the start. The indices are
  // unsigned, so `n >= prima` must be tested before subtracting, or the result would wrap to a
  // huge index near the beginning of the track.
  if (n >= prima && celle[n - prima].tipo == tipo_cella::avviso_rallentamento) {
    r.avviso = static_cast<std::int64_t>(n - prima);
    // Up to four cells just before the advance mark are tried, nearest first: with the mark at
    // cell 40 these are 39, 38, 37 and 36. A cell of another kind is skipped without ending the
    // search. The list therefore runs backwards along the track.
    for (std::size_t i = 1; i <= 4 && n >= prima + i; ++i)
      if (celle[n - prima - i].tipo == tipo_cella::approccio_rallentamento)
        r.approccio.push_back(static_cast<std::int64_t>(n - prima - i));
  }
  // The fields are not taken in storage order: f_tt comes from valore_c and d_v from valore_b.
  r.velocita = k.valore_a;
  r.f_tt = k.valore_c;
  r.d_v = k.valore_b;
  r.luogo_inizio = *luogo_oggetto(c, r.inizio);
  r.luogo_fine = luogo_oggetto(c, r.fine);
  r.luogo_avviso = luogo_oggetto(c, r.avviso);
  for (const std::int64_t a : r.approccio) r.luoghi_approccio.push_back(*luogo_oggetto(c, a));
  return r;
}

// Compares the track with the scenario table only when that table was loaded. It reads `c` and not
// the scenario part of the summary, so it does not depend on that part having been built.
riepilogo_percorso parte_percorso(const compilati& c, std::vector<testo_autore>& problemi) {
  riepilogo_percorso r;
  const auto& celle = c.p.celle();
  const std::int32_t u = c.p.ultima();
  r.ultima_cella = u;
  // The expected last cell follows from the route length in the train's entry. The message speaks
  // of counts while the code compares the last index, hence the + 1 on both numbers; u == 0 means
  // a single cell and picks the singular wording.
  if (c.con_scenario && u != ultima_cella(c.s(voce::treno).valore_2))
    problemi.push_back(testo(u == 0 ? messaggio::isp_p_cella : messaggio::isp_p_celle,
                             {numero(u + 1), numero(ultima_cella(c.s(voce::treno).valore_2) + 1)}));
  // One pass in track order, so each list below is sorted by cell. The end, advance and approach
  // marks of a slowdown fall to the default case, because rallentamento() gathers them from the
  // start mark.
  for (std::size_t i = 0; i < celle.size(); ++i) {
    const cella& k = celle[i];
    const auto n = static_cast<std::int64_t>(i);
    switch (k.tipo) {
      case tipo_cella::segnale: {
        // The low half of valore_d packs the types of both sides, and its high half is a separate
        // number. In valore_a, valore_b and valore_c the high halves form the first group of three
        // codes and the low halves the second.
        const std::int32_t tipi = basso_coppia(k.valore_d);
        const std::int64_t posizione = posizione_oggetto(n);
        r.segnali.push_back({n,
                             posizione,
                             lato_sinistro(tipi),
                             lato_destro(tipi),
                             alto_coppia(k.valore_d),
                             {alto_coppia(k.valore_a), alto_coppia(k.valore_b), alto_coppia(k.valore_c)},
                             {basso_coppia(k.valore_a), basso_coppia(k.valore_b), basso_coppia(k.valore_c)},
                             k.tempo_segnale,
                             luogo(c, posizione, n)});
        break;
      }
      case tipo_cella::inizio_rallentamento:
        r.rallentamenti.push_back(rallentamento(c, i));
        break;
      case tipo_cella::abbattimento:
        // The place is the metre where the cell begins, not the object position used for signals.
        r.punti_abbattimento.push_back({n, k.valore_a, della_passata(k.valore_a), luogo(c, inizio_cella(n), n)});
        break;
      case tipo_cella::abbattimento_senza_valore:
        // The absent value is kept distinct from zero: JSON writes null and the text prints its
        // own wording.
        r.punti_abbattimento.push_back({n, std::nullopt, false, luogo(c, inizio_cella(n), n)});
        break;
      case tipo_cella::indicatori_v_max:
        r.indicatori_v_max.push_back(
            {n,
             {sinistra_indicatore(k.valore_a), sinistra_indicatore(k.valore_b), sinistra_indicatore(k.valore_c)},
             {destra_indicatore(k.valore_a), destra_indicatore(k.valore_b), destra_indicatore(k.valore_c)},
             {alto_coppia(k.valore_d), basso_coppia(k.valore_d)},
             luogo(c, metri_oggetto(n), n)});
        break;
      default:
        break;
    }
  }
  // The limit is stored in steps of 5 km/h, so a stored 12 is shown as 60.
  r.limite_velocita = tratti(c.p, [](const cella& k) { return k.limite_velocita * 5; });
  // The gradient is stored with 100 added, which lets an unsigned number hold descents: 88 means
  // -12 per mille and 100 means level.
  r.pendenza = tratti(c.p, [](const cella& k) { return k.pendenza - 100; });
  // No scaling here; the cast gives the same int type that the arithmetic yields in the two lines
  // above.
  r.aderenza = tratti(c.p, [](const cella& k) { return static_cast<int>(k.aderenza); });
  for (const montagna& m : montagne(c))
    r.montagne.push_back({m.codice_autore(), m.codice, m.segnata, m.segni, luogo(c, m.da_metri(), m.da_cella),
                          luogo(c, m.a_metri(), m.a_cella)});
  // The track knows only whole cells, so the exact metre where the route ends has to come from the
  // scenario table. Without that table the member stays absent.
  if (c.con_scenario) {
    const std::int64_t l = c.s(voce::treno).valore_2;
    r.fine_percorso = luogo(c, l, cella_che_contiene(l));
  }
  // The stamp and the race code are kept in cell 1, so a track with only cell 0 has neither; both
  // members then stay absent and neither check runs.
  if (u >= 1) {
    r.timbro_percorso = c.p(1).valore_a;
    if (c.p(1).valore_a != timbro_percorso)
      problemi.push_back(testo(messaggio::isp_p_timbro_percorso, {numero(c.p(1).valore_a), numero(timbro_percorso)}));
    // The stamp is compared with a constant and can be checked on the track alone, but the code is
    // computed from the scenario table and needs it loaded.
    r.codice_gara_og = c.p(1).valore_b;
    if (c.con_scenario && c.p(1).valore_b != codice_gara_og(c.s))
      problemi.push_back(testo(messaggio::isp_p_codice_og, {numero(c.p(1).valore_b), numero(codice_gara_og(c.s))}));
  }
  return r;
}

// Checks the grid against the scenario table when there is one, otherwise against the track. With
// all three files loaded, track and grid are each compared with the table and so need no check
// between them.
riepilogo_griglia parte_griglia(const compilati& c, std::vector<testo_autore>& problemi) {
  riepilogo_griglia r;
  // A curve's last point belongs to it, so its length adds 1 and its end place is one metre
  // further: points 100 to 149 give a length of 50 and an end at 150.
  for (const curva& k : curve(c))
    r.curve.push_back({k.destra, k.classe, std::llround(k.raggio), k.fine - k.inizio + 1,
                       luogo(c, k.inizio, cella_che_contiene(k.inizio)),
                       luogo(c, k.fine + 1, cella_che_contiene(k.fine + 1))});
  // Points are numbered from 0, so their count is the last number plus one.
  r.punti_griglia = c.g.ultimo() + 1;
  if (c.con_scenario && c.g.ultimo() != ultimo_punto(c.s(voce::treno).valore_2))
    problemi.push_back(
        testo(messaggio::isp_p_griglia, {numero(c.g.ultimo()), numero(ultimo_punto(c.s(voce::treno).valore_2))}));
  // Without the scenario table, the grid's length gives the route's, and
  // so the track's.
  const std::int64_t lunghezza = c.g.ultimo() - coda_percorso;
  if (!c.con_scenario && c.con_percorso && ultima_cella(lunghezza) != c.p.ultima())
    problemi.push_back(
        testo(messaggio::isp_p_griglia_binario,
              {numero(c.g.ultimo()), numero(lunghezza), numero(ultima_cella(lunghezza)), numero(c.p.ultima())}));
  return r;
}

// The summary's records in JSON, a member for each of theirs; an absent
// value is null.
json json_di(std::int64_t x) { return x; }
// Kept apart from the integer overload so that a bool is written as true or false rather than 1 or
// 0.
json json_di(bool x) { return x; }
json json_di(const std::string& x) { return x; }
// The three templates are declared here because the record functions below already call them, and
// defined only after those functions. Lookup inside a template body finds overloads declared
// before it, so a new record type should get its json_di above the definitions.
template <typename T>
json json_di(const std::optional<T>& x);
template <typename T>
json json_di(const std::vector<T>& x);
template <typename T, std::size_t n>
json json_di(const std::array<T, n>& x);

// `km` goes through the optional overload, so a place without a kilometre text keeps the member,
// with null.
json json_di(const luogo_autore& l) { return {{"metri", l.metri}, {"cella", l.cella}, {"km", json_di(l.km)}}; }
json json_di(const tratto_riepilogo& t) {
  return {{"da_cella", t.da_cella}, {"a_cella", t.a_cella}, {"valore", t.valore}};
}
json json_di(const progressiva_riepilogo& p) {
  return {{"voce", p.voce}, {"da", p.da}, {"progressiva", p.progressiva}, {"direzione", p.direzione}};
}
json json_di(const stazione_riepilogo& x) {
  return {{"voce", x.voce},
          {"nome", x.nome},
          {"tipo", x.tipo},
          {"posizione", x.posizione},
          {"zona", json_di(x.zona)},
          {"cella_fermata", json_di(x.cella_fermata)},
          {"segni", json_di(x.segni)},
          {"primo_gruppo", json_di(x.primo_gruppo)},
          {"secondo_gruppo", json_di(x.secondo_gruppo)},
          {"sosta", x.sosta},
          {"ora", x.ora},
          {"luogo", json_di(x.luogo)}};
}
json json_di(const cartello_riepilogo& x) {
  return {{"voce", x.voce}, {"testo", x.testo}, {"cella", json_di(x.cella)}, {"luogo", json_di(x.luogo)}};
}
json json_di(const segnale_riepilogo& x) {
  return {{"cella", x.cella},
          {"posizione", x.posizione},
          {"sx", x.sx},
          {"dx", x.dx},
          {"rapp", x.rapp},
          {"codici_sx", json_di(x.codici_sx)},
          {"codici_dx", json_di(x.codici_dx)},
          {"tempo", x.tempo},
          {"luogo", json_di(x.luogo)}};
}
// The cell numbers stay at the top level and the matching places sit under "luoghi" with the same
// names. The n-th place in its "approccio" belongs to the n-th cell in the outer one, as both
// lists are filled in the same order.
json json_di(const rallentamento_riepilogo& x) {
  return {{"inizio", x.inizio},
          {"fine", json_di(x.fine)},
          {"avviso", json_di(x.avviso)},
          {"approccio", json_di(x.approccio)},
          {"velocita", x.velocita},
          {"f_tt", x.f_tt},
          {"d_v", x.d_v},
          {"luoghi",
           {{"inizio", json_di(x.luogo_inizio)},
            {"fine", json_di(x.luogo_fine)},
            {"avviso", json_di(x.luogo_avviso)},
            {"approccio", json_di(x.luoghi_approccio)}}}};
}
json json_di(const punto_riepilogo& x) {
  return {{"cella", x.cella},
          {"valore", json_di(x.valore)},
          {"della_passata", x.della_passata},
          {"luogo", json_di(x.luogo)}};
}
json json_di(const indicatore_riepilogo& x) {
  return {{"cella", x.cella},
          {"sinistra", json_di(x.sinistra)},
          {"destra", json_di(x.destra)},
          {"strisce", json_di(x.strisce)},
          {"luogo", json_di(x.luogo)}};
}
json json_di(const montagna_riepilogo& m) {
  return {{"codice", m.codice},
          {"codice_cella", m.codice_cella},
          {"segnata", json_di(m.segnata)},
          {"segni", json_di(m.segni)},
          {"da", json_di(m.da)},
          {"a", json_di(m.a)}};
}
// The side is a fixed Italian word whatever the output language, like the member names, so
// programs reading the JSON need not know which language was chosen.
json json_di(const curva_riepilogo& k) {
  return {{"lato", k.destra ? "destra" : "sinistra"},
          {"classe", k.classe},
          {"raggio", k.raggio},
          {"lunghezza", k.lunghezza},
          {"da", json_di(k.da)},
          {"a", json_di(k.a)}};
}
template <typename T>
json json_di(const std::optional<T>& x) {
  // An absent value keeps its place as null. Inside a list or array this preserves the positions
  // of the items after it.
  return x ? json_di(*x) : json(nullptr);
}
template <typename T>
json json_di(const std::vector<T>& x) {
  json o = json::array();
  for (const T& v : x) o.push_back(json_di(v));
  return o;
}
template <typename T, std::size_t n>
json json_di(const std::array<T, n>& x) {
  json o = json::array();
  for (const T& v : x) o.push_back(json_di(v));
  return o;
}

// Writes straight into the caller's object, which all three parts share. A member name used by two
// parts would silently overwrite the earlier value, so the names must stay distinct across these
// functions.
void json_scenario(json& r, const riepilogo_scenario& s) {
  r["linea"] = s.linea;
  r["treno"] = s.treno;
  r["lunghezza_percorso"] = s.lunghezza_percorso;
  r["massa_frenata"] = s.massa_frenata;
  r["vetture"] = s.vetture;
  r["sabbia"] = s.sabbia;
  r["orologio"] = s.orologio;
  r["sfondo"] = json_di(s.sfondo);
  // The values and the number of codes come from the same entry of the table and are grouped in
  // one nested object.
  r["ripetizione_segnali"] = {{"valori", json_di(s.ripetizione_valori)}, {"codici", s.ripetizione_codici}};
  r["progressive"] = json_di(s.progressive);
  r["stazioni"] = json_di(s.stazioni);
  r["cartelli"] = json_di(s.cartelli);
  r["timbro_scenario"] = s.timbro_scenario;
  r["codice_gara_st"] = s.codice_gara_st;
}

void json_percorso(json& r, const riepilogo_percorso& p) {
  r["ultima_cella"] = p.ultima_cella;
  r["segnali"] = json_di(p.segnali);
  r["rallentamenti"] = json_di(p.rallentamenti);
  r["punti_abbattimento"] = json_di(p.punti_abbattimento);
  r["indicatori_v_max"] = json_di(p.indicatori_v_max);
  r["limite_velocita"] = json_di(p.limite_velocita);
  r["pendenza"] = json_di(p.pendenza);
  r["aderenza"] = json_di(p.aderenza);
  r["montagne"] = json_di(p.montagne);
  // Unlike absent values inside the records, these three are left out altogether: the route's end
  // needs the scenario table, the other two need a track with a cell 1.
  if (p.fine_percorso) r["fine_percorso"] = json_di(*p.fine_percorso);
  if (p.timbro_percorso) r["timbro_percorso"] = *p.timbro_percorso;
  if (p.codice_gara_og) r["codice_gara_og"] = *p.codice_gara_og;
}

void json_griglia(json& r, const riepilogo_griglia& g) {
  r["curve"] = json_di(g.curve);
  r["punti_griglia"] = g.punti_griglia;
}

}  // namespace

// The order of the three calls fixes the order in which problems are listed. Each part is built
// from `c` alone, so a missing file leaves its part absent without hindering the others.
riepilogo_compilati riepiloga(const compilati& c) {
  riepilogo_compilati r;
  const auto& celle = c.p.celle();
  // Scans from cell 0 and returns the lowest match, so a duplicate further along is ignored. Kind
  // and value must both match, since the same valore_a can occur in cells of different kinds.
  const auto cella_con = [&](std::uint8_t tipo, std::int32_t valore_a) -> std::optional<std::int64_t> {
    for (std::size_t n = 0; n < celle.size(); ++n)
      if (celle[n].tipo == tipo && celle[n].valore_a == valore_a) return static_cast<std::int64_t>(n);
    return std::nullopt;
  };
  if (c.con_scenario) r.scenario = parte_scenario(c, r.problemi, cella_con);
  if (c.con_percorso) r.percorso = parte_percorso(c, r.problemi);
  if (c.con_griglia) r.griglia = parte_griglia(c, r.problemi);
  return r;
}

// Only the problem texts depend on the language; "problemi" is present even when empty, so a
// reader can test its length without first looking for the member.
json json_riepilogo(const riepilogo_compilati& r, lingua l) {
  json o = json::object();
  if (r.scenario) json_scenario(o, *r.scenario);
  if (r.percorso) json_percorso(o, *r.percorso);
  if (r.griglia) json_griglia(o, *r.griglia);
  json problemi = json::array();
  for (const testo_autore& p : r.problemi) problemi.push_back(p.in(l));
  o["problemi"] = std::move(problemi);
  return o;
}

// Chooses between two whole messages instead of appending the kilometre text, so each language can
// order the parts in its own way.
std::string testo_luogo(const luogo_autore& x, lingua l) {
  return (x.km ? testo(messaggio::isp_luogo_km, {numero(x.metri), numero(x.cella), *x.km})
               : testo(messaggio::isp_luogo, {numero(x.metri), numero(x.cella)}))
      .in(l);
}

namespace {

// Lets optional places, such as the end or the advance mark of a slowdown, be printed like the
// others, with "-" when absent.
std::string testo_luogo(const std::optional<luogo_autore>& x, lingua l) { return x ? testo_luogo(*x, l) : "-"; }

// Row `uno` for a count of 1, `molti` for any other.
testo_autore conta(std::int64_t n, messaggio uno, messaggio molti) { return testo(n == 1 ? uno : molti, {numero(n)}); }

}  // namespace

// Builds the whole text in memory and returns it, in the order scenario, track, grid, stamps,
// problems. An absent part is skipped along with its headings.
std::string testo_riepilogo(const riepilogo_compilati& r, lingua l) {
  std::ostringstream o;
  const auto T = [l](messaggio m, std::initializer_list<testo_autore> v = {}) { return testo(m, v).in(l); };
  // Gives a run both as cells and as metres, from the start of its first cell to the end of its
  // last one.
  const auto metri_celle = [&](const tratto_riepilogo& t) {
    return T(messaggio::isp_celle_metri,
             {numero(t.da_cella), numero(t.a_cella), numero(inizio_cella(t.da_cella)), numero(fine_cella(t.a_cella))});
  };
  // Generic so that one name serves both plain and optional places; overload resolution picks the
  // right testo_luogo().
  const auto luogo = [l](const auto& x) { return testo_luogo(x, l); };
  const auto quanti = [&](messaggio m, std::size_t n) { return T(m, {numero(static_cast<std::int64_t>(n))}); };
  if (const auto& s = r.scenario) {
    o << T(messaggio::isp_linea_treno, {s->linea, s->treno}) << "\n";
    o << "  " << T(messaggio::isp_lunghezza_percorso, {numero(s->lunghezza_percorso)});
    // These fragments continue the line begun with the route length, each added only if the file
    // it comes from was loaded; the line break comes after the last of them.
    if (r.percorso) o << T(messaggio::isp_celle_fino, {numero(r.percorso->ultima_cella)});
    if (r.percorso && r.percorso->fine_percorso) o << T(messaggio::isp_fine_a, {luogo(r.percorso->fine_percorso)});
    if (r.griglia)
      o << conta(r.griglia->punti_griglia, messaggio::isp_punto_griglia, messaggio::isp_punti_griglia).in(l);
    o << "\n  "
      << T(messaggio::isp_treno,
           {numero(s->massa_frenata), conta(s->vetture, messaggio::isp_vettura, messaggio::isp_vetture),
            numero(s->sabbia), s->orologio})
      << "\n";
    o << "  "
      << T(messaggio::isp_sfondo, {testo_numeri(s->sfondo), testo_numeri(s->ripetizione_valori),
                                   conta(s->ripetizione_codici, messaggio::isp_codice_n, messaggio::isp_codici_n)})
      << "\n";
    for (const progressiva_riepilogo& p : s->progressive)
      o << "  "
        << T(messaggio::isp_progressiva, {numero(p.voce), numero(p.da), numero(p.progressiva), numero(p.direzione)})
        << "\n";
    o << quanti(messaggio::isp_stazioni_n, s->stazioni.size()) << "\n";
    // An empty name is replaced by a message, so the line does not show a gap. The two messages
    // make up a single output line for each station.
    for (const stazione_riepilogo& x : s->stazioni)
      o << "  "
        << T(messaggio::isp_stazione,
             {numero(x.voce), x.nome.empty() ? testo(messaggio::isp_senza_nome) : testo_autore(x.nome), numero(x.tipo),
              luogo(x.luogo), numero(x.zona[0]), numero(x.zona[1]),
              x.cella_fermata ? numero(*x.cella_fermata) : std::string("-")})
        << T(messaggio::isp_stazione_segni, {testo_numeri(x.segni), testo_numeri(x.primo_gruppo),
                                             testo_numeri(x.secondo_gruppo), numero(x.sosta), x.ora})
        << "\n";
    o << quanti(messaggio::isp_cartelli_n, s->cartelli.size()) << "\n";
    for (const cartello_riepilogo& x : s->cartelli)
      o << "  "
        << T(messaggio::isp_cartello, {numero(x.voce), luogo(x.luogo),
                                       x.testo.empty() ? testo(messaggio::isp_senza_testo) : testo_autore(x.testo)})
        << "\n";
  }
  if (const auto& p = r.percorso) {
    o << quanti(messaggio::isp_segnali_n, p->segnali.size()) << "\n";
    for (const segnale_riepilogo& x : p->segnali)
      o << "  "
        << T(messaggio::isp_segnale, {luogo(x.luogo), numero(x.sx), numero(x.dx), numero(x.rapp),
                                      testo_numeri(x.codici_sx), testo_numeri(x.codici_dx), numero(x.tempo)})
        << "\n";
    o << quanti(messaggio::isp_rallentamenti_n, p->rallentamenti.size()) << "\n";
    // The approach marks are shown as a span from the first to the last of the list, that is from
    // the one nearest the advance mark to the farthest. With a single mark both ends are the same
    // place.
    for (const rallentamento_riepilogo& x : p->rallentamenti)
      o << "  "
        << T(messaggio::isp_rallentamento,
             {luogo(x.luogo_inizio), luogo(x.luogo_fine), luogo(x.luogo_avviso),
              x.luoghi_approccio.empty()
                  ? std::string("-")
                  : T(messaggio::isp_da_a, {luogo(x.luoghi_approccio.front()), luogo(x.luoghi_approccio.back())}),
              numero(x.velocita), numero(x.f_tt), numero(x.d_v)})
        << "\n";
    o << quanti(messaggio::isp_punti_n, p->punti_abbattimento.size()) << "\n";
    // The test on `valore` asks whether it is present, not whether it differs from zero, so a
    // stored 0 is still printed as a value.
    for (const punto_riepilogo& x : p->punti_abbattimento)
      o << "  " << luogo(x.luogo) << ": "
        << (x.valore ? T(messaggio::isp_valore, {numero(*x.valore)}) : T(messaggio::isp_senza_valore))
        << T(x.della_passata ? messaggio::isp_della_passata : messaggio::isp_dal_treno) << "\n";
    o << quanti(messaggio::isp_indicatori_n, p->indicatori_v_max.size()) << "\n";
    for (const indicatore_riepilogo& x : p->indicatori_v_max)
      o << "  "
        << T(messaggio::isp_indicatore,
             {luogo(x.luogo), testo_numeri(x.sinistra), testo_numeri(x.destra), testo_numeri(x.strisce)})
        << "\n";
    // The braced list needs three tuples of identical type, which is why the literal units are
    // wrapped in std::string. Pointers avoid copying the lists of runs.
    for (const auto& [tratti, titolo, unita] :
         {std::tuple{&p->limite_velocita, T(messaggio::isp_limite), std::string("km/h")},
          std::tuple{&p->pendenza, T(messaggio::isp_pendenza), T(messaggio::isp_per_mille)},
          std::tuple{&p->aderenza, T(messaggio::isp_aderenza), std::string("%")}}) {
      o << titolo << "\n";
      for (const tratto_riepilogo& t : *tratti) o << "  " << metri_celle(t) << ": " << t.valore << " " << unita << "\n";
    }
    o << quanti(messaggio::isp_montagne_n, p->montagne.size()) << "\n";
    // The end is where the last cell ends: the stretch's end as written.
    for (const montagna_riepilogo& m : p->montagne) {
      // The code shown first is the one the author would write; the stored code is added only when
      // it differs. The uncertainty note needs at least four cells: a stretch from cell 10 to cell
      // 13 has a difference of 3 and qualifies.
      o << "  " << T(messaggio::isp_montagna, {numero(m.codice), T(messaggio::isp_da_a, {luogo(m.da), luogo(m.a)})});
      if (m.codice != m.codice_cella) o << T(messaggio::isp_montagna_memorizzata, {numero(m.codice_cella)});
      if (!m.segni.empty()) o << T(messaggio::isp_montagna_segni, {testo_numeri(m.segni)});
      // Shorter than four cells, a stretch has no mark whatever its code.
      if (!m.segnata && m.a.cella - m.da.cella >= 3) o << T(messaggio::isp_montagna_incerta);
      o << "\n";
    }
  }
  if (const auto& g = r.griglia) {
    o << quanti(messaggio::isp_curve_n, g->curve.size()) << "\n";
    // Class 0 is printed as a word instead of a number, while the JSON keeps the 0.
    for (const curva_riepilogo& k : g->curve)
      o << "  "
        << T(messaggio::isp_curva, {testo(k.destra ? messaggio::isp_destra : messaggio::isp_sinistra),
                                    k.classe == 0 ? testo(messaggio::isp_nessuna) : numero(k.classe), numero(k.raggio),
                                    numero(k.lunghezza), T(messaggio::isp_da_a, {luogo(k.da), luogo(k.a)})})
        << "\n";
  }
  // The heading is printed in every case, and each line below it only if its file supplied the
  // value.
  o << T(messaggio::isp_timbri) << "\n";
  if (r.scenario) o << "  " << T(messaggio::isp_timbro_scenario, {numero(r.scenario->timbro_scenario)}) << "\n";
  if (r.percorso && r.percorso->timbro_percorso)
    o << "  " << T(messaggio::isp_timbro_percorso, {numero(*r.percorso->timbro_percorso)}) << "\n";
  if (r.percorso && r.percorso->codice_gara_og)
    o << "  " << T(messaggio::isp_codice_og, {numero(*r.percorso->codice_gara_og)}) << "\n";
  if (r.scenario) o << "  " << T(messaggio::isp_codice_st, {numero(r.scenario->codice_gara_st)}) << "\n";
  // An empty list means that no check which could run has failed. Cross-checks need two files, so
  // a grid loaded alone gets this line without having been compared with anything.
  if (r.problemi.empty())
    o << T(messaggio::isp_controlli_superati) << "\n";
  else
    for (const testo_autore& p : r.problemi) o << T(messaggio::isp_problema, {p}) << "\n";
  return o.str();
}

}  // namespace scenario::ispeziona
