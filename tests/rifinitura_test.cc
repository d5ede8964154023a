// The stamps, the competition codes and the two finishing checks.
#include "output/rifinitura.h"

#include <gtest/gtest.h>

namespace scenario {
namespace {

TEST(Minuscolo1252, AccentedCapitalsAndTheCaronLetters) {
  // The length of 21 takes in the literal's closing zero byte, so a null must pass through as
  // well. \xD7 and \xDF lie among the accented letters but have no lower case here, and \x9F maps
  // to \xFF, outside the regular distance of 0x20.
  const std::string da("AZaz09\xC0\xC9\xD6\xD7\xD8\xDE\xDF\xE0\x8A\x8C\x8E\x9F\xFF_", 21);
  const std::string a("azaz09\xE0\xE9\xF6\xD7\xF8\xFE\xDF\xE0\x9A\x9C\x9E\xFF\xFF_", 21);
  EXPECT_EQ(minuscolo_1252(da), a);
}

// Every byte of Windows-1252: the capitals of its letters become their small
// letters, and every other byte is kept (the small letters, the signs next
// to the capitals such as "\xBF" and "\xD7", "\xDF" that has no capital).
TEST(Minuscolo1252, EveryByteWithASmallLetterAndNoOther) {
  const std::string maiuscole =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8A\x8C\x8E\x9F\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
      "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE";
  const std::string minuscole =
      "abcdefghijklmnopqrstuvwxyz\x9A\x9C\x9E\xFF\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
      "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFE";
  ASSERT_EQ(maiuscole.size(), minuscole.size());
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::size_t i = maiuscole.find(c);
    const char atteso = i == std::string::npos ? c : minuscole[i];
    EXPECT_EQ(minuscolo_1252(std::string(1, c)), std::string(1, atteso)) << "byte " << b;
  }
}

// The codes computed here from the texts, not from the code under test.
std::pair<std::int32_t, std::int32_t> codici_attesi(const std::string& testo25) {
  std::int32_t og = 0, st = 0;
  for (std::size_t i = 0; i < 25; ++i) {
    // Plain char may be signed, and a byte such as \xE8 would then enter the sums as a negative
    // number.
    const auto b = static_cast<unsigned char>(testo25.at(i));
    og += b;
    // Positions count from 1: "ab" alone would add 97 + 98 = 195 to the plain sum and 97 + 2 * 98
    // = 293 to the weighted one.
    st += static_cast<std::int32_t>(i + 1) * b;
  }
  return {og, st};
}

modello con_nomi(const std::string& treno, const std::string& linea) {
  modello m;
  // rifinitura reads and writes entry 1 of the route table, so the table has to be created first.
  m.percorso.crea(10);
  m.scenario(86).testo = treno;
  m.scenario(85).testo = linea;
  return m;
}

TEST(CodiciGara, BuiltInNamesUseTheirFirst25Characters) {
  modello m = con_nomi("4471", "Velmorano_RocchedorianaC");
  ASSERT_EQ(rifinitura(m), 0);
  // The train's name comes first: 4 characters and 24 make 28, so the last three, "naC", are cut
  // off.
  const auto [og, st] = codici_attesi("4471velmorano_rocchedoria");
  EXPECT_EQ(m.percorso(1).valore_b, og);
  EXPECT_EQ(m.scenario(85).valore_4, st);
  EXPECT_EQ(m.scenario(85).numero_1, timbro_scenario);
  EXPECT_EQ(m.percorso(1).valore_a, timbro_percorso);
  EXPECT_GT(timbro_scenario, 0);
  EXPECT_GT(timbro_percorso, 0);
}

TEST(CodiciGara, ShortNamesTakeTheFillTextAndCaseDoesNotCount) {
  ASSERT_EQ(testo_riempimento.size(), 26u);
  modello grandi = con_nomi("A", "\xC8");
  modello piccoli = con_nomi("a", "\xE8");
  ASSERT_EQ(rifinitura(grandi), 0);
  ASSERT_EQ(rifinitura(piccoli), 0);
  // Two characters of names leave 23 to take from the fill text; \xC8 counts as its lower case
  // \xE8.
  const auto [og, st] = codici_attesi("a\xE8" + std::string(testo_riempimento.substr(0, 23)));
  EXPECT_EQ(grandi.percorso(1).valore_b, og);
  EXPECT_EQ(grandi.scenario(85).valore_4, st);
  EXPECT_EQ(piccoli.percorso(1).valore_b, og);
  EXPECT_EQ(piccoli.scenario(85).valore_4, st);
}

// A name holding "\xBF" (an inverted question mark, next to the first
// accented capital) keeps it in the codes.
TEST(CodiciGara, ASignNextToTheCapitalsIsKept) {
  modello m = con_nomi("7", "Perch\xE9\xBF");
  ASSERT_EQ(rifinitura(m), 0);
  const auto [og, st] = codici_attesi("7perch\xE9\xBF" + std::string(testo_riempimento.substr(0, 17)));
  EXPECT_EQ(m.percorso(1).valore_b, og);
  EXPECT_EQ(m.scenario(85).valore_4, st);
}

TEST(CodiciGara, SwappingNamesChangesTheWeightedCode) {
  modello a = con_nomi("4471", "Velmorano");
  modello b = con_nomi("Velmorano", "4471");
  ASSERT_EQ(rifinitura(a), 0);
  ASSERT_EQ(rifinitura(b), 0);
  // Both orders hold the same 13 letters and digits and the same 12 characters of fill, so the
  // plain sum cannot tell them apart; the position weights can.
  EXPECT_EQ(a.percorso(1).valore_b, b.percorso(1).valore_b);
  EXPECT_NE(a.scenario(85).valore_4, b.scenario(85).valore_4);
}

TEST(Rifinitura, ChecksBeforeEachStamp) {
  struct caso {
    void (*prepara)(modello&);
    std::int32_t numero;
    bool timbri;  // the stamps were written before the failed check
  };
  // Any value already in a stamp's field gives 1250 before anything is written. The two code
  // fields are looked at after the stamps are in, so 1251 leaves a model that is already stamped.
  const caso casi[] = {
      {[](modello& m) { m.percorso(1).valore_a = 80; }, 1250, false},
      {[](modello& m) { m.scenario(85).numero_1 = 1; }, 1250, false},
      {[](modello& m) { m.scenario(85).valore_4 = 5; }, 1251, true},
      {[](modello& m) { m.percorso(1).valore_b = -1; }, 1251, true},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE("case " + std::to_string(&c - casi));
    modello m = con_nomi("1", "2");
    c.prepara(m);
    EXPECT_EQ(rifinitura(m), c.numero);
    EXPECT_EQ(m.percorso(1).valore_a == timbro_percorso, c.timbri);
  }
}

}  // namespace
}  // namespace scenario
