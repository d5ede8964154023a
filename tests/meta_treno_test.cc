// The train half of the compile and the signal and slowdown procedures.
#include <gtest/gtest.h>

#include <ostream>

#include "aiuti.h"
#include "output/scrittore.h"

namespace scenario::test {
namespace {

// Reads two results of one compile: the station entries, numbered from 1, and the cells of the
// track. The stop cell follows from the end of the station's zone and not from its stop position:
// it is fine / 50 - 1, so an end of 9950 gives 198 and an end of 300 gives 5.
TEST(TrenoIncorporato, StationsEntriesZonesStopCellsAndMarks) {
  const esito e = compila_incorporato();
  // An assertion and not an expectation: the values below hold only for a compile that ran to its
  // end, so a failure here must stop the test.
  ASSERT_EQ(e.stato.codice_errore, 0);
  const scenario_tabella& s = e.m.scenario;
  const percorso& p = e.m.percorso;
  struct stazione {
    const char* nome;
    std::int32_t inizio, fine, posizione, tempo;
    int fermata;
  };
  const stazione attese[] = {{"VELMORANO", -300, 300, 0, 50760, 5},
                             {"BORGOFIORITO", 9600, 9950, 9750, 51360, 198},
                             {"SAN FELMERO", 21950, 22300, 22100, 52200, 445},
                             {"ROCCHEDORIANA C.", 28450, 29050, 28750, 52800, 580}};
  // Entries count from 1 and attese from 0, hence n - 1. The stop cell holds the same n in
  // valore_a, which leads from the track back to the station's entry.
  for (int n = 1; n <= 4; ++n) {
    const stazione& a = attese[n - 1];
    EXPECT_EQ(s(n).testo, a.nome);
    EXPECT_EQ(s(n).valore_1, a.inizio) << a.nome;
    EXPECT_EQ(s(n).valore_2, a.fine) << a.nome;
    EXPECT_EQ(s(n).valore_3, a.posizione) << a.nome;
    EXPECT_EQ(s(n).valore_4, a.tempo) << a.nome;
    EXPECT_EQ(p(a.fermata).tipo, 10) << a.nome;
    EXPECT_EQ(p(a.fermata).valore_a, n) << a.nome;
    for (int k = 1; k <= 4; ++k) {
      // The marks run backwards from the stop cell, 81 being the nearest. Cell 1 gets none: the
      // first station stops at cell 5, so cells 4, 3 and 2 hold 81, 82 and 83, and the fourth
      // mark, which would fall on cell 1, is left out.
      const int t = a.fermata - k;
      EXPECT_EQ(p(t).segno_avvicinamento, t > 1 ? 80 + k : 0) << a.nome << " cell " << t;
    }
  }
  // Four stations fill entries 1 to 4, so the entry after them must still have an empty text.
  EXPECT_EQ(s(5).testo, "");
  EXPECT_EQ(s(1).tipo, 12);
  EXPECT_EQ(s(1).segno_1, 1);
  EXPECT_EQ(s(1).numero_1, 4);
  EXPECT_EQ(s(1).numero_2, 1);
  EXPECT_EQ(s(1).segno_2, 0);
  EXPECT_EQ(s(1).numero_3, 2);
  EXPECT_EQ(s(1).numero_5, 1);
  EXPECT_EQ(s(1).segno_3, 1);
  EXPECT_EQ(s(2).segno_4, 1) << "third flag kept after station 1";
  EXPECT_EQ(s(2).segno_3, 60);
  EXPECT_EQ(s(4).segno_5, 0);
  EXPECT_EQ(s(84).valore_1, 105);
  EXPECT_EQ(s(84).valore_3, 4);
  EXPECT_EQ(s(86).numero_1, 60);
  EXPECT_EQ(s(86).numero_3, 14);
  EXPECT_EQ(s(86).numero_4, 5);
  EXPECT_EQ(s(86).numero_5, 30);
}

TEST(TrenoIncorporato, SpeedAdhesionAndSignals) {
  const esito e = compila_incorporato();
  const percorso& p = e.m.percorso;
  struct tratto {
    int da, a, valore;
  };
  // Limits are stored as a fifth of the number in the speed record: LettoreTreno shows 50 stored
  // as 10. The ranges include both ends and follow on from each other, so a change of limit that
  // moves by a single cell fails here. The last cells, 795 to 797, keep 0.
  for (const tratto& t :
       {tratto{0, 340, 16}, {341, 364, 13}, {365, 440, 16}, {441, 450, 6}, {451, 794, 14}, {795, 797, 0}})
    for (int n = t.da; n <= t.a; ++n) EXPECT_EQ(p(n).limite_velocita, t.valore) << n;
  // Adhesion is stored as it stands, not divided by five. Cells 16 to 565 are not checked by this
  // table, so a change there would go unnoticed.
  for (const tratto& t : {tratto{0, 7, 100}, {8, 11, 70}, {12, 15, 90}, {566, 794, 100}, {795, 797, 0}})
    for (int n = t.da; n <= t.a; ++n) EXPECT_EQ(p(n).aderenza, t.valore) << n;

  EXPECT_EQ(p(110).tipo, 1);
  EXPECT_EQ(p(110).valore_a, 40);
  EXPECT_EQ(p(110).valore_b, 0);
  EXPECT_EQ(p(110).valore_c, 0);
  EXPECT_EQ(p(110).valore_d, 3);
  EXPECT_EQ(p(110).tempo_segnale, 0);
  // A signal marks every second cell before it, four in all: cell 110 marks 108, 106, 104 and 102
  // with 31 to 34. The tens of the mark are the signal's valore_d, 3 here and 6 at cell 185, whose
  // marks are therefore 61 to 64.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(p(110 - 2 * k).segno_avvicinamento, 30 + k);
  EXPECT_EQ(p(185).valore_a, 30);
  EXPECT_EQ(p(185).valore_b, 10);
  EXPECT_EQ(p(185).valore_d, 6);
  EXPECT_EQ(p(185).tempo_segnale, 250);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(p(185 - 2 * k).segno_avvicinamento, 60 + k);
  EXPECT_EQ(p(539).tipo, 1);
  EXPECT_EQ(p(539).tempo_segnale, 0) << "only a left signal of kind 2 keeps its time";
}

// Shows how the time of a signal becomes one byte. With sx 2, the times 50 and 100 are both stored
// as 101, while 0 stays 0. Other values keep their low byte: 300 - 256 = 44 and -3 + 256 = 253. So
// 300 ends as 44 and is not raised to 101, which means that the comparison sees the full number
// and not the byte. With sx 1 the time is dropped and 0 is stored.
TEST(MemoSegnale, TimeRule) {
  struct caso {
    std::int32_t sx, tempo;
    std::uint8_t atteso;
  };
  for (const caso& c : {caso{2, 50, 101}, {2, 0, 0}, {2, 300, 44}, {2, 100, 101}, {2, -3, 253}, {1, 50, 0}}) {
    SCOPED_TRACE("sx " + std::to_string(c.sx) + " tempo " + std::to_string(c.tempo));
    // The digits after sx are all different, so that each result shows which fields it came from:
    // 1 and 5 make 15, 2 and 6 make 26, 3 and 7 make 37. Swapping two fields in the reader would
    // change at least one of these.
    const std::string t = treno_minimo("segnale, 1000, " + std::to_string(c.sx) + ", 1,2,3, 4, 2, 5,6,7, " +
                                       std::to_string(c.tempo) + "\r\n");
    const esito e = compila(linea_minima(5000), t);
    ASSERT_EQ(e.stato.codice_errore, 0);
    // A signal lies on cell position / 50 + 1, here 1000 / 50 + 1 = 21.
    const cella& s = e.m.percorso(21);
    EXPECT_EQ(s.tempo_segnale, c.atteso) << c.sx << " " << c.tempo;
    EXPECT_EQ(s.valore_a, 15);
    EXPECT_EQ(s.valore_b, 26);
    EXPECT_EQ(s.valore_c, 37);
    EXPECT_EQ(s.valore_d, 40 + 3 * c.sx + 2);
    // This is the farthest mark, k = 4, at 21 - 2 * 4 = 13. Its tens are 3 * sx + 2 without the 40
    // that valore_d also holds: for sx 2, valore_d is 48 and the mark is 84; for sx 1 they are 45
    // and 54.
    EXPECT_EQ(e.m.percorso(13).segno_avvicinamento, (10 * (3 * c.sx + 2) + 4) % 256);
  }
}

// One slowdown record with the status it must give and the cells it must leave. The cells are
// checked for a refused record too, since they show how much had been laid when the compile
// stopped.
struct caso_rallentamento {
  const char* nome;
  std::string record;
  std::int32_t codice;
  // cell, tipo, valore_a, valore_b, valore_c expected
  std::vector<std::array<int, 5>> celle;
};

// GoogleTest finds this function through the type of its argument, so it must stay in the
// namespace of the struct. A failing case is then reported by its name.
void PrintTo(const caso_rallentamento& c, std::ostream* os) { *os << c.nome; }

class MemoRallentamento : public ::testing::TestWithParam<caso_rallentamento> {};

// The start lies on cell position / 50 + 1 with tipo 3, the end on the cell of position + length
// with tipo 2, and the advance cell 24 cells before the start with tipo 4. For 1550 and a length
// of 500 these are 32, 42 and 8, and the four approach cells of tipo 5 are 7 down to 4.
TEST_P(MemoRallentamento, Cells) {
  const caso_rallentamento& c = GetParam();
  const esito e = compila(linea_minima(10000, "montagna, 0, 9000, 11\r\n"), treno_minimo(c.record));
  EXPECT_EQ(e.stato.codice_errore, c.codice);
  for (const auto& x : c.celle) {
    const cella& k = e.m.percorso(x[0]);
    EXPECT_EQ(k.tipo, x[1]) << "cell " << x[0];
    EXPECT_EQ(k.valore_a, x[2]) << "cell " << x[0];
    EXPECT_EQ(k.valore_b, x[3]) << "cell " << x[0];
    EXPECT_EQ(k.valore_c, x[4]) << "cell " << x[0];
  }
}

// The cases fix the order of the steps. Codes 17, 18 and 19 report a taken advance, start or end
// cell, and nothing of the slowdown is laid then. Code 20 comes after those three are laid, but
// before any approach cell: the signal at 1700 is on cell 35, yet the nearer cell 36 is still
// empty. At 1500 the advance would be cell 7 and is left out, while 1550 gives cell 8. With length
// zero, start and end share cell 21 and the start remains.
INSTANTIATE_TEST_SUITE_P(
    Casi, MemoRallentamento,
    ::testing::Values(
        caso_rallentamento{"at_1500_no_advance",
                           "rallentamento, 1500, 30, 500, 2, 1, 9\r\n",
                           0,
                           {{31, 3, 30, 9, 2}, {41, 2, 30, 9, 2}, {7, 11, 0, 0, 0}, {6, 0, 0, 0, 0}}},
        caso_rallentamento{"at_1550_advance_and_approach",
                           "rallentamento, 1550, 30, 500, 2, 1, 9\r\n",
                           0,
                           {{32, 3, 30, 9, 2},
                            {42, 2, 30, 9, 2},
                            {8, 4, 30, 9, 0},
                            {7, 5, 1, 1, 0},
                            {6, 5, 2, 2, 0},
                            {5, 5, 3, 3, 0},
                            {4, 5, 4, 4, 0}}},
        caso_rallentamento{"approach_without_dv",
                           "rallentamento, 1550, 30, 500, 2, 1, 0\r\n",
                           0,
                           {{32, 3, 30, 0, 2},
                            {42, 2, 30, 0, 2},
                            {8, 4, 30, 0, 0},
                            {7, 5, 1, 0, 0},
                            {6, 5, 2, 0, 0},
                            {5, 5, 3, 0, 0},
                            {4, 5, 4, 0, 0}}},
        caso_rallentamento{"length_zero", "rallentamento, 1000, 40, 0, 5, 0, 0\r\n", 0, {{21, 3, 40, 0, 5}}},
        // A negative position passes the range test: the start lies on
        // cell 0, the end where the length takes it.
        caso_rallentamento{
            "negative_start", "rallentamento, -50, 30, 3000, 0,0,0\r\n", 0, {{0, 3, 30, 0, 0}, {60, 2, 30, 0, 0}}},
        caso_rallentamento{"no_dv_no_fta",
                           "rallentamento, 3000, 40, 100, 5, 0, 0\r\n",
                           0,
                           {{61, 3, 40, 0, 5}, {63, 2, 40, 0, 5}, {37, 4, 40, 0, 0}, {36, 0, 0, 0, 0}}},
        caso_rallentamento{"advance_taken",
                           "segnale, 1800, 1,0,0,0,0,0,0,0,0,0\r\nrallentamento, 3000, 40, 100, 5, 1, 0\r\n",
                           17,
                           {{61, 0, 0, 0, 0}}},
        caso_rallentamento{"start_taken",
                           "segnale, 3000, 1,0,0,0,0,0,0,0,0,0\r\nrallentamento, 3000, 40, 100, 5, 1, 0\r\n",
                           18,
                           {{37, 0, 0, 0, 0}}},
        caso_rallentamento{"end_taken",
                           "segnale, 3100, 1,0,0,0,0,0,0,0,0,0\r\nrallentamento, 3000, 40, 100, 5, 1, 0\r\n",
                           19,
                           {{61, 0, 0, 0, 0}, {37, 0, 0, 0, 0}}},
        caso_rallentamento{"approach_taken",
                           "segnale, 1700, 1,0,0,0,0,0,0,0,0,0\r\nrallentamento, 3000, 40, 100, 5, 1, 0\r\n",
                           20,
                           {{61, 3, 40, 0, 5}, {63, 2, 40, 0, 5}, {37, 4, 40, 0, 0}, {36, 0, 0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The line and train texts of one compile and the status expected from it. Because -1 stands for
// an untouched position, a case cannot ask for a negative error position.
struct caso_treno {
  const char* nome;
  std::string linea;
  std::string treno;
  std::int32_t codice;
  std::int32_t posizione;  // -1: left as it was (7)
};

void PrintTo(const caso_treno& c, std::ostream* os) { *os << c.nome; }

class StatoTreno : public ::testing::TestWithParam<caso_treno> {};

TEST_P(StatoTreno, StatusAndNoFileLeft) {
  const caso_treno& c = GetParam();
  // The status goes in with 7 as its position, a value that no case expects as an error position,
  // so a 7 coming out proves that the compile wrote none.
  const esito e = compila(c.linea, c.treno, 1, stato_build{0, 7});
  EXPECT_EQ(e.stato.codice_errore, c.codice);
  EXPECT_EQ(e.stato.posizione_errore, c.posizione < 0 ? 7 : c.posizione);
  EXPECT_FALSE(e.linea_rimasta);
  EXPECT_FALSE(e.treno_rimasto);
}

const std::string lunga = linea_minima(40000);
std::string st(const std::string& valori) { return "stazione, " + valori + "\r\n"; }

// Many cases sit at a limit. A speed of 1300 gives 1300 / 5 = 260, too much for a byte, while -2
// gives 0. Signals at 1000 and 1010 share cell 21. A signal at 300 is on cell 7, so its farthest
// mark would be on cell -1. An abbattimento lies on position / 50, without the + 1, so 1000 meets
// the signal at 950 on cell 20. Stations 650 apart are refused and 700 apart accepted. Status 2
// replaces an earlier 15 but leaves its position, 9000. Case names become test names, so they must
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casi, StatoTreno,
    ::testing::Values(
        caso_treno{"clean", lunga, treno_minimo("percentuale massa frenata, abc\r\n"), 0, -1},
        caso_treno{"no_generale_head", lunga, "velocita, 0, 2000\r\n", 0, -1},
        caso_treno{"empty_train_file", lunga, "", 25, -1},
        caso_treno{"clock_too_wide", lunga, treno_minimo("orologio, 40000, 0, 0\r\n"), 25, -1},
        caso_treno{"fifth_too_wide", lunga, treno_minimo("velocita, 0, 1300\r\n"), 25, -1},
        caso_treno{"fifth_negative_rounds_to_zero", lunga, treno_minimo("velocita, 0, -2\r\n"), 0, -1},
        caso_treno{"station_kind_too_wide", lunga, treno_minimo(st("1000, 256, 100, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, X")),
                   25, -1},
        caso_treno{"station_not_multiple_of_50", lunga, treno_minimo(st("9725, 12, 300")), 8, 9725},
        caso_treno{"station_length_250", lunga, treno_minimo(st("9750, 12, 250")), 9, 9750},
        caso_treno{"station_zone_ends_too_early", lunga,
                   treno_minimo(st("0, 12, 100, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, A")), 24, -1},
        caso_treno{"stations_too_close", lunga,
                   treno_minimo(st("9750, 22, 300, 0,0,1, 0,0,0, 0,0,0, 0, 1,0,0, A") +
                                st("10400, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, B")),
                   22, 10400},
        caso_treno{"stations_just_far_enough", lunga,
                   treno_minimo(st("9750, 22, 300, 0,0,1, 0,0,0, 0,0,0, 0, 1,0,0, A") +
                                st("10450, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, B")),
                   0, -1},
        caso_treno{"station_past_range", lunga, treno_minimo(st("46250, 12, 300")), 15, 46250},
        caso_treno{"station_ends_inside_record", lunga,
                   "[generale]\r\nstazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0", 25, -1},
        caso_treno{"station_name_too_long_for_16_bits", lunga,
                   treno_minimo(st("1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, " + std::string(33000, 'N'))), 25,
                   -1},
        caso_treno{"abbattimento_taken", lunga,
                   treno_minimo("segnale, 950, 1,0,0,0,0,0,0,0,0,0\r\nabbattimento, 1000, 5\r\n"), 7, 1000},
        caso_treno{"signal_taken", lunga,
                   treno_minimo("segnale, 1000, 1,0,0,0,0,0,0,0,0,0\r\nsegnale, 1010, 1,0,0,0,0,0,0,0,0,0\r\n"), 16,
                   1010},
        caso_treno{"signal_past_range", lunga,
                   treno_minimo("segnale, 46901, 1,0,0,0,0,0,0,0,0,0\r\nsegnale, 1010, 1,0,0,0,0,0,0,0,0,0\r\n"), 15,
                   46901},
        caso_treno{"signal_before_350_m", lunga, treno_minimo("segnale, 300, 1,0,0,0,0,0,0,0,0,0\r\n"), 25, -1},
        caso_treno{"slowdown_end_past_track", lunga, treno_minimo("rallentamento, 3000, 40, 900000, 0, 0, 0\r\n"), 25,
                   -1},
        caso_treno{"abbattimento_before_cell_0", lunga, treno_minimo("abbattimento, -100, 5\r\n"), 25, -1},
        caso_treno{"adhesion_past_track", linea_minima(100),
                   treno_minimo("aderenza, 7000, 1\r\naderenza, 50, 1\r\naderenza, 50, 1\r\naderenza, 50, 1\r\n"
                                "aderenza, 50, 1\r\n"),
                   25, -1},
        caso_treno{"progressive_not_multiple_of_50",
                   "[generale]\r\nlunghezza percorso, 1000\r\nprogressiva chilometrica uno, 0, 160825, 0\r\n[c]\r\n",
                   treno_minimo(), 2, -1},
        caso_treno{"status_15_replaced_by_2",
                   "[generale]\r\nlunghezza percorso, 1000\r\nprogressiva chilometrica uno, 0, 160825, 0\r\n[c]\r\n"
                   "pendenza, 9000, 1\r\n",
                   treno_minimo(), 2, 9000}),
    [](const auto& info) { return std::string(info.param.nome); });

// Stations fill the scenario entries upwards from 1 and boards downwards from 80, so 27 boards
// reach down to 80 - 26 = 54. The 52nd station leaves only entry 53 free between the two and gives
// code 10, whereas 51 stations still pass.
TEST(StatoTreno, FiftySecondStationAfterTwentySevenBoards) {
  std::string schede, stazioni;
  for (int i = 0; i < 27; ++i) schede += "cartello_indicatore, " + std::to_string(100 + 100 * i) + ", (X)\r\n";
  for (int i = 0; i < 52; ++i)
    stazioni += st(std::to_string(5000 + 500 * i) + ", 30, 100, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, S");
  const esito e = compila(linea_minima(40000, schede), treno_minimo(stazioni));
  EXPECT_EQ(e.stato.codice_errore, 10);
  EXPECT_EQ(e.m.scenario(52).testo, "S") << "the 52nd station is stored before the test";
  EXPECT_EQ(e.m.scenario(52).valore_3, 5000 + 500 * 51);
  EXPECT_EQ(e.m.scenario(54).testo, "(X)");
  EXPECT_EQ(e.m.scenario(53).testo, "");
  // Cuts the text at the start of its last record, which leaves the same input with one station
  // fewer.
  std::string cinquantuno = stazioni.substr(0, stazioni.rfind("stazione"));
  EXPECT_EQ(compila(linea_minima(40000, schede), treno_minimo(cinquantuno)).stato.codice_errore, 0);
}

// One train text that mixes forms of keys and sections. Upper case and the byte E0 in place of the
// final a still name the speed record.
TEST(LettoreTreno, KeysReadersAndFills) {
  const esito e = compila(lunga,
                          "vetture, 9\r\n[generale]\r\n"
                          "VELOCITA, 1000, 50\r\n"
                          "velocit\xE0, 1000, 60\r\n"
                          "----\r\n----\r\n----\r\n"
                          "velocita-x, 1500, 70\r\n"
                          "segnale abbattimento, 5450, 1,4,0,0,0,0,0,0,0,0, 2000, 7\r\n"
                          "abbattimento, 2100, 0\r\n"
                          "stazione, 5000, 5, 300, 0,1,1, 0,0,0, 0,0,0, 9, 1,0,0, K\r\n"
                          "stazione, 8000, 30, 300, 0,0,0, 0,0,0, 0,0,0, 9, 1,0,0, T\r\n"
                          "[fine]\r\nnumero vetture, 5\r\n[fine]\r\n");
  ASSERT_EQ(e.stato.codice_errore, 0);
  const percorso& p = e.m.percorso;
  EXPECT_EQ(e.m.scenario(84).valore_3, 5) << "before [generale] ignored, after a middle [fine] read";
  for (int n = 0; n <= 19; ++n) EXPECT_EQ(p(n).limite_velocita, 0) << n;
  // Both speed records are at 1000, the first with 50 and the second with 60. Cell 20 keeps 50 / 5
  // = 10 and the second limit, 60 / 5 = 12, begins at cell 21.
  EXPECT_EQ(p(20).limite_velocita, 10) << "same position: one cell with the earlier limit";
  EXPECT_EQ(p(21).limite_velocita, 12) << "the hyphenated speed record is lost";
  // One record lays two cells by two rules: the signal at 5450 goes to 5450 / 50 + 1 = 110, and
  // the second position, 2000, to 2000 / 50 = 40. The last number, 7, is kept in valore_a with
  // tipo 12; the separate record at 2100 has 0 there and gives tipo 13.
  EXPECT_EQ(p(110).tipo, 1);
  EXPECT_EQ(p(40).tipo, 12);
  EXPECT_EQ(p(40).valore_a, 7);
  EXPECT_EQ(p(42).tipo, 13);
  const voce_scenario& k = e.m.scenario(1);
  // Half of the length 300 lies on either side of the position. Station K, which has 0,1,1 after
  // its length, starts a further 150 earlier: 5000 - 150 - 150 = 4700. Station T has no such flags
  // and keeps 7850 to 8150.
  EXPECT_EQ(k.valore_1, 4700);
  EXPECT_EQ(k.valore_2, 5150);
  EXPECT_EQ(k.segno_4, 0);
  EXPECT_EQ(p(102).tipo, 10) << "kinds 5 and 6 get a stop cell";
  EXPECT_EQ(p(101).segno_avvicinamento, 0) << "but no approach marks";
  const voce_scenario& t = e.m.scenario(2);
  EXPECT_EQ(t.valore_1, 7850);
  EXPECT_EQ(t.valore_2, 8150);
  EXPECT_EQ(p(162).tipo, 0) << "kind 30: no stop cell";
}

// Both records want cell 25: the signal through 1200 / 50 + 1, the stop through the zone's end,
// 1000 + 600 / 2 = 1300, and 1300 / 50 - 1. A station writes its stop cell without testing it,
// whereas a signal tests its cell first and gives code 16, so the order of the records decides the
// result.
TEST(LettoreTreno, StopCellOverwritesEarlierSignalButNotTheOtherWay) {
  const esito prima = compila(lunga, treno_minimo("segnale, 1200, 1,0,0,0,0,0,0,0,0,0\r\n" +
                                                  st("1000, 12, 600, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, A")));
  EXPECT_EQ(prima.stato.codice_errore, 0);
  EXPECT_EQ(prima.m.percorso(25).tipo, 10);
  const esito dopo = compila(lunga, treno_minimo(st("1000, 12, 600, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, A") +
                                                 "segnale, 1200, 1,0,0,0,0,0,0,0,0,0\r\n"));
  EXPECT_EQ(dopo.stato.codice_errore, 16);
  EXPECT_EQ(dopo.stato.posizione_errore, 1200);
}

// The slope at 9000 lies beyond a line of 1000 and leaves status 15 before the train text is read.
// The first signal then ends the reading and puts its own position, 1000, in the status. Without a
// signal the reading goes on to the end, and the last speed limit is filled in from its record: 50
// / 5 = 10 at cell 0.
TEST(LettoreTreno, LineStatus15EndsTheTrainHalfAtTheFirstSignal) {
  const std::string linea = linea_minima(1000, "pendenza, 9000, 1\r\n");
  const esito e = compila(linea, treno_minimo("velocita, 0, 50\r\nsegnale, 1000, 1,0,0,0,0,0,0,0,0,0\r\n"
                                              "velocita, 2000, 60\r\n"));
  EXPECT_EQ(e.stato.codice_errore, 15);
  EXPECT_EQ(e.stato.posizione_errore, 1000);
  EXPECT_EQ(e.m.percorso(21).tipo, 1) << "the signal is laid before the test";
  EXPECT_EQ(e.m.percorso(0).limite_velocita, 0) << "no tails after the failure exit";
  EXPECT_FALSE(e.treno_rimasto);
  const esito f = compila(linea, treno_minimo("velocita, 0, 50\r\n"));
  EXPECT_EQ(f.stato.codice_errore, 15);
  EXPECT_EQ(f.m.percorso(0).limite_velocita, 10) << "the tails run";
}

// Spaces at the end of an unquoted text belong to the text. Quotes mark where a text ends, so the
// two spaces after the closing quote of MONTE are dropped and the one inside is kept without a
// warning.
TEST(LettoreTreno, TextsKeepTheirTrailingSpacesWithAWarning) {
  const esito e = compila(linea_minima(5000, "cartello_indicatore, 100, (F)  \r\n"),
                          treno_minimo(st("1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, SAN ") +
                                       "stazione  , 2000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, \"MONTE \"  \r\n" +
                                       st("3000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0,    PIANO")));
  EXPECT_EQ(e.stato.codice_errore, 0);
  EXPECT_EQ(e.m.scenario(1).testo, "SAN ");
  EXPECT_EQ(e.m.scenario(2).testo, "MONTE ") << "a key's trailing spaces still name the record";
  EXPECT_EQ(e.m.scenario(3).testo, "PIANO") << "the spaces before a text are passed over";
  EXPECT_EQ(e.m.scenario(80).testo, "(F)  ");
  // The stored bytes: entry 1 follows the empty entry 0.
  const std::string b = byte_scenario(e.m.scenario);
  // Entry 0, with its empty text, takes 34 bytes. In the next entry the length of the text is a
  // 16-bit number at byte 14, and the text itself starts at byte 16.
  EXPECT_EQ(i16(b, 34 + 14), 4);
  EXPECT_EQ(b.substr(34 + 16, 4), "SAN ");

  // One warning for each unquoted text that ends in spaces, at the text.
  ASSERT_EQ(e.avvisi.size(), 2u);
  // Warnings come in reading order, line file before train file. Rows and columns count from 1,
  // and the column is that of the text's first character: "cartello_indicatore, 100, " has 26
  // characters, so the text begins at 27.
  EXPECT_EQ(e.avvisi[0].dove.file, quale_file::linea);
  EXPECT_EQ(e.avvisi[0].dove.riga, 4);
  EXPECT_EQ(e.avvisi[0].dove.colonna, 27);
  EXPECT_EQ(e.avvisi[0].dettaglio, "text \"(F)  \" ends in 2 spaces, which are stored with it");
  EXPECT_EQ(e.avvisi[1].dove.file, quale_file::treno);
  EXPECT_EQ(e.avvisi[1].dove.riga, 2);
  EXPECT_EQ(e.avvisi[1].dove.colonna, 57);
  EXPECT_EQ(e.avvisi[1].dettaglio, "text \"SAN \" ends in 1 space, which is stored with it");
}

}  // namespace
}  // namespace scenario::test
