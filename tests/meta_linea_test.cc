// The line half of the compile: the built-in file's figures, the reader's
// quirks in the line file and every status with what it leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "aiuti.h"

namespace scenario::test {
namespace {

// The track has one cell for each 50 of position and runs 7000 past the route, so (32850 + 7000) /
// 50 gives 797 as the last cell. A gradient is stored with 100 added: 99 stands for -1 and 105 for
// 5, which keeps a level stretch (100) apart from a cell left at 0.
TEST(LineaIncorporata, TrackGradientsAndGeneralEntries) {
  const esito e = compila_incorporato();
  ASSERT_EQ(e.stato.codice_errore, 0);
  EXPECT_FALSE(e.linea_rimasta);
  EXPECT_FALSE(e.treno_rimasto);
  const percorso& p = e.m.percorso;
  ASSERT_EQ(p.ultima(), 797);
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(p(n).pendenza, 99) << n;
  EXPECT_EQ(p(6).pendenza, 100);
  EXPECT_EQ(p(7).pendenza, 105);
  EXPECT_EQ(p(576).pendenza, 103);
  for (int n = 577; n <= 794; ++n) EXPECT_EQ(p(n).pendenza, 97) << n;
  // The fill after the last gradient record stops three cells short of the end, so these cells
  // keep 0 and not 97.
  for (int n = 795; n <= 797; ++n) EXPECT_EQ(p(n).pendenza, 0) << n;

  const scenario_tabella& s = e.m.scenario;
  EXPECT_EQ(s(84).valore_2, 32850);
  EXPECT_EQ(s(85).valore_1, 0);
  EXPECT_EQ(s(85).valore_2, 0);
  EXPECT_EQ(s(85).valore_3, 1) << "sfondo due goes to valore_3";
  EXPECT_EQ(s(85).testo, "l");
  EXPECT_EQ(s(86).testo, "t");
  EXPECT_EQ(s(86).valore_3, 0) << "4 codes, then none since the second value is 0";
  EXPECT_EQ(s(81).valore_2, 160950);
  EXPECT_EQ(s(81).valore_3, 1);
}

// Boards take scenario entries downwards from 80, and the cell of a board keeps its entry number
// in valore_a. Cell 15 holds 80 and cell 566 holds 54, so the built-in file uses the 27 entries
// from 54 to 80 and leaves 53 empty.
TEST(LineaIncorporata, MountainsAndBoards) {
  const esito e = compila_incorporato();
  const percorso& p = e.m.percorso;
  // The cells on both sides must be unmarked too, so a stretch that runs one cell too far fails
  // here. Two stretches that touch cannot be checked with it.
  auto montagna = [&](int da, int a, int codice) {
    for (int n = da; n <= a; ++n) EXPECT_EQ(p(n).montagna, codice) << n;
    EXPECT_EQ(p(da - 1).montagna, 0) << da - 1;
    EXPECT_EQ(p(a + 1).montagna, 0) << a + 1;
  };
  montagna(61, 61, 2);
  montagna(342, 346, 1);
  montagna(348, 348, 3);
  montagna(409, 414, 1);
  montagna(585, 604, 2);
  // A stretch puts tipo 11 on its every fourth cell, counted from its start: 342 leads to 345, 409
  // to 412, and 585 to 588, 592 and so on up to 604. A rest shorter than four cells gets no mark,
  // as with 346 and 413.
  for (int n : {345, 412, 588, 592, 596, 600, 604}) EXPECT_EQ(p(n).tipo, 11) << n;
  for (int n : {342, 343, 344, 346, 409, 411, 413, 587, 589}) EXPECT_EQ(p(n).tipo, 0) << n;
  EXPECT_EQ(p(348).tipo, 14) << "the board at 17350 stands on the unmarked stretch";

  struct tabellone {
    int cella;
    std::int16_t a, b, c;
  };
  for (const tabellone& t : {tabellone{320, 1300, 1300, 1300}, {366, 1500, 1600, 1600}, {432, 1200, 1400, 1400}}) {
    SCOPED_TRACE("board on cell " + std::to_string(t.cella));
    EXPECT_EQ(p(t.cella).tipo, 6);
    EXPECT_EQ(p(t.cella).valore_a, t.a);
    EXPECT_EQ(p(t.cella).valore_b, t.b);
    EXPECT_EQ(p(t.cella).valore_c, t.c);
    EXPECT_EQ(p(t.cella).valore_d, 0);
  }
  EXPECT_EQ(p(15).tipo, 14);
  EXPECT_EQ(p(15).valore_a, 80);
  EXPECT_EQ(e.m.scenario(80).testo, "(F)");
  EXPECT_EQ(e.m.scenario(79).testo, "(P.L.      )(Km 153+284)");
  EXPECT_EQ(p(566).valore_a, 54);
  EXPECT_EQ(e.m.scenario(54).testo, "(Dep.Loc.     )(Rocchedoriana)");
  EXPECT_EQ(e.m.scenario(53).testo, "");
}

// The grid has a point for each unit of position, up to 32850 + 7000 = 39850. Points 0 and 1 are
// whole numbers, (0, 0) and (0, 1), and set the direction that the later, real points carry on.
// The last two points stay empty.
TEST(LineaIncorporata, PlanGrid) {
  const esito e = compila_incorporato();
  const griglia_linea& g = e.m.griglia_linea;
  ASSERT_EQ(g.ultimo(), 39850);
  EXPECT_EQ(g.tipo(0, 0), griglia_linea::genere::intero);
  EXPECT_EQ(g.tipo(1, 1), griglia_linea::genere::intero);
  EXPECT_EQ(g.valore(1, 1), 1.0);
  EXPECT_EQ(g.tipo(2, 0), griglia_linea::genere::reale);
  EXPECT_EQ(g.valore(400, 0), 0.0);
  EXPECT_EQ(g.valore(400, 1), 400.0);
  EXPECT_GT(g.valore(401, 0), 0.0) << "a right-hand curve turns towards growing ascissa";
  const double dx = g.valore(601, 0) - g.valore(600, 0);
  const double dy = g.valore(601, 1) - g.valore(600, 1);
  // The arguments are in the order dx, dy because the heading is measured from the axis of column
  // 1, along which the line starts. A right-hand curve then gives a positive angle.
  EXPECT_NEAR(std::atan2(dx, dy), 0.4, 1e-3);
  EXPECT_EQ(g.tipo(39848, 0), griglia_linea::genere::reale);
  EXPECT_EQ(g.tipo(39849, 0), griglia_linea::genere::vuoto);
  EXPECT_EQ(g.tipo(39850, 1), griglia_linea::genere::vuoto);
}

// Each point adds the previous step turned by k: (dx, dy) becomes (dx + k * dy, dy - k * dx). The
// class 3 curve at 10 with length 3 turns points 11, 12 and 13, with k negative for a left-hand
// curve; point 14 repeats the last step unturned. The comparison is exact, so even the order of
// the additions in this reference matters.
TEST(LineaPiano, CurvePointsFollowTheRecurrenceExactly) {
  const std::string t = treno_minimo();
  const esito e = compila(linea_minima(100, "curvas3,  10,  3\r\n"), t);
  ASSERT_EQ(e.stato.codice_errore, 0);
  const griglia_linea& g = e.m.griglia_linea;
  double x[15], y[15];
  x[0] = 0, y[0] = 0, x[1] = 0, y[1] = 1;
  for (int c = 2; c <= 14; ++c) {
    const double k = (c >= 11 && c <= 13) ? -0.0004 : 0.0;
    const double dx = x[c - 1] - x[c - 2], dy = y[c - 1] - y[c - 2];
    // Storing the products in volatile variables rounds each one to double before the addition. A
    // fused multiply-add would round just once and could differ in the last bit, enough to fail
    // the exact comparisons below.
    volatile double px = k * dy, py = k * dx;  // no contraction in the reference either
    x[c] = x[c - 1] + (dx + px);
    y[c] = y[c - 1] + (dy - py);
    EXPECT_EQ(g.valore(c, 0), x[c]) << c;
    EXPECT_EQ(g.valore(c, 1), y[c]) << c;
  }
  EXPECT_LT(g.valore(14, 0), 0.0) << "left-hand";
  EXPECT_EQ(g.valore(10, 0), 0.0) << "the straight run ends at the curve's start";
}

struct caso_linea {
  const char* nome;
  std::string linea;
  // With 1 the plan grid is built; with 0 curve records are passed over, so a curve without a
  // class is an error only with 1.
  std::int32_t j;
  std::int32_t codice;
  std::int32_t posizione;  // -1: not set (stays at the earlier 7)
  bool treno_letto;        // the train file was compiled
};

// Googletest finds this overload through the argument's namespace and shows the case name instead
// of the bytes of the object.
void PrintTo(const caso_linea& c, std::ostream* os) { *os << c.nome; }

// The cases register as Casi/StatoLinea, so the plain TEST further down can use the same suite
// name without mixing fixtures.
class StatoLinea : public ::testing::TestWithParam<caso_linea> {};

// The build starts with position 7, so a case with posizione -1 shows that the position was not
// touched. The 3 vehicles of the train file reach entry 84 only if the train half runs: status 15
// lets it run, while 6, 102 or 103 stop it. After status 25 the entry must be 0, whatever
// treno_letto says.
TEST_P(StatoLinea, StatusPositionAndFiles) {
  const caso_linea& c = GetParam();
  const std::string t = treno_minimo("numero vetture, 3\r\n");
  const esito e = compila(c.linea.c_str(), t.c_str(), c.j, stato_build{0, 7});
  EXPECT_EQ(e.stato.codice_errore, c.codice);
  EXPECT_EQ(e.stato.posizione_errore, c.posizione < 0 ? 7 : c.posizione);
  EXPECT_FALSE(e.linea_rimasta);
  EXPECT_FALSE(e.treno_rimasto) << "no description file is left, even when the train file is not compiled";
  EXPECT_EQ(e.m.scenario(84).valore_3, c.treno_letto && c.codice != 25 ? 3 : 0);
}

// The general part is left open here, so that each case can add records to it and choose how it
// ends.
const std::string gen = "[generale]\r\nlunghezza percorso, 32850\r\n";

// Several cases sit right at a limit. A gradient may lie up to 6900 past the route, so for 32850
// position 39750 passes and 39751 gives 15. Boards at 100 and 110 both fall on cell 3, hence
// status 6 at 110. In gradients_out_of_order the track ends at cell 142: the record at 7000 fills
// up to 139, and each of the four behind it still writes one cell, so the last reaches 143 and
// fails.
INSTANTIATE_TEST_SUITE_P(
    Casi, StatoLinea,
    ::testing::Values(
        caso_linea{"clean", linea_minima(32850), 1, 0, -1, true},
        caso_linea{"no_generale", "pendenza, 0, 1\r\n[fine]\r\n", 1, 102, -1, false},
        caso_linea{"generale_is_last_field", "x\r\n[GENERALE]\r\n", 1, 102, -1, false},
        caso_linea{"empty_file", "", 1, 25, -1, true},
        caso_linea{"length_too_long", linea_minima(1000001), 1, 1, -1, false},
        caso_linea{"length_limit", linea_minima(1000000), 0, 0, -1, true},
        caso_linea{"repetition_first", gen + "ripetizione segnali 4 codici, 25, 0\r\n[curve]\r\n", 1, 3, -1, false},
        caso_linea{"repetition_second", gen + "ripetizione segnali 4 codici, -50, -25\r\n[c]\r\n", 1, 4, -1, false},
        caso_linea{"repetition_no_codes", gen + "ripetizione segnali codici, 0, 50\r\n[c]\r\n", 1, 5, -1, false},
        caso_linea{"curve_without_class", linea_minima(1000, "curvad, 100, 50\r\n"), 1, 103, -1, false},
        caso_linea{"curve_ignored_without_grid", linea_minima(1000, "curvad, 100, 50\r\n"), 0, 0, -1, true},
        caso_linea{"range_limit", linea_minima(32850, "pendenza, 39750, 1\r\n"), 1, 0, -1, true},
        caso_linea{"range_past", linea_minima(32850, "pendenza, 39751, 1\r\npendenza, 1, 1\r\n"), 1, 15, 39751, true},
        caso_linea{"board_on_board",
                   linea_minima(5000, "cartello_indicatore, 100, (A)\r\ncartello_indicatore, 110, (B)\r\n"), 1, 6, 110,
                   false},
        caso_linea{
            "board_on_speed_board",
            linea_minima(5000, "indicatori_vmax, 100, 60, 60, 60, 0, , , , 0\r\ncartello_indicatore, 100, (B)\r\n"), 1,
            6, 100, false},
        caso_linea{
            "speed_board_on_board",
            linea_minima(5000, "cartello_indicatore, 100, (B)\r\nindicatori_vmax, 100, 60, 60, 60, 0, , , , 0\r\n"), 1,
            21, 100, false},
        caso_linea{"two_hyphen_lines_end_general", gen + "----\r\n----\r\n", 1, 25, -1, true},
        caso_linea{"one_hyphen_line_ends_general", gen + "----\r\n", 1, 0, -1, true},
        caso_linea{"no_route_length", "[generale]\r\nsfondo uno, 1\r\n[curve]\r\npendenza, 100, 1\r\n", 1, 25, -1,
                   true},
        caso_linea{"negative_board_position", linea_minima(5000, "cartello_indicatore, -100, (A)\r\n"), 1, 25, -1,
                   true},
        caso_linea{"mountain_past_track", linea_minima(1000, "montagna, 100, 900000, 1\r\n"), 1, 25, -1, true},
        caso_linea{"gradients_out_of_order",
                   linea_minima(100,
                                "pendenza, 7000, 1\r\npendenza, 50, 1\r\npendenza, 50, 1\r\npendenza, 50, 1\r\n"
                                "pendenza, 50, 1\r\n"),
                   1, 25, -1, true},
        caso_linea{"length_below_minus_7000", linea_minima(-7100), 1, 25, -1, true},
        caso_linea{"board_text_too_long_for_16_bits",
                   linea_minima(5000, "cartello_indicatore, 100, " + std::string(40000, 'x') + "\r\n"), 1, 25, -1,
                   true},
        caso_linea{"curve_past_grid", linea_minima(100, "curvad4, 100, 900000\r\n"), 1, 25, -1, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Boards use entries 80 down to 1, so an 81st would need entry 0. The stretches end at 33100 at
// the latest, well inside the track, so it is their number that fails and not their position.
TEST(StatoLinea, AnEightyFirstBoardAndMountainAreRunTimeFailures) {
  std::string ottanta, montagne;
  for (int i = 0; i < 80; ++i) ottanta += "cartello_indicatore, " + std::to_string(1000 + 100 * i) + ", (X)\r\n";
  for (int i = 0; i < 81; ++i)
    montagne += "montagna, " + std::to_string(1000 + 400 * i) + ", " + std::to_string(1100 + 400 * i) + ", 1\r\n";
  const std::string t = treno_minimo();
  const esito pieno = compila(linea_minima(40000, ottanta), t);
  EXPECT_EQ(pieno.stato.codice_errore, 0);
  EXPECT_EQ(pieno.m.scenario(1).testo, "(X)");
  // Position 9000 lies past the 80th board at 8900, so its cell, 9000 / 50 + 1 = 181, is still
  // free and the failure can only come from the entries.
  const esito e = compila(linea_minima(40000, ottanta + "cartello_indicatore, 9000, (Y)\r\n"), t);
  EXPECT_EQ(e.stato.codice_errore, 25);
  EXPECT_EQ(e.m.percorso(181).tipo, 14) << "what the record wrote before the failure stays";
  EXPECT_EQ(e.m.scenario(0).testo, "");
  EXPECT_EQ(compila(linea_minima(40000, montagne), t).stato.codice_errore, 25);
}

TEST(LettoreLinea, KeysHyphensAndCase) {
  const std::string t = treno_minimo();
  // Capital keys for the case-ignoring records, capital initials lost for
  // the exact-case ones, hyphen lines passed over in the track part.
  const esito e = compila(
      "[generale]\r\nLUNGHEZZA PERCORSO, 5000\r\nSfondo uno, 9\r\nsfondo uno, 4\r\n---------\r\n"
      "[curve]\r\nPENDENZA, 0, 7\r\n---------\r\n---------\r\npendenza, 100, 8\r\n---------\r\n---------\r\n"
      "---------\r\npendenza, 200, 9\r\npendenza-x, 300, 1\r\nCURVAS4, 1000, 100\r\n"
      "lunghezza percorso, 1\r\n[fine]\r\n",
      t.c_str());
  ASSERT_EQ(e.stato.codice_errore, 0);
  EXPECT_EQ(e.m.scenario(85).valore_1, 4);
  EXPECT_EQ(e.m.percorso.ultima(), 240) << "a general record in the track part is not read";
  EXPECT_EQ(e.m.percorso(0).pendenza, 107);
  // Gradients count cells as position / 50, without the 1 that boards add: the record at 100
  // starts at cell 2 and the one at 200 at cell 4.
  EXPECT_EQ(e.m.percorso(1).pendenza, 107);
  EXPECT_EQ(e.m.percorso(2).pendenza, 108);
  EXPECT_EQ(e.m.percorso(3).pendenza, 108);
  EXPECT_EQ(e.m.percorso(4).pendenza, 109);
  EXPECT_EQ(e.m.percorso(6).pendenza, 109) << "the hyphenated record is lost";
  EXPECT_LT(e.m.griglia_linea.valore(1100, 0), 0.0) << "capital S is a left-hand curve";
}

// The key is searched for the digit 1 first, then for the higher ones. In curvas61 the 1 is found
// before the 6 is tried, so the curve ends on the same point as a class 1 curve.
TEST(LettoreLinea, ClassIsTheFirstDigitTriedFromOne) {
  const std::string t = treno_minimo();
  const esito a = compila(linea_minima(1000, "curvas61, 10, 100\r\n"), t);
  const esito b = compila(linea_minima(1000, "curvas1, 10, 100\r\n"), t);
  EXPECT_EQ(a.m.griglia_linea.valore(110, 0), b.m.griglia_linea.valore(110, 0));
}

// A gradient record fills the cells before its own with the earlier gradient, and the last
// gradient runs on to the tail. Position 1000 is cell 20, so the second record there has nothing
// left to fill but still writes cell 20. With a length of 1000 the track ends at 160 and the tail
// at 157.
TEST(LettoreLinea, GradientFillsWriteAtLeastOneCell) {
  const std::string t = treno_minimo();
  const esito e = compila(linea_minima(1000, "pendenza, 1000, 5\r\npendenza, 1000, 6\r\npendenza, 1100, 7\r\n"), t);
  for (int n = 0; n <= 19; ++n) EXPECT_EQ(e.m.percorso(n).pendenza, 100) << n;
  EXPECT_EQ(e.m.percorso(20).pendenza, 105) << "same position: one cell with the earlier gradient";
  EXPECT_EQ(e.m.percorso(21).pendenza, 106);
  EXPECT_EQ(e.m.percorso(22).pendenza, 107);
  EXPECT_EQ(e.m.percorso(157).pendenza, 107);
  EXPECT_EQ(e.m.percorso(158).pendenza, 0);
}

TEST(LineaProcedure, MountainRoundingAndSpeedBoardPacking) {
  const std::string t = treno_minimo();
  const esito e = compila(linea_minima(5000,
                                       "montagna, 3075, 3125, 1\r\n"
                                       "indicatori_vmax, 1000, 65, 65, 65, 2, 62, 63, 0, 7\r\n"
                                       "montagna, 900, 1300, 11\r\n"),
                          t);
  ASSERT_EQ(e.stato.codice_errore, 0);
  // 3075 / 50 is 61.5 and 3125 / 50 is 62.5. With halves going to the even number both give 62, so
  // the stretch is a single cell.
  EXPECT_EQ(e.m.percorso(62).montagna, 1);
  EXPECT_EQ(e.m.percorso(61).montagna, 0);
  EXPECT_EQ(e.m.percorso(63).montagna, 0);
  const cella& c = e.m.percorso(21);
  EXPECT_EQ(c.tipo, 6) << "the mark on the 4th cell keeps the board";
  EXPECT_EQ(c.montagna, 3) << "a stretch starting behind the previous end gets code 3";
  // Speeds are stored in fifths, two to a value: 65 / 5 = 13 and 62 / 5 = 12.4, rounded to 12,
  // give 13 * 100 + 12. The fourth value packs 2 and 7 as 2 * 10 + 7.
  EXPECT_EQ(c.valore_a, 1312);
  EXPECT_EQ(c.valore_b, 1313) << "63 / 5 is 12.6, rounded to 13";
  EXPECT_EQ(c.valore_c, 1300);
  EXPECT_EQ(c.valore_d, 27);
  // 2000 / 5 * 100 is 40000, more than the 32767 a 16-bit value can hold, so the record ends in a
  // failure instead of a wrapped number.
  const std::string troppo = linea_minima(5000, "indicatori_vmax, 1000, 2000, 0, 0, 0, 0, 0, 0, 0\r\n");
  EXPECT_EQ(compila(troppo, t).stato.codice_errore, 25);
}

}  // namespace
}  // namespace scenario::test
