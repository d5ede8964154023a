// The inspector: the compiled files read back member by member, broken
// files rejected, two builds compared, and the pictures.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "aiuti.h"
#include "ispeziona/analisi.h"
#include "ispeziona/confronto.h"
#include "ispeziona/leggi_compilati.h"
#include "ispeziona/pagina.h"
#include "ispeziona/svg.h"
#include "ispeziona/tracciato.h"
#include "output/formato.h"
#include "output/passata.h"
#include "output/rifinitura.h"
#include "output/scrittore.h"

namespace scenario::test {
namespace {

using ispeziona::compilati;

// A compile finished as the package finishes it.
modello finito(esito e) {
  // The post-pass has to run before the finishing step, because the summary later expects its
  // "abbattimento" points in the track. It needs the state the compile left behind, so the whole
  // esito is taken by value and only its model is moved out at the end.
  passata_percorso(e.m.percorso, e.stato);
  EXPECT_EQ(rifinitura(e.m), 0);
  return std::move(e.m);
}

// Writes the three tables to bytes and reads them back, so whatever a test then sees has been
// through the file format. Each reader returns an empty string on success and a message otherwise.
// The checks are not fatal and the flags are set by hand, so after a failed read the test goes on
// with whatever was read.
compilati riletto(const modello& m) {
  compilati c;
  EXPECT_EQ(ispeziona::leggi_percorso(byte_percorso(m.percorso), c.p), "");
  EXPECT_EQ(ispeziona::leggi_scenario(byte_scenario(m.scenario), c.s), "");
  EXPECT_EQ(ispeziona::leggi_griglia(byte_griglia(m.griglia_linea), c.g), "");
  c.con_percorso = c.con_scenario = c.con_griglia = true;
  return c;
}

// A shortcut past the bytes for tests that look only at the summary: track and scenario are copied
// straight from the model. The grid is not copied and its flag is not set, so anything that needs
// the plan must use riletto instead.
compilati come_compilati(const modello& m) {
  compilati c;
  c.p = m.percorso;
  c.s = m.scenario;
  c.con_percorso = c.con_scenario = true;
  return c;
}

// Runs a write and read over two builds: the large built-in one, and a small one whose train file
// brings in the signal, slowdown, "abbattimento" and station lines.
TEST(Ispeziona, EveryMemberComesBack) {
  // The name ends in the single byte E0, an accented letter in the one-byte encoding of the train
  // file. The escape stops at the backslash that follows, since that is no hexadecimal digit.
  const std::string rall = treno_minimo(
      "segnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\nrallentamento, 3000, 60, 1000, 3, 1, 9\r\n"
      "abbattimento, 6000, 33\r\nabbattimento, 6100, 0\r\n"
      "stazione, 7000, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, Citt\xE0\r\n");
  for (const modello& m :
       {finito(compila_incorporato()), finito(compila(linea_minima(9000, "curvas3, 100, 50\r\n"), rall))}) {
    // The cell count serves only to label a failure. If the built-in route ever changes length,
    // this label goes wrong but the comparisons do not.
    SCOPED_TRACE(m.percorso.celle().size() == 798 ? "built-in" : "small");
    const compilati c = riletto(m);
    ASSERT_EQ(c.p.celle().size(), m.percorso.celle().size());
    // Cells are compared through their JSON form, so a mismatch prints the members by name. The
    // sizes were asserted equal just above, which keeps the index valid in both.
    for (std::size_t n = 0; n < c.p.celle().size(); ++n)
      ASSERT_EQ(ispeziona::json_cella(c.p.celle()[n]), ispeziona::json_cella(m.percorso.celle()[n])) << n;
    for (int n = 0; n < 87; ++n) ASSERT_EQ(ispeziona::json_voce(c.s(n)), ispeziona::json_voce(m.scenario(n))) << n;
    // The last point must agree before the loop, because c's own limit is used to index both
    // grids.
    ASSERT_EQ(c.g.ultimo(), m.griglia_linea.ultimo());
    for (std::int64_t n = 0; n <= c.g.ultimo(); ++n)
      for (int k : {0, 1}) {
        // The kind is compared as well as the number: a whole 400 and a real 400.0 have the same
        // value but are stored differently in the file.
        ASSERT_EQ(c.g.tipo(n, k), m.griglia_linea.tipo(n, k)) << n;
        ASSERT_EQ(c.g.valore(n, k), m.griglia_linea.valore(n, k)) << n;
      }
    // An untouched build must also agree with itself: the lengths of track, scenario and grid are
    // checked against each other in the summary.
    EXPECT_TRUE(ispeziona::riepiloga(c).problemi.empty());
  }
}

// Each number in the input lines is different enough to show which member it lands in, so a
// swapped pair of fields would be caught here.
TEST(Ispeziona, SummaryUnpacksWhatTheCellsHold) {
  const modello m =
      finito(compila(linea_minima(9000, "indicatori_vmax, 1000, 65, 70, 75, 2, 60, 55, 10, 3\r\n"),
                     treno_minimo("segnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\n"
                                  "rallentamento, 3000, 60, 1000, 3, 1, 9\r\n"
                                  "stazione, 7000, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, Citt\xE0\r\n")));
  const ispeziona::riepilogo_compilati r = ispeziona::riepiloga(come_compilati(m));
  ASSERT_TRUE(r.scenario && r.percorso);
  using tre = std::array<std::int64_t, 3>;
  const auto& stazione = r.scenario->stazioni.at(0);
  // One byte E0 in the train file comes out as the two UTF-8 bytes C3 A0.
  EXPECT_EQ(stazione.nome, "Citt\xC3\xA0");
  // Written as 14,6,7: minutes and seconds are padded to two digits.
  EXPECT_EQ(stazione.ora, "14:06:07");
  // 7000 m falls in cell 140 at 50 m a cell; the stop is three cells further on.
  EXPECT_EQ(stazione.cella_fermata, 143);
  const auto& segnale = r.percorso->segnali.at(0);
  // Objects sit one cell past the plain division: 5000 / 50 + 1 = 101.
  EXPECT_EQ(segnale.cella, 101);
  EXPECT_EQ(segnale.sx, 2);
  EXPECT_EQ(segnale.dx, 1);
  EXPECT_EQ(segnale.rapp, 1);
  EXPECT_EQ(segnale.codici_sx, (tre{1, 2, 3}));
  EXPECT_EQ(segnale.codici_dx, (tre{4, 5, 6}));
  EXPECT_EQ(segnale.tempo, 101);
  const auto& rallentamento = r.percorso->rallentamenti.at(0);
  // The start is 3000 / 50 + 1 = 61. The end adds the 1000 m of length first: 4000 / 50 + 1 = 81.
  EXPECT_EQ(rallentamento.inizio, 61);
  EXPECT_EQ(rallentamento.fine, 81);
  EXPECT_EQ(rallentamento.velocita, 60);
  EXPECT_EQ(rallentamento.d_v, 9);
  EXPECT_EQ(rallentamento.avviso, 37);
  // The four cells just before the advance cell 37, nearest first. The order is part of the check.
  EXPECT_EQ(rallentamento.approccio, (std::vector<std::int64_t>{36, 35, 34, 33}));
  const auto& indicatore = r.percorso->indicatori_v_max.at(0);
  // The line reads 65, 70, 75, 2, 60, 55, 10, 3: three speeds and a stripe value for the left
  // side, then the same for the right. The two stripe values are gathered into one pair.
  EXPECT_EQ(indicatore.sinistra, (tre{65, 70, 75}));
  EXPECT_EQ(indicatore.destra, (tre{60, 55, 10}));
  EXPECT_EQ(indicatore.strisce, (std::array<std::int64_t, 2>{2, 3}));
  ASSERT_FALSE(r.percorso->punti_abbattimento.empty()) << "the post-pass's points";
  // This train file has no "abbattimento" line, so the first point can only come from the
  // post-pass.
  EXPECT_TRUE(r.percorso->punti_abbattimento[0].della_passata);
  // The JSON rendering names the same members.
  const ispeziona::json j = ispeziona::json_riepilogo(r);
  EXPECT_EQ(j["stazioni"][0]["cella_fermata"], 143);
  EXPECT_EQ(j["rallentamenti"][0]["approccio"], nlohmann::json({36, 35, 34, 33}));
  // The expected metres are computed from the cell with the compiler's own conversion, which gives
  // (37 - 1) * 50 = 1800.
  EXPECT_EQ(j["rallentamenti"][0]["luoghi"]["avviso"]["metri"], posizione_oggetto(37));
}

// The curves are recovered from the reread files and must match the lines of the route, in the
// same order.
TEST(Ispeziona, CurvesComeBackFromThePlan) {
  // Two touching curves of different sides, and one that stands alone.
  const modello m = finito(compila(
      linea_minima(9000, "curvad5, 400, 200\r\ncurvas3, 1000, 300\r\ncurvad6, 1300, 100\r\ncurvas1, 3000, 500\r\n"),
      treno_minimo()));
  const compilati c = riletto(m);
  // What one curve line should give back: side, class, first metre, length and the radius in whole
  // metres.
  struct atteso {
    bool destra;
    int classe;
    std::int64_t inizio, lunghezza, raggio;
  };
  // The second curve covers metres 1000 to 1299 and the third begins at 1300. With no straight
  // between them, the change of side is what has to separate them.
  const atteso attesi[] = {
      {true, 5, 400, 200, 500}, {false, 3, 1000, 300, 2500}, {true, 6, 1300, 100, 333}, {false, 1, 3000, 500, 10000}};
  const std::vector<ispeziona::curva> k = ispeziona::curve(c);
  // The count is asserted first, since a curve split in two or merged with its neighbour would
  // make the indexed checks below meaningless.
  ASSERT_EQ(k.size(), std::size(attesi));
  for (std::size_t i = 0; i < k.size(); ++i) {
    EXPECT_EQ(k[i].destra, attesi[i].destra) << i;
    EXPECT_EQ(k[i].classe, attesi[i].classe) << i;
    EXPECT_EQ(k[i].inizio, attesi[i].inizio) << i;
    // Both ends are inclusive, hence the + 1: a curve from 400 to 599 is 200 m long.
    EXPECT_EQ(k[i].fine - k[i].inizio + 1, attesi[i].lunghezza) << i;
    // The radius is a real number, so it is rounded before comparing; class 6 is expected as 333.
    EXPECT_EQ(std::llround(k[i].raggio), attesi[i].raggio) << i;
  }
}

TEST(Ispeziona, KilometresFromTheRoutesOwnProgressive) {
  struct caso {
    std::int32_t voci[3][3];  // entries 81, 82, 83: from, progressive, direction
    std::int64_t metri;
    std::optional<std::int64_t> km;
  };
  // A falling progressive takes off the stored 100 and the metres run: 160950 - 100 - 32850 =
  // 128000. A rising one adds the metres since its own start: 20000 + (6000 - 5000) = 21000. The
  // entry that starts later may come first in the table, and all-zero entries must not count, even
  // though they too start at metre 0.
  const caso casi[] = {
      // The built-in route: 160 850 written, falling (stored raised by 100).
      {{{0, 160950, 1}, {0, 0, 0}, {0, 0, 0}}, 0, 160850},
      {{{0, 160950, 1}, {0, 0, 0}, {0, 0, 0}}, 32850, 128000},
      // Two rising progressives: the later one from its start on.
      {{{5000, 20000, 0}, {0, 10000, 0}, {0, 0, 0}}, 1000, 11000},
      {{{5000, 20000, 0}, {0, 10000, 0}, {0, 0, 0}}, 6000, 21000},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 100, std::nullopt},
  };
  for (const caso& k : casi) {
    // Only the scenario is marked as given: the kilometres must come out without a track or a
    // grid.
    compilati c;
    c.con_scenario = true;
    for (int i = 0; i < 3; ++i) {
      c.s(81 + i).valore_1 = k.voci[i][0];
      c.s(81 + i).valore_2 = k.voci[i][1];
      c.s(81 + i).valore_3 = k.voci[i][2];
    }
    EXPECT_EQ(ispeziona::progressiva_a(c, k.metri), k.km) << k.metri;
  }
  // Metres become kilometres with three decimals, and the fraction keeps its leading zero: 1050 is
  // 1.050, not 1.50.
  EXPECT_EQ(ispeziona::testo_km(128000), "128.000");
  EXPECT_EQ(ispeziona::testo_km(1050), "1.050");
}

TEST(Ispeziona, TheSummaryNamesThePostPassPointsAndTheRoutesEnd) {
  const modello m = finito(compila(
      linea_minima(9000), treno_minimo("segnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\n"
                                       "rallentamento, 3000, 60, 1000, 3, 1, 9\r\nabbattimento, 6000, 33\r\n")));
  const compilati c = riletto(m);
  const std::string t = ispeziona::testo_riepilogo(ispeziona::riepiloga(c));
  // Two ways of counting cells meet here. The route's end and an "abbattimento" point use the
  // plain division, 9000 / 50 = 180 and 6000 / 50 = 120, while a slowdown's start is one further,
  // 3000 / 50 + 1 = 61.
  for (const char* atteso : {"the route ends at 9000 m (cell 180)", ": value 180, a post-pass point",
                             "6000 m (cell 120): value 33, from the train file", "start 3000 m (cell 61)"})
    EXPECT_NE(t.find(atteso), std::string::npos) << atteso << "\n" << t;
  // The viewer carries the same places and every board and station.
  const std::string h = ispeziona::pagina_html(c);
  EXPECT_NE(h.find("<td>3000 m (cell 61)</td>"), std::string::npos);
  // Each string is a way for a page to fetch something from outside. A reference within the page
  // itself, such as url(#name), matches none of them and stays allowed.
  for (const char* fuori : {" src=", "href=\"http", "url(h", "url('", "url(\"", "@import", "fetch(", "XMLHttpRequest"})
    EXPECT_EQ(h.find(fuori), std::string::npos) << fuori << ": the page must load nothing";
}

// Every place as the author wrote it, the same in the summary (JSON and
// text), the page's tables, the viewer's data and the profile picture:
// boards at their position (their cell - 1), a mountain stretch from its
// start to its end with its code as written (11: marked), a slowdown's
// start, end and advance cell, a train file's "abbattimento" point.
TEST(Ispeziona, EveryViewGivesThePlacesAsWritten) {
  // One line for each sort of place, at positions far enough apart that a search for one cannot
  // find another. The second mountain stretch is a single cell long, the shortest case.
  const modello m =
      finito(compila(linea_minima(9000,
                                  "montagna, 1000, 1500, 11\r\nmontagna, 6050, 6100, 2\r\n"
                                  "indicatori_vmax, 2000, 65, 70, 75, 2, 60, 55, 10, 3\r\n"
                                  "cartello_indicatore, 4500, (Cippo)\r\n"),
                     treno_minimo("segnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\n"
                                  "rallentamento, 3000, 60, 1000, 3, 1, 9\r\nabbattimento, 6000, 33\r\n")));
  const compilati c = riletto(m);
  const ispeziona::riepilogo_compilati riepilogo = ispeziona::riepiloga(c);
  const nlohmann::ordered_json r = ispeziona::json_riepilogo(riepilogo);
  const std::string testo = ispeziona::testo_riepilogo(riepilogo), pagina = ispeziona::pagina_html(c),
                    profilo = ispeziona::svg_profilo(c);
  const std::string apre = "<script type=\"application/json\" id=\"dati\">";
  const std::size_t i = pagina.find(apre);
  ASSERT_NE(i, std::string::npos);
  // The viewer's data is the text between the opening tag and the next closing script tag. If the
  // page wrote it malformed, the parse throws and the test fails.
  const nlohmann::json d =
      nlohmann::json::parse(pagina.substr(i + apre.size(), pagina.find("</script>", i) - i - apre.size()));
  using j = const nlohmann::json&;
  // One row is one place, with its metres and cell and the way to find it in each view.
  struct luogo_atteso {
    const char* cosa;
    std::int64_t metri, cella;
    // Both functions return the value by copy. That matters for the summary: r is an ordered_json,
    // so each call converts it to a temporary json that is gone when the call ends.
    std::function<nlohmann::json(j)> riepilogo, vista;  // the metres each gives
    const char* svg;                                    // the profile's element, when drawn there
  };
  // Cells follow the sort of place. Boards, signals and slowdowns use metres / 50 + 1: 2000 gives
  // 41. A mountain stretch starts at metres / 50 and ends in the last cell it covers: 1000 to 1500
  // is cells 20 to 29, and 6050 to 6100 is cell 121 alone.
  const luogo_atteso attesi[] = {
      {"speed board", 2000, 41, [](j r) { return r["indicatori_v_max"][0]["luogo"]["metri"]; },
       [](j d) { return d["indicatori"][0]["m"]; }, "<g class=\"indicatore\" data-metri=\"2000\">"},
      {"mountain start", 1000, 20, [](j r) { return r["montagne"][0]["da"]["metri"]; },
       [](j d) { return d["montagne"][0]["da"]; }, "<g class=\"montagna\" data-codice=\"11\" data-da=\"1000\""},
      {"mountain end", 1500, 29, [](j r) { return r["montagne"][0]["a"]["metri"]; },
       [](j d) { return d["montagne"][0]["a"]; }, "data-da=\"1000\" data-a=\"1500\">"},
      {"unmarked mountain end", 6100, 121, [](j r) { return r["montagne"][1]["a"]["metri"]; },
       [](j d) { return d["montagne"][1]["a"]; },
       "<g class=\"montagna\" data-codice=\"2\" data-da=\"6050\" data-a=\"6100\">"},
      {"signal", 5000, 101, [](j r) { return r["segnali"][0]["luogo"]["metri"]; },
       [](j d) { return d["segnali"][0]["m"]; }, "<g class=\"segnale\" data-metri=\"5000\">"},
      {"slowdown start", 3000, 61, [](j r) { return r["rallentamenti"][0]["luoghi"]["inizio"]["metri"]; },
       [](j d) { return d["rallentamenti"][0]["da"]; }, "<g class=\"rallentamento\" data-da=\"3000\""},
      {"slowdown end", 4000, 81, [](j r) { return r["rallentamenti"][0]["luoghi"]["fine"]["metri"]; },
       [](j d) { return d["rallentamenti"][0]["a"]; }, "data-da=\"3000\" data-a=\"4000\""},
      {"advance cell", 1800, 37, [](j r) { return r["rallentamenti"][0]["luoghi"]["avviso"]["metri"]; },
       [](j d) { return d["rallentamenti"][0]["avviso"]; }, "data-a=\"4000\" data-avviso=\"1800\">"},
      {"first approach cell", 1750, 36, [](j r) { return r["rallentamenti"][0]["luoghi"]["approccio"][0]["metri"]; },
       [](j d) { return d["rallentamenti"][0]["approccio"][0]; }, nullptr},
      {"indication board", 4500, 91, [](j r) { return r["cartelli"][0]["luogo"]["metri"]; },
       [](j d) { return d["cartelli"][0]["m"]; }, "<g class=\"cartello\" data-metri=\"4500\">"},
      {"\"abbattimento\" point", 6000, 120,
       [](j r) {
         // The list also holds the post-pass's points, so the first one not marked as such is
         // taken. If there is none, the null returned cannot equal the expected metres.
         for (j p : r["punti_abbattimento"])
           if (!p["della_passata"].get<bool>()) return p["luogo"]["metri"];
         return nlohmann::json();
       },
       [](j d) {
         // The same search in the viewer's data, where the keys are shorter: "punti", "passata"
         // and "m".
         for (j p : d["punti"])
           if (!p["passata"].get<bool>()) return p["m"];
         return nlohmann::json();
       },
       nullptr},
  };
  for (const luogo_atteso& a : attesi) {
    SCOPED_TRACE(a.cosa);
    EXPECT_EQ(a.riepilogo(r), a.metri);
    EXPECT_EQ(a.vista(d), a.metri);
    // Built just as the views print it, for instance "2000 m (cell 41".
    const std::string luogo = std::to_string(a.metri) + " m (cell " + std::to_string(a.cella);
    EXPECT_NE(testo.find(luogo), std::string::npos) << luogo << "\n" << testo;
    EXPECT_NE(pagina.find("<td>" + luogo), std::string::npos) << luogo;
    if (a.svg) {
      EXPECT_NE(profilo.find(a.svg), std::string::npos) << a.svg;
    }
  }
  // A curve from its first turning metre to the metre after its last.
  const modello mc = finito(compila(linea_minima(9000, "curvad5, 400, 200\r\n"), treno_minimo()));
  // Curves get a build of their own, so the other expectations above rest on a straight route.
  const compilati cc = riletto(mc);
  const std::string pc = ispeziona::pagina_html(cc);
  const std::size_t ic = pc.find(apre);
  const nlohmann::json dc =
      nlohmann::json::parse(pc.substr(ic + apre.size(), pc.find("</script>", ic) - ic - apre.size()));
  const nlohmann::json rc = ispeziona::json_riepilogo(ispeziona::riepiloga(cc));
  EXPECT_EQ(rc["curve"][0]["da"]["metri"], 400);
  // The curve turns on metres 400 to 599, and the views give 600, the metre after. Its cells are
  // the plain division: 400 / 50 = 8 and 600 / 50 = 12.
  EXPECT_EQ(rc["curve"][0]["a"]["metri"], 600);
  EXPECT_EQ(dc["curve"][0]["da"], 400);
  EXPECT_EQ(dc["curve"][0]["a"], 600);
  EXPECT_NE(pc.find("<td>400 m (cell 8)</td><td>600 m (cell 12)</td>"), std::string::npos);
  // The codes as written: 11 for the marked stretch, in every view.
  EXPECT_EQ(r["montagne"][0]["codice"], 11);
  // The cells hold only code 1; the 11 is put together again from that code and the marks found on
  // cells 23 and 27.
  EXPECT_EQ(r["montagne"][0]["codice_cella"], 1);
  EXPECT_EQ(r["montagne"][0]["segni"], nlohmann::json({23, 27}));
  EXPECT_EQ(d["montagne"][0]["codice"], 11);
  EXPECT_NE(testo.find("code 11: 1000 m (cell 20) to 1500 m (cell 29), stored as code 1 with marks on cells [23,27]"),
            std::string::npos)
      << testo;
  EXPECT_NE(pagina.find("<tr><td>11</td><td>1000 m (cell 20)</td><td>1500 m (cell 29)</td></tr>"), std::string::npos);
  EXPECT_EQ(r["montagne"][1]["codice"], 2);
  // The member is there and is null, which means undecided, as distinct from false.
  EXPECT_EQ(r["montagne"][1]["segnata"], nullptr) << "one cell: no mark either way";
}

// Every station and every board the compile laid, whether it has a name or
// a text or not: the first and the last of each with none, the last board
// known by its cell alone, in the summary, its text, the page and the plan.
TEST(Ispeziona, EveryStationAndBoardTheCompileLaidNamedOrNot) {
  // The trailing commas leave the name or text empty. Unnamed items stand at both ends, so a
  // reader that stops at the first empty text, or drops the last, would be noticed.
  const modello m =
      finito(compila(linea_minima(9000,
                                  "cartello_indicatore, 500,\r\ncartello_indicatore, 2000, (P.L.      )\r\n"
                                  "cartello_indicatore, 3000,\r\n"),
                     treno_minimo("stazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0,\r\n"
                                  "stazione, 4000, 22, 300, 0,0,0, 0,0,0, 0,0,0, 60, 14,16,0, MEZZO\r\n"
                                  "stazione, 7000, 22, 300, 0,0,0, 0,0,0, 0,0,0, 60, 14,26,0,\r\n")));
  using voci = std::vector<std::pair<std::int64_t, std::string>>;
  const voci stazioni_attese = {{1, ""}, {2, "MEZZO"}, {3, ""}};
  // Boards fill the table from entry 80 downwards, while stations count up from 1.
  const voci cartelli_attesi = {{80, ""}, {79, "(P.L.      )"}, {78, ""}};
  const compilati c = riletto(m);
  const ispeziona::riepilogo_compilati r = ispeziona::riepiloga(c);
  ASSERT_TRUE(r.scenario);
  voci stazioni, cartelli;
  for (const auto& x : r.scenario->stazioni) stazioni.emplace_back(x.voce, x.nome);
  for (const auto& x : r.scenario->cartelli) cartelli.emplace_back(x.voce, x.testo);
  EXPECT_EQ(stazioni, stazioni_attese);
  EXPECT_EQ(cartelli, cartelli_attesi);
  for (const auto& x : r.scenario->stazioni) EXPECT_TRUE(x.cella_fermata) << x.voce;
  // 3000 / 50 + 1 = 61.
  EXPECT_EQ(r.scenario->cartelli.back().cella, 61);
  const std::string t = ispeziona::testo_riepilogo(r);
  // The leading line breaks tie a row to the start of its line, and the headings check the counts
  // as well.
  for (const char* atteso : {"Stations (3)\n  1 (no name): kind 12, at 1000 m", "\n  3 (no name): kind 22, at 7000 m",
                             "Indication boards (3)\n  entry 80, 500 m (cell 11): (no text)\n",
                             "\n  entry 78, 3000 m (cell 61): (no text)\n"})
    EXPECT_NE(t.find(atteso), std::string::npos) << atteso << "\n" << t;
  const std::string pagina = ispeziona::pagina_html(c);
  const std::string apre = "<script type=\"application/json\" id=\"dati\">";
  const std::size_t i = pagina.find(apre);
  ASSERT_NE(i, std::string::npos);
  const nlohmann::json d =
      nlohmann::json::parse(pagina.substr(i + apre.size(), pagina.find("</script>", i) - i - apre.size()));
  EXPECT_EQ(d["stazioni"].size(), 3u);
  EXPECT_EQ(d["stazioni"][2]["m"], 7000);
  // The name's table cell is present but empty, so the columns after it keep their places.
  EXPECT_NE(pagina.find("<td>3</td><td></td><td>22</td><td>7000 m (cell 140)"), std::string::npos);
  const std::string pianta = ispeziona::svg_pianta(c);
  std::size_t segni = 0;
  // Counts the station groups in the drawing; starting the next search at k + 1 steps past the one
  // just found.
  for (std::size_t k = pianta.find("<g class=\"stazione\">"); k != std::string::npos;
       k = pianta.find("<g class=\"stazione\">", k + 1))
    ++segni;
  EXPECT_EQ(segni, 3u);
  EXPECT_NE(pianta.find("font-weight=\"bold\" xml:space=\"preserve\">MEZZO</text>"), std::string::npos);
}

// The byte where the grid file's value n begins.
std::size_t byte_del_valore(const std::string& griglia, std::size_t n) {
  // Values differ in width: a kind first, then as many bytes as that kind takes, none for an empty
  // value. So the offset can only be found by walking from the start. n may equal the number of
  // values, which gives the file's size, but must not exceed it.
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i)
    pos += byte_genere + static_cast<std::size_t>(byte_valore(get_i16(&griglia[pos])));
  return pos;
}

// Starts from good bytes and damages them one way at a time. Only the presence of a message is
// checked, except for the cut grids near the end, where its wording counts too.
TEST(Ispeziona, BrokenFilesAreRejectedWithAMessage) {
  const modello m = finito(compila_incorporato());
  const std::string trk = byte_percorso(m.percorso), sim = byte_scenario(m.scenario),
                    gri = byte_griglia(m.griglia_linea);
  percorso p;
  scenario_tabella s;
  griglia_linea g;
  EXPECT_NE(ispeziona::leggi_percorso(trk.substr(0, trk.size() - 1), p), "");
  EXPECT_NE(ispeziona::leggi_percorso("", p), "");
  EXPECT_NE(ispeziona::leggi_scenario(sim.substr(0, sim.size() - 1), s), "");
  // A byte too many is refused just as one too few is.
  EXPECT_NE(ispeziona::leggi_scenario(sim + "x", s), "");
  EXPECT_NE(ispeziona::leggi_scenario(sim.substr(0, 40), s), "");
  EXPECT_NE(ispeziona::leggi_griglia(gri.substr(0, gri.size() - 1), g), "");
  // The length is given because a plain literal would end at its first zero byte. Two zero bytes
  // are one empty value, and an odd count cannot be split into abscissae and ordinates.
  EXPECT_NE(ispeziona::leggi_griglia(gri + std::string("\x00\x00", 2), g), "") << "an odd number of values";
  std::string tipo_sbagliato = gri;
  // Changes the kind of the very first value to one the reader must not accept.
  tipo_sbagliato[0] = 7;
  EXPECT_NE(ispeziona::leggi_griglia(tipo_sbagliato, g), "");
  // Cuts at various depths, from nothing kept to well inside the tables. The grid keeps one byte
  // more, so its first case is a lone byte and not an empty string.
  for (std::size_t taglio : {0ul, 1ul, 15ul, 33ul, 100ul, 3000ul}) {
    EXPECT_NE(ispeziona::leggi_scenario(sim.substr(0, taglio), s), "") << taglio;
    EXPECT_NE(ispeziona::leggi_griglia(gri.substr(0, taglio + 1), g), "") << taglio;
  }  // Cut after a whole number of points: the ordinates' half then begins
  // inside the abscissae, or at their empty end.
  const std::size_t punti = 39851;
  // Keeping 2 * tenuti values leaves an even count, so the parity check alone would let the file
  // through. With 1000 points kept, values 1000 to 1999 would be taken for ordinates though they
  // are still abscissae. The message must name the number of points kept.
  for (std::size_t tenuti : {2ul, 1000ul, punti / 2, punti - 1}) {
    SCOPED_TRACE(tenuti);
    EXPECT_EQ(ispeziona::leggi_griglia(gri.substr(0, byte_del_valore(gri, 2 * tenuti)), g),
              testo(messaggio::compilato_griglia_tagliata, {std::to_string(tenuti)}).inglese());
  }
  // Checks the helper and the count of points together: walking all the values must end exactly at
  // the end of the file.
  EXPECT_EQ(byte_del_valore(gri, 2 * punti), gri.size());
  // The same g has been through all the failed reads above, and a good file must still load into
  // it.
  EXPECT_EQ(ispeziona::leggi_griglia(gri, g), "");
}

// Compiled files of two routes side by side are told apart by their
// lengths, the grid beside the track too when the scenario table is not
// given.
TEST(Ispeziona, FilesOfAnotherRouteLengthDoNotBelongTogether) {
  const modello lungo = finito(compila(linea_minima(9000), treno_minimo()));
  const modello corto = finito(compila(linea_minima(8000), treno_minimo()));
  // The problems of a track, a scenario table and a grid, each of either
  // build or not given.
  const auto problemi = [](const modello* percorso, const modello* scenario, const modello* griglia) {
    // A null pointer means the file is not given. Here the flags follow the result of each read,
    // unlike in riletto, so a file that failed to load would count as absent.
    compilati c;
    if (percorso) c.con_percorso = ispeziona::leggi_percorso(byte_percorso(percorso->percorso), c.p).empty();
    if (scenario) c.con_scenario = ispeziona::leggi_scenario(byte_scenario(scenario->scenario), c.s).empty();
    if (griglia) c.con_griglia = ispeziona::leggi_griglia(byte_griglia(griglia->griglia_linea), c.g).empty();
    std::vector<std::string> inglese;
    for (const testo_autore& p : ispeziona::riepiloga(c).problemi) inglese.push_back(p.inglese());
    return inglese;
  };
  using righe = std::vector<std::string>;
  EXPECT_EQ(problemi(&lungo, nullptr, &lungo), righe{});
  // Without a scenario the route length is worked out from the grid. The tables run 7000 m past
  // the route's end: 8000 m gives points to 15000 and cells to (8000 + 7000) / 50 = 300, while
  // 9000 m gives cells to 320.
  EXPECT_EQ(problemi(&lungo, nullptr, &corto),
            righe{"the grid has points 0 to 15000, the plan of a route of 8000 m, whose track has cells 0 to 300; "
                  "the track has cells 0 to 320"});
  // Once the scenario is given, its route length is the measure, and only the grid disagrees with
  // it.
  EXPECT_EQ(problemi(&lungo, &lungo, &corto),
            righe{"the grid has points 0 to 15000; the route length gives 0 to 16000"});
  // These are counts, not last indices: cells 0 to 300 are 301.
  EXPECT_EQ(problemi(&corto, &lungo, nullptr), righe{"the track has 301 cells; the route length gives 321"});
}

// The profile's elevation over the cells that carry a gradient: the
// track's last cells, which none reaches (their byte 0 is no gradient, not
// 100 per mille down), do not pull it down.
TEST(Ispeziona, TheElevationEndsWithTheGradients) {
  const compilati c = riletto(finito(compila(linea_minima(9000, "pendenza, 3000, 10\r\n"), treno_minimo())));
  // Walks back from the end to the last cell with a gradient. It relies on there being at least
  // one, which the "pendenza" line provides; with none the index would run below zero.
  std::size_t con_pendenza = c.p.celle().size();
  while (c.p.celle()[con_pendenza - 1].pendenza == 0) --con_pendenza;
  // There must be cells without a gradient at the end, or the rest of the test would prove
  // nothing.
  ASSERT_LT(con_pendenza, c.p.celle().size());
  // Gradients are stored raised by 100, so 10 per mille up is 110.
  ASSERT_EQ(c.p.celle()[con_pendenza - 1].pendenza, 110);
  const std::string profilo = ispeziona::svg_profilo(c);
  // The elevation line is found by its colour and width, so a change of style in svg_profilo must
  // be made here too.
  const std::string apre = "stroke=\"#2a7a2a\" stroke-width=\"1.5\" points=\"";
  const std::size_t i = profilo.find(apre);
  ASSERT_NE(i, std::string::npos);
  // The points are "x,y" pairs parted by spaces; only the part after the comma is kept.
  std::istringstream punti(profilo.substr(i + apre.size(), profilo.find('"', i + apre.size()) - i - apre.size()));
  std::vector<double> y;
  for (std::string p; punti >> p;) y.push_back(std::stod(p.substr(p.find(',') + 1)));
  // One point at each such cell's start and one at the last one's end.
  EXPECT_EQ(y.size(), con_pendenza + 1);
  // In SVG y grows downwards, so a climbing route has y that never increases. A drop at the end
  // would show as a y larger than the one before.
  for (std::size_t k = 1; k < y.size(); ++k) ASSERT_LE(y[k], y[k - 1]) << "the route only climbs; point " << k;
  EXPECT_LT(y.back(), y.front());
}

// Two separate readings of the same bytes must show no difference before one member in each table
// is changed.
TEST(Ispeziona, ComparesMemberByMember) {
  const modello m = finito(compila_incorporato());
  const compilati a = riletto(m);
  compilati b = riletto(m);
  EXPECT_TRUE(ispeziona::confronta(a, b).empty());
  b.p(110).valore_a = 41;
  b.s(85).testo = "altro";
  // Half a metre on one ordinate: the comparison must see a change in the fraction alone.
  b.g.imposta_reale(400, griglia_linea::ordinata, 400.5);
  const auto d = ispeziona::confronta(a, b);
  // The three changes come out in the order track, scenario, grid, each with the old value first.
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], "cell 110 valore_a: 40 | 41");
  EXPECT_EQ(d[1], "entry 85 testo: \"l\" | \"altro\"");
  EXPECT_EQ(d[2], "point 400 ordinata: 400.0 | 400.5");
  // In Italian, with those left out counted, one or more.
  using righe = std::vector<std::string>;
  EXPECT_EQ(
      ispeziona::confronta(a, b, 50, lingua::italiano),
      (righe{"cella 110 valore_a: 40 | 41", "voce 85 testo: \"l\" | \"altro\"", "punto 400 ordinata: 400.0 | 400.5"}));
  // The limit counts differences shown, and the line that tells how many were left out comes on
  // top of it: limit 1 of 3 gives two lines. One left out needs the singular, checked next with
  // limit 2.
  EXPECT_EQ(ispeziona::confronta(a, b, 1, lingua::italiano),
            (righe{"cella 110 valore_a: 40 | 41", "... e altre 2 differenze"}));
  EXPECT_EQ(ispeziona::confronta(a, b, 2, lingua::italiano).back(), "... e 1 altra differenza");
  EXPECT_EQ(ispeziona::confronta(a, b, 2).back(), "... and 1 more");
}

// Grid files the compiler never writes (points 0 and 1 empty, a real
// number where it writes a whole one, nothing but empty values) are read as
// they are and shown as they are: in the JSON, the summary, the plan and the
// page, with the scenario and the track of a small build beside them.
TEST(Ispeziona, GridFilesTheCompilerNeverWritesAreShownAsTheyAre) {
  // One value as the file stores it: its kind and, unless it is empty, its number. For kind 0 the
  // number is never written.
  struct valore {
    std::int16_t genere;
    double v = 0;
  };
  struct caso {
    const char* nome;
    std::vector<valore> ascisse, ordinate;
    const char* json_atteso;  // the grid in the JSON
  };
  const std::vector<caso> casi = {
      {"empty_first_points",
       {{0}, {0}, {5, 1.5}},
       {{0}, {0}, {5, -2.25}},
       R"({"ascissa":[null,null,1.5],"ordinata":[null,null,-2.25]})"},
      {"real_first_value",
       {{5, 0.5}, {2, 7}, {0}},
       {{5, -0.5}, {5, 1.25}, {0}},
       R"({"ascissa":[0.5,7,null],"ordinata":[-0.5,1.25,null]})"},
      {"only_empty_values", {{0}, {0}}, {{0}, {0}}, R"({"ascissa":[null,null],"ordinata":[null,null]})"},
      {"one_point", {{2, -3}}, {{5, 4.0}}, R"({"ascissa":[-3],"ordinata":[4.0]})"},
  };
  // Supplies a valid track and scenario. Its own grid is replaced in each case by one of at most
  // three points, so the lengths no longer agree and the test asks nothing about the problems
  // listed.
  const modello m = finito(compila(linea_minima(2000), treno_minimo()));
  for (const caso& k : casi) {
    SCOPED_TRACE(k.nome);
    std::string b;
    // The file holds all the abscissae first, then all the ordinates, not point by point.
    for (const std::vector<valore>* meta : {&k.ascisse, &k.ordinate})
      for (const valore& v : *meta) {
        put_i16(b, v.genere);
        if (v.genere == genere_intero) put_i16(b, static_cast<std::int16_t>(v.v));
        if (v.genere == genere_reale) put_f64(b, v.v);
      }
    compilati c = riletto(m);
    ASSERT_EQ(ispeziona::leggi_griglia(b, c.g), "");
    // The JSON keeps the kinds apart: an empty value is null, a whole number prints as 7 and a
    // real one as 4.0.
    EXPECT_EQ(ispeziona::json_modello(c)["griglia_linea"].dump(), k.json_atteso);
    EXPECT_EQ(byte_griglia(c.g), b) << "written again, the same bytes";
    ispeziona::riepilogo_compilati r;
    ASSERT_NO_THROW(r = ispeziona::riepiloga(c));
    ASSERT_TRUE(r.griglia);
    // Empty points count too: the first case has three, though only the last holds numbers.
    EXPECT_EQ(r.griglia->punti_griglia, k.ascisse.size());
    EXPECT_NO_THROW(ispeziona::testo_riepilogo(r));
    // The closing tag shows that the drawing was written through to its end.
    EXPECT_NE(ispeziona::svg_pianta(c).find("</svg>"), std::string::npos);
    EXPECT_NE(ispeziona::pagina_html(c).find("</html>"), std::string::npos);
  }
}

}  // namespace
}  // namespace scenario::test
