// A run-time failure in the author's words: the system's reason and the path
// quoted as they are (UTF-8), whatever their letters.
#include <gtest/gtest.h>

#include "base/guasti.h"
#include "compiler/memorizza_dati_interno.h"
#include "platform/accesso_file.h"

namespace scenario::test {
namespace {

// Hands ready-made failures to spiega_guasto and compares the whole English sentence, then the end
// of the Italian one. The first path mixes an accented letter with a Cyrillic one, already in
// UTF-8, and must come through unchanged. The second holds the lone byte E8, which is not valid
// UTF-8 and must come out as C3 A8. The third carries no system reason, so only its own text
// follows the opening words.
TEST(GuastiTesto, ReasonAndPathAreQuotedAsTheyAre) {
  const struct caso {
    guasto g;
    std::string inglese;
  } casi[] = {
      {guasto_non_gestito(guasto_permesso, "impossibile aprire /tmp/uscita \xC3\xA8 \xD1\x84/l_linea.txt",
                          "Acc\xC3\xA8s refus\xC3\xA9"),
       "a description file cannot be read or deleted: Acc\xC3\xA8s refus\xC3\xA9: impossibile aprire /tmp/uscita "
       "\xC3\xA8 \xD1\x84/l_linea.txt"},
      {guasto_non_gestito(guasto_permesso, "impossibile aprire /tmp/uscita \xE8/l_linea.txt", "Permission denied"),
       "a description file cannot be read or deleted: Permission denied: impossibile aprire /tmp/uscita "
       "\xC3\xA8/l_linea.txt"},
      {guasto(guasto_indice, "velocit\xC3\xA0 di /tmp/\xC3\xA8", {}, genere_guasto::velocita_larga),
       "the compile stopped: velocit\xC3\xA0 di /tmp/\xC3\xA8"},
  };
  file_in_memoria f;
  modello m;
  stato_build s;
  const descrizioni d{"a_linea.txt", "a_t-.txt", false};
  const std::string nome = "a", treno = "t";
  const compilazione c(m, s, d, 1, nome, treno, f);
  for (const caso& k : casi) {
    SCOPED_TRACE(k.inglese);
    const testo_autore t = spiega_guasto(c, k.g);
    EXPECT_EQ(t, k.inglese);
    // Only the opening words differ between the languages, so the Italian text must end with
    // everything from the first ": " of the English one.
    EXPECT_TRUE(t.italiano().ends_with(k.inglese.substr(k.inglese.find(": ")))) << t.italiano();
  }
}

}  // namespace
}  // namespace scenario::test
