// The one table of status codes and finishing numbers: every name stands for
// its fixed number, and every number the package records has its meaning,
// its position rule and what to fix.
#include "base/stato.h"

#include <gtest/gtest.h>

#include "run/costruzione.h"

namespace scenario::test {
namespace {

struct voce {
  std::int32_t nome;  // the named constant
  std::int32_t numero;
  // The answer codice_con_posizione must give for this number, so a row fixes the position rule
  // along with the number itself.
  bool posizione;
};

// The numbers are the contract: written here as literals, not taken from
// the code.
const voce codici[] = {
    {codice::lunghezza_eccessiva, 1, false},
    {codice::progressiva_non_multipla, 2, false},
    {codice::ripetizione_primo_valore, 3, false},
    {codice::ripetizione_secondo_valore, 4, false},
    {codice::ripetizione_senza_codici, 5, false},
    {codice::cartello_occupato, 6, true},
    {codice::abbattimento_occupato, 7, true},
    {codice::stazione_non_multipla, 8, true},
    {codice::lunghezza_stazione_non_multipla, 9, true},
    {codice::troppe_stazioni, 10, false},
    {codice::punto_segnale_mancante, 11, true},
    {codice::punto_inizio_mancante, 12, true},
    {codice::punto_rallentamento_mancante, 13, true},
    {codice::fuori_percorso, 15, true},
    {codice::segnale_occupato, 16, true},
    {codice::avviso_occupato, 17, true},
    {codice::inizio_occupato, 18, true},
    {codice::fine_occupata, 19, true},
    {codice::approccio_occupato, 20, true},
    {codice::indicatori_occupato, 21, true},
    {codice::stazioni_vicine, 22, true},
    {codice::zona_stazione_corta, 24, false},
    {codice::guasto_esecuzione, 25, false},
    {codice::manca_file_linea, 101, false},
    {codice::manca_generale, 102, false},
    {codice::curva_errata, 103, false},
};

// The constant is compared with its literal once, and every lookup after that takes the literal.
// If a constant is renumbered, only the first check fails and the texts are still tested under the
// number they belong to. A new status code needs its own row in the table above, since the loop
// sees nothing else.
TEST(CodiciStato, EveryCodeHasItsNumberMeaningPositionAndFix) {
  for (const voce& v : codici) {
    // The checks below print no number of their own, so this trace is what tells which row failed.
    SCOPED_TRACE(v.numero);
    EXPECT_EQ(v.nome, v.numero);
    EXPECT_TRUE(codice_noto(v.numero));
    EXPECT_EQ(codice_con_posizione(v.numero), v.posizione);
    for (const lingua l : {lingua::inglese, lingua::italiano}) {
      EXPECT_FALSE(descrizione_codice(v.numero).in(l).empty());
      EXPECT_FALSE(rimedio_codice(v.numero).in(l).empty());
      // Guards against a fix that merely repeats the meaning in the same language.
      EXPECT_NE(rimedio_codice(v.numero).in(l), descrizione_codice(v.numero).in(l));
    }
    // An entry with the same wording in both languages fails here, so a text left untranslated
    // cannot pass.
    EXPECT_NE(descrizione_codice(v.numero).italiano(), descrizione_codice(v.numero).inglese());
    EXPECT_NE(rimedio_codice(v.numero).italiano(), rimedio_codice(v.numero).inglese());
  }
}

// A few meanings and fixes in both languages, word for word.
TEST(CodiciStato, MeaningAndFixInBothLanguages) {
  struct caso {
    std::int32_t numero;
    const char *descrizione, *descrizione_it, *rimedio, *rimedio_it;
  };
  const caso casi[] = {
      {8, "station position not a multiple of 50", "posizione della stazione non multipla di 50",
       "give the station a position that is a multiple of 50", "date alla stazione una posizione multipla di 50"},
      {16, "signal cell occupied", "cella del segnale occupata", "move the signal to a free cell",
       "spostate il segnale in una cella libera"},
      {102, "no \"[generale]\" section in the line description file",
       "nessuna sezione \"[generale]\" nel file di descrizione della linea",
       "begin the line description file with a \"[generale]\" line",
       "cominciate il file di descrizione della linea con una riga \"[generale]\""},
  };
  for (const caso& c : casi) {
    EXPECT_EQ(descrizione_codice(c.numero).inglese(), c.descrizione) << c.numero;
    EXPECT_EQ(descrizione_codice(c.numero).italiano(), c.descrizione_it) << c.numero;
    EXPECT_EQ(rimedio_codice(c.numero).inglese(), c.rimedio) << c.numero;
    EXPECT_EQ(rimedio_codice(c.numero).italiano(), c.rimedio_it) << c.numero;
  }
  // The bytes C3 A8 are the UTF-8 form of an accented e. These messages are therefore UTF-8, while
  // the text files checked in tests/testi_test.cc hold single Windows-1252 bytes.
  EXPECT_EQ(descrizione_errore(1251).italiano(), "il secondo valore della cella 1 \xC3\xA8 occupato");
  EXPECT_EQ(rimedio_errore(1251).inglese(), "move the signal or slowdown that lands on cell 1 further along the route");
}

// The numbers sit at the edges of the table: 14 and 23 are its gaps, 26, 100 and 104 lie just
// outside the runs ending at 25 and spanning 101 to 103, and 1250 is a finishing number with
// lookups of its own. Giving one of them a meaning as a status code means taking it out of this
// list.
TEST(CodiciStato, NumbersThePackageNeverRecordsAreUnknown) {
  for (std::int32_t n : {0, 14, 23, 26, 100, 104, 1250, -1}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(codice_noto(n));
    EXPECT_TRUE(descrizione_codice(n).empty());
    EXPECT_TRUE(rimedio_codice(n).empty());
    EXPECT_FALSE(codice_con_posizione(n));
  }
  // Zero stands for no status, and as the loop shows it has no text: a caller gets an empty
  // meaning for it, not a message.
  EXPECT_EQ(codice::nessuno, 0);
}

TEST(NumeriErrore, TheTwoFinishingNumbers) {
  EXPECT_EQ(numero_errore::timbro_occupato, 1250);
  EXPECT_EQ(numero_errore::codici_occupati, 1251);
  for (std::int32_t n : {1250, 1251}) {
    for (const lingua l : {lingua::inglese, lingua::italiano}) {
      EXPECT_FALSE(descrizione_errore(n).in(l).empty()) << n;
      EXPECT_FALSE(rimedio_errore(n).in(l).empty()) << n;
    }
    EXPECT_NE(descrizione_errore(n).italiano(), descrizione_errore(n).inglese()) << n;
  }
  // The two lookups do not overlap: 25 is a valid status code but has no text as a finishing
  // number, and 1252 is the first number past the pair.
  EXPECT_TRUE(descrizione_errore(25).empty());
  EXPECT_TRUE(rimedio_errore(1252).empty());
}

TEST(Uscite, TheExitStatuses) {
  EXPECT_EQ(uscita_pulita, 0);
  EXPECT_EQ(uscita_con_stato, 1);
  EXPECT_EQ(uscita_fatale, 2);
  EXPECT_EQ(uscita_uso, 64);
}

}  // namespace
}  // namespace scenario::test
