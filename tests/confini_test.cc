// Boundaries of the compile and of the compiled files: the fixed values every
// package shares with the simulator, station kinds, lengths and flags, the
// widths of packed values and texts, and the route lengths that leave no track.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "aiuti.h"
#include "base/guasti.h"
#include "output/passata.h"
#include "output/rifinitura.h"
#include "output/scrittore.h"

namespace scenario::test {
namespace {

// The stamps and the fill text are the simulator's too: written here as
// literals, not taken from the code's constants.
TEST(Contratto, StampsAndFillTextAreTheFixedValues) {
  const std::string riempimento = "codicedigaradelpacchetto00";
  ASSERT_EQ(riempimento.size(), 26u);
  // Its last character never reaches the 25 that count: only the text pins it.
  EXPECT_EQ(testo_riempimento, riempimento);
  struct caso {
    const char* treno;
    const char* linea;
    std::string testo25;  // what the codes are taken over
  };
  const caso casi[] = {
      {"", "", riempimento.substr(0, 25)},
      {"T", "L", "tl" + riempimento.substr(0, 23)},
      {"12345678901234567890", "ABCDE", "12345678901234567890abcde"},
      {"12345678901234567890", "ABCDEF", "12345678901234567890abcde"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(std::string(c.treno) + "|" + c.linea);
    modello m;
    m.percorso.crea(10);
    m.scenario(86).testo = c.treno;
    m.scenario(85).testo = c.linea;
    ASSERT_EQ(rifinitura(m), 0);
    std::int32_t og = 0, st = 0;
    for (std::size_t i = 0; i < 25; ++i) {
      og += static_cast<unsigned char>(c.testo25[i]);
      st += static_cast<std::int32_t>(i + 1) * static_cast<unsigned char>(c.testo25[i]);
    }
    EXPECT_EQ(m.scenario(85).numero_1, 20461);
    EXPECT_EQ(m.percorso(1).valore_a, 17029);
    EXPECT_EQ(m.percorso(1).valore_b, og);
    EXPECT_EQ(m.scenario(85).valore_4, st);
  }
}

TEST(Contratto, StampsAtTheirBytesInTheCompiledFiles) {
  esito e = compila(linea_minima(1000), treno_minimo());
  ASSERT_EQ(e.stato.codice_errore, 0);
  ASSERT_EQ(rifinitura(e.m), 0);
  const std::string trk = byte_percorso(e.m.percorso);
  const std::string sim = byte_scenario(e.m.scenario);
  EXPECT_EQ(trk.substr(15 + 1, 2), std::string("\x85\x42", 2)) << "17029 = 0x4285";
  // Entries 0 to 84 carry no text here: entry 85 starts at 85 * 34 and
  // holds the route name "l".
  const std::size_t o85 = 85 * 34;
  ASSERT_EQ(i16(sim, o85 + 14), 1);
  EXPECT_EQ(sim.substr(o85 + 16 + 1, 2), std::string("\xED\x4F", 2)) << "20461 = 0x4FED";
}

// A maximum-speed board's packed speeds are checked for 16 bits; the stripe
// counts keep their low bits.
TEST(Confini, SpeedBoardPackingAtTheEdgesOf16Bits) {
  struct caso {
    const char* nome;
    std::int32_t vas, vad;
    std::int32_t codice;
    std::int16_t valore_a;
  };
  const caso casi[] = {
      {"32767", 1638, 35, 0, 32767},                // 32760 + 7
      {"32768", 1638, 40, 25, 0},                   // 32760 + 8
      {"-32768", -1638, -40, 0, -32768},            // -32760 - 8
      {"-32769", -1638, -45, 25, 0},                // -32760 - 9
      {"half_to_even_up", 0, 12, 0, 2},             // 2.4
      {"half_to_even", 1, 2, 0, 20},                // 20.4
      {"half_rounds_to_even", 1638, 37, 0, 32767},  // 32767.4
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const esito e = compila(linea_minima(5000, "indicatori_vmax, 1000, " + std::to_string(c.vas) + ", 0, 0, 6553, " +
                                                   std::to_string(c.vad) + ", 0, 0, 9\r\n"),
                            treno_minimo());
    EXPECT_EQ(e.stato.codice_errore, c.codice);
    if (c.codice == 0) {
      EXPECT_EQ(e.m.percorso(21).tipo, 6);
      EXPECT_EQ(e.m.percorso(21).valore_a, c.valore_a);
      EXPECT_EQ(e.m.percorso(21).valore_d, static_cast<std::int16_t>(65539)) << "6553 * 10 + 9, low 16 bits";
    }
  }
}

// A text's length is a 16-bit count: 32 767 bytes is the longest a compile
// stores and a writer writes.
TEST(Confini, TextsOf32767And32768Bytes) {
  for (const std::size_t n : {32767u, 32768u}) {
    SCOPED_TRACE(n);
    const std::string testo(n, 'x');
    const bool entra = n <= 32767;
    const esito board = compila(linea_minima(5000, "cartello_indicatore, 100, " + testo + "\r\n"), treno_minimo());
    EXPECT_EQ(board.stato.codice_errore, entra ? 0 : 25);
    EXPECT_EQ(board.m.scenario(80).testo.size(), entra ? n : 0u);
    const esito stazione = compila(linea_minima(5000), treno_minimo("stazione, 1000, 30, 100, 0,0,0, 0,0,0, 0,0,0, 0, "
                                                                    "1,0,0, " +
                                                                    testo + "\r\n"));
    EXPECT_EQ(stazione.stato.codice_errore, entra ? 0 : 25);
    EXPECT_EQ(stazione.m.scenario(1).testo.size(), entra ? n : 0u);

    scenario_tabella s;
    s(3).testo = testo;
    if (entra) {
      const std::string b = byte_scenario(s);
      ASSERT_EQ(b.size(), 87u * 34 + n);
      EXPECT_EQ(b.substr(3 * 34 + 14, 2), "\xFF\x7F");
      EXPECT_EQ(b.substr(3 * 34 + 16, n), testo);
      EXPECT_EQ(b.substr(3 * 34 + 16 + n, 18), std::string(18, '\0'));
    } else {
      EXPECT_THROW(byte_scenario(s), guasto_non_gestito) << "a length the 16-bit count cannot hold is never written";
    }
  }
}

struct caso_stazione {
  const char* nome;
  std::int32_t tipo;
  std::int32_t inizio, fine;
  std::uint8_t terzo;              // third flag (segno_4) as stored
  int fermata;                     // stop cell; -1: none
  std::vector<int> avvicinamento;  // cells of the marks 81, 82, 83, 84; empty: none
};

void PrintTo(const caso_stazione& c, std::ostream* os) { *os << c.nome; }

class TipoStazione : public ::testing::TestWithParam<caso_stazione> {};

// Station 2 at 5000 m, 600 m long, every flag 1; station 1 of kind 30 far
// before it, so that its own flags are not the first station's.
TEST_P(TipoStazione, ZoneStopCellMarksAndFlags) {
  const caso_stazione& c = GetParam();
  const std::string treno =
      treno_minimo("stazione, 1000, 30, 100, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, A\r\nstazione, 5000, " +
                   std::to_string(c.tipo) + ", 600, 1,1,1, 0,0,0, 0,0,0, 0, 1,0,0, B\r\n");
  const esito e = compila(linea_minima(20000), treno);
  ASSERT_EQ(e.stato.codice_errore, 0);
  const voce_scenario& v = e.m.scenario(2);
  EXPECT_EQ(v.tipo, c.tipo);
  EXPECT_EQ(v.valore_1, c.inizio);
  EXPECT_EQ(v.valore_2, c.fine);
  EXPECT_EQ(v.valore_3, 5000);
  EXPECT_EQ(v.segno_1, 1);
  EXPECT_EQ(v.segno_5, 1) << "second flag kept: 600 m and not the first station";
  EXPECT_EQ(v.segno_4, c.terzo);
  for (int n = 0; n <= e.m.percorso.ultima(); ++n) {
    const cella& k = e.m.percorso(n);
    EXPECT_EQ(k.tipo, n == c.fermata ? 10 : 0) << "cell " << n;
    if (n == c.fermata) {
      EXPECT_EQ(k.valore_a, 2);
    }
    std::uint8_t segno = 0;
    for (std::size_t i = 0; i < c.avvicinamento.size(); ++i)
      if (c.avvicinamento[i] == n) segno = static_cast<std::uint8_t>(81 + i);
    EXPECT_EQ(k.segno_avvicinamento, segno) << "cell " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Tipi, TipoStazione,
                         ::testing::Values(caso_stazione{"kind_4", 4, 4700, 5350, 1, 106, {105, 104, 103, 102}},
                                           caso_stazione{"kind_5", 5, 4400, 5150, 0, 102, {}},
                                           caso_stazione{"kind_6", 6, 4400, 5150, 0, 102, {}},
                                           caso_stazione{"kind_7", 7, 4400, 5600, 0, 111, {110, 109, 108, 107}},
                                           caso_stazione{"kind_8", 8, 4400, 5600, 0, 111, {110, 109, 108, 107}},
                                           caso_stazione{"kind_24", 24, 4700, 5350, 1, 106, {105, 104, 103, 102}},
                                           caso_stazione{"kind_25", 25, 4700, 5350, 1, -1, {}},
                                           caso_stazione{"kind_30", 30, 4700, 5350, 1, -1, {}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Confini, StationLengthAndTheSecondFlag) {
  struct caso {
    std::int32_t lunghezza;
    std::int32_t codice;
    std::uint8_t secondo;
  };
  for (const caso& c : {caso{500, 0, 0}, {599, 9, 0}, {600, 0, 1}, {601, 9, 0}, {700, 0, 1}}) {
    SCOPED_TRACE(c.lunghezza);
    const esito e = compila(linea_minima(20000),
                            treno_minimo("stazione, 1000, 30, 100, 0,0,0, 0,0,0, 0,0,0, 0, 1,0,0, A\r\n"
                                         "stazione, 5000, 12, " +
                                         std::to_string(c.lunghezza) + ", 0,1,0, 0,0,0, 0,0,0, 0, 1,0,0, B\r\n"));
    EXPECT_EQ(e.stato.codice_errore, c.codice);
    if (c.codice) {
      EXPECT_EQ(e.stato.posizione_errore, 5000);
      EXPECT_EQ(e.m.scenario(2).segno_5, 0) << "the flag is read after the length test";
    } else {
      EXPECT_EQ(e.m.scenario(2).segno_5, c.secondo);
      EXPECT_EQ(e.m.scenario(2).valore_1, 5000 - c.lunghezza / 2);
    }
  }
  // The first station's second and third flags are cleared whatever its
  // length; the third still lengthens its zone first.
  const esito e =
      compila(linea_minima(20000), treno_minimo("stazione, 5000, 12, 800, 3,4,5, 0,0,0, 0,0,0, 0, 1,0,0, A\r\n"));
  ASSERT_EQ(e.stato.codice_errore, 0);
  EXPECT_EQ(e.m.scenario(1).segno_1, 3);
  EXPECT_EQ(e.m.scenario(1).segno_5, 0);
  EXPECT_EQ(e.m.scenario(1).segno_4, 0);
  EXPECT_EQ(e.m.scenario(1).valore_2, 5450);
}

TEST(Confini, SignalRepetitionCodes) {
  struct caso {
    const char* chiave;
    std::int32_t primo, secondo;
    std::int32_t codici;
  };
  const caso casi[] = {
      {"ripetizione segnali 4 codici", 50, 0, 0},      {"ripetizione segnali 9 codici", 100, 0, 0},
      {"ripetizione segnali 4 codici", 0, 50, 4},      {"ripetizione segnali 9 codici", 0, -50, 9},
      {"ripetizione segnali 9 o 4 codici", 50, 50, 4}, {"ripetizione segnali 4 codici", -100, 150, 4},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(std::string(c.chiave) + " " + std::to_string(c.primo) + " " + std::to_string(c.secondo));
    const esito e = compila("[generale]\r\nlunghezza percorso, 1000\r\n" + std::string(c.chiave) + ", " +
                                std::to_string(c.primo) + ", " + std::to_string(c.secondo) + "\r\n[curve]\r\n",
                            treno_minimo());
    ASSERT_EQ(e.stato.codice_errore, 0);
    EXPECT_EQ(e.m.scenario(86).valore_1, c.primo);
    EXPECT_EQ(e.m.scenario(86).valore_2, c.secondo);
    EXPECT_EQ(e.m.scenario(86).valore_3, c.codici);
  }
}

TEST(Confini, AbbattimentoValues) {
  struct caso {
    std::int32_t valore;
    std::uint8_t tipo;
    std::int16_t valore_a;
  };
  for (const caso& c : {caso{-1, 13, 0}, {0, 13, 0}, {1, 12, 1}, {2, 12, 2}, {70000, 12, 4464}}) {
    SCOPED_TRACE(c.valore);
    const esito e =
        compila(linea_minima(5000), treno_minimo("abbattimento, 1000, " + std::to_string(c.valore) + "\r\n"));
    ASSERT_EQ(e.stato.codice_errore, 0);
    EXPECT_EQ(e.m.percorso(20).tipo, c.tipo) << "1000 / 50, no + 1";
    EXPECT_EQ(e.m.percorso(20).valore_a, c.valore_a);
    EXPECT_EQ(e.m.percorso(21).tipo, 0);
  }
}

// A stretch 1000 to 1400 m covers cells 20 to 27; a marked one has marks on
// its 4th and 8th cells.
TEST(Confini, MountainTypesAroundTen) {
  struct caso {
    std::int32_t tipo;
    std::uint8_t codice;
    bool segni;
  };
  for (const caso& c : {caso{1, 1, false}, {10, 10, false}, {11, 1, true}, {12, 2, true}, {21, 11, true}}) {
    SCOPED_TRACE(c.tipo);
    const esito e =
        compila(linea_minima(5000, "montagna, 1000, 1400, " + std::to_string(c.tipo) + "\r\n"), treno_minimo());
    ASSERT_EQ(e.stato.codice_errore, 0);
    for (int n = 18; n <= 29; ++n) {
      const bool dentro = n >= 20 && n <= 27;
      EXPECT_EQ(e.m.percorso(n).montagna, dentro ? c.codice : 0) << "cell " << n;
      EXPECT_EQ(e.m.percorso(n).tipo, c.segni && (n == 23 || n == 27) ? 11 : 0) << "cell " << n;
    }
  }
}

// The ordering of the progressives through the compile, where the
// positions tie for the greatest or are all zero.
TEST(Confini, ProgressivesTiedOrAllAtZero) {
  using terna = std::array<std::int32_t, 3>;
  struct caso {
    const char* nome;
    terna uno, due, tre;  // as written
    terna e81, e82, e83;
  };
  const terna zero{0, 0, 0};
  const caso casi[] = {
      {"tre_and_uno_tie", {5000, 100, 0}, {50, 200, 0}, {5000, 300, 0}, zero, zero, zero},
      {"tre_and_due_tie", {50, 100, 0}, {5000, 200, 0}, {5000, 300, 0}, zero, zero, zero},
      {"all_three_tie", {5000, 100, 1}, {5000, 200, 1}, {5000, 300, 1}, zero, zero, zero},
      {"all_at_zero_uno_wins", {0, 100, 1}, {0, 200, 0}, {0, 300, 0}, {0, 200, 1}, {0, 200, 0}, {0, 300, 0}},
      {"all_at_zero_due_over_tre", {0, 0, 0}, {0, 200, 0}, {0, 300, 1}, {0, 200, 0}, {0, 400, 1}, {0, 0, 0}},
      {"all_at_zero_no_value", {0, 0, 1}, {0, -50, 1}, {0, 0, 1}, zero, zero, zero},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    auto riga = [](const char* n, const terna& t) {
      return std::string("progressiva chilometrica ") + n + ", " + std::to_string(t[0]) + ", " + std::to_string(t[1]) +
             ", " + std::to_string(t[2]) + "\r\n";
    };
    const esito e = compila("[generale]\r\nlunghezza percorso, 10000\r\n" + riga("uno", c.uno) + riga("due", c.due) +
                                riga("tre", c.tre) + "[curve]\r\n",
                            treno_minimo());
    EXPECT_EQ(e.stato.codice_errore, 0);
    auto letta = [&](std::int32_t n) {
      const voce_scenario& v = e.m.scenario(n);
      return terna{v.valore_1, v.valore_2, v.valore_3};
    };
    EXPECT_EQ(letta(81), c.e81);
    EXPECT_EQ(letta(82), c.e82);
    EXPECT_EQ(letta(83), c.e83);
  }
}

// A route length below -7000 m leaves no room for the track's cells or the
// grid's first points: each ends as a handled failure, never a write outside
// a table.
TEST(Confini, RouteLengthJustBelowMinus7000) {
  struct caso {
    std::int32_t lunghezza, j;
    std::int32_t codice;  // 0: one cell (U rounds to 0), and the finishing step fails
  };
  for (const caso& c :
       {caso{-7001, 1, 25}, {-7001, 0, 0}, {-7025, 0, 0}, {-7026, 0, 25}, {-7026, 1, 25}, {-7050, 0, 25}}) {
    SCOPED_TRACE(std::to_string(c.lunghezza) + " j=" + std::to_string(c.j));
    esito e = compila(linea_minima(c.lunghezza), treno_minimo(), c.j);
    EXPECT_EQ(e.stato.codice_errore, c.codice);
    EXPECT_FALSE(e.linea_rimasta);
    EXPECT_FALSE(e.treno_rimasto);
    if (c.codice != 0) continue;
    ASSERT_TRUE(e.m.percorso.esiste());
    EXPECT_EQ(e.m.percorso.ultima(), 0);
    EXPECT_EQ(e.m.percorso(0).pendenza, 100);
    stato_build s;
    passata_percorso(e.m.percorso, s);
    EXPECT_EQ(s.codice_errore, 0);
    EXPECT_THROW(rifinitura(e.m), std::runtime_error) << "no cell 1 to stamp";
  }
}

}  // namespace
}  // namespace scenario::test
