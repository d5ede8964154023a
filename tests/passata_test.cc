// The track post-pass over small hand-built tracks.
#include "output/passata.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "base/guasti.h"

namespace scenario {
namespace {

// One object that a case lays on the track before the pass runs. valore_a may be left out and is
// then 0, as the cases do for signals and plain obstacles.
struct oggetto {
  int cella;
  std::uint8_t tipo;
  std::int16_t valore_a = 0;
};

struct caso_passata {
  const char* nome;
  // Index of the last cell, not a count: the track runs from cell 0 to this one included.
  int ultima;
  std::vector<oggetto> oggetti;
  std::vector<int> punti;              // cells expected to become points of value 180
  std::map<int, std::int16_t> valori;  // cells whose valore_a is checked
  std::int32_t codice;
  // Compared only when codice is not 0. In the failing cases it is a cell number times 50: 2500 is
  // the slowdown start on cell 50, 20400 the walk's cell 408, 20200 the slowdown end on cell 404,
  // and 1450 the signal on cell 29.
  std::int32_t posizione;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure, in
// place of a dump of the struct's bytes.
void PrintTo(const caso_passata& c, std::ostream* os) { *os << c.nome; }

class Passata : public ::testing::TestWithParam<caso_passata> {};

TEST_P(Passata, PointsAndStatus) {
  const caso_passata& c = GetParam();
  percorso p;
  p.crea(c.ultima);
  for (const oggetto& o : c.oggetti) {
    p(o.cella).tipo = o.tipo;
    p(o.cella).valore_a = o.valore_a;
  }
  stato_build s;
  passata_percorso(p, s);
  EXPECT_EQ(s.codice_errore, c.codice);
  if (c.codice) {
    EXPECT_EQ(s.posizione_errore, c.posizione);
  }
  // Cells are visited in rising order, so a case must list its points in rising order too. The two
  // vectors are compared whole, which makes an extra point fail just as a missing one does.
  std::vector<int> punti;
  for (int n = 0; n <= c.ultima; ++n) {
    // A cell the case filled itself is left out of the list, whatever the pass made of it. That is
    // why the mountain case does not list 395: the absence of 394 is what shows that the mark did
    // not push the point aside.
    bool era = false;
    for (const oggetto& o : c.oggetti) era |= o.cella == n;
    if (!era && p(n).tipo == 12) {
      EXPECT_EQ(p(n).valore_a, 180) << n;
      punti.push_back(n);
    }
  }
  EXPECT_EQ(punti, c.punti);
  // A point reused for a signal is lowered to 180 but not raised: 250 becomes 180, 90 stays 90.
  // Where a free cell was found instead, the old point keeps its 250.
  for (const auto& [n, v] : c.valori) EXPECT_EQ(p(n).valore_a, v) << n;
}

// Kind codes as the track stores them. The two obstacles behave differently: the pass steps aside
// for ALTRO, while a cell holding MONT still counts as free. PUNTO is the kind the pass itself
// writes.
constexpr std::uint8_t SEG = 1, FINE = 2, INIZIO = 3, AVVISO = 4, ALTRO = 6, MONT = 11, PUNTO = 12;

// For a start on cell 400 the pass first tries 395, 389 and 382, then walks in steps of 8 towards
// the end: 408, 416. With 408 taken it tries 407, then 409, and the next step counts from the cell
// used, so 407 leads to 415. A signal up to 12 cells after the end gets a point one or two cells
// before it. Slowdowns of value 110 or 120 get only the points before their start.
INSTANTIATE_TEST_SUITE_P(
    Casi, Passata,
    ::testing::Values(
        caso_passata{"worked_example",
                     500,
                     {{400, INIZIO, 60}, {420, FINE, 60}, {425, SEG}},
                     {382, 389, 395, 408, 416, 424},
                     {},
                     0,
                     0},
        caso_passata{"walk_point_one_cell_early",
                     500,
                     {{400, INIZIO, 60}, {420, FINE, 60}, {425, SEG}, {408, ALTRO}},
                     {382, 389, 395, 407, 415, 424},
                     {},
                     0,
                     0},
        caso_passata{"mountain_marks_count_as_free",
                     500,
                     {{400, INIZIO, 60}, {420, FINE, 60}, {395, MONT}},
                     {382, 389, 408, 416},
                     {},
                     0,
                     0},
        caso_passata{"nothing_to_do", 100, {{10, SEG}, {20, ALTRO}}, {}, {}, 0, 0},
        caso_passata{"start_on_cell_7", 100, {{7, INIZIO, 120}, {9, FINE, 120}}, {}, {}, 0, 0},
        caso_passata{"start_on_cell_10_one_window", 100, {{10, INIZIO, 120}, {12, FINE, 120}}, {5}, {}, 0, 0},
        caso_passata{"window_taken",
                     100,
                     {{50, INIZIO, 120}, {52, FINE, 120}, {45, ALTRO}, {44, ALTRO}, {43, ALTRO}},
                     {32, 39},
                     {},
                     12,
                     2500},
        caso_passata{"fast_slowdown_no_inner_points",
                     500,
                     {{400, INIZIO, 110}, {420, FINE, 110}, {425, SEG}},
                     {382, 389, 395},
                     {},
                     0,
                     0},
        caso_passata{
            "end_eight_cells_after_start", 500, {{400, INIZIO, 30}, {408, FINE, 30}}, {382, 389, 395, 407}, {}, 0, 0},
        caso_passata{"end_eight_after_and_cell_before_taken",
                     500,
                     {{400, INIZIO, 30}, {408, FINE, 30}, {407, ALTRO}},
                     {382, 389, 395, 409},
                     {},
                     0,
                     0},
        caso_passata{"inner_point_impossible",
                     500,
                     {{400, INIZIO, 30}, {430, FINE, 30}, {407, ALTRO}, {408, ALTRO}, {409, ALTRO}},
                     {382, 389, 395},
                     {},
                     13,
                     20400},
        caso_passata{
            "no_signal_within_12", 500, {{400, INIZIO, 30}, {404, FINE, 30}, {417, SEG}}, {382, 389, 395}, {}, 0, 0},
        caso_passata{"signal_12_after_end",
                     500,
                     {{400, INIZIO, 30}, {404, FINE, 30}, {416, SEG}},
                     {382, 389, 395, 415},
                     {},
                     0,
                     0},
        caso_passata{"signal_point_impossible",
                     500,
                     {{400, INIZIO, 30}, {404, FINE, 30}, {410, SEG}, {409, ALTRO}, {408, ALTRO}},
                     {382, 389, 395},
                     {},
                     13,
                     20200},
        caso_passata{"walk_reaches_last_cell", 410, {{400, INIZIO, 30}}, {382, 389, 395, 408}, {}, 13, 20500},
        caso_passata{"walk_ends_on_the_last_cell_and_the_one_before_taken",
                     408,
                     {{400, INIZIO, 30}, {408, ALTRO}, {407, ALTRO}},
                     {382, 389, 395},
                     {},
                     13,
                     20400},
        caso_passata{"signal_on_cell_3_before_advance", 100, {{10, AVVISO}, {3, SEG}}, {2}, {}, 0, 0},
        caso_passata{"signal_on_cell_2_not_looked_at", 100, {{10, AVVISO}, {2, SEG}}, {}, {}, 0, 0},
        caso_passata{
            "signals_20_and_21_cells_before_advance", 100, {{40, AVVISO}, {20, SEG}, {19, SEG}}, {18}, {}, 0, 0},
        caso_passata{
            "every_signal_in_the_window", 100, {{30, AVVISO}, {25, SEG}, {12, SEG}, {9, SEG}}, {11, 24}, {}, 0, 0},
        caso_passata{"signal_points_share_cells", 100, {{30, AVVISO}, {25, SEG}, {24, SEG}}, {22, 23}, {}, 0, 0},
        caso_passata{"advance_no_cell", 100, {{30, AVVISO}, {29, SEG}, {28, ALTRO}, {27, ALTRO}}, {}, {}, 11, 1450},
        caso_passata{
            "free_cell_preferred_to_point", 100, {{30, AVVISO}, {29, SEG}, {28, PUNTO, 250}}, {27}, {{28, 250}}, 0, 0},
        caso_passata{"existing_point_capped",
                     100,
                     {{30, AVVISO}, {29, SEG}, {28, ALTRO}, {27, PUNTO, 250}},
                     {},
                     {{27, 180}},
                     0,
                     0},
        caso_passata{"point_just_before_the_signal_capped",
                     100,
                     {{30, AVVISO}, {29, SEG}, {28, PUNTO, 250}, {27, ALTRO}},
                     {},
                     {{28, 180}},
                     0,
                     0},
        caso_passata{"existing_point_below_180_kept",
                     100,
                     {{30, AVVISO}, {29, SEG}, {28, ALTRO}, {27, PUNTO, 90}},
                     {},
                     {{27, 90}},
                     0,
                     0}),
    [](const auto& info) { return std::string(info.param.nome); });

// Here crea is not called, so there is no track to work on. The pass reports this by throwing, not
// through codice_errore as it does when a point finds no cell.
TEST(Passata, NoTrackIsAnUnhandledFailure) {
  percorso p;
  stato_build s;
  EXPECT_THROW(passata_percorso(p, s), guasto_non_gestito);
}

TEST(Passata, LaterStatusReplacesEarlier) {
  percorso p;
  p.crea(100);
  p(50).tipo = INIZIO;
  p(50).valore_a = 200;
  p(52).tipo = FINE;
  for (int n : {45, 44, 43}) p(n).tipo = ALTRO;
  // The status enters with an error already in it. All three cells of the window nearest the
  // start, 45 to 43, are taken, so the pass fails with 12 at 50 * 50 = 2500, and both fields must
  // be overwritten.
  stato_build s{15, 1234};
  passata_percorso(p, s);
  EXPECT_EQ(s.codice_errore, 12);
  EXPECT_EQ(s.posizione_errore, 2500);
}

}  // namespace
}  // namespace scenario
