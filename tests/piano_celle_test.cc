// The cell planner: the cells each record of a small scenario takes, at its
// line, as a table; the same cells found on the compiled track after the
// post-pass; the planner beside the authors' check changes neither the
// compile nor the check; and compila --celle prints the plan.
#include "compiler/piano_celle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "aiuti.h"
#include "compiler/celle.h"
#include "compiler/controllo.h"
#include "ispeziona/analisi.h"
#include "ispeziona/leggi_compilati.h"
#include "ispeziona/pagina.h"
#include "output/passata.h"
#include "output/rifinitura.h"
#include "output/scrittore.h"
#include "riga_comando/piano.h"

namespace scenario::test {
namespace {

// Line file: a marked mountain stretch and a maximum-speed board.
const std::string linea_piano =
    linea_minima(9000, "montagna, 1000, 1500, 11\r\nindicatori_vmax, 2000, 65, 65, 65, 0, , , , 0\r\n");
// Train file: a station, three signals (one after the slowdown's end, one
// before its advance cell) and a slowdown at 60 km/h with approach cells.
const std::string treno_piano = treno_minimo(
    "stazione, 7000, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, Citta\r\n"
    "segnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\n"
    "segnale, 4200, 1, 1,1,1, 1, 1, 1,1,1, 0\r\n"
    "segnale, 1000, 1, 1,1,1, 1, 1, 1,1,1, 0\r\n"
    "rallentamento, 3000, 60, 1000, 3, 1, 9\r\n");

// What a test keeps of one compile: the model with its track and scenario, and the status as the
// post-pass left it. What the planner or the check heard stays in the listener the test passed in.
struct compilato {
  modello m;
  stato_build stato;
  std::vector<problema> problemi;
};

// The package's compile of the two texts with `a` listening, then the post-pass.
compilato compila_ascoltando(const std::string& linea, const std::string& treno, ascoltatore_lettura* a) {
  file_in_memoria disco;
  disco.metti(file_linea_prova, linea);
  disco.metti(file_treno_prova, treno);
  compilato r;
  r.m.scenario.svuota();
  const descrizioni file{file_linea_prova, file_treno_prova, false};
  const std::string nome_linea = "l", numero_treno = "t";
  // The compile works on r.m and r.stato themselves, so its results are already in r when it ends
  // and the post-pass below continues on the same track.
  compilazione c(r.m, r.stato, file, 1, nome_linea, numero_treno, disco);
  // The listener has to be in place before memorizza_dati reads the texts, or it would miss
  // records.
  c.ascoltatore = a;
  memorizza_dati(c);
  // The post-pass looks for free cells, so it must follow the laying of every record. It runs
  // whatever status the compile left and may replace that status, so a test that needs a good
  // track has to check stato itself.
  passata_percorso(r.m.percorso, r.stato);
  r.problemi = c.problemi;
  return r;
}

struct uso_atteso {
  quale_file file;
  std::int32_t riga;
  const char* chiave;
  genere_uso genere;
  const char* cosa;  // as its row says it in English
  // Both ends are included. An object at x metres lies on cell x / 50 + 1, a half going to the
  // even cell: 6925 gives 139.5 and 6975 gives 140.5, both cell 140. So even cells span 51
  // positions (6925 to 6975) and odd ones 49 (6976 to 7024). Stretches count without the added 1:
  // 1000 to 1500 m is cells 20 to 29.
  std::int64_t da_cella, a_cella, da_metri, a_metri;
};

constexpr auto L = quale_file::linea;
constexpr auto T = quale_file::treno;

// Every use, in order; metres: the positions that lay an object on the
// cells, where a value begins, or the stretch covered.
const uso_atteso attesi[] = {
    {L, 2, "lunghezza percorso", genere_uso::percorso, "track (the route and 7000 m after it)", 0, 320, 0, 16000},
    {L, 4, "montagna", genere_uso::montagna, "mountain stretch, code 11", 20, 29, 1000, 1500},
    {L, 4, "montagna", genere_uso::segno_montagna, "mountain mark (on an empty cell)", 23, 23, 1076, 1124},
    {L, 4, "montagna", genere_uso::segno_montagna, "mountain mark (on an empty cell)", 27, 27, 1276, 1324},
    {L, 5, "indicatori_vmax", genere_uso::indicatore_vmax, "maximum-speed indicator board", 41, 41, 1976, 2024},
    {T, 2, "stazione", genere_uso::zona_stazione, "station zone", 137, 143, 6850, 7200},
    {T, 2, "stazione", genere_uso::cella_fermata, "stop cell", 143, 143, 7076, 7124},
    {T, 2, "stazione", genere_uso::segno_fermata, "stop approach mark 1", 142, 142, 7025, 7075},
    {T, 2, "stazione", genere_uso::segno_fermata, "stop approach mark 2", 141, 141, 6976, 7024},
    {T, 2, "stazione", genere_uso::segno_fermata, "stop approach mark 3", 140, 140, 6925, 6975},
    {T, 2, "stazione", genere_uso::segno_fermata, "stop approach mark 4", 139, 139, 6876, 6924},
    {T, 3, "segnale", genere_uso::segnale, "signal", 101, 101, 4976, 5024},
    {T, 3, "segnale", genere_uso::segno_segnale, "signal approach mark 1", 99, 99, 4876, 4924},
    {T, 3, "segnale", genere_uso::segno_segnale, "signal approach mark 2", 97, 97, 4776, 4824},
    {T, 3, "segnale", genere_uso::segno_segnale, "signal approach mark 3", 95, 95, 4676, 4724},
    {T, 3, "segnale", genere_uso::segno_segnale, "signal approach mark 4", 93, 93, 4576, 4624},
    {T, 4, "segnale", genere_uso::segnale, "signal", 85, 85, 4176, 4224},
    {T, 4, "segnale", genere_uso::segno_segnale, "signal approach mark 1", 83, 83, 4076, 4124},
    {T, 4, "segnale", genere_uso::segno_segnale, "signal approach mark 2", 81, 81, 3976, 4024},
    {T, 4, "segnale", genere_uso::segno_segnale, "signal approach mark 3", 79, 79, 3876, 3924},
    {T, 4, "segnale", genere_uso::segno_segnale, "signal approach mark 4", 77, 77, 3776, 3824},
    {T, 5, "segnale", genere_uso::segnale, "signal", 21, 21, 976, 1024},
    {T, 5, "segnale", genere_uso::segno_segnale, "signal approach mark 1", 19, 19, 876, 924},
    {T, 5, "segnale", genere_uso::segno_segnale, "signal approach mark 2", 17, 17, 776, 824},
    {T, 5, "segnale", genere_uso::segno_segnale, "signal approach mark 3", 15, 15, 676, 724},
    {T, 5, "segnale", genere_uso::segno_segnale, "signal approach mark 4", 13, 13, 576, 624},
    {T, 6, "rallentamento", genere_uso::inizio_rallentamento, "slowdown start", 61, 61, 2976, 3024},
    {T, 6, "rallentamento", genere_uso::fine_rallentamento, "slowdown end", 81, 81, 3976, 4024},
    {T, 6, "rallentamento", genere_uso::cella_avviso, "advance cell", 37, 37, 1776, 1824},
    {T, 6, "rallentamento", genere_uso::cella_approccio, "approach cell 1", 36, 36, 1725, 1775},
    {T, 6, "rallentamento", genere_uso::cella_approccio, "approach cell 2", 35, 35, 1676, 1724},
    {T, 6, "rallentamento", genere_uso::cella_approccio, "approach cell 3", 34, 34, 1625, 1675},
    {T, 6, "rallentamento", genere_uso::cella_approccio, "approach cell 4", 33, 33, 1576, 1624},
    {T, 6, "rallentamento", genere_uso::passata_avviso, "post-pass: a signal here gets a point 1 or 2 cells before it",
     17, 36, 776, 1775},
    {T, 6, "rallentamento", genere_uso::passata_inizio, "post-pass: a point in the first free cell of these", 54, 56,
     2625, 2775},
    {T, 6, "rallentamento", genere_uso::passata_inizio, "post-pass: a point in the first free cell of these", 48, 50,
     2325, 2475},
    {T, 6, "rallentamento", genere_uso::passata_inizio, "post-pass: a point in the first free cell of these", 41, 43,
     1976, 2124},
    {T, 6, "rallentamento", genere_uso::passata_interno, "post-pass: a point inside the slowdown", 69, 69, 3376, 3424},
    {T, 6, "rallentamento", genere_uso::passata_interno, "post-pass: a point inside the slowdown", 77, 77, 3776, 3824},
    {T, 6, "rallentamento", genere_uso::passata_fine, "post-pass: the first signal here gets a point before it", 81, 93,
     3976, 4624},
};

// Flattens the plan, records in order and each record's uses in order. The pointers lead into p,
// so the result is good only while p lives and its records do not change.
std::vector<std::pair<const record_piano*, const uso_celle*>> tutti_gli_usi(const piano_celle& p) {
  std::vector<std::pair<const record_piano*, const uso_celle*>> u;
  for (const record_piano& r : p.records())
    for (const uso_celle& x : r.usi) u.emplace_back(&r, &x);
  return u;
}

TEST(PianoCelle, EveryRecordsCellsAtItsLine) {
  piano_celle piano;
  compila_ascoltando(linea_piano, treno_piano, &piano);
  const auto usi = tutti_gli_usi(piano);
  ASSERT_EQ(usi.size(), std::size(attesi));
  for (std::size_t i = 0; i < usi.size(); ++i) {
    const auto& [r, u] = usi[i];
    const uso_atteso& a = attesi[i];
    SCOPED_TRACE(std::to_string(i) + " " + a.cosa);
    EXPECT_EQ(r->file, a.file);
    EXPECT_EQ(r->dove.riga, a.riga);
    EXPECT_EQ(r->chiave, a.chiave);
    EXPECT_EQ(u->genere, a.genere);
    EXPECT_EQ(testo_cosa(*u).inglese(), a.cosa);
    EXPECT_EQ(u->da_cella, a.da_cella);
    EXPECT_EQ(u->a_cella, a.a_cella);
    EXPECT_EQ(u->da_metri, a.da_metri);
    EXPECT_EQ(u->a_metri, a.a_metri);
    EXPECT_EQ(u->passata(), std::string_view(a.cosa).starts_with("post-pass")) << "only the post-pass's cells";
  }
}

// The cells after a slowdown's end where the post-pass looks for a signal:
// up to 12 cells on, but not past the track's last cell, and 12 cells on
// when no route length has been read.
TEST(PianoCelle, TheWindowAfterASlowdownsEndStopsAtTheTracksEnd) {
  struct caso {
    const char* nome;
    std::string linea;
    std::int64_t fine, da, a;  // the end cell, the window
  };
  const std::string r = treno_minimo("rallentamento, 7000, 30, 850, 0,0,0\r\n");
  const caso casi[] = {
      {"the track's end 22 cells on", linea_minima(2000), 158, 158, 170},
      {"the track's end 2 cells on", linea_minima(1000), 158, 158, 160},
      {"no route length read", "[generale]\r\n[curve]\r\n[fine]\r\n", 158, 158, 170},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // The files read for the planner alone: without a route length the
    // compile has no track, but the records are planned.
    file_in_memoria disco;
    disco.metti(file_linea_prova, c.linea);
    disco.metti(file_treno_prova, r);
    modello m;
    stato_build stato;
    const descrizioni file{file_linea_prova, file_treno_prova, false};
    const std::string nome_linea = "l", numero_treno = "t";
    compilazione k(m, stato, file, 1, nome_linea, numero_treno, disco);
    piano_celle piano;
    k.ascoltatore = &piano;
    leggi_per_ascoltatore(k);
    const uso_celle* fine = nullptr;
    const uso_celle* dopo = nullptr;
    for (const auto& [rec, u] : tutti_gli_usi(piano)) {
      if (u->genere == genere_uso::fine_rallentamento) fine = u;
      if (u->genere == genere_uso::passata_fine) dopo = u;
    }
    ASSERT_TRUE(fine && dopo);
    EXPECT_EQ(fine->da_cella, c.fine);
    EXPECT_EQ(dopo->da_cella, c.da);
    EXPECT_EQ(dopo->a_cella, c.a);
  }
}

// The compiled track holds the planned cells: each object on its cell, and
// every point of the post-pass in one of the planned windows (here, with
// every cell free, on the first cell the pass tries in each).
TEST(PianoCelle, TheCompiledTrackHoldsThePlannedCells) {
  piano_celle piano;
  const compilato c = compila_ascoltando(linea_piano, treno_piano, &piano);
  ASSERT_EQ(c.stato.codice_errore, 0);
  const percorso& p = c.m.percorso;
  struct tipo_atteso {
    genere_uso genere;
    std::uint8_t tipo;
  };
  const tipo_atteso tipi[] = {
      {genere_uso::indicatore_vmax, tipo_cella::indicatori_v_max},
      {genere_uso::cella_fermata, tipo_cella::fermata},
      {genere_uso::segnale, tipo_cella::segnale},
      {genere_uso::inizio_rallentamento, tipo_cella::inizio_rallentamento},
      {genere_uso::fine_rallentamento, tipo_cella::fine_rallentamento},
      {genere_uso::cella_avviso, tipo_cella::avviso_rallentamento},
      {genere_uso::cella_approccio, tipo_cella::approccio_rallentamento},
      {genere_uso::segno_montagna, tipo_cella::segno_montagna},
  };
  std::vector<std::int64_t> punti_previsti;
  for (const auto& [r, u] : tutti_gli_usi(piano)) {
    SCOPED_TRACE(testo_cosa(*u).inglese() + " at line " + std::to_string(r->dove.riga));
    for (const tipo_atteso& t : tipi) {
      if (u->genere == t.genere) {
        EXPECT_EQ(p(u->da_cella).tipo, t.tipo) << u->da_cella;
      }
    }
    if (u->genere == genere_uso::segno_segnale) {
      EXPECT_EQ(ordine_del_segno(p(u->da_cella).segno_avvicinamento), u->numeri[0]);
    }
    if (u->genere == genere_uso::segno_fermata) {
      EXPECT_EQ(p(u->da_cella).segno_avvicinamento, 80 + u->numeri[0]);
    }
    if (u->genere == genere_uso::montagna && u->numeri[0] == 11) {
      for (std::int64_t k = u->da_cella; k <= u->a_cella; ++k) EXPECT_EQ(p(k).montagna, 1) << k;
    }
    if (u->genere == genere_uso::passata_inizio || u->genere == genere_uso::passata_interno)
      punti_previsti.push_back(u->a_cella);
    if (u->genere == genere_uso::passata_avviso)
      for (std::int64_t k = u->da_cella; k <= u->a_cella; ++k)
        if (p(k).tipo == tipo_cella::segnale) punti_previsti.push_back(k - 1);
    if (u->genere == genere_uso::passata_fine)
      for (std::int64_t k = u->da_cella; k <= u->a_cella; ++k)
        if (p(k).tipo == tipo_cella::segnale) {
          punti_previsti.push_back(k - 1);
          break;
        }
  }
  std::vector<std::int64_t> punti;
  for (std::int64_t k = 0; k <= p.ultima(); ++k)
    if (p(k).tipo == tipo_cella::abbattimento && della_passata(p(k).valore_a)) punti.push_back(k);
  std::sort(punti_previsti.begin(), punti_previsti.end());
  EXPECT_EQ(punti, punti_previsti);
  EXPECT_EQ(punti, (std::vector<std::int64_t>{20, 43, 50, 56, 69, 77, 84}));
}

// A fill record at or behind the one before begins where the compile
// begins it: one cell after the cell it still writes with the earlier
// value; the records after it at their own cells.
TEST(PianoCelle, AFillRecordRepeatedBeginsWhereTheCompileBeginsIt) {
  piano_celle piano;
  const compilato c = compila_ascoltando(
      "[generale]\r\nlunghezza percorso, 5000\r\n[pendenze]\r\npendenza, 0, 1\r\npendenza, 500, 2\r\n"
      "pendenza, 500, 3\r\npendenza, 1000, 4\r\n[fine]\r\n",
      "[generale]\r\nvelocita, 0, 60\r\nvelocita, 100, 65\r\nvelocita, 100, 70\r\nvelocita, 300, 75\r\n"
      "aderenza, 0, 10\r\naderenza, 200, 20\r\naderenza, 150, 30\r\naderenza, 400, 40\r\n[fine]\r\n",
      &piano);
  const percorso& p = c.m.percorso;
  std::vector<std::int64_t> pendenze, velocita, aderenze;
  for (const auto& [r, u] : tutti_gli_usi(piano)) {
    // Each record's value from its first cell; the cell before holds another.
    if (u->genere == genere_uso::pendenza) {
      pendenze.push_back(u->da_cella);
      EXPECT_EQ(p(u->da_cella).pendenza, 100 + pendenze.size()) << u->da_cella;
    } else if (u->genere == genere_uso::velocita) {
      velocita.push_back(u->da_cella);
      EXPECT_EQ(p(u->da_cella).limite_velocita, 11 + velocita.size()) << u->da_cella;
    } else if (u->genere == genere_uso::aderenza) {
      aderenze.push_back(u->da_cella);
      EXPECT_EQ(p(u->da_cella).aderenza, 10 * aderenze.size()) << u->da_cella;
    }
  }
  EXPECT_EQ(pendenze, (std::vector<std::int64_t>{0, 10, 11, 20}));
  EXPECT_EQ(velocita, (std::vector<std::int64_t>{0, 2, 3, 6}));
  EXPECT_EQ(aderenze, (std::vector<std::int64_t>{0, 4, 5, 8}));
}

// The planner beside the check: the compiled bytes, the statuses and the
// check's findings are those of the check alone.
TEST(PianoCelle, BesideTheCheckChangesNothing) {
  // A key that names no record, and a speed profile that does not begin at
  // 0 m, which the check finds (the second when the file has ended).
  const std::string treno =
      treno_minimo("velocita, 100, 80\r\nsegnali, 6000\r\nrallentamento, 3000, 60, 1000, 3, 1, 9\r\n");
  // The same compile runs twice, first with the check as the only listener and then with the check
  // and the planner together. Each run gets its own check, so no finding of the first can leak
  // into the second.
  controllo_descrizioni solo(true, "l_linea.txt", "l_t-.txt");
  const compilato a = compila_ascoltando(linea_piano, treno, &solo);
  controllo_descrizioni controllo(true, "l_linea.txt", "l_t-.txt");
  piano_celle piano;
  ascoltatori entrambi{&controllo, &piano};
  const compilato b = compila_ascoltando(linea_piano, treno, &entrambi);
  EXPECT_EQ(byte_percorso(a.m.percorso), byte_percorso(b.m.percorso));
  EXPECT_EQ(byte_scenario(a.m.scenario), byte_scenario(b.m.scenario));
  EXPECT_EQ(a.stato.codice_errore, b.stato.codice_errore);
  // Without at least one finding the comparison below would pass with nothing compared.
  ASSERT_FALSE(solo.problemi().empty());
  ASSERT_EQ(solo.problemi().size(), controllo.problemi().size());
  for (std::size_t i = 0; i < solo.problemi().size(); ++i) {
    EXPECT_EQ(solo.problemi()[i].dettaglio.inglese(), controllo.problemi()[i].dettaglio.inglese());
    EXPECT_EQ(solo.problemi()[i].dettaglio.italiano(), controllo.problemi()[i].dettaglio.italiano());
  }
  ASSERT_EQ(piano.records().size(), 5u) << "the planner heard every record";
  EXPECT_EQ(piano.records().back().dove.riga, 4);
}

// The written key, not the record's name: a curve by its own key, a
// quoted key without its quotes.
TEST(PianoCelle, TheKeyAsWritten) {
  piano_celle piano;
  compila_ascoltando(linea_minima(9000, "  curvas3, 100, 50\r\n\"Pendenza\", 300, 4\r\n"), treno_minimo(), &piano);
  ASSERT_EQ(piano.records().size(), 3u);
  EXPECT_EQ(piano.records()[1].chiave, "curvas3");
  EXPECT_EQ(testo_uso(piano.records()[1].usi[0]).inglese(), "curve, plan points 100 to 150 m");
  EXPECT_EQ(piano.records()[2].chiave, "Pendenza");
  EXPECT_EQ(testo_uso(piano.records()[2].usi[0]).inglese(), "gradient begins, cell 6, 275 to 325 m");
}

// A use's text comes from its kind's row, in both languages, with the
// numbers the planner noted put in.
TEST(PianoCelle, TheTextOfAUseInBothLanguages) {
  piano_celle piano;
  compila_ascoltando(linea_minima(9000, "montagna, 1000, 1500, 1\r\nmontagna, 1600, 2000, 2\r\n"), treno_minimo(),
                     &piano);
  ASSERT_EQ(piano.records().size(), 3u);
  struct caso {
    const uso_celle& uso;
    genere_uso genere;
    const char *inglese, *italiano;
  };
  const caso casi[] = {
      {piano.records()[0].usi[0], genere_uso::percorso,
       "track (the route and 7000 m after it), cells 0 to 320, 0 to 16000 m",
       "binario (il percorso e i 7000 m dopo di esso), celle da 0 a 320, da 0 a 16000 m"},
      {piano.records()[1].usi[0], genere_uso::montagna, "mountain stretch, code 1, cells 20 to 29, 1000 to 1500 m",
       "tratto di montagna, codice 1, celle da 20 a 29, da 1000 a 1500 m"},
      {piano.records()[2].usi[0], genere_uso::montagna_come_tre,
       "mountain stretch, code 2 stored as 3 (it begins within 150 m of the stretch before), cells 32 to 39, 1600 to "
       "2000 m",
       "tratto di montagna, codice 2 memorizzato come 3 (inizia entro 150 m dal tratto precedente), celle da 32 a 39, "
       "da 1600 a 2000 m"},
  };
  for (const caso& k : casi) {
    SCOPED_TRACE(k.inglese);
    EXPECT_EQ(k.uso.genere, k.genere);
    EXPECT_EQ(testo_uso(k.uso).inglese(), k.inglese);
    EXPECT_EQ(testo_uso(k.uso).italiano(), k.italiano);
  }
}

// Runs the real programs in a temporary folder, and the order of the steps matters: compila must
// have run before ispeziona is given the compiled files, and the JSON printed by the second run
// becomes the viewer's input piano.json.
TEST(PianoCelle, CompilaPrintsThePlan) {
  cartella_temporanea t;
  scrivi(t.file("Rt_linea.txt"), linea_piano);
  scrivi(t.file("Rt_77-.txt"), treno_piano);
  const risultato_processo testo = esegui({COMPILA_EXE, "--celle", "Rt_linea.txt", "Rt_77-.txt"}, t.percorso());
  EXPECT_EQ(testo.stato, 0) << testo.err;
  for (const char* riga : {"Rt_77-.txt:3: segnale: signal, cell 101, 4976 to 5024 m\n",
                           "Rt_77-.txt:2: stazione: stop cell, cell 143, 7076 to 7124 m\n",
                           "Rt_linea.txt:4: montagna: mountain mark (on an empty cell), cell 23, 1076 to 1124 m\n"})
    EXPECT_NE(testo.out.find(riga), std::string::npos) << riga << testo.out;
  EXPECT_EQ(testo.out.find('{'), std::string::npos) << "the plan in place of the JSON object";
  const risultato_processo j = esegui({COMPILA_EXE, "--celle", "--json", "Rt_linea.txt", "Rt_77-.txt"}, t.percorso());
  EXPECT_EQ(j.stato, 0) << j.err;
  const nlohmann::json esito = nlohmann::json::parse(j.out);
  EXPECT_TRUE(esito.contains("diagnostica"));
  ASSERT_EQ(esito["celle"].size(), 8u);
  const nlohmann::json& s = esito["celle"][5];
  EXPECT_EQ(s["file"], "Rt_77-.txt");
  EXPECT_EQ(s["riga"], 4);
  EXPECT_EQ(s["chiave"], "segnale");
  EXPECT_EQ(s["usi"][0]["da_cella"], 85);
  EXPECT_EQ(s["usi"][0]["testo"], "signal, cell 85, 4176 to 4224 m");
  // The viewer takes the plan with --html only, and nothing but a plan.
  scrivi(t.file("piano.json"), j.out);
  scrivi(t.file("altro.json"), "{\"codice_errore\": 0}");
  const std::vector<std::string> compilati = {"Rt_77.dat", "Rt_77.sim"};
  // The argument list is taken by value because it is completed here: the program goes in front,
  // the compiled files at the end.
  const auto ispeziona = [&](std::vector<std::string> a) {
    a.insert(a.begin(), ISPEZIONA_EXE);
    a.insert(a.end(), compilati.begin(), compilati.end());
    return esegui(a, t.percorso());
  };
  // A plan without a page to put it in is a wrong command line and ends with 64, while the file
  // below, valid JSON but no plan, is a bad input and ends with 2.
  EXPECT_EQ(ispeziona({"--celle", "piano.json"}).stato, 64);
  const risultato_processo altro = ispeziona({"--html", "p.html", "--celle", "altro.json"});
  EXPECT_EQ(altro.stato, 2);
  EXPECT_NE(altro.err.find("altro.json: error: not the output of compila --celle --json"), std::string::npos);
  EXPECT_EQ(ispeziona({"--html", "p.html", "--celle", "piano.json"}).stato, 0);
  EXPECT_NE(leggi(t.file("p.html")).find("\"piano\":[{\"t\":\"Rt_linea.txt:2: lunghezza percorso\""),
            std::string::npos);
  // The text lines are the JSON's, one per use.
  std::size_t righe = 0;
  // Each use prints one line, so the newlines in the text output must equal the uses summed over
  // all records; a heading or a blank line would break the count.
  for (const nlohmann::json& r : esito["celle"]) righe += r["usi"].size();
  EXPECT_EQ(static_cast<std::size_t>(std::count(testo.out.begin(), testo.out.end(), '\n')), righe);
}

// The viewer with the plan: each drawn object names its record, whose
// FILE:LINE, key and cells the page carries for the hover; take those away
// and the page is the one without the plan.
TEST(PianoCelle, TheViewerShowsTheRecordOfEachObject) {
  piano_celle piano;
  compilato c = compila_ascoltando(linea_piano, treno_piano, &piano);
  // Must come before the model is turned into bytes: it works on c.m itself, which is why c is not
  // const here.
  ASSERT_EQ(rifinitura(c.m), 0);
  ispeziona::compilati x;
  // The viewer's data is built by reading back the bytes of the compiled files, not from the model
  // directly. An empty string means the reading succeeded; otherwise the message shows in the
  // failure.
  ASSERT_EQ(ispeziona::leggi_percorso(byte_percorso(c.m.percorso), x.p), "");
  ASSERT_EQ(ispeziona::leggi_scenario(byte_scenario(c.m.scenario), x.s), "");
  x.con_percorso = x.con_scenario = true;
  const auto nome = [](quale_file f) -> std::optional<std::string> {
    return f == quale_file::linea ? "Rt_linea.txt" : "Rt_77-.txt";
  };
  const ispeziona::json j = compila::json_piano(piano.records(), nome);
  const std::string con = ispeziona::pagina_html(x, &j), senza = ispeziona::pagina_html(x);
  const std::string apre = "<script type=\"application/json\" id=\"dati\">";
  // Splits a page into its embedded JSON, parsed, and the HTML around it, so that the two can be
  // compared separately.
  const auto dati = [&](const std::string& h) {
    const std::size_t i = h.find(apre) + apre.size();
    const std::size_t fine = h.find("</script>", i);
    return std::pair{ispeziona::json::parse(h.substr(i, fine - i)), h.substr(0, i) + h.substr(fine)};
  };
  auto [d, prima] = dati(con);
  const auto [d_senza, prima_senza] = dati(senza);
  struct atteso {
    const char* gruppo;
    const char* testa;  // FILE:LINE: KEY of the record
    const char* primo;  // its first use
  };
  const atteso attesi[] = {
      {"segnali", "Rt_77-.txt:5: segnale", "signal, cell 21, 976 to 1024 m"},
      {"segnali", "Rt_77-.txt:4: segnale", "signal, cell 85, 4176 to 4224 m"},
      {"segnali", "Rt_77-.txt:3: segnale", "signal, cell 101, 4976 to 5024 m"},
      {"stazioni", "Rt_77-.txt:2: stazione", "station zone, cells 137 to 143, 6850 to 7200 m"},
      {"rallentamenti", "Rt_77-.txt:6: rallentamento", "slowdown start, cell 61, 2976 to 3024 m"},
      {"indicatori", "Rt_linea.txt:5: indicatori_vmax", "maximum-speed indicator board, cell 41, 1976 to 2024 m"},
      {"montagne", "Rt_linea.txt:4: montagna", "mountain stretch, code 11, cells 20 to 29, 1000 to 1500 m"},
  };
  std::map<std::string, std::size_t> visti;
  for (const atteso& a : attesi) {
    SCOPED_TRACE(a.testa);
    const ispeziona::json& o = d[a.gruppo][visti[a.gruppo]++];
    ASSERT_TRUE(o.contains("p"));
    // The object's p is an index into the page's piano array, which holds each record once,
    // however many objects refer to it.
    const ispeziona::json& r = d["piano"][o["p"].get<std::size_t>()];
    EXPECT_EQ(r["t"], a.testa);
    EXPECT_EQ(r["usi"][0], a.primo);
  }
  EXPECT_EQ(d["piano"].size(), piano.records().size());
  EXPECT_FALSE(d_senza.contains("piano"));
  // Without what the plan added, the same page.
  d.erase("piano");
  // Only objects inside the top-level arrays carry a p, so one level of descent is enough; if the
  // plan added anything deeper, the final comparison would fail.
  for (auto& [k, v] : d.items())
    if (v.is_array())
      for (auto& o : v)
        if (o.is_object()) o.erase("p");
  EXPECT_EQ(prima, prima_senza);
  EXPECT_EQ(d, d_senza);
}

}  // namespace
}  // namespace scenario::test

namespace scenario::test {
namespace {

// Positions on and around the halves between cells, station kinds with
// their own zones: the planner's cells are the ones the compile lays.
TEST(PianoCelle, TheCellsAtTheHalvesAreTheCompilesOwn) {
  struct caso {
    const char* nome;
    std::string treno;
  };
  std::vector<caso> casi;
  for (const std::int32_t x : {1501, 1525, 1550, 1575, 3025, 3049, 3075})
    for (const std::int32_t l : {75, 425, 1025})
      casi.push_back(
          {"slowdown", "rallentamento, " + std::to_string(x) + ", 60, " + std::to_string(l) + ", 3, 1, 9\r\n"});
  for (const std::int32_t x : {1025, 1075, 1074, 1076})
    casi.push_back({"signal", "segnale, " + std::to_string(x) + ", 1, 1,1,1, 1, 1, 1,1,1, 0\r\n"});
  for (const char* stazione : {"stazione, 7000, 5, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, A\r\n",
                               "stazione, 7000, 7, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, A\r\n",
                               "stazione, 7050, 12, 500, 1,1,0, 1,2,3, 4,5,6, 60, 14,6,7, A\r\n",
                               "stazione, 7050, 30, 500, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, A\r\n"})
    casi.push_back({"station", stazione});
  for (const caso& k : casi) {
    SCOPED_TRACE(k.treno);
    piano_celle piano;
    const compilato c = compila_ascoltando(linea_minima(9000), treno_minimo(k.treno), &piano);
    ASSERT_EQ(piano.records().size(), 2u);
    const std::vector<uso_celle>& usi = piano.records()[1].usi;
    if (c.stato.codice_errore != 0) {
      // A start 75 m past a hundred: the advance cell and the first approach
      // cell are one, and the plan shows it.
      ASSERT_EQ(c.stato.codice_errore, 20);
      EXPECT_EQ(k.treno.substr(17, 2), "75");
      ASSERT_GE(usi.size(), 4u);
      EXPECT_EQ(usi[2].genere, genere_uso::cella_avviso);
      EXPECT_EQ(usi[3].genere, genere_uso::cella_approccio);
      EXPECT_EQ(usi[3].numeri[0], 1);
      EXPECT_EQ(usi[2].da_cella, usi[3].da_cella);
      continue;
    }
    const percorso& p = c.m.percorso;
    std::size_t oggetti = 0;
    const std::pair<genere_uso, std::uint8_t> tipi[] = {
        {genere_uso::inizio_rallentamento, tipo_cella::inizio_rallentamento},
        {genere_uso::fine_rallentamento, tipo_cella::fine_rallentamento},
        {genere_uso::cella_avviso, tipo_cella::avviso_rallentamento},
        {genere_uso::cella_approccio, tipo_cella::approccio_rallentamento},
        {genere_uso::segnale, tipo_cella::segnale},
        {genere_uso::cella_fermata, tipo_cella::fermata}};
    for (const uso_celle& u : usi) {
      SCOPED_TRACE(testo_cosa(u).inglese());
      for (const auto& [genere, tipo] : tipi) {
        if (u.genere == genere) {
          EXPECT_EQ(p(u.da_cella).tipo, tipo);
        }
      }
      if (u.genere == genere_uso::segno_segnale || u.genere == genere_uso::segno_fermata) {
        EXPECT_NE(p(u.da_cella).segno_avvicinamento, 0);
      }
      if (u.genere == genere_uso::zona_stazione) {
        EXPECT_EQ(u.da_metri, c.m.scenario(voce::prima_stazione).valore_1);
        EXPECT_EQ(u.a_metri, c.m.scenario(voce::prima_stazione).valore_2);
      }
      oggetti += !u.passata() && u.metri == metri_uso::oggetto;
    }
    // Every object the record laid is planned, and nothing else.
    std::size_t posati = 0;
    for (std::int64_t n = 0; n <= p.ultima(); ++n) {
      const cella& x = p(n);
      posati += (x.tipo != tipo_cella::vuota && x.tipo != tipo_cella::abbattimento) + (x.segno_avvicinamento != 0);
    }
    EXPECT_EQ(posati, oggetti) << k.nome;
  }
}

// The guide's planner section shows lines of the worked scenario: they are
// what compila --celle prints for the guide's two files.
TEST(PianoCelle, TheGuidesLinesAreThePlannersOwn) {
  const std::string guida = leggi(GUIDA_DESCRIZIONI);
  // The guide's files: the fenced blocks whose fence names them.
  std::map<std::string, std::string> file;
  std::vector<std::string> mostrate;
  std::istringstream in(guida);
  std::string riga, nome;
  bool dentro = false, sezione = false;
  while (std::getline(in, riga)) {
    // Each second-level heading decides anew, so the flag falls again at the section after the
    // planner's.
    if (riga.starts_with("## ")) sezione = riga.starts_with("## 8. ");
    // The test for not being inside a block comes first, so that a closing fence is not taken for
    // the opening of a new one. What follows the three backquotes is the block's name.
    if (!dentro && riga.starts_with("```")) {
      nome = riga.substr(3);
      dentro = true;
    } else if (dentro && riga == "```") {
      dentro = false;
    } else if (dentro && nome.ends_with(".txt")) {
      // getline has removed the newline, and the description files are written with CRLF line
      // ends, so both characters are put back.
      file[nome] += riga + "\r\n";
    } else if (dentro && sezione && riga.starts_with("Valle_")) {
      // Lines of output are taken only from blocks not named as .txt files. The newline added
      // makes the search below match up to the end of the printed line, not just its beginning.
      mostrate.push_back(riga + "\n");
    }
  }
  ASSERT_TRUE(file.count("Valle_linea.txt") && file.count("Valle_1-.txt"));
  // Keeps the last loop from passing because nothing was found, for instance after the guide's
  // sections are renumbered.
  ASSERT_GE(mostrate.size(), 5u);
  cartella_temporanea dir;
  for (const auto& [n, testo] : file) scrivi(dir.file(n), testo);
  const risultato_processo r = esegui({COMPILA_EXE, "--celle", "Valle_linea.txt", "Valle_1-.txt"}, dir.percorso());
  ASSERT_EQ(r.stato, 0) << r.err;
  for (const std::string& m : mostrate) EXPECT_NE(r.out.find(m), std::string::npos) << m;
}

}  // namespace
}  // namespace scenario::test
