/*
 * A compiled route becomes an HTML page that carries its own style, script and data. riepilogo
 * supplies the summary; testa, viste and tabelle turn it and the model into markup, while dati
 * puts what the drawings need into one JSON object that the browser script parses and draws. When
 * a planner's record is given, collega_piano ties the drawn objects to its lines. The same pieces
 * serve a page that stands alone, a live page that follows new compiles, and the parts that the
 * live page swaps in, so their ids and member names have to agree across the markup and both
 * scripts.
 */
#include "pagina.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include "description/codifica_1252.h"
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

// One HTML table, opened by the constructor and closed by the destructor. It appends to the
// caller's string through a reference, so that string has to outlive it, and whatever else is
// appended while it is in scope lands inside the table body. Callers therefore give each table a
// block of its own.
class tabella {
 public:
  // The title and headings go in as they stand and have to be valid HTML text already; only the
  // cells pass through testo_xml. The id sits on the heading and is the target of the links that
  // viste writes, so changing a linked id means changing it there too.
  tabella(std::string& o, const std::string& id, const std::string& titolo, std::initializer_list<const char*> teste)
      : o_(o) {
    o_ += "<section><h2 id=\"" + id + "\">" + titolo + "</h2>\n<table class=\"dati\"><thead><tr>";
    for (const char* t : teste) o_ += std::string("<th>") + t + "</th>";
    o_ += "</tr></thead><tbody>\n";
  }
  // The closing tags are written when the scope ends. That has to happen before the string is
  // returned, or the caller could receive a table left open.
  ~tabella() { o_ += "</tbody></table></section>\n"; }
  // The number of cells is not compared with the number of headings: each caller passes as many as
  // it gave the constructor, in the same order.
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
  // Reading use 0 needs a record with at least one use, which holds because collega_piano leaves
  // the others out of its lists. The indices are in plan order, so when two records match the same
  // object the earlier one wins.
  for (const std::size_t i : del_nome)
    if (combacia(piano[i]["usi"][0])) return i;
  return std::nullopt;
}

// The plan as the page uses it: every record an object with its place, key,
// name and uses, every use with its first cell, metres and text; a member
// missing or of another kind is taken as empty, so a file that is not the
// planner's cannot break the page.
json piano_pulito(const json& piano) {
  // The default doubles as the expected type: with an empty string as default only a string is
  // accepted, and a number under the same key gives the empty string. The key is looked up with
  // contains first because [] on a const object needs it to be present.
  const auto membro = [](const json& o, const char* k, const json& vuoto) {
    return o.is_object() && o.contains(k) && o[k].type() == vuoto.type() ? o[k] : vuoto;
  };
  // Integers need a test of their own. The JSON parser stores 12 as unsigned and -12 as signed, so
  // comparing types with a signed zero, as membro does, would turn every parsed non-negative
  // number into the default.
  const auto intero = [](const json& o, const char* k, const json& vuoto) {
    return o.is_object() && o.contains(k) && o[k].is_number_integer() ? o[k] : vuoto;
  };
  const json zero = std::int64_t{0}, testo = "";
  json out = json::array();
  // A record that is not an object, or lacks members, still yields an entry with empty values.
  // Dropping it would shift the records after it, and the index given to a drawn object would then
  // name the wrong line of the plan.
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
  // Cleaning comes first so that the code below can use [] and get without checks: the members
  // exist and have the expected kind, apart from da_cella, which may be null. Null keeps a missing
  // cell apart from cell 0, which is a real place.
  const json piano = piano_pulito(grezzo);
  // Each name's records with a use, in the plan's order.
  std::map<std::string, std::vector<std::size_t>, std::less<>> per_nome;
  // Records without uses are skipped here because record_di reads the first use. They still keep
  // their place in the list built at the end, since the index i counts them too.
  for (std::size_t i = 0; i < piano.size(); ++i)
    if (!piano[i]["usi"].empty()) per_nome[piano[i]["record"].get<std::string>()].push_back(i);
  const std::vector<std::size_t> nessuno;
  // A use without a cell matches nothing. For the others the comparison is by value, so a cell
  // parsed as unsigned equals the signed index stored by dati.
  const auto cella = [](const json& u, const json& k) { return !u["da_cella"].is_null() && u["da_cella"] == k; };
  // Looks up one record name and tries its records on each object of one group of the page's data.
  // An object without a match gets no "p", and the script then draws it without tooltip or click.
  // The groups have to be filled already, so this runs after dati.
  const auto lega = [&](const char* gruppo, std::string_view nome, auto combacia) {
    // The map's std::less<> lets a string_view be looked up without building a string. A name that
    // the plan does not have gives the empty list, and the group is left as it was.
    const auto k = per_nome.find(nome);
    const std::vector<std::size_t>& del_nome = k == per_nome.end() ? nessuno : k->second;
    for (json& o : d[gruppo])
      if (const auto i = record_di(piano, del_nome, [&](const json& u) { return combacia(u, o); })) o["p"] = *i;
  };
  lega("segnali", "segnale", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  lega("cartelli", "cartello_indicatore", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  lega("indicatori", "indicatori_vmax", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  lega("punti", "abbattimento", [&](const json& u, const json& o) { return cella(u, o["cella"]); });
  // A station is known by both ends of its zone in metres; a record that agrees on the start alone
  // is not taken.
  lega("stazioni", "stazione",
       [](const json& u, const json& o) { return u["da_metri"] == o["zona"][0] && u["a_metri"] == o["zona"][1]; });
  // The drawing keeps a slowdown's start in metres while the plan gives a cell, so the metres are
  // turned back into the cell. This relies on cella_oggetto undoing the posizione_oggetto that
  // dati applied to the start.
  lega("rallentamenti", "rallentamento",
       [&](const json& u, const json& o) { return cella(u, cella_oggetto(o["da"].get<std::int64_t>())); });
  // Mountain stretches and curves are matched on their starting metre alone, so their ends may
  // differ between the plan and the compiled files without losing the link.
  lega("montagne", "montagna", [](const json& u, const json& o) { return u["da_metri"] == o["da"]; });
  lega("curve", "curvad4", [](const json& u, const json& o) { return u["da_metri"] == o["da"]; });
  json righe = json::array();
  // One line is written for each record, used or not, so that position i here is the same i as in
  // "p". The text "t" joins file, line and key, as in "linea.txt:12: segnale". The live script
  // cuts it after the first ": " to get the key, so that separator has to stay.
  for (const json& x : piano) {
    json usi = json::array();
    for (const json& u : x["usi"]) usi.push_back(u["testo"]);
    righe.push_back(
        {{"t", x["file"].get<std::string>() + ":" + x["riga"].dump() + ": " + x["chiave"].get<std::string>()},
         {"file", x["file"]},
         {"riga", x["riga"]},
         {"usi", std::move(usi)}});
  }
  // The script takes the presence of this member as the sign that the page carries a plan. Without
  // it the tooltips are skipped.
  d["piano"] = std::move(righe);
}

// Builds the object the script reads as D; the keys are looked up there by name, so a renamed key
// has to be renamed in the script as well. The summary r must come from the same c, since places
// are taken from both. Distances are in metres along the route, and cells are counted from 0.
json dati(const compilati& c, const json& r) {
  json d = json::object();
  d["linea"] = r.value("linea", "");
  d["treno"] = r.value("treno", "");
  // The route's length comes from the train entry and is shorter than the track. The script shades
  // what lies between this metre and the end of the last cell as run-out.
  d["lunghezza"] = c.s(voce::treno).valore_2;
  d["ultima_cella"] = c.p.ultima();
  json prog = json::array();
  // The order matters: the script's km takes the first stretch whose "da" is not past the place,
  // so later stretches have to come first. With starts 5000 and 0 in that order, metre 6000 uses
  // the first and metre 3000 the second; turned round, the one starting at 0 would catch both.
  for (std::int32_t e : {voce::progressiva_tre, voce::progressiva_due, voce::progressiva_uno}) {
    const voce_scenario& v = c.s(e);
    // An entry with three zeros counts as unused. When all are skipped the list is empty and the
    // script shows "-" in place of the kilometre.
    if (v.valore_1 == 0 && v.valore_2 == 0 && v.valore_3 == 0) continue;
    // A third value of 1 means that the progressive falls along the route, and its origin is then
    // 100 below the stored value. With values 0, 12100 and 1 the origin is 12000, so metre 500
    // reads 12000 - 500 = 11500, shown as 11.500.
    const bool cala = v.valore_3 == 1;
    prog.push_back({{"da", v.valore_1}, {"origine", cala ? v.valore_2 - 100 : v.valore_2}, {"cala", cala}});
  }
  d["progressive"] = std::move(prog);
  json limite = json::array(), pendenza = json::array(), aderenza = json::array();
  // These three lists get one element for each cell in track order, and the script indexes them by
  // metre divided by the cell's length. Skipping a cell would shift the values of all that follow.
  for (const cella& k : c.p.celle()) {
    // The limit is stored in steps of 5 km/h: 12 means 60 km/h.
    limite.push_back(k.limite_velocita * 5);
    // A gradient is stored with 100 added, so that 112 is 12 per mille up and 95 is 5 down. A
    // stored 0 means level, as 100 does, and has to be caught first or it would be drawn as a fall
    // of 100 per mille. The script adds these values up, cell by cell, into the elevation curve.
    pendenza.push_back(k.pendenza == 0 ? 0 : k.pendenza - 100);
    aderenza.push_back(k.aderenza);
  }
  d["limite"] = std::move(limite);
  d["pendenza"] = std::move(pendenza);
  d["aderenza"] = std::move(aderenza);
  json stazioni = json::array();
  // The stations come from the summary, where the name, zone and time have already been worked
  // out, and keep its order. The zone stays a pair of metres: the profile draws it as a band, and
  // the plan's records are matched on it.
  for (const json& s : r["stazioni"])
    stazioni.push_back({{"nome", s["nome"]}, {"m", s["posizione"]}, {"zona", s["zona"]}, {"ora", s["ora"]}});
  d["stazioni"] = std::move(stazioni);
  json segnali = json::array(), cartelli = json::array(), indicatori = json::array(), punti = json::array();
  const auto& celle = c.p.celle();
  // One pass over the track picks out the drawn objects by the cell's type. Each keeps its cell
  // beside the metres, because the link to the plan goes by cell and not by a rounded distance.
  for (std::size_t n = 0; n < celle.size(); ++n) {
    const auto k = static_cast<std::int64_t>(n);
    const cella& x = celle[n];
    // The drawings label signals S1, S2 and so on by position in this list, which is in cell
    // order. The table numbers the summary's signals in the same way, so the two orders have to
    // agree for a label to mean the same signal.
    if (x.tipo == tipo_cella::segnale) segnali.push_back({{"m", posizione_oggetto(k)}, {"cella", k}});
    if (x.tipo == tipo_cella::cartello) {
      std::string t;
      // The cell holds the number of a scenario entry, used only from 1 to primo_cartello; outside
      // that range the board is still drawn, with an empty text. The entry's text is in code page
      // 1252 and has to be converted, because dumping JSON throws on bytes that are not valid
      // UTF-8.
      if (x.valore_a >= 1 && x.valore_a <= voce::primo_cartello) t = da_1252_a_utf8(c.s(x.valore_a).testo);
      cartelli.push_back({{"m", posizione_oggetto(k)}, {"cella", k}, {"testo", t}});
    }
    // Up to three speeds go on one board. The script drops the zeros and joins the rest, so 80, 0
    // and 90 are labelled "max 80/90".
    if (x.tipo == tipo_cella::indicatori_v_max)
      indicatori.push_back(
          {{"m", metri_oggetto(k)},
           {"cella", k},
           {"v", {sinistra_indicatore(x.valore_a), sinistra_indicatore(x.valore_b), sinistra_indicatore(x.valore_c)}}});
    // Both kinds are drawn at the start of the cell. Only the kind with a value can belong to the
    // post-pass, so the type is tested before valore_a is looked at; the kind without one is
    // marked as not from it.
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
  // The summary gives slowdowns in cells and the drawings want metres. The start has to be
  // present, as get throws on null, while the end and the advance sign may be missing. They then
  // stay null, which tells the script to leave out the band or the sign.
  for (const json& s : r["rallentamenti"]) {
    json a = json::array();
    for (const json& n : s["approccio"]) a.push_back(posizione_oggetto(n.get<std::int64_t>()));
    // Read once as a number because the start's metre is also what collega_piano turns back into a
    // cell to find the record.
    const std::int64_t inizio = s["inizio"].get<std::int64_t>();
    rall.push_back(
        {{"da", posizione_oggetto(inizio)},
         {"a", s["fine"].is_null() ? json(nullptr) : json(posizione_oggetto(s["fine"].get<std::int64_t>()))},
         {"avviso", s["avviso"].is_null() ? json(nullptr) : json(posizione_oggetto(s["avviso"].get<std::int64_t>()))},
         {"approccio", a},
         {"v", s["velocita"]}});
  }
  d["rallentamenti"] = std::move(rall);
  json cv = json::array();
  // A curve's last metre belongs to it, so the end drawn is one more: metres 100 to 199 are drawn
  // from 100 to 200, which makes the width equal to the length of 100 m shown in the table.
  for (const curva& k : curve(c))
    cv.push_back({{"da", k.inizio}, {"a", k.fine + 1}, {"destra", k.destra}, {"classe", k.classe}});
  d["curve"] = std::move(cv);
  json mt = json::array();
  // Class montagna converts its cells to metres itself, so no helper is applied here; the table of
  // stretches uses the same two calls and agrees with the drawing.
  for (const montagna& m : montagne(c))
    mt.push_back({{"da", m.da_metri()}, {"a", m.a_metri()}, {"codice", m.codice_autore()}});
  d["montagne"] = std::move(mt);
  // The ground plan exists only with a grid. viste leaves out the drawing's frame on the same
  // condition, and the script returns early when either is missing.
  if (c.con_griglia) {
    // Trailing points without an abscissa are dropped, because reading them as numbers would draw
    // a line to a place the route does not reach. The search stops at point 0, so at least one
    // point remains for the script to measure.
    std::int64_t ultimo = c.g.ultimo();
    while (ultimo > 0 && c.g.tipo(ultimo, 0) == griglia_linea::genere::vuoto) --ultimo;
    // Long grids are thinned to at most 8001 points, rounding the step up. A last point of 8000
    // gives step 1, 8001 gives 16000 / 8000 = 2, and 20000 gives 27999 / 8000 = 3. The minimum of
    // 1 keeps the loop below moving when only point 0 is left.
    const std::int64_t passo = std::max<std::int64_t>(1, (ultimo + 7999) / 8000);
    json x = json::array(), y = json::array();
    // Points that are not a multiple of the step are left out, even the last: with step 3 and last
    // point 20000 the list ends at 19998. The script finds a place by dividing metres by the step
    // and limits the result to the list.
    for (std::int64_t n = 0; n <= ultimo; n += passo) {
      // Rounding to tenths, 12.345 to 12.3, keeps the embedded data short.
      x.push_back(std::round(c.g.valore(n, 0) * 10) / 10);
      y.push_back(std::round(c.g.valore(n, 1) * 10) / 10);
    }
    // The step travels with the points, since the script needs it to go from metres to a position
    // in the list and back. "x" and "y" must have the same length.
    d["pianta"] = {{"passo", passo}, {"x", x}, {"y", y}};
  }
  return d;
}

// Shared by both pages; the #esito and #record rules take effect only on the live one. The classes
// that begin with "e-" go on the drawings' text. sovrapposte finds the labels by that prefix,
// leaving out e-asse and e-titolo, so a new label class should keep the prefix to be counted.
// Label widths are measured in the browser with these fonts and kept for each class and text.
constexpr const char* stile = R"CSS(
body { font: 14px/1.4 system-ui, sans-serif; margin: 0 1.5em 2em; color: #222; background: #fafafa; }
h1 { font-size: 1.5em; margin: .6em 0 .2em; } h2 { font-size: 1.15em; margin: 1.2em 0 .4em; }
#lettura { position: sticky; top: 0; z-index: 2; background: #223; color: #fff; padding: .35em .8em;
  font-family: ui-monospace, monospace; border-radius: 0 0 4px 4px; }
.vista { background: #fff; border: 1px solid #bbb; width: 100%; display: block; cursor: grab; touch-action: none; }
.vista:active { cursor: grabbing; }
.comandi button { font: inherit; margin-right: .3em; }
.comandi span { color: #666; margin-left: .6em; }
table.dati { border-collapse: collapse; background: #fff; font-size: 13px; }
table.dati th, table.dati td { border: 1px solid #ccc; padding: .15em .5em; text-align: left; white-space: pre; }
table.dati th { background: #eef; }
.problema { color: #b00; font-weight: bold; }
#errori { color: #b00; }
nav a { margin-right: .8em; }
svg text { font-family: system-ui, sans-serif; font-size: 11px; }
.e-stazione { font-weight: bold; fill: #000; } .e-segnale { fill: #c00; } .e-cartello { fill: #8a5a00; }
.e-rallentamento { fill: #d35400; } .e-fine { fill: #b00; font-weight: bold; } .e-curva { fill: #555; font-size: 10px; }
.e-asse { fill: #555; font-size: 10px; } .e-titolo { font-weight: bold; fill: #333; }
#esito { position: sticky; top: 0; z-index: 3; background: #fff; border: 1px solid #bbb; border-top: 0;
  padding: .3em .8em; max-height: 40vh; overflow: auto; font-family: ui-monospace, monospace; }
#esito.fallito { background: #fee; border-color: #c00; } #esito.pulito #esito-testo { color: #176; }
#esito ol { margin: .2em 0; padding-left: 1.5em; } #esito li { cursor: pointer; }
.d-error { color: #b00; } .d-warning { color: #a60; } .d-note { color: #555; }
#record { border-top: 1px solid #ccc; margin-top: .3em; } #record pre { background: #f4f4f4; margin: .2em 0; }
[data-piano], .diagnostica { cursor: pointer; }
)CSS";

// The viewer's script; "@CELLA@" in it stands for a cell's length in metres,
// filled in by script_pagina.
constexpr const char* script = R"JS(
"use strict";
const errori = document.getElementById("errori");
window.addEventListener("error", (e) => { errori.hidden = false; errori.textContent += "script error: " + e.message + "\n"; });
// The route's data; the live viewer puts a newer build's in its place and
// redraws, each view keeping its zoom and pan. `Diag`: the live viewer's
// diagnostics with their places, drawn as markers.
let D = JSON.parse(document.getElementById("dati").textContent);
let Diag = [];
const ridisegni = [];
const NS = "http://www.w3.org/2000/svg";
function el(tag, attr, padre, testo) {
  const e = document.createElementNS(NS, tag);
  for (const k in attr) e.setAttribute(k, attr[k]);
  if (testo !== undefined) e.textContent = testo;
  if (padre) padre.appendChild(e);
  return e;
}
// The cell planner's record of a drawn object, when the page carries the
// plan: its FILE:LINE, key and cells as the object's tooltip and, under the
// pointer, in the reading bar.
function testoPiano(i) { const r = D.piano[i]; return r.t + ": " + r.usi.join("; "); }
function piano(e, o) {
  if (D.piano && o.p !== undefined) { e.setAttribute("data-piano", o.p); el("title", {}, e, testoPiano(o.p)); }
  return e;
}
function pianoSotto(e) {
  const t = e.target && e.target.closest ? e.target.closest("[data-piano]") : null;
  return t ? testoPiano(Number(t.getAttribute("data-piano"))) : "";
}
function cifre(n) { return String(Math.round(n)).replace(/\B(?=(\d{3})+(?!\d))/g, "\u2009"); }
function km(m) {
  if (!D.progressive.length) return null;
  let p = D.progressive[D.progressive.length - 1];
  for (const q of D.progressive) if (m >= q.da) { p = q; break; }
  return p.cala ? p.origine - (m - p.da) : p.origine + (m - p.da);
}
function testoKm(v) {
  if (v === null) return "-";
  const a = Math.abs(Math.round(v));
  return (v < 0 ? "-" : "") + Math.floor(a / 1000) + "." + String(a % 1000).padStart(3, "0");
}
let lunghezzaCelle = @CELLA@ * (D.ultima_cella + 1);
const lettura = document.getElementById("lettura");
function leggi(m, altro) {
  m = Math.round(m);
  const cella = Math.floor(m / @CELLA@);
  let t = cifre(m) + " m \u00b7 km " + testoKm(km(m)) + " \u00b7 cell " + cella;
  if (cella >= 0 && cella <= D.ultima_cella)
    t += " \u00b7 limit " + D.limite[cella] + " km/h \u00b7 gradient " + D.pendenza[cella] + " \u2030 \u00b7 adhesion " + D.aderenza[cella] + " %";
  if (m > D.lunghezza) t += " \u00b7 past the route's end";
  lettura.textContent = t + (altro ? " \u00b7 " + altro : "");
}
// Labels that may not overlap: each takes the first free place among its
// candidates, or is left out (its mark stays). A place must lie between x0
// and x1, where the drawing is not cut off.
class Spazio {
  constructor(x0 = -Infinity, x1 = Infinity) { this.b = []; this.x0 = x0; this.x1 = x1; }
  libero(r) {
    return r.x >= this.x0 && r.x + r.w <= this.x1 &&
      !this.b.some((a) => r.x < a.x + a.w && a.x < r.x + r.w && r.y < a.y + a.h && a.y < r.y + r.h);
  }
  prendi(r) { this.b.push(r); }
}
// A label's width, measured once for each text and class: measuring makes
// the browser lay the page out, which each redraw would otherwise pay for
// every label.
const larghezze = new Map();
function etichetta(g, spazio, x, y, testo, classe, posti) {
  const t = el("text", { class: classe, x: 0, y: 0 }, g, testo);
  const chiave = classe + "\n" + testo;
  let w = larghezze.get(chiave);
  if (w === undefined) { w = t.getComputedTextLength(); larghezze.set(chiave, w); }
  const h = 12;
  for (const [dx, dy, ancora] of posti) {
    const x0 = ancora === "end" ? x + dx - w : ancora === "middle" ? x + dx - w / 2 : x + dx;
    const r = { x: x0 - 2, y: y + dy - h + 2, w: w + 4, h: h + 1 };
    if (spazio.libero(r)) { t.setAttribute("x", x0); t.setAttribute("y", y + dy); spazio.prendi(r); return t; }
  }
  t.remove();
  return null;
}
const intorno = [[8, -6, "start"], [8, 14, "start"], [-8, -6, "end"], [-8, 14, "end"], [0, -12, "middle"], [0, 22, "middle"], [14, 4, "start"], [-14, 4, "end"]];
// Pan with the pointer, zoom with the wheel or the buttons.
function interattivo(svg, vista, disegna, nome) {
  let presa = null;
  svg.addEventListener("pointerdown", (e) => { presa = { x: e.clientX, y: e.clientY }; svg.setPointerCapture(e.pointerId); });
  svg.addEventListener("pointerup", () => { presa = null; });
  svg.addEventListener("pointermove", (e) => {
    if (!presa) return;
    const s = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
    vista.sposta((e.clientX - presa.x) / s, (e.clientY - presa.y) / s);
    presa = { x: e.clientX, y: e.clientY };
    disegna();
  });
  svg.addEventListener("wheel", (e) => {
    e.preventDefault();
    const r = svg.getBoundingClientRect(), s = r.width / svg.viewBox.baseVal.width;
    vista.zoom(e.deltaY < 0 ? 1.25 : 0.8, (e.clientX - r.left) / s, (e.clientY - r.top) / s);
    disegna();
  }, { passive: false });
  for (const b of document.querySelectorAll("button[data-vista='" + nome + "']")) {
    b.addEventListener("click", () => {
      const a = b.dataset.azione;
      if (a === "reset") vista.reset(); else vista.zoom(a === "+" ? 1.5 : 1 / 1.5, svg.viewBox.baseVal.width / 2, svg.viewBox.baseVal.height / 2);
      disegna();
    });
  }
}

// The ground plan.
function pianta() {
  const svg = document.getElementById("pianta");
  if (!svg || !D.pianta) return;
  const W = 1200, H = 720;
  let P, n, x0, x1, y0, y1;
  function misura() {
    P = D.pianta; n = P.x.length; x0 = Infinity; x1 = -Infinity; y0 = Infinity; y1 = -Infinity;
    for (let i = 0; i < n; i++) { x0 = Math.min(x0, P.x[i]); x1 = Math.max(x1, P.x[i]); y0 = Math.min(y0, P.y[i]); y1 = Math.max(y1, P.y[i]); }
  }
  misura();
  const v = {
    reset() { this.k = Math.min((W - 120) / Math.max(1, x1 - x0), (H - 120) / Math.max(1, y1 - y0));
      this.tx = W / 2 - (x0 + x1) / 2 * this.k; this.ty = H / 2 + (y0 + y1) / 2 * this.k; },
    sposta(dx, dy) { this.tx += dx; this.ty += dy; },
    zoom(f, cx, cy) { this.tx = cx - (cx - this.tx) * f; this.ty = cy - (cy - this.ty) * f; this.k *= f; },
  };
  v.reset();
  const X = (i) => P.x[i] * v.k + v.tx, Y = (i) => -P.y[i] * v.k + v.ty;
  const indice = (m) => Math.max(0, Math.min(n - 1, Math.round(m / P.passo)));
  const tratto = (da, a) => { let s = ""; for (let i = indice(da); i <= indice(a); i++) s += X(i).toFixed(1) + "," + Y(i).toFixed(1) + " "; return s; };
  function disegna() {
    svg.textContent = "";
    if (!D.pianta) return;
    el("rect", { width: W, height: H, fill: "#fff" }, svg);
    const g = el("g", {}, svg), spazio = new Spazio();
    // A scale bar.
    const passo = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000].find((s) => s * v.k >= 80) || 10000;
    el("path", { d: "M20 " + (H - 20) + " h" + passo * v.k + " m0 -4 v8 m" + -passo * v.k + " -8 v8", stroke: "#333", fill: "none" }, g);
    el("text", { x: 20, y: H - 28, class: "e-asse" }, g, cifre(passo) + " m");
    for (const t of D.montagne) piano(el("polyline", { points: tratto(t.da, t.a), fill: "none", stroke: "#b08050", "stroke-width": 9, "stroke-opacity": 0.45 }, g), t);
    el("polyline", { points: tratto(0, D.lunghezza), fill: "none", stroke: "#1f4e9a", "stroke-width": 2 }, g);
    el("polyline", { points: tratto(D.lunghezza, (n - 1) * P.passo), fill: "none", stroke: "#99a", "stroke-width": 1.5, "stroke-dasharray": "5 4" }, g);
    for (const c of D.curve) piano(el("polyline", { points: tratto(c.da, c.a), fill: "none", stroke: c.destra ? "#e67e22" : "#16a085", "stroke-width": 4, "stroke-opacity": 0.8 }, g), c);
    for (const r of D.rallentamenti) if (r.a !== null) piano(el("polyline", { points: tratto(r.da, r.a), fill: "none", stroke: "#d35400", "stroke-width": 6, "stroke-opacity": 0.5 }, g), r);
    const marchi = el("g", {}, svg), testi = el("g", {}, svg);
    const punto = (m) => { const i = indice(m); return [X(i), Y(i)]; };
    const fuori = ([x, y]) => x < -50 || y < -50 || x > W + 50 || y > H + 50;
    const fine = punto(D.lunghezza);
    el("circle", { cx: fine[0], cy: fine[1], r: 7, fill: "#b00" }, marchi);
    for (const s of D.stazioni) { const p = punto(s.m); piano(el("circle", { cx: p[0], cy: p[1], r: 6, fill: "#fff", stroke: "#000", "stroke-width": 2 }, marchi), s); spazio.prendi({ x: p[0] - 6, y: p[1] - 6, w: 12, h: 12 }); }
    for (const s of D.segnali) { const p = punto(s.m); piano(el("path", { d: "M" + p[0] + " " + (p[1] - 6) + " l4 8 l-8 0 z", fill: "#c00" }, marchi), s); }
    for (const s of D.cartelli) { const p = punto(s.m); piano(el("rect", { x: p[0] - 2.5, y: p[1] - 2.5, width: 5, height: 5, fill: "#c80" }, marchi), s); }
    for (const r of D.rallentamenti) if (r.avviso !== null) { const p = punto(r.avviso); piano(el("rect", { x: p[0] - 3, y: p[1] - 3, width: 6, height: 6, fill: "#fff", stroke: "#d35400", "stroke-width": 2 }, marchi), r); }
    etichetta(testi, spazio, fine[0], fine[1], "route end " + cifre(D.lunghezza) + " m", "e-fine", intorno);
    for (const s of D.stazioni) { const p = punto(s.m); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], s.nome, "e-stazione", intorno); }
    for (const r of D.rallentamenti) { const p = punto(r.da); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], "slowdown " + r.v + " km/h", "e-rallentamento", intorno); }
    D.segnali.forEach((s, i) => { const p = punto(s.m); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], "S" + (i + 1), "e-segnale", intorno); });
    for (const s of D.cartelli) { const p = punto(s.m); if (!fuori(p)) etichetta(testi, spazio, p[0], p[1], s.testo.replace(/\s+/g, " "), "e-cartello", intorno); }
    Diag.forEach((x, i) => { if (x.m === null) return; const p = punto(x.m); el("path", { d: "M" + p[0] + " " + (p[1] - 9) + " l7 9 l-7 9 l-7 -9 z", class: "diagnostica", "data-diagnostica": i, fill: x.livello === "error" ? "#e00" : "#e90", stroke: "#fff" }, marchi); });
  }
  ridisegni.push(() => { if (D.pianta) misura(); disegna(); });
  interattivo(svg, v, disegna, "pianta");
  svg.addEventListener("mousemove", (e) => {
    if (!D.pianta) return;
    const r = svg.getBoundingClientRect(), s = r.width / W, px = (e.clientX - r.left) / s, py = (e.clientY - r.top) / s;
    let migliore = 0, d = Infinity;
    for (let i = 0; i < n; i++) { const q = (X(i) - px) ** 2 + (Y(i) - py) ** 2; if (q < d) { d = q; migliore = i; } }
    const sotto = pianoSotto(e);
    leggi(migliore * P.passo, "plan " + Math.round(P.x[migliore]) + ", " + Math.round(P.y[migliore]) + " m" + (sotto ? " \u00b7 " + sotto : ""));
  });
  disegna();
}

// The longitudinal profile.
function profilo() {
  const svg = document.getElementById("profilo");
  const W = 1200, ML = 90, MR = 20;
  const corsie = [["Stations", 34], ["Boards", 34], ["Signals", 22], ["Slowdowns", 40], ["Curves", 34], ["Mountain", 16]];
  const quota = [0];
  const pannelli = [["Elevation from the gradients", "m", quota, false, "#2a7a2a"], ["Speed limit", "km/h", D.limite, true, "#1f4e9a"], ["Adhesion", "%", D.aderenza, true, "#8a3ab9"]];
  let alto = 30;
  const righe = corsie.map(([t, h]) => { const r = { t, y: alto, h }; alto += h + 4; return r; });
  alto += 8;
  const pan = pannelli.map(([t, u, val, gradini, col]) => { const r = { t, u, val, gradini, col, y: alto + 16, h: 120 }; alto += 150; return r; });
  function misura() {
    quota.length = 1;
    for (let k = 0; k <= D.ultima_cella; k++) quota.push(quota[k] + D.pendenza[k] * @CELLA@ / 1000);
    pan[1].val = D.limite; pan[2].val = D.aderenza;
  }
  misura();
  const H = alto + 50;
  svg.setAttribute("viewBox", "0 0 " + W + " " + H);
  const v = {
    reset() { this.a = 0; this.b = lunghezzaCelle; },
    sposta(dx) { const d = dx / (W - ML - MR) * (this.b - this.a); this.a -= d; this.b -= d; },
    zoom(f, cx) { const m = this.m(cx), w = (this.b - this.a) / f; if (w < 100) return; this.a = m - (m - this.a) / f; this.b = this.a + w; },
    m(x) { return this.a + (x - ML) / (W - ML - MR) * (this.b - this.a); },
  };
  v.reset();
  const X = (m) => ML + (m - v.a) / (v.b - v.a) * (W - ML - MR);
  function disegna() {
    svg.textContent = "";
    el("rect", { width: W, height: H, fill: "#fff" }, svg);
    el("clipPath", { id: "ritaglio" }, el("defs", {}, svg)).appendChild(el("rect", { x: ML, y: 0, width: W - ML - MR, height: H }));
    // The drawings in g, their labels above them all in testi: no band, mark
    // or line drawn later covers a label.
    const fisso = el("g", {}, svg), ritagliato = el("g", { "clip-path": "url(#ritaglio)" }, svg);
    const g = el("g", {}, ritagliato), testi = el("g", {}, ritagliato);
    for (const r of righe) { el("text", { x: ML - 6, y: r.y + r.h / 2 + 4, "text-anchor": "end", class: "e-titolo" }, fisso, r.t); el("rect", { x: ML, y: r.y, width: W - ML - MR, height: r.h, fill: "#f4f6fa" }, g); }
    const lane = Object.fromEntries(righe.map((r) => [r.t, r]));
    const spazio = new Spazio(ML, W - MR);
    const sotto = (r, dy) => [[3, r.y + dy, "start"], [3, r.y + dy + 13, "start"], [-3, r.y + dy, "end"], [-3, r.y + dy + 13, "end"]];
    const lab = (r, m, testo, classe, dy) => etichetta(testi, spazio, X(m), 0, testo, classe, sotto(r, dy));
    // Stations: the zone as a band, the stop position as a line through the panels.
    for (const s of D.stazioni) {
      piano(el("rect", { x: X(s.zona[0]), y: lane.Stations.y, width: Math.max(1, X(s.zona[1]) - X(s.zona[0])), height: lane.Stations.h, fill: "#dde" }, g), s);
      el("line", { x1: X(s.m), x2: X(s.m), y1: lane.Stations.y, y2: pan[2].y + pan[2].h, stroke: "#000", "stroke-dasharray": "3 3", "stroke-opacity": 0.5 }, g);
      lab(lane.Stations, s.m, s.nome + " " + s.ora, "e-stazione", 13);
    }
    for (const s of D.cartelli) { piano(el("rect", { x: X(s.m) - 2, y: lane.Boards.y + 2, width: 4, height: 6, fill: "#c80" }, g), s); lab(lane.Boards, s.m, s.testo.replace(/\s+/g, " "), "e-cartello", 19); }
    for (const s of D.indicatori) { piano(el("rect", { x: X(s.m) - 2, y: lane.Boards.y + 2, width: 4, height: 6, fill: "#06c" }, g), s); lab(lane.Boards, s.m, "max " + s.v.filter((x) => x).join("/"), "e-asse", 19); }
    D.segnali.forEach((s, i) => { piano(el("path", { d: "M" + X(s.m) + " " + (lane.Signals.y + 2) + " l4 8 l-8 0 z", fill: "#c00" }, g), s); lab(lane.Signals, s.m, "S" + (i + 1), "e-segnale", 20); });
    for (const r of D.rallentamenti) {
      const L = lane.Slowdowns;
      if (r.a !== null) piano(el("rect", { x: X(r.da), y: L.y + 2, width: Math.max(2, X(r.a) - X(r.da)), height: 8, fill: "#d35400" }, g), r);
      if (r.avviso !== null) { el("line", { x1: X(r.avviso), x2: X(r.da), y1: L.y + 6, y2: L.y + 6, stroke: "#d35400", "stroke-dasharray": "2 2" }, g); piano(el("rect", { x: X(r.avviso) - 3, y: L.y + 2, width: 6, height: 8, fill: "#fff", stroke: "#d35400" }, g), r); }
      for (const a of r.approccio) el("circle", { cx: X(a), cy: L.y + 6, r: 2, fill: "#d35400" }, g);
      lab(L, r.avviso !== null ? r.avviso : r.da, r.v + " km/h", "e-rallentamento", 23);
    }
    for (const p of D.punti) piano(el("circle", { cx: X(p.m), cy: lane.Slowdowns.y + 36, r: 2.5, fill: p.passata ? "#7b2" : "#555" }, g), p);
    for (const c of D.curve) {
      const L = lane.Curves, mezzo = L.y + L.h / 2;
      piano(el("rect", { x: X(c.da), y: c.destra ? L.y + 2 : mezzo, width: Math.max(1, X(c.a) - X(c.da)), height: L.h / 2 - 2, fill: c.destra ? "#e67e22" : "#16a085" }, g), c);
      etichetta(testi, spazio, X(c.da), 0, (c.destra ? "R" : "L") + (c.classe || "?"), "e-curva", [[1, c.destra ? mezzo - 2 : L.y + L.h - 3, "start"]]);
    }
    el("line", { x1: ML, x2: W - MR, y1: lane.Curves.y + lane.Curves.h / 2, y2: lane.Curves.y + lane.Curves.h / 2, stroke: "#999" }, g);
    for (const t of D.montagne) piano(el("rect", { x: X(t.da), y: lane.Mountain.y + 2, width: Math.max(1, X(t.a) - X(t.da)), height: lane.Mountain.h - 4, fill: ["#000", "#b08050", "#8d6e3f", "#5d4037"][t.codice % 10] || "#b08050" }, g), t);
    for (const p of pan) {
      let lo = Infinity, hi = -Infinity;
      for (const x of p.val) { lo = Math.min(lo, x); hi = Math.max(hi, x); }
      if (hi - lo < 1) hi = lo + 1;
      const Y = (x) => p.y + p.h - (x - lo) / (hi - lo) * p.h;
      el("text", { x: ML, y: p.y - 4, class: "e-titolo" }, fisso, p.t + " (" + p.u + ")");
      el("rect", { x: ML, y: p.y, width: W - ML - MR, height: p.h, fill: "none", stroke: "#bbb" }, fisso);
      for (const t of [lo, (lo + hi) / 2, hi]) el("text", { x: ML - 6, y: Y(t) + 4, "text-anchor": "end", class: "e-asse" }, fisso, Math.round(t));
      let s = "";
      const k0 = Math.max(0, Math.floor(v.a / @CELLA@) - 1), k1 = Math.min(p.val.length - 1, Math.ceil(v.b / @CELLA@) + 1);
      for (let k = k0; k <= k1; k++) s += p.gradini ? X(@CELLA@ * k).toFixed(1) + "," + Y(p.val[k]).toFixed(1) + " " + X(@CELLA@ * k + @CELLA@).toFixed(1) + "," + Y(p.val[k]).toFixed(1) + " " : X(@CELLA@ * k).toFixed(1) + "," + Y(p.val[k]).toFixed(1) + " ";
      el("polyline", { points: s, fill: "none", stroke: p.col, "stroke-width": 1.5 }, g);
      if (p.t === "Speed limit") for (const r of D.rallentamenti) if (r.a !== null) el("line", { x1: X(r.da), x2: X(r.a), y1: Y(r.v), y2: Y(r.v), stroke: "#d35400", "stroke-width": 2 }, g);
    }
    // The route's end, and the run-out past it.
    const xf = X(D.lunghezza);
    el("rect", { x: xf, y: righe[0].y, width: Math.max(0, X(lunghezzaCelle) - xf), height: pan[2].y + pan[2].h - righe[0].y, fill: "#888", "fill-opacity": 0.12 }, g);
    el("line", { x1: xf, x2: xf, y1: righe[0].y - 12, y2: pan[2].y + pan[2].h, stroke: "#b00", "stroke-width": 2 }, g);
    etichetta(testi, spazio, xf, 0, "route end " + cifre(D.lunghezza) + " m", "e-fine", [[4, righe[0].y - 3, "start"], [-4, righe[0].y - 3, "end"]]);
    Diag.forEach((x, i) => {
      if (x.m === null) return;
      const colore = x.livello === "error" ? "#e00" : "#e90";
      el("line", { x1: X(x.m), x2: X(x.m), y1: righe[0].y, y2: pan[2].y + pan[2].h, stroke: colore, "stroke-width": 1.5 }, g);
      el("path", { d: "M" + X(x.m) + " " + (righe[0].y + 4) + " l7 -9 l-14 0 z", class: "diagnostica", "data-diagnostica": i, fill: colore }, g);
    });
    // The distance axis: metres and the route's own progressive.
    const base = pan[2].y + pan[2].h, w = v.b - v.a;
    const passo = [50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000].find((s) => w / s <= 12) || 100000;
    for (let m = Math.ceil(v.a / passo) * passo; m <= v.b; m += passo) {
      el("line", { x1: X(m), x2: X(m), y1: base, y2: base + 5, stroke: "#555" }, fisso);
      el("text", { x: X(m), y: base + 17, "text-anchor": "middle", class: "e-asse" }, fisso, cifre(m) + " m");
      el("text", { x: X(m), y: base + 30, "text-anchor": "middle", class: "e-asse" }, fisso, "km " + testoKm(km(m)));
    }
  }
  ridisegni.push(() => { misura(); disegna(); });
  interattivo(svg, v, disegna, "profilo");
  svg.addEventListener("mousemove", (e) => {
    const r = svg.getBoundingClientRect();
    leggi(v.m((e.clientX - r.left) / (r.width / W)), pianoSotto(e));
  });
  disegna();
}

// How many pairs of the drawings' labels overlap (the check reads it).
function sovrapposte() {
  let n = 0;
  for (const svg of document.querySelectorAll("svg.vista")) {
    const b = [...svg.querySelectorAll("text[class^='e-']:not(.e-asse):not(.e-titolo)")].map((t) => t.getBBox());
    for (let i = 0; i < b.length; i++)
      for (let j = i + 1; j < b.length; j++)
        if (b[i].x + 1 < b[j].x + b[j].width && b[j].x + 1 < b[i].x + b[i].width && b[i].y + 1 < b[j].y + b[j].height && b[j].y + 1 < b[i].y + b[i].height) n++;
  }
  return n;
}
pianta();
profilo();
leggi(0);
document.body.dataset.sovrapposte = sovrapposte();
document.body.dataset.stato = "pronto";
)JS";

// Puts the cell's length into a script before it is written to the page, so that the browser
// divides metres by the same number as the compiler. Were a cell 50 m long, "m / @CELLA@" would
// become "m / 50". The live script uses the placeholder too and is passed in explicitly; the
// default is the viewer's script.
std::string script_pagina(const char* testo = script) {
  const std::string segnaposto = "@CELLA@", metri = std::to_string(metri_cella);
  std::string t = testo;
  // The search goes on after the digits just written, at i + metri.size(), and not after the
  // placeholder's own length, which would jump over text not yet looked at.
  for (std::size_t i = t.find(segnaposto); i != std::string::npos; i = t.find(segnaposto, i + metri.size()))
    t.replace(i, segnaposto.size(), metri);
  return t;
}

}  // namespace

namespace {

// The live viewer's panel: the last compile's outcome, its diagnostics and
// the record clicked, over the route.
constexpr const char* pannello_vivo =
    "<div id=\"esito\"><div id=\"esito-testo\">waiting for the first compile</div>"
    "<ol id=\"diagnostiche\"></ol><div id=\"record\" hidden></div></div>\n";

// The live viewer's script: each event of the server's stream (/eventi)
// names a compile; the page takes its outcome from /dati and, when it wrote
// the route, draws the new route in place of the old, each view keeping its
// zoom and pan and the page its scroll. A failed compile leaves the route
// drawn and shows its errors over it.
constexpr const char* script_vivo = R"JS(
"use strict";
(() => {
  const esito = document.getElementById("esito"), testo = document.getElementById("esito-testo");
  const elenco = document.getElementById("diagnostiche"), scheda = document.getElementById("record");
  let versione = -1, strada = -1, stato = null, inCorso = false, ancora = false;
  const riga = (testi, file, n) => { const t = testi && testi[file]; return t && n >= 1 && n <= t.length ? t[n - 1] : ""; };
  function mostra(dove, righe, cosa) {
    scheda.hidden = false; scheda.textContent = "";
    const a = document.createElement("div"); a.className = "dove"; a.textContent = dove; scheda.appendChild(a);
    if (cosa) { const c = document.createElement("div"); c.textContent = cosa; scheda.appendChild(c); }
    const b = document.createElement("pre"); b.textContent = righe; scheda.appendChild(b);
  }
  const luogo = (x) => (x.file || "compila") + (x.riga ? ":" + x.riga + (x.colonna ? ":" + x.colonna : "") : "");
  function applica(s) {
    stato = s;
    if (s.strada && s.strada.versione !== strada) {
      strada = s.strada.versione;
      if (D === null) { location.reload(); return; }
      D = s.strada.d; lunghezzaCelle = @CELLA@ * (D.ultima_cella + 1);
      document.getElementById("testa").innerHTML = s.strada.testa;
      // The tables after the drawings are shown: the route first.
      setTimeout(() => { if (strada === s.strada.versione) document.getElementById("tabelle").innerHTML = s.strada.tabelle; }, 0);
    }
    Diag = s.diagnostica;
    esito.className = s.scritti ? (Diag.length ? "avvisi" : "pulito") : "fallito";
    testo.textContent = s.ora + " \u00b7 " + s.riepilogo + (s.scritti ? "" : " \u00b7 the route shown is the last compile's that wrote it" + (s.strada ? " (" + s.strada.ora + ")" : ""));
    elenco.textContent = "";
    Diag.forEach((x, i) => {
      const li = document.createElement("li");
      li.className = "d-" + x.livello; li.dataset.diagnostica = i;
      li.textContent = luogo(x) + ": " + x.livello + ": " + x.messaggio;
      elenco.appendChild(li);
    });
    for (const f of ridisegni) f();
    document.body.dataset.versione = s.versione;
  }
  async function prendi() {
    if (inCorso) { ancora = true; return; }
    inCorso = true;
    try {
      do {
        ancora = false;
        const r = await fetch("/dati", { cache: "no-store" });
        const s = await r.json();
        if (s.versione > versione) { versione = s.versione; applica(s); }
      } while (ancora);
    } catch (e) {
      // The server gone or restarting: the stream tries again by itself.
    } finally { inCorso = false; }
  }
  new EventSource("/eventi").addEventListener("compila", prendi);
  document.addEventListener("click", (e) => {
    const t = e.target && e.target.closest ? e.target.closest("[data-piano],[data-diagnostica]") : null;
    if (!t || !stato) return;
    if (t.hasAttribute("data-diagnostica")) {
      const x = Diag[Number(t.dataset.diagnostica)];
      if (x) mostra(luogo(x), riga(stato.testi, x.file, x.riga), x.livello + ": " + x.messaggio);
    } else if (D && D.piano && stato.strada) {
      const r = D.piano[Number(t.dataset.piano)];
      if (r) mostra(r.file + ":" + r.riga, riga(stato.strada.testi, r.file, r.riga), r.t.slice(r.t.indexOf(": ") + 2) + ": " + r.usi.join("; "));
    }
  });
})();
)JS";

// The two names are escaped here, so capo and testa insert the result as it is; escaping it again
// would show the entities to the reader.
std::string titolo(const json& r) {
  return "Route " + testo_xml(r.value("linea", "")) + ", train " + testo_xml(r.value("treno", ""));
}

// `connessioni`: what the page may reach beside itself (the live viewer's
// own server).
std::string capo(const std::string& t, const char* connessioni) {
  // The policy refuses what is not listed: styles and scripts run only from within the page and
  // images only from data: addresses. The text in connessioni is appended straight after "data:",
  // so it has to be empty or start with "; " to open a new directive. The live page passes a
  // connect-src there, without which its fetch and its event stream would be refused. The title
  // must already be escaped.
  return std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n") +
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
         "script-src 'unsafe-inline'; img-src data:" +
         connessioni + "\">\n<meta name=\"viewport\" content=\"width=device-width\">\n<title>" + t +
         "</title>\n<style>" + stile + "</style>\n</head>\n<body>\n";
}

// The heading: the route's name, length and progressive, its problems.
// `diagnostica`: compila's diagnostics of the compile (its JSON
// "diagnostica"), first.
std::string testa(const compilati& c, const json& r, const json* diagnostica = nullptr) {
  // The same train entry that dati reads, so the heading and the drawings' end mark show the same
  // length.
  const std::int64_t lunghezza = c.s(voce::treno).valore_2;
  std::string o;
  o += "<h1>" + titolo(r) + "</h1>\n<p>Route length " + std::to_string(lunghezza) + " m, cells 0 to " +
       std::to_string(c.p.ultima()) + " (the track runs " + std::to_string(coda_percorso) + " m past the route's end)";
  // The kilometre clause appears only when a progressive applies at metre 0; otherwise the
  // sentence closes after the cells.
  if (const auto km0 = progressiva_a(c, 0))
    o += "; kilometre progressive " + testo_km(*km0) + " at the start, " + testo_km(*progressiva_a(c, lunghezza)) +
         " at the end";
  o += ".</p>\n";
  // The problem texts can quote what the files contain, so they are escaped before they enter the
  // paragraph.
  for (const json& p : r["problemi"])
    o += "<p class=\"problema\">Problem: " + testo_xml(p.get<std::string>()) + "</p>\n";
  if (diagnostica) {
    // The table lives inside the if, so its closing tags are in the string before it is returned.
    // An empty list of diagnostics still gives a table with headings and no rows; a null pointer
    // gives no table at all.
    tabella t(o, "t-diagnostica", "Diagnostics", {"Level", "File", "Line", "Column", "Message"});
    // Strings are taken without the quotes that dump would add, numbers are dumped, and null
    // becomes "-", as for a message that belongs to no line.
    const auto campo = [](const json& x) {
      return x.is_null() ? std::string("-") : x.is_string() ? x.get<std::string>() : x.dump();
    };
    // Each diagnostic has to carry all five members, null where it has nothing to say, because []
    // on a const object does not supply missing ones.
    for (const json& x : *diagnostica)
      t.riga({campo(x["livello"]), campo(x["file"]), campo(x["riga"]), campo(x["colonna"]), campo(x["messaggio"])});
  }
  return o;
}

// The navigation, the reading bar and the two drawings' frames.
std::string viste(const compilati& c) {
  // This markup depends only on whether there is a grid. The live page writes it once and never
  // replaces it, which is what lets the drawings keep their zoom and pan while the heading and the
  // tables around them are swapped.
  std::string o;
  o +=
      "<nav><a href=\"#t-pianta\">Ground plan</a><a href=\"#t-profilo\">Profile</a><a href=\"#t-stazioni\">Stations</a>"
      "<a href=\"#t-segnali\">Signals</a><a href=\"#t-rallentamenti\">Slowdowns</a><a href=\"#t-cartelli\">Boards</a>"
      "<a href=\"#t-curve\">Curves</a><a href=\"#t-montagne\">Mountain stretches</a></nav>\n";
  // The script looks both elements up by id: "lettura" shows the place under the pointer, and
  // "errori" stays hidden until a script error is caught and written into it. They have to come
  // before the script in the page, as they do here.
  o += "<div id=\"lettura\">-</div>\n<pre id=\"errori\" hidden></pre>\n";
  const char* aiuto = "<span>drag to pan, wheel to zoom; the bar above reads the place under the pointer</span>";
  // The drawing's viewBox repeats the 1200 by 720 that the script uses as W and H, and the
  // pointer's place is computed from them, so both have to change together. data-vista has to
  // equal the name the script passes to interattivo, or the buttons do nothing.
  if (c.con_griglia)
    o += std::string("<section><h2 id=\"t-pianta\">Ground plan</h2><div class=\"comandi\">") +
         "<button data-vista=\"pianta\" data-azione=\"+\">+</button><button data-vista=\"pianta\" "
         "data-azione=\"-\">&minus;</button><button data-vista=\"pianta\" data-azione=\"reset\">whole route</button>" +
         aiuto +
         "</div>\n<svg id=\"pianta\" class=\"vista\" viewBox=\"0 0 1200 720\" role=\"img\" aria-label=\"Ground "
         "plan\"></svg></section>\n";
  // The height of 900 is only a first value: the script adds up its lanes and panels and sets the
  // viewBox again. The width of 1200 is the one the script counts on.
  o += std::string("<section><h2 id=\"t-profilo\">Longitudinal profile</h2><div class=\"comandi\">") +
       "<button data-vista=\"profilo\" data-azione=\"+\">+</button><button data-vista=\"profilo\" "
       "data-azione=\"-\">&minus;</button><button data-vista=\"profilo\" data-azione=\"reset\">whole route</button>" +
       aiuto +
       "</div>\n<svg id=\"profilo\" class=\"vista\" viewBox=\"0 0 1200 900\" role=\"img\" "
       "aria-label=\"Longitudinal profile\"></svg></section>\n";
  return o;
}

// The tables of the stations, signals, slowdowns, boards, curves, mountain
// stretches and points.
std::string tabelle(const compilati& c, const json& r) {
  // All the tables append to this one string. Each sits in a block of its own, so that its closing
  // tags are written before the next table opens.
  std::string o;
  {
    tabella t(o, "t-stazioni", "Stations", {"Entry", "Name", "Kind", "Position", "Zone", "Stop cell", "Stop", "Time"});
    // The stop cell may be null and is then shown as "-". Numbers go through dump, while names and
    // times go through get, which leaves out the JSON quotes.
    for (const json& s : r["stazioni"])
      t.riga({s["voce"].dump(), s["nome"].get<std::string>(), s["tipo"].dump(),
              dove(c, s["posizione"].get<std::int64_t>()), s["zona"][0].dump() + " to " + s["zona"][1].dump() + " m",
              s["cella_fermata"].is_null() ? "-" : s["cella_fermata"].dump(), s["sosta"].dump() + " s",
              s["ora"].get<std::string>()});
  }
  {
    tabella t(o, "t-segnali", "Signals", {"No.", "Position", "Left kind", "Right kind", "Codes left", "Codes right"});
    // Counted up before use, so the first signal is S1, as in the drawings.
    int n = 0;
    for (const json& s : r["segnali"])
      t.riga({std::string("S").append(std::to_string(++n)),
              dove(c, s["posizione"].get<std::int64_t>(), s["cella"].get<std::int64_t>()), s["sx"].dump(),
              s["dx"].dump(), s["codici_sx"].dump(), s["codici_dx"].dump()});
  }
  {
    tabella t(o, "t-rallentamenti", "Slowdowns", {"Speed", "Start", "End", "Advance", "Approach"});
    // Turns a cell from the summary into a place, with "-" for null, so that a slowdown without an
    // end or an advance sign still gets a full row. dove receives both the metres and the cell.
    auto m = [&](const json& k) {
      return k.is_null() ? std::string("-") : dove(c, posizione_oggetto(k.get<std::int64_t>()), k.get<std::int64_t>());
    };
    // The approach list is shown by its first and last cell. It is tested for empty first, because
    // front and back need at least one element.
    for (const json& s : r["rallentamenti"])
      t.riga(
          {s["velocita"].dump() + " km/h", m(s["inizio"]), m(s["fine"]), m(s["avviso"]),
           s["approccio"].empty() ? std::string("-") : m(s["approccio"].front()) + " to " + m(s["approccio"].back())});
  }
  {
    tabella t(o, "t-cartelli", "Indication boards", {"Entry", "Position", "Text"});
    // The boards are listed by the summary's entries and not by the track's cells, so a text that
    // no cell shows appears too, with "-" for its place.
    for (const json& b : r["cartelli"])
      t.riga({b["voce"].dump(),
              b["cella"].is_null()
                  ? "-"
                  : dove(c, posizione_oggetto(b["cella"].get<std::int64_t>()), b["cella"].get<std::int64_t>()),
              b["testo"].get<std::string>()});
  }
  {
    tabella t(o, "t-indicatori", "Maximum-speed indicator boards",
              {"Position", "Left (km/h)", "Right (km/h)", "Stripes"});
    for (const json& b : r["indicatori_v_max"])
      t.riga({dove(c, b["luogo"]["metri"].get<std::int64_t>(), b["cella"].get<std::int64_t>()), b["sinistra"].dump(),
              b["destra"].dump(), b["strisce"].dump()});
  }
  {
    tabella t(o, "t-curve", "Curves", {"Side", "Class", "From", "To", "Length", "Radius"});
    // Uses the same list as the drawing and the same inclusive end: a curve over metres 100 to 199
    // ends at 200 and is 100 m long. Class 0 is written as "none", where the drawing's label has
    // "?". The radius is rounded to whole metres.
    for (const curva& k : curve(c))
      t.riga({k.destra ? "right" : "left", k.classe ? std::to_string(k.classe) : "none", dove(c, k.inizio),
              dove(c, k.fine + 1), std::to_string(k.fine - k.inizio + 1) + " m",
              std::to_string(std::llround(k.raggio)) + " m"});
  }
  {
    tabella t(o, "t-montagne", "Mountain stretches", {"Code", "From", "To"});
    for (const montagna& m : montagne(c))
      t.riga({std::to_string(m.codice_autore()), dove(c, m.da_metri(), m.da_cella), dove(c, m.a_metri(), m.a_cella)});
  }
  {
    tabella t(o, "t-punti", "\"Abbattimento\" points", {"Position", "Value", "Laid by"});
    // A point of the kind without a value has null here and is shown as "none". The position is
    // the start of the cell, as in the drawing.
    for (const json& p : r["punti_abbattimento"])
      t.riga({dove(c, inizio_cella(p["cella"].get<std::int64_t>())),
              p["valore"].is_null() ? "none" : p["valore"].dump(),
              p["della_passata"].get<bool>() ? "the post-pass" : "the train file"});
  }
  return o;
}

// Without a plan the data has neither "piano" nor any "p", and the script draws the same route
// with no tooltips. The linking comes second because it adds to the groups that dati fills.
json dati_con_piano(const compilati& c, const json& r, const json* piano) {
  json d = dati(c, r);
  if (piano) collega_piano(d, *piano);
  return d;
}

// The end of the page, from the data to the closing tags. The order is needed: the viewer's script
// parses the data element as soon as it runs, so that element comes first. The markup in altro
// follows because the live script uses the names D, Diag, ridisegni and lunghezzaCelle that the
// viewer's script declares. It is inserted as it stands.
std::string coda(const json& d, const char* altro) {
  return "<script type=\"application/json\" id=\"dati\">" + json_in_script(d) + "</script>\n<script>" +
         script_pagina() + "</script>\n" + altro + "</body>\n</html>\n";
}

}  // namespace

// The page that stands alone: no connections are allowed and no live script is added, so it can be
// opened from disk. Either pointer may be null, which leaves out the plan's links or the table of
// diagnostics. The summary is computed once and shared, so that the heading, tables and drawings
// agree.
std::string pagina_html(const compilati& c, const json* piano, const json* diagnostica) {
  const json r = riepilogo(c);
  return capo(titolo(r), "") + testa(c, r, diagnostica) + viste(c) + tabelle(c, r) +
         coda(dati_con_piano(c, r, piano), "");
}

// What the live page swaps in after a compile. Its script reads "d", "testa" and "tabelle" under
// these names: the first replaces D, the other two become the content of the elements with those
// ids. The diagnostics are not passed to testa because the live page lists them in its own panel.
json parti_pagina(const compilati& c, const json* piano) {
  const json r = riepilogo(c);
  return {{"d", dati_con_piano(c, r, piano)}, {"testa", testa(c, r)}, {"tabelle", tabelle(c, r)}};
}

// A null c means that no route can be shown yet; the page then has only the panel and waits for
// the first compile.
std::string pagina_viva_html(const compilati* c, const json* piano) {
  std::string o;
  if (c) {
    const json r = riepilogo(*c);
    // The heading and the tables are wrapped in elements with ids so that the script can replace
    // their content, while the drawings between them stay in place. The text passed to coda comes
    // from a temporary string; it lives until the whole expression ends, and by then coda has
    // copied it.
    o = capo(titolo(r), "; connect-src 'self'") + pannello_vivo + "<div id=\"testa\">" + testa(*c, r) + "</div>\n" +
        viste(*c) + "<div id=\"tabelle\">" + tabelle(*c, r) + "</div>\n" +
        coda(dati_con_piano(*c, r, piano),
             (std::string("<script>") + script_pagina(script_vivo) + "</script>\n").c_str());
  } else {
    // There is no viewer script on this page, so the four names the live script uses are declared
    // here by hand, ahead of it. D stays null, and that is how the script knows, when the first
    // route arrives, that the frames for drawing are not there: it reloads the page instead of
    // redrawing.
    o = capo("Route viewer", "; connect-src 'self'") + pannello_vivo +
        "<p>No compile has written the route yet.</p>\n<script>\"use strict\";\nlet D = null, Diag = [], "
        "lunghezzaCelle = 0;\nconst ridisegni = [];\n" +
        script_pagina(script_vivo) + "</script>\n</body>\n</html>\n";
  }
  return o;
}

}  // namespace scenario::ispeziona
