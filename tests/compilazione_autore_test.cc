// The author's compile as one call on files held in memory: what it writes
// and when, the exit class, the order of its diagnostics, a request it
// refuses, and the same compiled bytes as the package's run.
#include "run/compilazione_autore.h"

#include <gtest/gtest.h>

#include "aiuti.h"
#include "platform/piattaforma.h"

namespace scenario::test {
namespace {

const std::string cartella = "c";
const std::string linea = unisci_percorso(cartella, "Rt_linea.txt");
const std::string treno = unisci_percorso(cartella, "Rt_77-.txt");

richiesta_autore richiesta() {
  richiesta_autore q;
  q.file_linea = linea;
  q.file_treno = treno;
  q.cartella = cartella;
  return q;
}

std::vector<std::string> compilati() {
  return {unisci_percorso(cartella, "Rt_linea.dat"), unisci_percorso(cartella, "Rt_77.sim"),
          unisci_percorso(cartella, "Rt_77.dat")};
}

TEST(CompilazioneAutore, WritesWhatThePackagesRunWritesAndOnlyWhenAsked) {
  const std::string l = linea_minima(9000, "[pendenze]\r\npendenza, 1000, 5\r\n");
  const std::string t = treno_minimo();
  file_in_memoria pacchetto;
  richiesta_run r = richiesta_nella_cartella("Rt", "77", cartella);
  pacchetto.metti(r.file_linea, l);
  pacchetto.metti(r.file_treno, t);
  ASSERT_EQ(esegui_run(r, pacchetto)->scritti.size(), 3u);

  for (const bool scrivere : {true, false}) {
    file_in_memoria disco;
    disco.metti(linea, l);
    disco.metti(treno, t);
    richiesta_autore q = richiesta();
    q.scrivere = scrivere;
    const esito_autore e = compila_autore(q, disco);
    EXPECT_EQ(e.uscita, uscita_pulita);
    EXPECT_EQ(e.linea, "Rt");
    EXPECT_EQ(e.treno, "77");
    EXPECT_TRUE(e.diagnostiche.voci().empty());
    EXPECT_EQ(disco.contenuto(linea), l) << "a description file is never changed";
    EXPECT_EQ(disco.contenuto(treno), t);
    if (!scrivere) {
      EXPECT_TRUE(e.scritti.empty());
      for (const std::string& f : compilati()) EXPECT_FALSE(disco.presente(f)) << f;
      continue;
    }
    EXPECT_EQ(e.scritti, compilati());
    for (const std::string& f : compilati()) EXPECT_EQ(disco.contenuto(f), pacchetto.contenuto(f)) << f;
  }
}

TEST(CompilazioneAutore, AStatusKeepsTheLastGoodFilesUnlessToldToWrite) {
  struct caso {
    bool scrivi_sempre;
    std::size_t scritti;
  };
  for (const caso k : {caso{false, 0}, caso{true, 3}}) {
    file_in_memoria disco;
    // A station off the 50 m grid: status 8, not a stop.
    disco.metti(linea, linea_minima(40000));
    disco.metti(treno, treno_minimo("stazione, 9725, 12, 300\r\n"));
    for (const std::string& f : compilati()) disco.metti(f, "prima");
    richiesta_autore q = richiesta();
    q.scrivi_sempre = k.scrivi_sempre;
    const esito_autore e = compila_autore(q, disco);
    EXPECT_EQ(e.codice_errore, 8);
    EXPECT_EQ(e.posizione_errore, 9725);
    EXPECT_EQ(e.uscita, uscita_con_stato);
    EXPECT_EQ(e.scritti.size(), k.scritti);
    ASSERT_FALSE(e.diagnostiche.voci().empty());
    EXPECT_EQ(e.diagnostiche.voci()[0].codice, e.codice_errore);
    for (const std::string& f : compilati()) EXPECT_EQ(disco.contenuto(f) == "prima", k.scritti == 0) << f;
    // Nothing written after an error is said once, after the diagnostics.
    EXPECT_EQ(e.diagnostiche.note_finali().size(), k.scritti == 0 ? 1u : 0u);
  }
}

// With the files' fields kept, a diagnostic at a field spans it: the key
// "stazione", not the spaces after it; without them its end is not known.
TEST(CompilazioneAutore, ADiagnosticSpansTheFieldItStandsAt) {
  for (const bool campi : {false, true}) {
    file_in_memoria disco;
    disco.metti(linea, linea_minima(40000));
    disco.metti(treno, treno_minimo("stazione   , 9725, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, X\r\n"));
    richiesta_autore q = richiesta();
    q.campi = campi;
    const esito_autore e = compila_autore(q, disco);
    ASSERT_EQ(e.codice_errore, 8);
    ASSERT_FALSE(e.diagnostiche.voci().empty());
    const diagnostica& d = e.diagnostiche.voci()[0];
    EXPECT_EQ(d.codice, 8);
    EXPECT_EQ(d.colonna, 1);
    EXPECT_EQ(d.colonna_fine, campi ? 9 : 0);
    EXPECT_EQ(e.letti.size(), campi ? 2u : 0u);
  }
}

// A file of a thousand mistakes and more: the first problemi_per_file are
// told, then one that says how many more there were, at their gravest level.
TEST(CompilazioneAutore, AFilesProblemsAreBoundedAndTheRestCounted) {
  const auto compila_righe = [](std::size_t n) {
    file_in_memoria disco;
    std::string righe;
    for (std::size_t i = 0; i < n; ++i) righe += ";\r\n";
    disco.metti(linea, linea_minima(9000, righe));
    disco.metti(treno, treno_minimo());
    return compila_autore(richiesta(), disco);
  };
  // Under the bound every ";" is told, one warning each.
  EXPECT_EQ(compila_righe(900).diagnostiche.voci().size(), 900u);
  // 1200 lines: a warning for each ";", and one for a file longer than the
  // 1000 lines a package carries.
  const std::size_t altri = 1200 + 1 - problemi_per_file;
  const esito_autore e = compila_righe(1200);
  const std::vector<diagnostica>& v = e.diagnostiche.voci();
  ASSERT_EQ(v.size(), problemi_per_file + 1);
  const diagnostica& ultima = v.back();
  EXPECT_EQ(ultima.file, linea);
  EXPECT_EQ(ultima.riga, 0);
  EXPECT_EQ(ultima.grado, livello::avviso);
  EXPECT_EQ(ultima.messaggio.inglese(),
            std::to_string(altri) + " more problems in this file are not shown: only the first 1000 are told");
  EXPECT_EQ(e.uscita, uscita_pulita) << "warnings, none of them an error";
  EXPECT_EQ(e.scritti.size(), 3u);
  // One left out is one problem, in either language.
  const diagnostica una = compila_righe(problemi_per_file).diagnostiche.voci().back();
  EXPECT_EQ(una.messaggio.inglese(), "1 more problem in this file is not shown: only the first 1000 are told");
  EXPECT_EQ(una.messaggio.italiano(),
            "un altro problema di questo file non \xC3\xA8 mostrato: se ne segnalano solo i primi 1000");
}

TEST(CompilazioneAutore, AMissingTrainFileIsToldFirst) {
  file_in_memoria disco;
  disco.metti(linea, linea_minima(9000));
  const esito_autore e = compila_autore(richiesta(), disco);
  EXPECT_EQ(e.uscita, uscita_con_stato);
  ASSERT_FALSE(e.diagnostiche.voci().empty());
  const diagnostica& d = e.diagnostiche.voci()[0];
  EXPECT_EQ(d.file, treno);
  EXPECT_EQ(d.riga, 0);
  EXPECT_EQ(d.messaggio.inglese(), testo(messaggio::file_treno_mancante).inglese());
  EXPECT_TRUE(e.scritti.empty());
}

TEST(CompilazioneAutore, StrictMakesAWarningFail) {
  for (const bool severo : {false, true}) {
    file_in_memoria disco;
    disco.metti(linea, linea_minima(9000));
    disco.metti(treno, treno_minimo());
    richiesta_autore q = richiesta();
    q.linea = "Altra";  // not the files' name: a warning on each file
    q.treno = "77";
    q.severo = severo;
    const esito_autore e = compila_autore(q, disco);
    ASSERT_GT(e.diagnostiche.avvisi(), 0u);
    EXPECT_EQ(e.diagnostiche.errori(), 0u);
    EXPECT_EQ(e.uscita, severo ? uscita_con_stato : uscita_pulita);
    EXPECT_EQ(e.scritti.size(), 3u) << "a warning does not stop the writing";
  }
}

TEST(CompilazioneAutore, NamesThatCannotNameTheFilesCompileNothing) {
  struct caso {
    const char* file_linea;
    std::optional<std::string> treno;
  };
  const caso casi[] = {
      {"c/senza_nome.txt", std::nullopt},              // the route name cannot be told
      {"c/Rt_linea.txt", ".."},                        // not a file name
      {"c/Rt_linea.txt", "\xE2\x82\xAC\xE2\x88\x9E"},  // no Windows-1252 byte for the infinity sign
  };
  for (const caso& k : casi) {
    file_in_memoria disco;
    disco.metti(k.file_linea, linea_minima(9000));
    disco.metti(treno, treno_minimo());
    richiesta_autore q = richiesta();
    q.file_linea = k.file_linea;
    q.treno = k.treno;
    const esito_autore e = compila_autore(q, disco);
    EXPECT_EQ(e.uscita, uscita_uso) << k.file_linea;
    EXPECT_FALSE(e.run);
    ASSERT_EQ(e.diagnostiche.voci().size(), 1u);
    EXPECT_EQ(e.diagnostiche.voci()[0].grado, livello::errore);
    EXPECT_FALSE(e.diagnostiche.voci()[0].file);
    EXPECT_TRUE(disco.chiamate().empty()) << "no file was touched";
  }
}

}  // namespace
}  // namespace scenario::test
