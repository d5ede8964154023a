/*
 * Builds the inspector's HTML page from the compiled files, either whole, as parts in JSON, or as
 * the live viewer's page. The summary from riepiloga feeds the heading and most tables, while dati
 * gathers the numbers the page's script draws from. When the planner's records are given,
 * collega_piano ties the drawn objects to them by index before the data is written out. The pieces
 * are plain strings joined in page order: head, heading, drawing frames, tables, then data and
 * scripts. Texts are escaped at the point where they enter the markup, so the helpers differ in
 * whether they return plain or escaped text.
 */
#include "pagina.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include "description/codifica_1252.h"
#include "ispeziona/testi_pagina.h"
#include "svg.h"
#include "tracciato.h"

namespace scenario::ispeziona {

namespace {

// JSON inside a script element: no "<" may open a tag.
std::string json_in_script(const json& j) {
  std::string s = j.dump();
  std::string o;
  for (char ch : s) o += ch == '<' ? std::string("\\u003c") : std::string(1, ch);
  return o;
}

// Writes one table section straight into the caller's string: the constructor opens it, riga adds
// rows and the destructor closes it. The closing tags therefore come only when the object goes out
// of scope, so each table needs its own block, and nothing else should be appended to the string
// meanwhile. The string must outlive the object.
class tabella {
 public:
  tabella(std::string& o, const std::string& id, messaggio titolo, std::initializer_list<messaggio> teste, lingua l)
      : o_(o) {
    // The headings are rows of the message table, markup-free.
    o_ += "<section><h2 id=\"" + id + "\">" + testo(titolo).in(l) + "</h2>\n<table class=\"dati\"><thead><tr>";
    for (const messaggio t : teste) o_ += "<th>" + testo(t).in(l) + "</th>";
    o_ += "</tr></thead><tbody>\n";
  }
  ~tabella() { o_ += "</tbody></table></section>\n"; }
  // Cells are passed through testo_xml here, so callers hand over plain text; escaping it
  // beforehand would show the escapes to the reader. The number of cells has to match the
  // headings, which is not checked.
  void riga(std::initializer_list<std::string> celle) {
    o_ += "<tr>";
    for (const std::string& c : celle) o_ += "<td>" + testo_xml(c) + "</td>";
    o_ += "</tr>\n";
  }

 private:
  std::string& o_;
};

// The planner's record (its index in `piano`) among `del_nome`, the
// indices of the records of one name that have a use, whose first use
// matches, or nothing.
template <typename F>
std::optional<std::size_t> record_di(const json& piano, const std::vector<std::size_t>& del_nome, F combacia) {
  // Looking at the first use needs no check because the caller lists only records that have one.
  for (const std::size_t i : del_nome)
    if (combacia(piano[i]["usi"][0])) return i;
  return std::nullopt;
}

// The plan as the page uses it: every record an object with its place, key,
// name and uses, every use with its first cell, metres and text; a member
// missing or of another kind is taken as empty, so a file that is not the
// planner's cannot break the page.
json piano_pulito(const json& piano) {
  // The kind of `vuoto` sets the kind accepted: with an empty string as default, a number or null
  // in that member is replaced by the empty string.
  const auto membro = [](const json& o, const char* k, const json& vuoto) {
    return o.is_object() && o.contains(k) && o[k].type() == vuoto.type() ? o[k] : vuoto;
  };
  // Integers need their own test: the JSON parser stores non-negative ones as unsigned, a
  // different type from a signed zero, so comparing types as `membro` does would reject them. It
  // also allows null as the default.
  const auto intero = [](const json& o, const char* k, const json& vuoto) {
    return o.is_object() && o.contains(k) && o[k].is_number_integer() ? o[k] : vuoto;
  };
  // The local `testo` hides the function of that name inside this function.
  const json zero = std::int64_t{0}, testo = "";
  json out = json::array();
  // Each element yields a record, even one that is not an object, so the indices here are the same
  // as in the plan received.
  for (const json& x : piano) {
    json usi = json::array();
    if (x.is_object() && x.contains("usi") && x["usi"].is_array())
      for (const json& u : x["usi"])
        usi.push_back({{"da_cella", intero(u, "da_cella", nullptr)},
                       {"da_metri", intero(u, "da_metri", zero)},
                       {"a_metri", intero(u, "a_metri", zero)},
                       {"testo", membro(u, "testo", testo)}});
    out.push_back({{"file", membro(x, "file", testo)},
                   {"riga", intero(x, "riga", zero)},
                   {"chiave", membro(x, "chiave", testo)},
                   {"record", membro(x, "record", testo)},
                   {"usi", std::move(usi)}});
  }
  return out;
}

// Each drawn object gets "p", the index of its record in the plan, found by
// the cell or the metres the planner and the compiled files share.
void collega_piano(json& d, const json& grezzo) {
  // The cleaned copy has every member present with a known kind, which is what lets the code below
  // index and convert without further checks.
  const json piano = piano_pulito(grezzo);
  // Each name's records with a use, in the plan's order.
  std::map<std::string, std::vector<std::size_t>, std::less<>> per_nome;
  // Grouping by name keeps each search to the records that could match. Indices are added in
  // rising order, so on a tie the earliest record in the plan wins.
  for (std::size_t i = 0; i < piano.size(); ++i)
    if (!piano[i]["usi"].empty()) per_nome[piano[i]["record"].get<std::string>()].push_back(i);
  const std::vector<std::size_t> nessuno;
  // A use without a first cell is null here and matches nothing.
  const auto cella = [](const json& u, const json& k) { return !u["da_cella"].is_null() && u["da_cella"] == k; };
  // Ties the objects of one drawn group to the records of one name. An object without a match
  // simply gets no "p", and two objects may point to the same record.
  const auto lega = [&](const char* gruppo, std::string_view nome, auto combacia) {
    const auto k = per_nome.find(nome);
    const std::vector<std::size_t>& del_nome = k == per_nome.end() ? nessuno : k->second;
    for (json& o : d[gruppo])
      if (const auto i = record_di(piano, del_nome, [&](const json& u) { return combacia(u, o); })) o["p"] = *i;
  };
  lega("segnali", "segnale", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  lega("cartelli", "cartello_indicatore", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  lega("indicatori", "indicatori_vmax", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  lega("punti", "abbattimento", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  // Stations are recognised by both ends of their zone in metres, which must be equal exactly.
  lega("stazioni", "stazione",
       [](const json& u, const json& o) { return u["da_metri"] == o["zona"][0] && u["a_metri"] == o["zona"][1]; });
  // dati gives the start of a slowdown in metres, so it is turned back into a cell before it is
  // compared with the planner's.
  lega("rallentamenti", "rallentamento",
       [&](const json& u, const json& o) { return cella(u, cella_oggetto(o["da"].get<std::int64_t>())); });
  // Mountain stretches and curves are matched on their starting metre alone; their ends are not
  // compared.
  lega("montagne", "montagna", [](const json& u, const json& o) { return u["da_metri"] == o["da"]; });
  lega("curve", "curvad4", [](const json& u, const json& o) { return u["da_metri"] == o["da"]; });
  json righe = json::array();
  for (const json& x : piano) {
    json usi = json::array();
    for (const json& u : x["usi"]) usi.push_back(u["testo"]);
    righe.push_back(
        {{"t", x["file"].get<std::string>() + ":" + x["riga"].dump() + ": " + x["chiave"].get<std::string>()},
         {"file", x["file"]},
         {"riga", x["riga"]},
         {"usi", std::move(usi)}});
  }
  d["piano"] = std::move(righe);
}

// The page's parts of the summary; empty for a file not given.
const riepilogo_compilati::parte_scenario& scenario_di(const riepilogo_compilati& r) {
  // A static empty part lets callers loop over its lists without testing for absence, and keeps
  // the returned reference valid. Otherwise the reference points into `r`, which must outlive it.
  static const riepilogo_compilati::parte_scenario nessuno;
  return r.scenario ? *r.scenario : nessuno;
}
const riepilogo_compilati::parte_percorso& percorso_di(const riepilogo_compilati& r) {
  static const riepilogo_compilati::parte_percorso nessuno;
  return r.percorso ? *r.percorso : nessuno;
}

// Collects what the script draws, under short keys. Profiles are arrays with one value per cell,
// indexed by cell number; objects carry their place in metres and, where the reader may need it,
// their cell. The keys "cella", "zona" and "da" are also what collega_piano matches on, so
// changing their meaning breaks the links to the plan.
json dati(const compilati& c, const riepilogo_compilati& r) {
  json d = json::object();
  d["linea"] = scenario_di(r).linea;
  d["treno"] = scenario_di(r).treno;
  d["lunghezza"] = c.s(voce::treno).valore_2;
  d["ultima_cella"] = c.p.ultima();
  d["metri_cella"] = metri_cella;
  json prog = json::array();
  for (std::int32_t e : {voce::progressiva_tre, voce::progressiva_due, voce::progressiva_uno}) {
    const voce_scenario& v = c.s(e);
    // An entry with all three values zero is taken as not set and leaves no element.
    if (v.valore_1 == 0 && v.valore_2 == 0 && v.valore_3 == 0) continue;
    // Direction 1 means the progressive falls along the route, and its origin is then moved down
    // by 100: a stored 155400 becomes 155300, while any other direction keeps 155400.
    const bool cala = v.valore_3 == 1;
    prog.push_back({{"da", v.valore_1}, {"origine", cala ? v.valore_2 - 100 : v.valore_2}, {"cala", cala}});
  }
  d["progressive"] = std::move(prog);
  json limite = json::array(), pendenza = json::array(), aderenza = json::array();
  for (const cella& k : c.p.celle()) {
    // The limit is stored in steps of five, so 20 becomes 100.
    limite.push_back(k.limite_velocita * 5);
    // The slope is stored shifted by 100, with 0 kept apart for no slope: 112 becomes 12, 88
    // becomes -12, and both 0 and 100 become 0.
    pendenza.push_back(k.pendenza == 0 ? 0 : k.pendenza - 100);
    aderenza.push_back(k.aderenza);
  }
  d["limite"] = std::move(limite);
  d["pendenza"] = std::move(pendenza);
  d["aderenza"] = std::move(aderenza);
  json stazioni = json::array();
  for (const stazione_riepilogo& s : scenario_di(r).stazioni)
    stazioni.push_back({{"nome", s.nome}, {"m", s.posizione}, {"zona", s.zona}, {"ora", s.ora}});
  d["stazioni"] = std::move(stazioni);
  json segnali = json::array(), cartelli = json::array(), indicatori = json::array(), punti = json::array();
  const auto& celle = c.p.celle();
  // One pass over the cells sorts them by kind, so every list comes out in route order.
  for (std::size_t n = 0; n < celle.size(); ++n) {
    const auto k = static_cast<std::int64_t>(n);
    const cella& x = celle[n];
    if (x.tipo == tipo_cella::segnale) segnali.push_back({{"m", posizione_oggetto(k)}, {"cella", k}});
    if (x.tipo == tipo_cella::cartello) {
      std::string t;
      // A board's cell holds the number of the entry with its text. A number outside 1 to
      // primo_cartello is not looked up, and the board is still drawn with an empty text.
      if (x.valore_a >= 1 && x.valore_a <= voce::primo_cartello) t = da_1252_a_utf8(c.s(x.valore_a).testo);
      cartelli.push_back({{"m", posizione_oggetto(k)}, {"cella", k}, {"testo", t}});
    }
    if (x.tipo == tipo_cella::indicatori_v_max)
      indicatori.push_back(
          {{"m", metri_oggetto(k)},
           {"cella", k},
           {"v", {sinistra_indicatore(x.valore_a), sinistra_indicatore(x.valore_b), sinistra_indicatore(x.valore_c)}}});
    // Both kinds of point are listed, but `valore_a` is consulted only for the kind that has a
    // value; the other is never marked as "passata".
    if (x.tipo == tipo_cella::abbattimento || x.tipo == tipo_cella::abbattimento_senza_valore)
      punti.push_back({{"m", inizio_cella(k)},
                       {"cella", k},
                       {"passata", x.tipo == tipo_cella::abbattimento && della_passata(x.valore_a)}});
  }
  d["segnali"] = std::move(segnali);
  d["cartelli"] = std::move(cartelli);
  d["indicatori"] = std::move(indicatori);
  d["punti"] = std::move(punti);
  json rall = json::array();
  // A mark that is missing becomes null instead of a position, so it cannot be mistaken for metre
  // 0.
  const auto metri = [](const std::optional<std::int64_t>& k) {
    return k ? json(posizione_oggetto(*k)) : json(nullptr);
  };
  for (const rallentamento_riepilogo& s : percorso_di(r).rallentamenti) {
    json a = json::array();
    for (const std::int64_t n : s.approccio) a.push_back(posizione_oggetto(n));
    rall.push_back({{"da", posizione_oggetto(s.inizio)},
                    {"a", metri(s.fine)},
                    {"avviso", metri(s.avviso)},
                    {"approccio", a},
                    {"v", s.velocita}});
  }
  d["rallentamenti"] = std::move(rall);
  json cv = json::array();
  // `fine` is the last metre inside the curve, whereas the page gets the first metre after it: a
  // curve over metres 100 to 149 is sent as 100 to 150.
  for (const curva& k : curve(c))
    cv.push_back({{"da", k.inizio}, {"a", k.fine + 1}, {"destra", k.destra}, {"classe", k.classe}});
  d["curve"] = std::move(cv);
  json mt = json::array();
  for (const montagna& m : montagne(c))
    mt.push_back({{"da", m.da_metri()}, {"a", m.a_metri()}, {"codice", m.codice_autore()}});
  d["montagne"] = std::move(mt);
  if (c.con_griglia) {
    // Points with an empty abscissa at the end are dropped from the drawing; the test on 0 stops
    // the loop at the first point even if all are empty.
    std::int64_t ultimo = c.g.ultimo();
    while (ultimo > 0 && c.g.tipo(ultimo, 0) == griglia_linea::genere::vuoto) --ultimo;
    // Thins the plan to at most 8001 points by rounding the division up: a last point of 20000
    // gives 27999 / 8000 = 3, so every third point is sent. The minimum of 1 matters when the last
    // point is 0, where a step of 0 would loop forever. "passo" lets the reader of the data get
    // back to the real point number.
    const std::int64_t passo = std::max<std::int64_t>(1, (ultimo + 7999) / 8000);
    json x = json::array(), y = json::array();
    for (std::int64_t n = 0; n <= ultimo; n += passo) {
      // Coordinates are rounded to a tenth, which keeps the embedded data short: 12.34 is written
      // as 12.3.
      x.push_back(std::round(c.g.valore(n, 0) * 10) / 10);
      y.push_back(std::round(c.g.valore(n, 1) * 10) / 10);
    }
    d["pianta"] = {{"passo", passo}, {"x", x}, {"y", y}};
  }
  return d;
}

}  // namespace

namespace {

// The live viewer's panel: the last compile's outcome, its diagnostics and
// the record clicked, over the route.
std::string pannello_vivo(lingua l) {
  return "<div id=\"esito\"><div id=\"esito-testo\">" + testo_xml(testo(messaggio::isp_v_attesa).in(l)) +
         "</div><ol id=\"diagnostiche\"></ol><div id=\"record\" hidden></div></div>\n";
}

// Returned already passed through testo_xml, so the head and the heading insert it as it is.
std::string titolo(const riepilogo_compilati& r, lingua l) {
  return testo_xml(testo(messaggio::isp_linea_treno, {scenario_di(r).linea, scenario_di(r).treno}).in(l));
}

// A row's text with its {0}..{9} left for the page's script to fill.
std::string modello(messaggio m, lingua l) {
  const riga_messaggio& r = riga_di(m);
  return std::string(l == lingua::italiano ? r.italiano : r.inglese);
}

// The texts of the page's scripts in language `l`.
json testi_script(lingua l) {
  // `t` is for finished texts; rows with places still to be filled go through `modello` instead.
  // The lists "corsie" and "pannelli" have no keys, so their order is all that tells one text from
  // another.
  const auto t = [l](messaggio m) { return testo(m).in(l); };
  return {{"lettura", modello(messaggio::isp_j_lettura, l)},
          {"lettura_cella", modello(messaggio::isp_j_lettura_cella, l)},
          {"oltre", t(messaggio::isp_j_oltre)},
          {"fine", modello(messaggio::isp_fine_percorso, l)},
          {"rallentamento", modello(messaggio::isp_j_rallentamento, l)},
          {"pianta", modello(messaggio::isp_j_pianta, l)},
          {"curva_destra", t(messaggio::isp_j_curva_destra)},
          {"curva_sinistra", t(messaggio::isp_j_curva_sinistra)},
          {"errore_script", t(messaggio::isp_j_errore_script)},
          {"corsie",
           {t(messaggio::isp_corsia_stazioni), t(messaggio::isp_corsia_cartelli), t(messaggio::isp_corsia_segnali),
            t(messaggio::isp_corsia_rallentamenti), t(messaggio::isp_corsia_curve), t(messaggio::isp_corsia_montagna)}},
          {"pannelli", {t(messaggio::isp_quota), t(messaggio::isp_limite), t(messaggio::isp_aderenza)}},
          {"vecchio", t(messaggio::isp_v_vecchio)},
          {"livelli",
           {{"error", t(messaggio::etichetta_errore)},
            {"warning", t(messaggio::etichetta_avviso)},
            {"note", t(messaggio::etichetta_nota)}}}};
}

// A diagnostic's level as compila's JSON names it, in language `l`.
std::string livello_in(const std::string& livello, lingua l) {
  if (livello == "error") return testo(messaggio::etichetta_errore).in(l);
  if (livello == "warning") return testo(messaggio::etichetta_avviso).in(l);
  if (livello == "note") return testo(messaggio::etichetta_nota).in(l);
  // A level not known here is shown as it was received.
  return livello;
}

// `connessioni`: what the page may reach beside itself (the live viewer's
// own server).
std::string capo(const std::string& t, const char* connessioni, lingua l) {
  // `t` goes into the title unescaped, so it must come in ready for markup. `connessioni` is glued
  // to the end of the policy and has to be empty or begin with a semicolon. Since default-src is
  // 'none', a page that calls its server needs a connect-src added this way.
  return std::string("<!DOCTYPE html>\n<html lang=\"") + (l == lingua::italiano ? "it" : "en") +
         "\">\n<head>\n<meta charset=\"utf-8\">\n" +
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
         "script-src 'unsafe-inline'; img-src data:" +
         connessioni + "\">\n<meta name=\"viewport\" content=\"width=device-width\">\n<title>" + t +
         "</title>\n<style>" + std::string(testi::stile) + "</style>\n</head>\n<body>\n";
}

// The heading: the route's name, length and progressive, its problems.
// `diagnostica`: compila's diagnostics of the compile (its JSON
// "diagnostica"), first.
std::string testa(const compilati& c, const riepilogo_compilati& r, lingua l, const json* diagnostica = nullptr) {
  const std::int64_t lunghezza = c.s(voce::treno).valore_2;
  std::string o;
  o += "<h1>" + titolo(r, l) + "</h1>\n<p>" +
       testo_xml(
           testo(messaggio::isp_h_lunghezza, {numero(lunghezza), numero(c.p.ultima()), numero(coda_percorso)}).in(l));
  // The progressive is mentioned only if the route has one at metre 0.
  if (const auto km0 = progressiva_a(c, 0))
    o += testo_xml(testo(messaggio::isp_h_progressiva, {testo_km(*km0), testo_km(*progressiva_a(c, lunghezza))}).in(l));
  o += ".</p>\n";
  for (const testo_autore& p : r.problemi)
    o += "<p class=\"problema\">" + testo_xml(testo(messaggio::isp_h_problema, {p}).in(l)) + "</p>\n";
  if (diagnostica) {
    tabella t(o, "t-diagnostica", messaggio::isp_t_diagnostica,
              {messaggio::isp_c_livello, messaggio::isp_c_file, messaggio::isp_c_riga, messaggio::isp_c_colonna,
               messaggio::isp_c_messaggio},
              l);
    // Turns a JSON value into cell text: null becomes "-", a string loses its quotes, and a number
    // such as 12 is written "12".
    const auto campo = [](const json& x) {
      return x.is_null() ? std::string("-") : x.is_string() ? x.get<std::string>() : x.dump();
    };
    for (const json& x : *diagnostica)
      t.riga({livello_in(campo(x["livello"]), l), campo(x["file"]), campo(x["riga"]), campo(x["colonna"]),
              campo(x["messaggio"])});
  }
  return o;
}

// The navigation, the reading bar and the two drawings' frames.
std::string viste(const compilati& c, lingua l) {
  const auto t = [l](messaggio m) { return testo_xml(testo(m).in(l)); };
  std::string o = "<nav>";
  // The ids are the anchors set elsewhere: those of the drawings are made by `vista` as "t-" plus
  // the drawing's id, the others are passed to `tabella`. Renaming one side alone breaks the link.
  for (const auto& [id, m] :
       {std::pair{"t-pianta", messaggio::isp_pianta_titolo}, std::pair{"t-profilo", messaggio::isp_n_profilo},
        std::pair{"t-stazioni", messaggio::isp_corsia_stazioni}, std::pair{"t-segnali", messaggio::isp_corsia_segnali},
        std::pair{"t-rallentamenti", messaggio::isp_corsia_rallentamenti},
        std::pair{"t-cartelli", messaggio::isp_n_cartelli}, std::pair{"t-curve", messaggio::isp_corsia_curve},
        std::pair{"t-montagne", messaggio::isp_t_montagne}})
    o += std::string("<a href=\"#") + id + "\">" + t(m) + "</a>";
  o += "</nav>\n";
  o += "<div id=\"lettura\">-</div>\n<pre id=\"errori\" hidden></pre>\n";
  const std::string aiuto = "<span>" + t(messaggio::isp_aiuto_vista) + "</span>";
  // A drawing's frame: its heading, its zoom buttons and its picture.
  const auto vista = [&](const char* id, messaggio titolo, const char* riquadro) {
    // Each button names its drawing in data-vista and its action in data-azione. The svg is left
    // empty here, and its id is the same name the buttons carry.
    const std::string v = std::string("<button data-vista=\"") + id;
    o += std::string("<section><h2 id=\"t-") + id + "\">" + t(titolo) + "</h2><div class=\"comandi\">" + v +
         "\" data-azione=\"+\">+</button>" + v + "\" data-azione=\"-\">&minus;</button>" + v +
         "\" data-azione=\"reset\">" + t(messaggio::isp_tutto_percorso) + "</button>" + aiuto + "</div>\n<svg id=\"" +
         id + "\" class=\"vista\" viewBox=\"" + riquadro + "\" role=\"img\" aria-label=\"" + t(titolo) +
         "\"></svg></section>\n";
  };
  // The plan needs the grid's coordinates, so its frame appears only with a grid; the profile's
  // frame is there in every case.
  if (c.con_griglia) vista("pianta", messaggio::isp_pianta_titolo, "0 0 1200 720");
  vista("profilo", messaggio::isp_profilo_titolo, "0 0 1200 900");
  return o;
}

// The tables of the stations, signals, slowdowns, boards, curves, mountain
// stretches and points.
std::string tabelle(const compilati& c, const riepilogo_compilati& r, lingua l) {
  using enum messaggio;
  // T and D return plain text, because `riga` does the escaping.
  const auto T = [l](messaggio m, std::initializer_list<testo_autore> v = {}) { return testo(m, v).in(l); };
  const auto D = [&](std::int64_t metri, std::optional<std::int64_t> cella = std::nullopt) {
    return dove(c, l, metri, cella);
  };
  std::string o;
  {
    // The braces around each table matter: leaving the block runs the destructor, which closes
    // this table before the next one opens.
    tabella t(
        o, "t-stazioni", isp_corsia_stazioni,
        {isp_c_voce, isp_c_nome, isp_c_tipo, isp_c_posizione, isp_c_zona, isp_c_cella_fermata, isp_c_sosta, isp_c_ora},
        l);
    for (const stazione_riepilogo& s : scenario_di(r).stazioni)
      t.riga({std::to_string(s.voce), s.nome, std::to_string(s.tipo), D(s.posizione),
              T(isp_da_a_metri, {numero(s.zona[0]), numero(s.zona[1])}),
              s.cella_fermata ? std::to_string(*s.cella_fermata) : "-", std::to_string(s.sosta) + " s", s.ora});
  }
  {
    tabella t(o, "t-segnali", isp_corsia_segnali,
              {isp_c_numero, isp_c_posizione, isp_c_tipo_sx, isp_c_tipo_dx, isp_c_codici_sx, isp_c_codici_dx}, l);
    int n = 0;
    // Signals are numbered S1, S2 and so on in the order of the summary; the number is made here
    // and is not stored in the files.
    for (const segnale_riepilogo& s : percorso_di(r).segnali)
      t.riga({std::string("S").append(std::to_string(++n)), D(s.posizione, s.cella), std::to_string(s.sx),
              std::to_string(s.dx), testo_numeri(s.codici_sx), testo_numeri(s.codici_dx)});
  }
  {
    tabella t(o, "t-rallentamenti", isp_corsia_rallentamenti,
              {isp_c_velocita, isp_c_inizio, isp_c_fine, isp_c_avviso, isp_c_approccio}, l);
    // Gives the place of a mark from its cell, or "-" when the slowdown has no such mark. A plain
    // cell number such as the start converts to the optional by itself.
    const auto m = [&](const std::optional<std::int64_t>& k) {
      return k ? D(posizione_oggetto(*k), *k) : std::string("-");
    };
    // Of the approach marks only the first and last are shown, as a range; the list is tested for
    // empty first because front and back need an element.
    for (const rallentamento_riepilogo& s : percorso_di(r).rallentamenti)
      t.riga({std::to_string(s.velocita) + " km/h", m(s.inizio), m(s.fine), m(s.avviso),
              s.approccio.empty() ? std::string("-") : T(isp_da_a, {m(s.approccio.front()), m(s.approccio.back())})});
  }
  {
    tabella t(o, "t-cartelli", isp_t_cartelli, {isp_c_voce, isp_c_posizione, isp_c_testo}, l);
    for (const cartello_riepilogo& b : scenario_di(r).cartelli)
      t.riga({std::to_string(b.voce), b.cella ? D(posizione_oggetto(*b.cella), *b.cella) : "-", b.testo});
  }
  {
    tabella t(o, "t-indicatori", isp_t_indicatori,
              {isp_c_posizione, isp_c_sinistra_kmh, isp_c_destra_kmh, isp_c_strisce}, l);
    for (const indicatore_riepilogo& b : percorso_di(r).indicatori_v_max)
      t.riga({D(b.luogo.metri, b.cella), testo_numeri(b.sinistra), testo_numeri(b.destra), testo_numeri(b.strisce)});
  }
  {
    tabella t(o, "t-curve", isp_corsia_curve,
              {isp_c_lato, isp_c_classe, isp_c_da, isp_c_a, isp_c_lunghezza, isp_c_raggio}, l);
    // The end is shown as the first metre after the curve, so the length agrees with the two
    // places: 100 to 149 inclusive is 50 m, shown from 100 to 150. A class of 0 is shown as none.
    for (const curva& k : curve(c))
      t.riga({T(k.destra ? isp_destra : isp_sinistra), k.classe ? std::to_string(k.classe) : T(isp_nessuna),
              D(k.inizio), D(k.fine + 1), std::to_string(k.fine - k.inizio + 1) + " m",
              std::to_string(std::llround(k.raggio)) + " m"});
  }
  {
    tabella t(o, "t-montagne", isp_t_montagne, {isp_c_codice, isp_c_da, isp_c_a}, l);
    for (const montagna& m : montagne(c))
      t.riga({std::to_string(m.codice_autore()), D(m.da_metri(), m.da_cella), D(m.a_metri(), m.a_cella)});
  }
  {
    tabella t(o, "t-punti", isp_t_punti, {isp_c_posizione, isp_c_valore, isp_c_posto_da}, l);
    // A point without a value shows the word for none, which keeps it distinct from a point whose
    // value is 0.
    for (const punto_riepilogo& p : percorso_di(r).punti_abbattimento)
      t.riga({D(inizio_cella(p.cella)), p.valore ? std::to_string(*p.valore) : T(isp_nessuna),
              T(p.della_passata ? isp_passata : isp_file_treno)});
  }
  return o;
}

// Without a plan the data has neither "p" on its objects nor a "piano" member.
json dati_con_piano(const compilati& c, const riepilogo_compilati& r, const json* piano) {
  json d = dati(c, r);
  if (piano) collega_piano(d, *piano);
  return d;
}

// The page's end: the route's data, when there is a route, and the viewer's
// script, which draws it; the live viewer's after it.
std::string coda(const json* d, bool vivo, lingua l) {
  // The order counts: inline scripts run as soon as they are parsed, so the texts and the data
  // must already be in the document before the viewer's script, and the live script comes after
  // the one it builds on.
  std::string o = "<script type=\"application/json\" id=\"testi\">" + json_in_script(testi_script(l)) + "</script>\n";
  if (d) o += "<script type=\"application/json\" id=\"dati\">" + json_in_script(*d) + "</script>\n";
  o.append("<script>").append(testi::script).append("</script>\n");
  if (vivo) o.append("<script>").append(testi::script_vivo).append("</script>\n");
  return o + "</body>\n</html>\n";
}

}  // namespace

// The page to be saved: no connections are added to the policy, and the live script is left out.
// The summary is computed once and shared by the title, data, heading and tables.
std::string pagina_html(const compilati& c, const json* piano, const json* diagnostica, lingua l) {
  const riepilogo_compilati r = riepiloga(c);
  const json d = dati_con_piano(c, r, piano);
  return capo(titolo(r, l), "", l) + testa(c, r, l, diagnostica) + viste(c, l) + tabelle(c, r, l) + coda(&d, false, l);
}

// Only the replaceable pieces: "testa" and "tabelle" hold the same markup that pagina_viva_html
// puts in the elements with those ids, and "d" the same data as its "dati" block. The drawing
// frames are not included.
json parti_pagina(const compilati& c, const json* piano, lingua l) {
  const riepilogo_compilati r = riepiloga(c);
  return {{"d", dati_con_piano(c, r, piano)}, {"testa", testa(c, r, l)}, {"tabelle", tabelle(c, r, l)}};
}

// `c` may be null when there is no route to show yet: the page then has the panel, a notice and
// the scripts, but no "dati" block, so the scripts must cope without it.
std::string pagina_viva_html(const compilati* c, const json* piano, lingua l) {
  std::string o;
  if (c) {
    const riepilogo_compilati r = riepiloga(*c);
    const json d = dati_con_piano(*c, r, piano);
    // The heading and the tables sit in elements of their own, with the drawing frames between
    // them, so either can be replaced without touching the frames.
    o = capo(titolo(r, l), "; connect-src 'self'", l) + pannello_vivo(l) + "<div id=\"testa\">" + testa(*c, r, l) +
        "</div>\n" + viste(*c, l) + "<div id=\"tabelle\">" + tabelle(*c, r, l) + "</div>\n" + coda(&d, true, l);
  } else {
    o = capo(testo_xml(testo(messaggio::isp_v_titolo).in(l)), "; connect-src 'self'", l) + pannello_vivo(l) + "<p>" +
        testo_xml(testo(messaggio::isp_v_nessun_percorso).in(l)) + "</p>\n" + coda(nullptr, true, l);
  }
  return o;
}

}  // namespace scenario::ispeziona
