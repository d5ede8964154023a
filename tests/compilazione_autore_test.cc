// The author's compile as one call on files held in memory: what it writes
// and when, the exit class, the order of its diagnostics, a request it
// refuses, and the same compiled bytes as the package's run.
#include "run/compilazione_autore.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "aiuti.h"
#include "platform/piattaforma.h"

namespace scenario::test {
namespace {

// These strings are built in the order they stand here: linea and treno call unisci_percorso with
// cartella, so cartella must stay above them.
const std::string cartella = "c";
const std::string linea = unisci_percorso(cartella, "Rt_linea.txt");
// The "-" before ".txt" belongs to the form of a train file's name and not to the number: the
// compile reads 77 from it, and the compiled files are Rt_77.sim and Rt_77.dat.
const std::string treno = unisci_percorso(cartella, "Rt_77-.txt");

// Sets only the two paths and the folder. The route name and train number stay unset, so they are
// read from the files' names as Rt and 77, and each test then changes only the fields it is about.
// Tests that expect three written files without setting scrivere rely on its default being to
// write.
richiesta_autore richiesta() {
  richiesta_autore q;
  q.file_linea = linea;
  q.file_treno = treno;
  q.cartella = cartella;
  return q;
}

// The order matters: the list is compared whole with e.scritti, so it also fixes the order in
// which the written files are reported, the route's track first and then the train's two files.
std::vector<std::string> compilati() {
  return {unisci_percorso(cartella, "Rt_linea.dat"), unisci_percorso(cartella, "Rt_77.sim"),
          unisci_percorso(cartella, "Rt_77.dat")};
}

// The package's run compiles the same two texts first and its files serve as the reference. The
// comparison therefore needs no expected bytes of its own: it fails when the two ways of compiling
// differ, not when the format changes for both alike.
TEST(CompilazioneAutore, WritesWhatThePackagesRunWritesAndOnlyWhenAsked) {
  const std::string l = linea_minima(9000, "[pendenze]\r\npendenza, 1000, 5\r\n");
  const std::string t = treno_minimo();
  file_in_memoria pacchetto;
  richiesta_run r = richiesta_nella_cartella("Rt", "77", cartella);
  pacchetto.metti(r.file_linea, l);
  pacchetto.metti(r.file_treno, t);
  // The reference has to be complete before anything is compared with it, so a run that does not
  // write three files ends the test here.
  ASSERT_EQ(esegui_run(r, pacchetto)->scritti.size(), 3u);

  // Both passes must give the same exit class, names and empty diagnostics; only the files on the
  // disk may differ. A compile that does not write is still a full check of the descriptions.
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
      // With nothing written there are no compiled files to compare, so the checks below are for
      // the writing pass alone.
      continue;
    }
    EXPECT_EQ(e.scritti, compilati());
    for (const std::string& f : compilati()) EXPECT_EQ(disco.contenuto(f), pacchetto.contenuto(f)) << f;
  }
}

// Both cases compile the same faulty train file and must report the same error and exit class.
// Being told to write changes what lands on the disk, not how the compile is judged.
TEST(CompilazioneAutore, AStatusKeepsTheLastGoodFilesUnlessToldToWrite) {
  struct caso {
    bool scrivi_sempre;
    std::size_t scritti;
  };
  for (const caso k : {caso{false, 0}, caso{true, 3}}) {
    file_in_memoria disco;
    // A station off the 50 m grid: status 8, not a stop.
    disco.metti(linea, linea_minima(40000));
    // 9725 is 194 * 50 + 25, half a step off the grid. The same number comes back below as the
    // error's position.
    disco.metti(treno, treno_minimo("stazione, 9725, 12, 300\r\n"));
    // Older compiled files are put in place with a text no compile produces, so that a file left
    // alone can be told from one written over.
    for (const std::string& f : compilati()) disco.metti(f, "prima");
    richiesta_autore q = richiesta();
    q.scrivi_sempre = k.scrivi_sempre;
    const esito_autore e = compila_autore(q, disco);
    EXPECT_EQ(e.codice_errore, 8);
    EXPECT_EQ(e.posizione_errore, 9725);
    EXPECT_EQ(e.uscita, uscita_con_stato);
    EXPECT_EQ(e.scritti.size(), k.scritti);
    // Stops the test before voci()[0] is read, since indexing an empty vector is undefined.
    ASSERT_FALSE(e.diagnostiche.voci().empty());
    EXPECT_EQ(e.diagnostiche.voci()[0].codice, e.codice_errore);
    // Both sides are truth values: with 0 files written each must still hold "prima", with 3 none
    // may. One line thus checks both cases.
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
    // The key has 8 letters and fills columns 1 to 8, so its end is given as 9, one past the last
    // letter. The three spaces before the comma are there to show the difference: an end that took
    // them in would be 12.
    disco.metti(treno, treno_minimo("stazione   , 9725, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, X\r\n"));
    richiesta_autore q = richiesta();
    q.campi = campi;
    const esito_autore e = compila_autore(q, disco);
    ASSERT_EQ(e.codice_errore, 8);
    ASSERT_FALSE(e.diagnostiche.voci().empty());
    const diagnostica& d = e.diagnostiche.voci()[0];
    EXPECT_EQ(d.codice, 8);
    EXPECT_EQ(d.colonna, 1);
    // A colonna_fine of 0 means that the end is not known. Columns count from 1, so 0 cannot be
    // mistaken for a real one.
    EXPECT_EQ(d.colonna_fine, campi ? 9 : 0);
    EXPECT_EQ(e.letti.size(), campi ? 2u : 0u);
  }
}

// A file of a thousand mistakes and more: the first problemi_per_file are
// told, then one that says how many more there were, at their gravest level.
TEST(CompilazioneAutore, AFilesProblemsAreBoundedAndTheRestCounted) {
  // The disk lives only as long as the lambda, while the result is returned and read afterwards,
  // so the diagnostics must hold their own texts and file names.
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
  // The 1200 warnings for ";" and the one for the file's length make 1201 problems. With a bound
  // of 1000 that leaves altri at 201 and gives a list of 1001 entries, the last being the count.
  const esito_autore e = compila_righe(1200);
  const std::vector<diagnostica>& v = e.diagnostiche.voci();
  ASSERT_EQ(v.size(), problemi_per_file + 1);
  const diagnostica& ultima = v.back();
  EXPECT_EQ(ultima.file, linea);
  EXPECT_EQ(ultima.riga, 0);
  EXPECT_EQ(ultima.grado, livello::avviso);
  // The 1000 is written out here while altri comes from problemi_per_file, so a change of that
  // constant makes this text fail and has to be carried over by hand, in the Italian text below
  // too.
  EXPECT_EQ(ultima.messaggio.inglese(),
            std::to_string(altri) + " more problems in this file are not shown: only the first 1000 are told");
  EXPECT_EQ(e.uscita, uscita_pulita) << "warnings, none of them an error";
  EXPECT_EQ(e.scritti.size(), 3u);
  // One left out is one problem, in either language.
  const diagnostica una = compila_righe(problemi_per_file).diagnostiche.voci().back();
  // 1000 warnings for ";" and one for the length make 1001, just one over the bound, which needs
  // the singular wording. una is a copy because the result it was taken from ends with its own
  // statement, and a reference into it would dangle.
  EXPECT_EQ(una.messaggio.inglese(), "1 more problem in this file is not shown: only the first 1000 are told");
  EXPECT_EQ(una.messaggio.italiano(),
            "un altro problema di questo file non \xC3\xA8 mostrato: se ne segnalano solo i primi 1000");
}

// Only the line file is put on the disk. The names can still be read from the two paths, so the
// request is accepted and the failure is a status and not a usage error, unlike the refused names
// further down.
TEST(CompilazioneAutore, AMissingTrainFileIsToldFirst) {
  file_in_memoria disco;
  disco.metti(linea, linea_minima(9000));
  const esito_autore e = compila_autore(richiesta(), disco);
  EXPECT_EQ(e.uscita, uscita_con_stato);
  ASSERT_FALSE(e.diagnostiche.voci().empty());
  const diagnostica& d = e.diagnostiche.voci()[0];
  // Whatever else the compile reports because the train is not there must come after this entry,
  // so that the reader meets the cause first.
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
    // The number agrees with the train file's name, so the route name alone is what the warnings
    // are about.
    q.treno = "77";
    q.severo = severo;
    const esito_autore e = compila_autore(q, disco);
    // Without at least one warning the strict and the ordinary pass would have nothing to tell
    // them apart, so the test stops here rather than judge the exit class.
    ASSERT_GT(e.diagnostiche.avvisi(), 0u);
    EXPECT_EQ(e.diagnostiche.errori(), 0u);
    EXPECT_EQ(e.uscita, severo ? uscita_con_stato : uscita_pulita);
    EXPECT_EQ(e.scritti.size(), 3u) << "a warning does not stop the writing";
  }
}

TEST(CompilazioneAutore, NamesThatCannotNameTheFilesCompileNothing) {
  struct caso {
    const char* file_linea;
    // Empty means that the number is to be read from the train file's name; a value is taken in
    // its place, even when that name is well formed, as it is in all three cases.
    std::optional<std::string> treno;
  };
  // Each case must fail by its own name alone. In the last, the euro sign before the infinity sign
  // does have a Windows-1252 byte, so being outside ASCII is not what gets the number refused.
  const caso casi[] = {
      {"c/senza_nome.txt", std::nullopt},              // the route name cannot be told
      {"c/Rt_linea.txt", ".."},                        // not a file name
      {"c/Rt_linea.txt", "\xE2\x82\xAC\xE2\x88\x9E"},  // no Windows-1252 byte for the infinity sign
  };
  for (const caso& k : casi) {
    file_in_memoria disco;
    // Both files are on the disk under the names the request gives, so the refusal can only come
    // from the names and not from a file that is missing.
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
    // Filling the disk with metti does not count as a call, so an empty list shows that the
    // compile neither read nor wrote before it refused.
    EXPECT_TRUE(disco.chiamate().empty()) << "no file was touched";
  }
}

// Every file-name mistake is told by the rule of its kind and the name it
// was expected to have: refused when the names are to be read from the
// files' names, a warning at the file when they are given. Names a package
// cannot be built with are compiled with a warning; names that no compiled
// file can have are refused. Both languages, word for word.
TEST(CompilazioneAutore, FileNamesAndNamesByTheOneRule) {
  // An empty linea or treno is read from its file's name, each on its own: with only treno given
  // as 5123, the route name still comes from Altopiano_linea.txt. al_treno has a meaning only
  // where rifiutata is false, as a refusal names no file.
  struct caso {
    std::string file_linea, file_treno;  // in the folder c
    std::optional<std::string> linea, treno;
    bool rifiutata;  // else a warning at file `al_treno ? file_treno : file_linea`
    bool al_treno;
    std::string inglese, italiano;
  };
  const std::string pacchetto_en =
      " (the compile takes the names given, but a package is built only from files named so)";
  const std::string pacchetto_it =
      " (la compilazione prende i nomi dati, ma un pacchetto si costruisce solo da file con nomi di questa forma)";
  // Ends the warnings about names that compile but cannot go into a package. The refusal in the
  // last case has the same length message without this ending, because there even the compile
  // cannot go on.
  const std::string nessun_pacchetto_en = "; compila compiles the scenario, but no package can be built from it";
  const std::string nessun_pacchetto_it =
      "; compila compila lo scenario, ma da esso non si pu\u00f2 costruire un pacchetto";
  const std::string ammessi_en = "letters A-Z and a-z, digits and the signs _ . + -";
  const std::string ammessi_it = "lettere dalla A alla Z e dalla a alla z, cifre e i segni _ . + -";
  // The sum is f.size() + 19 against 255, so 236 characters still fit and 237 do not. size()
  // counts bytes, which are characters here only because these names are plain ASCII.
  const auto lunghi_en = [](const std::string& f) {
    return "the route name and train number are too long: the file name " + f + " has " + std::to_string(f.size()) +
           " characters and is written first under a temporary name 19 characters longer, beyond the 255 a file "
           "name may have";
  };
  const auto lunghi_it = [](const std::string& f) {
    return "il nome della linea e il numero del treno sono troppo lunghi: il nome di file " + f + " ha " +
           std::to_string(f.size()) +
           " caratteri e viene scritto prima con un nome temporaneo pi\u00f9 lungo di 19 caratteri, oltre i 255 che "
           "un nome di file pu\u00f2 avere";
  };
  // 200 letters leave the compiled files room but let the package's _rallentamenti.txt name reach
  // 200 + 1 + 18 + 18 = 237 with an 18-digit number: a warning. 227 letters make _linea.dat itself
  // 227 + 10 = 237 long, and 237 + 19 = 256 is over the limit: a refusal.
  const std::string a200(200, 'A'), a227(227, 'A');
  // What unisci_percorso puts before a file name, so the expected messages show paths joined in
  // the same way as those in the request.
  const std::string c = unisci_percorso(cartella, "");
  // A guess is offered only when it would itself be a good name: treno.txt holds no number and
  // "Val d'Orcia" has a space and an apostrophe, so both get the general form instead. Swapped
  // arguments are suspected only when both files have the other's form; with two train files, 5123
  // and 5124, just the first is taken as misnamed.
  const caso casi[] = {
      // Names read from the files' names.
      {"Altopiano_linea.txt",
       "Altopiano_5123.txt",
       {},
       {},
       true,
       false,
       "cannot tell the train number from " + c +
           "Altopiano_5123.txt: train files are named NAME_NUMBER-.txt: did "
           "you mean Altopiano_5123-.txt?",
       "da " + c +
           "Altopiano_5123.txt non si ricava il numero del treno: i file del treno si chiamano "
           "NAME_NUMBER-.txt: forse si intendeva Altopiano_5123-.txt?"},
      {"Altopiano_5123-.txt",
       "Altopiano_linea.txt",
       {},
       {},
       true,
       false,
       "cannot tell the route name from " + c +
           "Altopiano_5123-.txt: the line file comes first: the arguments look "
           "swapped",
       "da " + c +
           "Altopiano_5123-.txt non si ricava il nome della linea: il file della linea va per primo: gli "
           "argomenti sembrano scambiati"},
      {"Altopiano_line.txt",
       "Altopiano_5123-.txt",
       {},
       {},
       true,
       false,
       "cannot tell the route name from " + c +
           "Altopiano_line.txt: line files end in _linea.txt: did you mean "
           "Altopiano_linea.txt?",
       "da " + c +
           "Altopiano_line.txt non si ricava il nome della linea: i file della linea finiscono in "
           "_linea.txt: forse si intendeva Altopiano_linea.txt?"},
      {"Altopiano_linea.txt",
       "Altipiano_5123-.txt",
       {},
       {},
       true,
       false,
       "cannot tell the train number from " + c +
           "Altipiano_5123-.txt: train files are named NAME_NUMBER-.txt: did "
           "you mean Altopiano_5123-.txt?",
       "da " + c +
           "Altipiano_5123-.txt non si ricava il numero del treno: i file del treno si chiamano "
           "NAME_NUMBER-.txt: forse si intendeva Altopiano_5123-.txt?"},
      // The route name from the train file's name when the line file's
      // gives none; no guess that is not a number, or not a name.
      {"linea.txt",
       "Altopiano_5123-.txt",
       {},
       {},
       true,
       false,
       "cannot tell the route name from " + c +
           "linea.txt: line files end in _linea.txt: did you mean "
           "Altopiano_linea.txt?",
       "da " + c +
           "linea.txt non si ricava il nome della linea: i file della linea finiscono in _linea.txt: forse "
           "si intendeva Altopiano_linea.txt?"},
      {"Altopiano_5123-.txt",
       "Altopiano_5124-.txt",
       {},
       {},
       true,
       false,
       "cannot tell the route name from " + c +
           "Altopiano_5123-.txt: line files end in _linea.txt: did you mean "
           "Altopiano_linea.txt?",
       "da " + c +
           "Altopiano_5123-.txt non si ricava il nome della linea: i file della linea finiscono in "
           "_linea.txt: forse si intendeva Altopiano_linea.txt?"},
      {"Altopiano_linea.txt",
       "treno.txt",
       {},
       {},
       true,
       false,
       "cannot tell the train number from " + c +
           "treno.txt: train files are named NAME_NUMBER-.txt, here "
           "Altopiano_NUMBER-.txt with the train number for NUMBER",
       "da " + c +
           "treno.txt non si ricava il numero del treno: i file del treno si chiamano NAME_NUMBER-.txt, qui "
           "Altopiano_NUMBER-.txt con il numero del treno al posto di NUMBER"},
      {"Val d'Orcia_line.txt",
       "x.txt",
       {},
       {},
       true,
       false,
       "cannot tell the route name from " + c +
           "Val d'Orcia_line.txt: line files are named NAME_linea.txt, NAME "
           "being the route name",
       "da " + c +
           "Val d'Orcia_line.txt non si ricava il nome della linea: i file della linea si chiamano "
           "NAME_linea.txt, dove NAME \u00e8 il nome della linea"},
      // Names given: the compile goes on, the file's name is a warning.
      {"Altopiano_linea.txt",
       "Altopiano_5123.txt",
       {},
       "5123",
       false,
       true,
       "train files are named NAME_NUMBER-.txt: did you mean Altopiano_5123-.txt?" + pacchetto_en,
       "i file del treno si chiamano NAME_NUMBER-.txt: forse si intendeva Altopiano_5123-.txt?" + pacchetto_it},
      {"Altopiano_linea.txt",
       "Altipiano_5123-.txt",
       {},
       "5123",
       false,
       true,
       "train files are named NAME_NUMBER-.txt: did you mean Altopiano_5123-.txt?" + pacchetto_en,
       "i file del treno si chiamano NAME_NUMBER-.txt: forse si intendeva Altopiano_5123-.txt?" + pacchetto_it},
      {"Altopiano_line.txt",
       "Altopiano_5123-.txt",
       "Altopiano",
       {},
       false,
       false,
       "line files end in _linea.txt: did you mean Altopiano_linea.txt?" + pacchetto_en,
       "i file della linea finiscono in _linea.txt: forse si intendeva Altopiano_linea.txt?" + pacchetto_it},
      {"Altopiano_5123-.txt", "Altopiano_linea.txt", "Altopiano", "5123", false, false,
       "the line file comes first: the arguments look swapped" + pacchetto_en,
       "il file della linea va per primo: gli argomenti sembrano scambiati" + pacchetto_it},
      // Names a package cannot be built with.
      {"Citt\u00e0_linea.txt",
       "Citt\u00e0_7-.txt",
       {},
       {},
       false,
       false,
       "the route name \"Citt\u00e0\" cannot form the package's file names: it must be one or more of " + ammessi_en +
           nessun_pacchetto_en,
       "il nome della linea \"Citt\u00e0\" non pu\u00f2 formare i nomi dei file del pacchetto: deve essere fatto di "
       "uno o pi\u00f9 caratteri tra " +
           ammessi_it + nessun_pacchetto_it},
      {"Rt_linea.txt",
       "Rt_7 8-.txt",
       {},
       {},
       false,
       true,
       "the train number \"7 8\" cannot form the package's file names: it must be one or more of " + ammessi_en +
           nessun_pacchetto_en,
       "il numero del treno \"7 8\" non pu\u00f2 formare i nomi dei file del pacchetto: deve essere fatto di uno o "
       "pi\u00f9 caratteri tra " +
           ammessi_it + nessun_pacchetto_it},
      {a200 + "_linea.txt",
       a200 + "_123456789012345678-.txt",
       {},
       {},
       false,
       true,
       lunghi_en(a200 + "_123456789012345678_rallentamenti.txt") + nessun_pacchetto_en,
       lunghi_it(a200 + "_123456789012345678_rallentamenti.txt") + nessun_pacchetto_it},
      // A compiled file's temporary name too long to be made.
      {a227 + "_linea.txt",
       a227 + "_1-.txt",
       {},
       {},
       true,
       false,
       lunghi_en(a227 + "_linea.dat"),
       lunghi_it(a227 + "_linea.dat")},
  };
  for (const caso& k : casi) {
    SCOPED_TRACE(k.file_linea + " " + k.file_treno);
    file_in_memoria disco;
    richiesta_autore q = richiesta();
    q.file_linea = unisci_percorso(cartella, k.file_linea);
    q.file_treno = unisci_percorso(cartella, k.file_treno);
    q.linea = k.linea;
    q.treno = k.treno;
    disco.metti(q.file_linea, linea_minima(9000));
    disco.metti(q.file_treno, treno_minimo());
    const esito_autore e = compila_autore(q, disco);
    const std::vector<diagnostica>& v = e.diagnostiche.voci();
    // Looked up by its English text and not taken as the first entry, because an accepted compile
    // may report other things before it. The Italian is then checked on the same entry, which ties
    // the two wordings together.
    const auto d = std::find_if(v.begin(), v.end(), [&](const diagnostica& x) { return x.messaggio == k.inglese; });
    // When no entry matches, the first message is printed to show what was said instead. The test
    // must end here, since d would then be the end iterator and is dereferenced below.
    ASSERT_NE(d, v.end()) << (v.empty() ? "" : v[0].messaggio.inglese());
    EXPECT_EQ(d->messaggio.italiano(), k.italiano);
    EXPECT_EQ(d->riga, 0);
    if (k.rifiutata) {
      EXPECT_EQ(e.uscita, uscita_uso);
      // One entry even where both files are misnamed, as with "Val d'Orcia_line.txt" and "x.txt":
      // the route name is told and the train number is not.
      EXPECT_EQ(v.size(), 1u);
      EXPECT_EQ(d->grado, livello::errore);
      EXPECT_FALSE(d->file);
      EXPECT_TRUE(disco.chiamate().empty()) << "no file was touched";
    } else {
      // Only a refusal is ruled out; the exact exit class is left open, since these cases are
      // about the warning and not about the rest of the compile.
      EXPECT_NE(e.uscita, uscita_uso);
      EXPECT_EQ(d->grado, livello::avviso);
      EXPECT_EQ(d->file, k.al_treno ? q.file_treno : q.file_linea);
      EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const diagnostica& x) { return x.riga == 0; }), 1)
          << "one warning about the names";
    }
  }
  // The longest names the rule takes: no warning about them.
  file_in_memoria disco;
  richiesta_autore q = richiesta();
  q.file_linea = unisci_percorso(cartella, a200 + "_linea.txt");
  // 17 digits, one fewer than in the table: 200 + 1 + 17 + 18 = 236, and 236 + 19 is exactly 255.
  // With the 18-digit case above, this pins the limit from both sides.
  q.file_treno = unisci_percorso(cartella, a200 + "_12345678901234567-.txt");
  disco.metti(q.file_linea, linea_minima(9000));
  disco.metti(q.file_treno, treno_minimo());
  const esito_autore e = compila_autore(q, disco);
  EXPECT_EQ(e.uscita, uscita_pulita);
  EXPECT_EQ(e.diagnostiche.avvisi(), 0u);
  EXPECT_EQ(e.scritti.size(), 3u);
}

}  // namespace
}  // namespace scenario::test
