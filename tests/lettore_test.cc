// The field reader: spaces, texts, quoted texts, numbers, widths, the end.
#include <gtest/gtest.h>

#include "base/guasti.h"
#include "description/lettore_campi.h"

namespace scenario {
namespace {

// Drives the field reader over short literal inputs and checks what it takes as a field, where it
// says the field stood, and when it fails. The reader moves forward through one buffer: a call for
// a text or a number consumes a field with its separator, and the place and the trailing-space
// flag describe the field just read. The calls in a test must therefore follow the order of the
// fields. The line index is checked against the same places, and the substring helpers are tested
// at the end.
TEST(LettoreCampi, NumbersEndAtSpacesCommasAndLineEnds) {
  // Spaces followed by a comma are one separator. If "0    ," ended two fields, the second number
  // would be an empty one and the next text would be "0" instead of "orologio". Between the
  // clock's values spaces alone separate.
  lettore_campi l("ripetizione segnali 4 codici,    0    ,0\r\norologio,    14              5             30 \r\n");
  EXPECT_EQ(l.testo(), "ripetizione segnali 4 codici");
  EXPECT_EQ(l.numero32(), 0);
  EXPECT_EQ(l.numero32(), 0);
  EXPECT_EQ(l.testo(), "orologio");
  EXPECT_EQ(l.numero16(), 14);
  EXPECT_EQ(l.numero16(), 5);
  EXPECT_EQ(l.numero16(), 30);
  EXPECT_TRUE(l.fine()) << "the line end after the last field is consumed with it";
}

TEST(LettoreCampi, EmptyAndNonNumericFieldsGiveZero) {
  lettore_campi l("indicatori_vmax,  15950,  65,  65,  65,  0,  ,  ,  ,  0\r\nabc, -12,+7\n");
  EXPECT_EQ(l.testo(), "indicatori_vmax");
  const std::int32_t attesi[] = {15950, 65, 65, 65, 0, 0, 0, 0, 0};
  for (std::int32_t v : attesi) EXPECT_EQ(l.numero32(), v);
  // "abc" is read as 0 but still consumed, so -12 comes next.
  EXPECT_EQ(l.numero32(), 0);
  EXPECT_EQ(l.numero32(), -12);
  EXPECT_EQ(l.numero32(), 7);
  EXPECT_TRUE(l.fine());
}

TEST(LettoreCampi, TextsKeepInnerSpacesAndQuotesRunToTheClosingQuote) {
  lettore_campi l("lunghezza percorso,x\r  \"a, b\" dropped ,next\n(P.L.      )(Km 153+284)\r\n");
  EXPECT_EQ(l.testo(), "lunghezza percorso");
  EXPECT_EQ(l.testo(), "x");
  EXPECT_EQ(l.ultimo().riga, 1);
  // Columns count from 1: 18 characters and a comma put x at 20.
  EXPECT_EQ(l.ultimo().colonna, 20);
  EXPECT_EQ(l.testo(), "a, b");
  EXPECT_EQ(l.ultimo().riga, 2) << "a lone CR ends a line";
  // The place of a quoted text is that of its opening quote, not of its first letter.
  EXPECT_EQ(l.ultimo().colonna, 3);
  EXPECT_EQ(l.testo(), "next");
  EXPECT_EQ(l.testo(), "(P.L.      )(Km 153+284)");
  EXPECT_EQ(l.ultimo().riga, 3);
  EXPECT_TRUE(l.fine());
}

TEST(LettoreCampi, OnlyTheSpacesBeforeATextArePassedOver) {
  struct caso {
    const char* dati;
    const char* testo;
    // True when an unquoted text ends in a space; a final tab or a space inside quotes does not
    // count.
    bool spazi_finali;
    const char* dopo;  // the field after it, read as text
  };
  // A tab is not passed over like a space: "\t " comes back whole, and the space after the tab
  // sets the flag.
  const caso casi[] = {
      {"SAN ,x", "SAN ", true, "x"},
      {"  SAN   \r\nx", "SAN   ", true, "x"},
      {"SAN\t ,x", "SAN\t ", true, "x"},
      {"   SAN,x", "SAN", false, "x"},
      {"S A N\nx", "S A N", false, "x"},
      {"SAN \t,x", "SAN \t", false, "x"},
      {"    \r\nx", "", false, "x"},
      {"\t ,x", "\t ", true, "x"},
      {"\"SAN \",x", "SAN ", false, "x"},
      {"\"SAN\"  dropped  ,x", "SAN", false, "x"},
      {"  \"  SAN\"\r\nx", "  SAN", false, "x"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.dati);
    lettore_campi l(c.dati);
    EXPECT_EQ(l.testo(), c.testo);
    EXPECT_EQ(l.spazi_finali(), c.spazi_finali);
    EXPECT_EQ(l.testo(), c.dopo);
    // The flag belongs to the last field read, so reading "x" clears it.
    EXPECT_FALSE(l.spazi_finali());
    EXPECT_TRUE(l.fine());
  }
}

TEST(LettoreCampi, ATextsTrailingSpacesDoNotMoveTheFieldsAfterIt) {
  lettore_campi l("stazione, SAN  ,  7 ,\r\ncartello_indicatore,  700,   (F) \r\n");
  EXPECT_EQ(l.testo(), "stazione");
  EXPECT_EQ(l.testo(), "SAN  ");
  EXPECT_EQ(l.ultimo().colonna, 11);
  EXPECT_EQ(l.numero32(), 7);
  EXPECT_EQ(l.ultimo().colonna, 19);
  EXPECT_EQ(l.testo(), "") << "the comma after the number's spaces ends the number, the line end an empty text";
  // The empty text is placed on the line it ends, although its line end is already consumed.
  EXPECT_EQ(l.ultimo().riga, 1);
  EXPECT_EQ(l.testo(), "cartello_indicatore");
  EXPECT_EQ(l.numero32(), 700);
  EXPECT_EQ(l.testo(), "(F) ");
  EXPECT_EQ(l.ultimo().riga, 2);
  EXPECT_EQ(l.ultimo().colonna, 30);
  EXPECT_TRUE(l.spazi_finali());
  EXPECT_TRUE(l.fine());
}

TEST(LettoreCampi, WidthsAndReadingAtTheEndAreFailures) {
  struct caso {
    const char* dati;
    int larghezza;  // 8, 16 or 32
    bool fallisce;
  };
  // The 8-bit reader is unsigned (0 to 255), the other two signed. The twenty-digit number exceeds
  // 64 bits as well, so overflow has to be noticed in any wider type. Empty input fails, unlike an
  // empty field between commas, which is 0.
  const caso casi[] = {
      {"255", 8, false},
      {"256", 8, true},
      {"-1", 8, true},
      {"32767", 16, false},
      {"-32768", 16, false},
      {"32768", 16, true},
      {"40000", 16, true},
      {"2147483647", 32, false},
      {"-2147483648", 32, false},
      {"2147483648", 32, true},
      {"99999999999999999999", 32, true},
      {"", 32, true},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(std::string(c.dati) + " in " + std::to_string(c.larghezza) + " bits");
    lettore_campi l(c.dati);
    // The casts give the three returns one type, which a lambda with a deduced return type
    // requires.
    auto leggi = [&] {
      if (c.larghezza == 8) return static_cast<std::int64_t>(l.numero8());
      if (c.larghezza == 16) return static_cast<std::int64_t>(l.numero16());
      return static_cast<std::int64_t>(l.numero32());
    };
    if (c.fallisce)
      EXPECT_THROW(leggi(), guasto_compilazione) << c.dati;
    else
      EXPECT_NO_THROW(leggi()) << c.dati;
  }
  lettore_campi l("a");
  l.testo();
  // Past the end a text fails too, instead of coming back empty.
  EXPECT_THROW(l.testo(), guasto_compilazione);
}

TEST(LettoreCampi, TheLineIndexCountsLinesAsTheReaderDoes) {
  // Each field's place, as the reader gives it, is where the index puts
  // the field's first byte, and the field's bytes are what it read, for
  // every kind of line end and a quoted text across them.
  struct caso {
    std::string_view dati;
    std::size_t righe;
  };
  // What follows the last line end counts as a line, so two written lines give 3. CR CR is two
  // line ends and CRLF one: "a, 1\r\rb,\n\r\n  c, 2" has 5 lines.
  const caso casi[] = {
      {"a, 1\r\nb, 2\r\n", 3},       {"a, 1\nb, 2\n", 3},          {"a, 1\rb, 2\r", 3},
      {"a, 1\r\rb,\n\r\n  c, 2", 5}, {"\"x\r\ny\", 1\rz, 2\n", 4}, {"a,  1000 20\r\n", 2},
  };
  for (const caso& k : casi) {
    const indice_righe righe(k.dati);
    EXPECT_EQ(righe.righe(), k.righe) << k.dati;
    lettore_campi l(k.dati);
    while (!l.fine()) {
      const std::string t = l.testo();
      const campo_file c = l.ultimo_campo();
      EXPECT_EQ(c.in(k.dati), t) << k.dati;
      // The reader's places start at 1 and the index at 0, hence both subtractions. In "a,  1000
      // 20" the second field is at column 5, which gives byte 4.
      const std::size_t primo =
          righe.inizio(static_cast<std::size_t>(c.dove.riga - 1)) + static_cast<std::size_t>(c.dove.colonna - 1);
      // The place names the quote while da names the first byte of the content, one further on.
      EXPECT_EQ(primo + (c.tra_virgolette ? 1 : 0), c.da) << k.dati << " " << t;
      EXPECT_EQ(righe.riga_di(primo), static_cast<std::size_t>(c.dove.riga - 1)) << k.dati << " " << t;
    }
  }
  const std::string_view cr = "[generale]\rlunghezza percorso, 900\r\rpendenza, 1000 20\r";
  const indice_righe righe(cr);
  // Unlike righe(), this leaves out the empty line after the final CR.
  EXPECT_EQ(righe.righe_scritte(), 4u);
  EXPECT_EQ(righe.riga(cr, 3), "pendenza, 1000 20");
  EXPECT_EQ(righe.riga(cr, 2), "");
  EXPECT_EQ(righe.riga(cr, 9), "");
}

TEST(Contiene, ExactAndCaseIgnoring) {
  EXPECT_TRUE(contiene_ic("PENDENZA", "pendenza"));
  // The text searched comes first. Its byte E0 is not valid UTF-8 here, and the match must work on
  // bytes without minding it.
  EXPECT_TRUE(contiene_ic("velocit\xE0", "velocit"));
  EXPECT_FALSE(contiene("Sfondo uno", "sfondo"));
  EXPECT_TRUE(contiene("sfondo uno", "sfondo"));
  EXPECT_FALSE(contiene_ic("", "a"));
}

}  // namespace
}  // namespace scenario
