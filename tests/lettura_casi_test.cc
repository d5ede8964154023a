// Reading the description files at the edges of their rules: how many hyphen
// lines are passed over, where the general section ends, which words name
// the route length, blank lines, where a problem is reported after a quoted
// text that spans lines, and what looks like UTF-8.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "aiuti.h"
#include "description/codifica_1252.h"

namespace scenario::test {
namespace {

std::string trattini(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "------------\r\n";
  return s;
}

// In the general section a hyphenated key is replaced by the next field up
// to ten times in a row; the key reached then is used as it is. A record
// whose own key holds a hyphen is read only when it is that key.
TEST(LetturaCasi, HyphenLinesInTheGeneralSection) {
  struct caso {
    int righe;
    std::int32_t sfondo;
  };
  for (const caso& c : {caso{0, 0}, {8, 0}, {9, 0}, {10, 5}, {11, 0}, {12, 0}}) {
    SCOPED_TRACE(std::to_string(c.righe) + " hyphen lines");
    const esito e = compila("[generale]\r\nlunghezza percorso, 5000\r\n" + trattini(c.righe) +
                                "sfondo-uno, 5\r\nsfondo due, 6\r\n[curve]\r\n",
                            treno_minimo());
    ASSERT_EQ(e.stato.codice_errore, 0);
    EXPECT_EQ(e.m.scenario(85).valore_1, c.sfondo);
    EXPECT_EQ(e.m.scenario(85).valore_3, 6) << "the record after them is read either way";
  }
}

// In the track part and in the train file a key is replaced at most twice.
TEST(LetturaCasi, HyphenLinesBeforeARecordWithAHyphen) {
  struct caso {
    int righe;
    bool letto;
  };
  for (const caso& c : {caso{0, false}, {1, false}, {2, true}, {3, false}, {4, false}}) {
    SCOPED_TRACE(std::to_string(c.righe) + " hyphen lines");
    const esito e = compila(linea_minima(5000, trattini(c.righe) + "montagna-x, 1000, 1400, 1\r\npendenza, 100, 3\r\n"),
                            treno_minimo(trattini(c.righe) + "sabbia-x, 7\r\nnumero vetture, 3\r\n"));
    ASSERT_EQ(e.stato.codice_errore, 0);
    for (int n = 20; n <= 27; ++n) EXPECT_EQ(e.m.percorso(n).montagna, c.letto ? 1 : 0) << "cell " << n;
    EXPECT_EQ(e.m.percorso(2).pendenza, 103);
    EXPECT_EQ(e.m.scenario(86).numero_1, c.letto ? 7 : 0);
    EXPECT_EQ(e.m.scenario(84).valore_3, 3);
  }
}

// The general section ends with a key holding "[" and "]" that does not
// begin with "-". Ten hyphen lines bring such a key to be looked at.
TEST(LetturaCasi, SectionEndAndAKeyThatBeginsWithAHyphen) {
  struct caso {
    const char* nome;
    std::string prima;  // between the route length and the "sfondo uno" record
    bool generale;      // "sfondo uno" still in the general section
  };
  const caso casi[] = {
      {"hyphen_first_does_not_end", trattini(10) + "-[x]\r\n", true},
      {"hyphen_inside_ends", trattini(10) + "a-[x]\r\n", false},
      {"brackets_end", "[x]\r\n", false},
      {"one_bracket_does_not_end", "[x\r\nx]\r\n", true},
      {"hyphenated_head_passed_over", "-[x]-\r\n", true},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const esito e = compila(
        "[generale]\r\nlunghezza percorso, 5000\r\n" + c.prima + "sfondo uno, 5\r\n[curve]\r\npendenza, 100, 3\r\n",
        treno_minimo());
    ASSERT_EQ(e.stato.codice_errore, 0);
    EXPECT_EQ(e.m.scenario(85).valore_1, c.generale ? 5 : 0);
    EXPECT_EQ(e.m.percorso(2).pendenza, 103) << "the track part is read after either end";
  }
}

TEST(LetturaCasi, RouteLengthNeedsBothWords) {
  struct caso {
    const char* chiave;
    std::int32_t codice;
  };
  for (const caso& c : {caso{"lunghezza percorso", 0},
                        {"PERCORSO LUNGHEZZA del", 0},
                        {"Lunghezza del Percorso", 0},
                        {"lunghezza", 25},
                        {"percorso", 25},
                        {"lunghezza percors", 25}}) {
    SCOPED_TRACE(c.chiave);
    const esito e =
        compila("[generale]\r\n" + std::string(c.chiave) + ", 5000\r\n[curve]\r\npendenza, 100, 3\r\n", treno_minimo());
    EXPECT_EQ(e.stato.codice_errore, c.codice);
    EXPECT_FALSE(e.linea_rimasta);
    EXPECT_FALSE(e.treno_rimasto);
    if (c.codice == 0) {
      EXPECT_EQ(e.m.percorso.ultima(), 240);
      EXPECT_EQ(e.m.scenario(84).valore_2, 5000);
    } else {
      EXPECT_FALSE(e.m.percorso.esiste());
    }
  }
}

// A line of spaces only is an empty field: as a key it names nothing, as a
// number it is 0, and it counts as a line.
TEST(LetturaCasi, LinesOfSpacesOnly) {
  const esito e = compila(
      "[generale]\r\n     \r\nlunghezza percorso, 5000\r\n[curve]\r\npendenza, 100, 3\r\n        \r\n"
      "pendenza, 200, 4\r\n ",
      "[generale]\r\n   \r\nsabbia, 7\r\n\r\n  \r\nnumero vetture, 3\r\norologio\r\n    \r\n  \r\n   \r\n"
      "percentuale massa frenata, 90\r\n   ");
  ASSERT_EQ(e.stato.codice_errore, 0);
  EXPECT_EQ(e.m.percorso.ultima(), 240);
  EXPECT_EQ(e.m.percorso(1).pendenza, 100);
  EXPECT_EQ(e.m.percorso(2).pendenza, 103);
  EXPECT_EQ(e.m.percorso(4).pendenza, 104);
  EXPECT_EQ(e.m.scenario(86).numero_1, 7);
  EXPECT_EQ(e.m.scenario(84).valore_3, 3);
  EXPECT_EQ(e.m.scenario(86).numero_3, 0) << "three blank lines are the clock's three values";
  EXPECT_EQ(e.m.scenario(84).valore_1, 90);
  EXPECT_FALSE(e.linea_rimasta);
  EXPECT_FALSE(e.treno_rimasto);
}

struct caso_posto {
  const char* nome;
  std::string traccia;  // track part of a 5000 m line file, from line 4
  std::int32_t codice;
  std::int32_t riga, colonna;
  std::string testo;  // entry 80's text
};

void PrintTo(const caso_posto& c, std::ostream* os) { *os << c.nome; }

class PostoDopoVirgolette : public ::testing::TestWithParam<caso_posto> {};

// The line and column of the record that set the status, after a quoted
// board text that runs over one or more line ends.
TEST_P(PostoDopoVirgolette, LineAndColumn) {
  const caso_posto& c = GetParam();
  const esito e = compila("[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n" + c.traccia, treno_minimo());
  EXPECT_EQ(e.stato.codice_errore, c.codice);
  EXPECT_EQ(e.origine.file, quale_file::linea);
  EXPECT_EQ(e.origine.riga, c.riga);
  EXPECT_EQ(e.origine.colonna, c.colonna);
  EXPECT_EQ(e.m.scenario(80).testo, c.testo);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, PostoDopoVirgolette,
    ::testing::Values(
        caso_posto{"crlf_inside", "cartello_indicatore, 100, \"(A\r\nB)\"\r\n  cartello_indicatore, 110, (C)\r\n", 6, 6,
                   3, "(A\r\nB)"},
        caso_posto{"lf_inside", "cartello_indicatore, 100, \"(A\nB)\"\r\ncartello_indicatore, 110, (C)\r\n", 6, 6, 1,
                   "(A\nB)"},
        caso_posto{"cr_inside", "cartello_indicatore, 100, \"(A\rB)\"\r\ncartello_indicatore, 110, (C)\r\n", 6, 6, 1,
                   "(A\rB)"},
        caso_posto{"two_line_ends_and_a_dropped_tail",
                   "cartello_indicatore, 100, \"(A\r\n\r\nB)\" resto\r\n\r\n   cartello_indicatore, 110, (C)\r\n", 6, 8,
                   4, "(A\r\n\r\nB)"},
        caso_posto{"failure_in_a_number_after_it",
                   "cartello_indicatore, 100, \"(A\r\nB)\"\r\npendenza,   99999999999, 1\r\n", 25, 6, 13, "(A\r\nB)"},
        caso_posto{"no_quote_for_comparison", "cartello_indicatore, 100, (A)\r\n\r\n cartello_indicatore, 110, (C)\r\n",
                   6, 6, 2, "(A)"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Bytes that look like UTF-8: at least one non-ASCII byte, and every
// sequence well-formed (no lone or cut lead byte, no overlong form, no
// surrogate, nothing past U+10FFFF).
TEST(LetturaCasi, WhatLooksLikeUtf8) {
  struct caso {
    const char* nome;
    std::string byte;
    bool utf8;
  };
  const caso casi[] = {
      {"empty", "", false},
      {"ascii", "abc, 1", false},
      {"degree_utf8", "5\xC2\xB0", true},
      {"lead_c2_alone", "5\xC2", false},
      {"lead_c2_then_ascii", "\xC2x", false},
      {"degree_1252", "5\xB0", false},
      {"lone_continuation", "\x80", false},
      {"overlong_c0", "\xC0\xB0", false},
      {"overlong_c1", "\xC1\xBF", false},
      {"smallest_two_bytes", "\xC2\x80", true},
      {"overlong_three", "\xE0\x80\xAF", false},
      {"overlong_three_high", "\xE0\x9F\xBF", false},
      {"smallest_three", "\xE0\xA0\x80", true},
      {"before_surrogates", "\xED\x9F\xBF", true},
      {"first_surrogate", "\xED\xA0\x80", false},
      {"last_surrogate", "\xED\xBF\xBF", false},
      {"after_surrogates", "\xEE\x80\x80", true},
      {"overlong_four", "\xF0\x8F\xBF\xBF", false},
      {"smallest_four", "\xF0\x90\x80\x80", true},
      {"largest", "\xF4\x8F\xBF\xBF", true},
      {"past_largest", "\xF4\x90\x80\x80", false},
      {"lead_f5", "\xF5\x80\x80\x80", false},
      {"cut_three", "\xE2\x82", false},
      {"good_then_cut", "\xC3\xA0 \xE2\x82", false},
      {"euro", "\xE2\x82\xAC", true},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(sembra_utf8(c.byte), c.utf8);
    if (!c.utf8 && !c.byte.empty() && c.nome != std::string("ascii")) {
      EXPECT_EQ(utf8_a_1252(c.byte), std::nullopt);
    }
  }
}

}  // namespace
}  // namespace scenario::test
