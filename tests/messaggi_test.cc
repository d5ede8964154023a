#include "base/messaggi.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace scenario::test {
namespace {

// The values a row's text places, as the set of their numbers.
std::set<char> segnaposti(std::string_view t) {
  std::set<char> s;
  for (std::size_t i = 0; i + 2 < t.size(); ++i)
    if (t[i] == '{' && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '}') s.insert(t[i + 1]);
  return s;
}

TEST(Messaggi, EveryRowSaysTheSameInBothLanguages) {
  std::set<std::string_view> nomi;
  for (const riga_messaggio& r : righe_messaggi()) {
    EXPECT_TRUE(nomi.insert(r.nome).second) << r.nome;
    EXPECT_FALSE(r.inglese.empty()) << r.nome;
    EXPECT_FALSE(r.italiano.empty()) << r.nome;
    EXPECT_EQ(segnaposti(r.inglese), segnaposti(r.italiano)) << r.nome << ": both languages place the same values";
    EXPECT_EQ(&riga_di(r.id), &r);
    // A finding reads as a sentence of its own in either language; only a
    // part may be the same in both (a format, a name).
    if (r.genere != genere_messaggio::frase) {
      EXPECT_NE(r.inglese, r.italiano) << r.nome;
    }
  }
}

TEST(Messaggi, ValuesArePlacedInEachLanguageByNumber) {
  const testo_autore t = testo(messaggio::riepilogo_errori_avvisi, {std::string("2"), testo(messaggio::parola_errori),
                                                                    std::string("1"), testo(messaggio::parola_avviso)});
  EXPECT_EQ(t.inglese(), "2 errors, 1 warning");
  EXPECT_EQ(t.italiano(), "2 errori, 1 avviso");
  // A name is the same in both, and joins either language.
  const testo_autore u = std::string("\"stazione\": ") + testo(messaggio::descrizione_illeggibile);
  EXPECT_EQ(u.in(lingua::inglese), "\"stazione\": the description file cannot be read");
  EXPECT_EQ(u.in(lingua::italiano), "\"stazione\": il file di descrizione non si pu\xC3\xB2 leggere");
}

TEST(Messaggi, TheLanguageComesFromTheFirstLocaleVariableSet) {
  struct caso {
    const char *lc_all, *lc_messages, *lang;
    lingua attesa;
  };
  const caso casi[] = {
      {nullptr, nullptr, nullptr, lingua::inglese}, {nullptr, nullptr, "it_IT.UTF-8", lingua::italiano},
      {nullptr, nullptr, "it", lingua::italiano},   {nullptr, "it_CH", "en_GB.UTF-8", lingua::italiano},
      {"C", "it_IT", "it_IT", lingua::inglese},     {"", "", "it_IT@euro", lingua::italiano},
      {nullptr, nullptr, "ita", lingua::inglese},   {nullptr, nullptr, "fr_FR.UTF-8", lingua::inglese},
  };
  for (const caso& c : casi)
    EXPECT_EQ(lingua_da(c.lc_all, c.lc_messages, c.lang), c.attesa)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
        << (c.lang ? c.lang : "-");
  // Only when none is set does the platform's own language count.
  EXPECT_EQ(lingua_da(nullptr, "", nullptr, lingua::italiano), lingua::italiano);
  EXPECT_EQ(lingua_da(nullptr, nullptr, "en_US.UTF-8", lingua::italiano), lingua::inglese);
  EXPECT_EQ(lingua_da("C", nullptr, nullptr, lingua::italiano), lingua::inglese);
}

}  // namespace
}  // namespace scenario::test
