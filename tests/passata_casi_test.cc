// The post-pass where the nearer candidate cells are taken, and the plan grid
// at its far end and in more than one output piece, checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "aiuti.h"
#include "output/passata.h"
#include "output/scrittore.h"

namespace scenario::test {
namespace {

struct oggetto {
  int cella;
  std::uint8_t tipo;
  std::int16_t valore_a = 0;
};

struct caso_punti {
  const char* nome;
  std::vector<oggetto> oggetti;  // on a track of cells 0 to 500
  std::vector<int> punti;        // every cell that becomes a point of value 180
  std::int32_t codice;
};

void PrintTo(const caso_punti& c, std::ostream* os) { *os << c.nome; }

class PassataCasi : public ::testing::TestWithParam<caso_punti> {};

TEST_P(PassataCasi, PointsGoToTheNextCandidate) {
  const caso_punti& c = GetParam();
  percorso p;
  p.crea(500);
  for (const oggetto& o : c.oggetti) {
    p(o.cella).tipo = o.tipo;
    p(o.cella).valore_a = o.valore_a;
  }
  const std::vector<cella> prima = p.celle();
  stato_build s;
  passata_percorso(p, s);
  EXPECT_EQ(s.codice_errore, c.codice);
  std::vector<int> punti;
  for (int n = 0; n <= 500; ++n) {
    const cella& k = p(n);
    const bool punto = std::find(c.punti.begin(), c.punti.end(), n) != c.punti.end();
    if (punto) {
      EXPECT_EQ(k.tipo, 12) << "cell " << n;
      EXPECT_EQ(k.valore_a, 180) << "cell " << n;
    } else {
      EXPECT_EQ(k.tipo, prima[n].tipo) << "cell " << n;
      EXPECT_EQ(k.valore_a, prima[n].valore_a) << "cell " << n;
    }
  }
}

constexpr std::uint8_t SEG = 1, FINE = 2, INIZIO = 3, ALTRO = 6;

INSTANTIATE_TEST_SUITE_P(Casi, PassataCasi,
                         ::testing::Values(caso_punti{"windows_nearest_taken",
                                                      {{50, INIZIO, 120}, {52, FINE, 120}, {45, ALTRO}},
                                                      {32, 39, 44},
                                                      0},
                                           caso_punti{"windows_two_nearer_taken_point_goes_farthest",
                                                      {{50, INIZIO, 120},
                                                       {52, FINE, 120},
                                                       {45, ALTRO},
                                                       {44, ALTRO},
                                                       {39, ALTRO},
                                                       {38, ALTRO},
                                                       {32, ALTRO},
                                                       {31, ALTRO}},
                                                      {30, 37, 43},
                                                      0},
                                           caso_punti{"cell_before_next_signal_taken_point_one_earlier",
                                                      {{400, INIZIO, 60}, {420, FINE, 60}, {425, SEG}, {424, ALTRO}},
                                                      {382, 389, 395, 408, 416, 423},
                                                      0},
                                           caso_punti{"signal_right_after_the_end",
                                                      {{400, INIZIO, 60}, {420, FINE, 60}, {421, SEG}},
                                                      {382, 389, 395, 408, 416, 419},
                                                      0}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The plan of a route: straight up to `inizio`, then a curve of `curvatura`
// per metre up to `fine`, computed here as the recurrence says, and its
// file bytes (every ascissa, then every ordinate, each with its kind). The
// points are computed up to the plan's tail, L + 6998, or to the curve's
// end when that lies further.
std::string griglia_attesa(std::int64_t lunghezza, std::int64_t inizio, std::int64_t fine, double curvatura) {
  const std::int64_t ultimo = lunghezza + 7000;
  const std::int64_t calcolato = std::max(ultimo - 2, fine);
  std::vector<double> x(static_cast<std::size_t>(ultimo + 1)), y(x.size());
  x[1] = 0, y[1] = 1;
  for (std::int64_t c = 2; c <= calcolato; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const double k = (c > inizio && c <= fine) ? curvatura : 0.0;
    const double dx = x[i - 1] - x[i - 2], dy = y[i - 1] - y[i - 2];
    volatile double px = k * dy, py = k * dx;  // no contraction in the reference either
    x[i] = x[i - 1] + (dx + px);
    y[i] = y[i - 1] + (dy - py);
  }
  std::string b;
  auto metti = [&b](std::uint64_t u, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  };
  for (const std::vector<double>* v : {&x, &y}) {
    for (std::int64_t c = 0; c <= ultimo; ++c) {
      if (c <= 1) {
        metti(2, 2);
        metti(static_cast<std::uint16_t>(static_cast<std::int16_t>((*v)[static_cast<std::size_t>(c)])), 2);
      } else if (c <= calcolato) {
        metti(5, 2);
        std::uint64_t u;
        const double d = (*v)[static_cast<std::size_t>(c)];
        std::memcpy(&u, &d, sizeof u);
        metti(u, 8);
      } else {
        metti(0, 2);
      }
    }
  }
  return b;
}

// Route of 100 m: points 0 to 7100, the last computed one 7098.
TEST(PianoConfini, CurveEndingAtTheLastComputedPoint) {
  const esito e = compila(linea_minima(100, "curvad4, 7000, 98\r\n"), treno_minimo());
  ASSERT_EQ(e.stato.codice_errore, 0);
  const std::string b = byte_griglia(e.m.griglia_linea);
  EXPECT_EQ(b.size(), 20u * 100 + 139964);
  EXPECT_TRUE(b == griglia_attesa(100, 7000, 7098, 0.001));
  EXPECT_GT(e.m.griglia_linea.valore(7098, 0), 0.0);
}

// The tail leaves the last two points empty, but a curve that runs into
// them computes them like any other point of its run: the grid is as long
// as its last computed point makes it, and nothing else changes.
TEST(PianoConfini, CurveIntoTheLastTwoPoints) {
  for (const std::int64_t lunghezza_curva : {99, 100}) {
    SCOPED_TRACE(lunghezza_curva);
    const std::string curva = "curvad4, 7000, " + std::to_string(lunghezza_curva) + "\r\n";
    const esito e = compila(linea_minima(100, curva), treno_minimo());
    ASSERT_EQ(e.stato.codice_errore, 0);
    const std::string b = byte_griglia(e.m.griglia_linea);
    EXPECT_EQ(b.size(), 20u * 100 + 139964 + 16 * static_cast<std::size_t>(lunghezza_curva - 98));
    EXPECT_TRUE(b == griglia_attesa(100, 7000, 7000 + lunghezza_curva, 0.001));
    EXPECT_EQ(e.m.griglia_linea.tipo(7099, 0), griglia_linea::genere::reale);
    EXPECT_EQ(e.m.griglia_linea.tipo(7100, 1),
              lunghezza_curva == 100 ? griglia_linea::genere::reale : griglia_linea::genere::vuoto);
  }
}

TEST(PianoConfini, CurvePastTheGridIsAFailure) {
  for (const char* curva : {"curvad4, 7000, 101\r\n", "curvad4, 7000, 102\r\n"}) {
    SCOPED_TRACE(curva);
    const esito e = compila(linea_minima(100, curva), treno_minimo());
    EXPECT_EQ(e.stato.codice_errore, 25);
    EXPECT_FALSE(e.linea_rimasta);
    EXPECT_FALSE(e.treno_rimasto);
  }
}

// A route of 60 km makes a grid file of 1 339 964 bytes, more than one
// piece of the writer: the pieces, of any size, and the file on disk are the
// grid's bytes exactly.
TEST(PianoConfini, GridLargerThanOnePiece) {
  const esito e = compila(linea_minima(60000, "curvas2, 1000, 500\r\n"), treno_minimo());
  ASSERT_EQ(e.stato.codice_errore, 0);
  const std::string attesa = griglia_attesa(60000, 1000, 1500, -0.0002);
  ASSERT_EQ(attesa.size(), 20u * 60000 + 139964);
  ASSERT_GT(attesa.size(), std::size_t{1} << 20);
  EXPECT_TRUE(byte_griglia(e.m.griglia_linea) == attesa);

  for (const std::size_t dimensione : {std::size_t{16}, std::size_t{17}, std::size_t{4093}, std::size_t{1} << 20}) {
    // However the pieces are cut, they tile the file exactly.
    EXPECT_TRUE(unisci_pezzi(e.m.griglia_linea, dimensione) == attesa) << "pieces of " << dimensione << " bytes";
  }

  cartella_temporanea dir;
  scrivi_compilati(file_su_disco(), e.m, 1, dir.percorso(), nomi_della_run("L", "T"));
  EXPECT_TRUE(leggi(dir.file("L_linea.dat")) == attesa);
}

}  // namespace
}  // namespace scenario::test
