// The track's cells: the rounding the cell rule goes through, the rule at
// its edges and every encode/decode pair of src/compiler/celle.h.
#include "compiler/celle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "base/guasti.h"

namespace scenario {
namespace {

// The pairs hold in a constant expression too.
static_assert(cella_oggetto(posizione_oggetto(7)) == 7);
static_assert(ultima_cella(5000) == 240);
static_assert(alto_coppia(coppia(12, 3)) == 12 && basso_coppia(coppia(12, 3)) == 3);

TEST(Celle, RoundingMatchesTheLibrarysToNearestEven) {
  const double casi[] = {0.0,
                         -0.0,
                         0.5,
                         1.5,
                         2.5,
                         -0.5,
                         -1.5,
                         -2.5,
                         0.49,
                         0.51,
                         -0.49,
                         -0.51,
                         140.5,
                         4503599627370495.5,
                         -4503599627370495.5,
                         4503599627370496.0,
                         9007199254740993.0,
                         -9.1e18,
                         9.1e18,
                         62.48,
                         1e-300};
  for (double x : casi) EXPECT_EQ(arrotonda(x), static_cast<std::int64_t>(std::nearbyint(x))) << x;
  EXPECT_THROW(arrotonda(9.3e18), guasto_compilazione);
  EXPECT_THROW(arrotonda(std::nan("")), guasto_compilazione);
}

TEST(Celle, CellRuleAtItsEdges) {
  struct caso {
    std::int64_t metri, di, oggetto, prima, contiene;
  };
  // Halves of a cell round to the even neighbour after the correction;
  // a position before the route lies in a negative cell.
  const caso casi[] = {
      {0, 0, 1, -1, 0},
      {24, 0, 1, -1, 0},
      {25, 0, 2, 0, 0},
      {26, 1, 2, 0, 0},
      {49, 1, 2, 0, 0},
      {50, 1, 2, 0, 1},
      {75, 2, 2, 0, 1},
      {125, 2, 4, 2, 2},
      {-1, 0, 1, -1, -1},
      {-25, 0, 0, -2, -1},
      {-26, -1, 0, -2, -1},
      {-50, -1, 0, -2, -1},
      {-51, -1, 0, -2, -2},
      {-1200, -24, -23, -25, -24},
      {12000, 240, 241, 239, 240},
      {12049, 241, 242, 240, 240},
  };
  for (const caso& c : casi) {
    EXPECT_EQ(cella_di(c.metri), c.di) << c.metri;
    EXPECT_EQ(cella_oggetto(c.metri), c.oggetto) << c.metri;
    EXPECT_EQ(cella_prima_di(c.metri), c.prima) << c.metri;
    EXPECT_EQ(cella_che_contiene(c.metri), c.contiene) << c.metri;
  }
  EXPECT_EQ(cella_prima_di(3125, 3), 58);
}

TEST(Celle, TrackAndGridFromTheRouteLength) {
  struct caso {
    std::int64_t lunghezza, ultima, fine;
  };
  // 7025 m and 7075 m are halves: 140 and 142, to the even cell.
  const caso casi[] = {{0, 140, 7000},     {25, 140, 7000},    {75, 142, 7100},
                       {5000, 240, 12000}, {5024, 240, 12000}, {lunghezza_massima, 20140, 1'007'000}};
  for (const caso& c : casi) {
    EXPECT_EQ(ultima_cella(c.lunghezza), c.ultima) << c.lunghezza;
    EXPECT_EQ(fine_binario(c.ultima), c.fine) << c.lunghezza;
    EXPECT_EQ(lunghezza_da_griglia(ultimo_punto(c.lunghezza)), c.lunghezza);
  }
  // The last cell holds the track's end and the 49 m after it; past them
  // is no cell of the track.
  EXPECT_EQ(cella_che_contiene(fine_binario(240) + metri_cella - 1), 240);
  EXPECT_EQ(cella_che_contiene(fine_binario(240) + metri_cella), 241);
  EXPECT_EQ(ultimo_punto(5000), 12000);
}

TEST(Celle, CellsAndPositionsRoundTrip) {
  for (std::int64_t k : {-3, -1, 0, 1, 2, 240, 20140}) {
    EXPECT_EQ(cella_di(inizio_cella(k)), k);
    EXPECT_EQ(cella_che_contiene(inizio_cella(k)), k);
    EXPECT_EQ(cella_che_contiene(fine_cella(k)), k);
    EXPECT_EQ(cella_oggetto(posizione_oggetto(k)), k);
    EXPECT_EQ(inizio_da_avviso(cella_avviso(k)), k);
  }
  EXPECT_EQ(cella_avviso(cella_oggetto(5000)), cella_oggetto(5000 - distanza_avviso));
}

TEST(Celle, PackedMembersRoundTrip) {
  struct caso {
    std::int64_t alto, basso;
  };
  // 3276 and 7 is the largest pair the 16 bits hold.
  for (const caso& c : {caso{0, 0}, caso{0, 9}, caso{9, 0}, caso{12, 3}, caso{3276, 7}}) {
    EXPECT_EQ(alto_coppia(coppia(c.alto, c.basso)), c.alto);
    EXPECT_EQ(basso_coppia(coppia(c.alto, c.basso)), c.basso);
  }
  // Past them the member keeps the low 16 bits.
  EXPECT_EQ(coppia(3277, 0), -32766);
  for (std::int64_t sx = 0; sx <= 2; ++sx)
    for (std::int64_t dx = 0; dx <= 2; ++dx) {
      const auto tipi = static_cast<std::int32_t>(tipi_segnale(sx, dx));
      EXPECT_EQ(lato_sinistro(tipi), sx);
      EXPECT_EQ(lato_destro(tipi), dx);
      const std::int16_t d = coppia(7, tipi);
      EXPECT_EQ(lato_sinistro(basso_coppia(d)), sx);
      EXPECT_EQ(alto_coppia(d), 7);
      for (std::int64_t k = 1; k <= segni_avvicinamento; ++k) {
        EXPECT_EQ(tipi_del_segno(segno_segnale(tipi, k)), tipi);
        EXPECT_EQ(ordine_del_segno(segno_segnale(tipi, k)), k);
      }
    }
  for (std::int64_t ordine = 0; ordine < 4; ++ordine) EXPECT_EQ(ordine_approccio(numero_approccio(ordine)), ordine);
}

TEST(Celle, BoardSpeedsRoundTripAndOverflow) {
  struct caso {
    std::int32_t destra, sinistra;
  };
  for (const caso& c : {caso{0, 0}, caso{5, 0}, caso{95, 0}, caso{0, 1}, caso{60, 120}, caso{95, 1637}}) {
    const std::int16_t v = impacca_indicatore(c.destra, c.sinistra);
    EXPECT_EQ(sinistra_indicatore(v), c.sinistra);
    EXPECT_EQ(destra_indicatore(v), c.destra);
  }
  // A right speed off the 5 km/h steps rounds to the nearest fifth.
  EXPECT_EQ(impacca_indicatore(12, 0), 2);
  EXPECT_EQ(impacca_indicatore(13, 0), 3);
  EXPECT_EQ(impacca_indicatore(0, 1638), 32760);
  EXPECT_THROW(impacca_indicatore(40, 1638), guasto_compilazione);
  EXPECT_TRUE(della_passata(valore_punto_passata));
  EXPECT_FALSE(della_passata(valore_punto_passata - 1));
}

}  // namespace
}  // namespace scenario
