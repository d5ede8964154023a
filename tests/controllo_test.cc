// The authors' check as a listener of the compile's one reading loop: the
// compile is the same with it and without it; where the compile stops
// reading a file early the check still reads the rest of it, and the train
// file too; and the files read for the check alone give the same findings.
#include "compiler/controllo.h"

#include <gtest/gtest.h>

#include "aiuti.h"
#include "base/messaggi.h"
#include "output/scrittore.h"

namespace scenario::test {
namespace {

// What a compile leaves that the listener must not change.
struct impronta {
  // Handed to the compile itself in compila_con, so it holds the final status with its error code
  // and position. Both are compared between a run with the check and a run without it.
  stato_build stato;
  // One string for each problem of kind stato, in the order the compile recorded them, for example
  // "15@2:1 " followed by the English detail. Comparing the two lists therefore tests order as
  // well as content. A problem without a code is written with 0.
  std::vector<std::string> registrati;  // code, place and detail of each status
  // Every problem that is not a status, whatever its level, as its line number and English text.
  // These are the compile's own problems, taken from c.problemi. The findings of the check stay in
  // the check's own list and never come in here.
  std::vector<std::string> avvisi;
  // percorso stays empty when the compile leaves no route, so two runs that both fail early
  // compare as equal there. The scenario bytes are taken in every case, even after a failure.
  std::string percorso, scenario;  // the compiled bytes
};

// Runs one whole compile over two files held in memory and gathers all that can be compared
// afterwards. The listener may be null, which is the run without the check. It stays the caller's:
// its findings are read from it after this function has returned, so the caller must keep it alive
// across the call.
impronta compila_con(const std::string& linea, const std::string& treno, std::int32_t j,
                     ascoltatore_lettura* ascoltatore) {
  file_in_memoria disco;
  disco.metti(file_linea_prova, linea);
  disco.metti(file_treno_prova, treno);
  modello m;
  // The scenario is compared byte for byte between two separate runs, so each run starts from one
  // that has just been emptied.
  m.scenario.svuota();
  impronta i;
  const descrizioni file{file_linea_prova, file_treno_prova, false};
  const std::string nome_linea = "l", numero_treno = "t";
  compilazione c(m, i.stato, file, j, nome_linea, numero_treno, disco);
  // Must be set before memorizza_dati, which does the reading: a listener attached later would
  // have missed the records it is meant to hear.
  c.ascoltatore = ascoltatore;
  memorizza_dati(c);
  // Splits the compile's problems into the two lists. Statuses carry their code and column too,
  // the others only line and text, so a change in the column of a warning would not show in this
  // comparison.
  for (const problema& a : c.problemi)
    if (a.genere == genere_problema::stato)
      i.registrati.push_back(std::to_string(a.codice.value_or(0)) + "@" + std::to_string(a.dove.riga) + ":" +
                             std::to_string(a.dove.colonna) + " " + a.dettaglio.inglese());
    else
      i.avvisi.push_back(std::to_string(a.dove.riga) + " " + a.dettaglio.inglese());
  // A compile that stopped early may have no route to turn into bytes, so its existence is tested
  // first.
  if (c.m.percorso.esiste()) i.percorso = byte_percorso(c.m.percorso);
  i.scenario = byte_scenario(c.m.scenario);
  return i;
}

struct caso {
  // Free text with spaces, used in failure messages only. Google Test allows just letters, digits
  // and underscores in a parameter's name, so the suites below name their tests by index, as in
  // caso0.
  const char* nome;
  // The full text of both files, not paths. compila_con puts them on the in-memory disk under the
  // fixed test names, so a case needs nothing on the real disk.
  std::string linea, treno;
  // 0 stands for the cases whose mistake only the check sees. The others expect 1, 15 or 25, the
  // statuses at which the compile gives up while part of the input is still unread.
  std::int32_t codice;  // the compile's status
  // A finding of the check at that place, after the compile stopped reading.
  quale_file file;
  std::int32_t riga;
  // Only the beginning of the English message, matched as a prefix. The case holds whatever the
  // rest of the message says, and whatever other findings the check makes.
  const char* inizio;
};

// Both tests written on this fixture run for every caso: one listens during a compile, the other
// during a reading without a compile. A case added to the table must therefore hold for both.
class Ascolto : public ::testing::TestWithParam<caso> {};

TEST_P(Ascolto, CompileUnchangedAndTheCheckReadsOn) {
  const caso& k = GetParam();
  // The same j goes to the compile and, as a flag, to the check, so the two agree in each pass.
  // Each case is run with both values, since the check must leave the compile alone under either.
  for (std::int32_t j : {0, 1}) {
    const impronta senza = compila_con(k.linea, k.treno, j, nullptr);
    // A new check for each pass, so a finding left from j = 0 cannot satisfy the search made for j
    // = 1. The two names are those the check uses for the files in its messages; the texts
    // themselves come from the in-memory disk.
    controllo_descrizioni controllo(j != 0, "l_linea.txt", "l_t-.txt");
    const impronta con = compila_con(k.linea, k.treno, j, &controllo);
    // The expected code is tested on the run with the check, and the next line ties the run
    // without it to the same value. Without this line two runs failing in the same wrong way would
    // pass.
    EXPECT_EQ(con.stato.codice_errore, k.codice) << k.nome;
    EXPECT_EQ(con.stato.codice_errore, senza.stato.codice_errore) << k.nome;
    EXPECT_EQ(con.stato.posizione_errore, senza.stato.posizione_errore) << k.nome;
    EXPECT_EQ(con.registrati, senza.registrati) << k.nome;
    EXPECT_EQ(con.avvisi, senza.avvisi) << k.nome;
    EXPECT_EQ(con.percorso, senza.percorso) << k.nome;
    EXPECT_EQ(con.scenario, senza.scenario) << k.nome;
    // The search asks for at least one match of file, line and beginning together. Other findings
    // are allowed here, because a broken input often has several; the exact lists are tested by
    // ErroriAutore.
    bool trovato = false;
    for (const problema& p : controllo.problemi())
      if (p.dove.file == k.file && p.dove.riga == k.riga && p.dettaglio.inglese().starts_with(k.inizio)) trovato = true;
    EXPECT_TRUE(trovato) << k.nome << ": no finding at line " << k.riga << " beginning \"" << k.inizio << "\"";
  }
}

// Flattens findings to strings so that two lists can be compared in one step and printed readably
// on failure. Level, file, line, column and English text all take part, in order. The rule of a
// finding is not included, so a difference in the rule alone would not show.
std::vector<std::string> righe(const std::vector<problema>& p) {
  std::vector<std::string> r;
  for (const problema& x : p)
    r.push_back(std::to_string(static_cast<int>(x.genere)) + " " + std::to_string(static_cast<int>(x.dove.file)) + ":" +
                std::to_string(x.dove.riga) + ":" + std::to_string(x.dove.colonna) + " " + x.dettaglio.inglese());
  return r;
}

// The files read for the listener alone, as when no compile runs, give the
// findings the compile's reading gives.
TEST_P(Ascolto, ReadAloneFindsTheSame) {
  const caso& k = GetParam();
  controllo_descrizioni durante(true, "l_linea.txt", "l_t-.txt");
  // The returned impronta is dropped on purpose: this run serves to fill durante with the findings
  // of a normal compile, which may stop early, and those are the reference for the reading below.
  compila_con(k.linea, k.treno, 1, &durante);
  file_in_memoria disco;
  disco.metti(file_linea_prova, k.linea);
  disco.metti(file_treno_prova, k.treno);
  // A model and a status of their own, not those of the compile above, which lived inside
  // compila_con. Whatever they hold at the end can only come from leggi_per_ascoltatore.
  modello m;
  stato_build stato;
  const descrizioni file{file_linea_prova, file_treno_prova, false};
  const std::string nome_linea = "l", numero_treno = "t";
  compilazione c(m, stato, file, 1, nome_linea, numero_treno, disco);
  controllo_descrizioni da_solo(true, "l_linea.txt", "l_t-.txt");
  // As in compila_con, the listener is attached before the reading starts. The compilazione holds
  // a plain pointer, and da_solo outlives its use because both are locals of this test.
  c.ascoltatore = &da_solo;
  // Takes the place of memorizza_dati: the files are read for the listener, and the last two
  // expectations of this test hold it to leaving no status and no route behind.
  leggi_per_ascoltatore(c);
  EXPECT_EQ(righe(da_solo.problemi()), righe(durante.problemi())) << k.nome;
  // Two empty lists would also be equal, so the comparison above proves something only if the
  // compile's reading gave at least one finding.
  EXPECT_FALSE(righe(durante.problemi()).empty()) << k.nome;
  // Several cases end a real compile with status 1, 15 or 25. Here the same files must leave 0,
  // which shows that reading for the check does not report the compile's failures as a status.
  EXPECT_EQ(stato.codice_errore, 0) << k.nome;
  EXPECT_FALSE(m.percorso.esiste()) << k.nome;
}

// A record that is well formed but has a value the check objects to. Placed after the point where
// the compile stops reading, it acts as a marker: a finding on its line shows that the check went
// on that far.
const std::string pendenza_larga = "pendenza, 0, 300\r\n";
// The same kind of marker for the train file: 75 minutes gives a finding that begins "the clock
// 10:75:00".
const std::string orologio_largo = "orologio, 10, 75, 0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Controllo, Ascolto,
    ::testing::Values(
        // Status 1 ends the compile in the general section: the track part
        // and the train file are still looked at.
        caso{"route too long", linea_minima(2000000, pendenza_larga), treno_minimo(orologio_largo), 1,
             quale_file::linea, 4, "the gradient 300 per mille does not fit"},
        caso{"route too long, train file", linea_minima(2000000), treno_minimo(orologio_largo), 1, quale_file::treno, 2,
             "the clock 10:75:00"},
        // Status 15 ends reading of the line file at the first record.
        caso{"line record beyond the track", linea_minima(1000, "pendenza, 99000, 0\r\n" + pendenza_larga),
             treno_minimo(), 15, quale_file::linea, 5, "the gradient 300"},
        // A station past the track stops the compile before its later
        // values: the check reads them, and the records after it.
        caso{"station beyond the track", linea_minima(1000),
             treno_minimo("stazione, 99000, 1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, A\r\n" + orologio_largo), 15,
             quale_file::treno, 2, "value 2 of \"stazione\" reads \"1.5\""},
        caso{"after the station beyond the track", linea_minima(1000),
             treno_minimo("stazione, 99000, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, A\r\n" + orologio_largo), 15,
             quale_file::treno, 3, "the clock 10:75:00"},
        // A failure that is not the reader's (no track yet): status 25, and
        // the rest of both files is still looked at.
        caso{"no route length", "[generale]\r\n[curve]\r\npendenza, 0, 0\r\n" + pendenza_larga + "[fine]\r\n",
             treno_minimo(orologio_largo), 25, quale_file::linea, 4, "the gradient 300"},
        caso{"no route length, train file", "[generale]\r\n[curve]\r\npendenza, 0, 0\r\n[fine]\r\n",
             treno_minimo(orologio_largo), 25, quale_file::treno, 2, "the clock 10:75:00"},
        // A record that takes the next one's key is an error of the check
        // alone: the compile reads the files as ever.
        caso{"gradient that takes the next one's key",
             linea_minima(5000, "pendenza, 1000\r\npendenza, 2000, 25\r\npendenza, 3000, 5\r\n"), treno_minimo(), 0,
             quale_file::linea, 5, "this \"pendenza\" is lost"},
        caso{"signal that takes the next one's key", linea_minima(5000),
             treno_minimo("segnale, 2450, 1,0,0,0,0,0,0,0,0\r\nsegnale, 3000, 1,0,0,0,0,0,0,0,0,0\r\n"), 0,
             quale_file::treno, 2, "\"segnale\" takes 11 values but its line holds fewer"}),
    [](const ::testing::TestParamInfo<caso>& i) { return "caso" + std::to_string(i.index); });

// One finding of the check: its level, place, row and English words.
struct rilievo {
  // Compared exactly with the finding's own level, so a note and a warning are told apart here.
  genere_problema genere;
  quale_file file;
  // Both count from 1. Column 1 points at the key; a finding about one value points at that value.
  // In "lunghezza percorso, 12 000" the key takes 18 characters, then come a comma and a space, so
  // the value starts at column 21.
  std::int32_t riga, colonna;
  // The name of the row in the message table that the finding must cite, looked up through
  // riga_di. It pins the rule itself, which the text alone would not.
  const char* regola;
  // The whole English text, so the numbers worked out by the check are tested too. For speeds 60
  // and 62 the stored value is 60 × 20 + 62 / 5 = 1212 in whole numbers, which reads back as 60
  // and 12 × 5 = 60. With 100 it is 1220, read back as 61 and 0; with -5 it is 1199, read back as
  // 59 and 95. Stripes 3 and 12 give 10 × 3 + 12 = 42, read back as 4 and 2.
  std::string messaggio;
};

// Unlike caso, which looks for one finding among many, a row here lists the complete result. Any
// extra finding makes the case fail, so the two files should contain no mistake besides the one
// under test.
struct errore_autore {
  const char* nome;
  std::string linea, treno;
  // An empty list is a test in itself: it states that the input, though close to a mistake, must
  // give no finding at all.
  std::vector<rilievo> rilievi;  // every finding of the check, in order
};

// Short names for the first two columns of the expected findings. av and no both stand for levels
// that are not errors, which matters where the level is compared with the table row of the
// message.
const auto av = genere_problema::avviso;
const auto er = genere_problema::errore;
const auto no = genere_problema::nota;
const auto fl = quale_file::linea;
const auto ft = quale_file::treno;

// A train file whose profiles start at 0 m, then `record`: its records
// begin at line 4.
std::string treno_con_profili(std::string_view record = "") {
  // The view is turned into a string first, because the addition of a string literal and a
  // string_view is not defined in the language versions in common use.
  return treno_minimo("velocita, 0, 80\r\naderenza, 0, 30\r\n" + std::string(record));
}
// The train file for cases whose mistake is in the line file: it must give no finding of its own,
// or every exact list that uses it would be wrong.
const std::string T0 = treno_con_profili();
// The line file for cases whose mistake is in the train file. Its route ends at 5000 m and its
// track 7000 m later, at 12000 m. Positions between the two give warnings, while a stretch or
// curve ending beyond 12000 m is an error.
const std::string L0 = linea_minima(5000);
// Thirteen values that go between a station's length and its name. With position, second value and
// length before them and the name after them they make the 17 values of "stazione". A case that
// puts one more value before the name tests the value too many.
const std::string dati_stazione = "0,0,0, 0,0,0, 0,0,0, 0, 14,6,0";

// Each errore_autore is run once, with one test that looks at both the compile and the complete
// list of findings.
class ErroriAutore : public ::testing::TestWithParam<errore_autore> {};

// The check's findings for each mistake, exactly: level, file, line,
// column, row and message; the compile is the same without the check.
TEST_P(ErroriAutore, EachFindingAtItsRecordWithItsRow) {
  const errore_autore& k = GetParam();
  // These names come back inside the expected messages, as in "Rt_linea.txt:4:1". Changing them
  // here means changing every message that refers to another record's place.
  controllo_descrizioni controllo(true, "Rt_linea.txt", "Rt_77-.txt");
  const impronta con = compila_con(k.linea, k.treno, 1, &controllo);
  // The run without the listener gives the reference for the three comparisons below, so it uses
  // the same texts and the same j.
  const impronta senza = compila_con(k.linea, k.treno, 1, nullptr);
  EXPECT_EQ(con.percorso, senza.percorso);
  EXPECT_EQ(con.scenario, senza.scenario);
  EXPECT_EQ(con.registrati, senza.registrati);
  const std::vector<problema>& p = controllo.problemi();
  // Must be an ASSERT: the loop below runs over p and indexes k.rilievi with the same i, so a
  // longer p would read past the end of the expected list. On failure all findings are printed,
  // since the sizes alone do not tell which one is extra or absent.
  ASSERT_EQ(p.size(), k.rilievi.size()) << k.nome << "\n" << ::testing::PrintToString(righe(p));
  for (std::size_t i = 0; i < p.size(); ++i) {
    const rilievo& r = k.rilievi[i];
    // Adds the case and the index of the finding to every failure in this pass of the loop; the
    // comparisons themselves do not say which finding they belong to.
    SCOPED_TRACE(std::string(k.nome) + ", finding " + std::to_string(i));
    EXPECT_EQ(p[i].genere, r.genere);
    EXPECT_EQ(p[i].dove.file, r.file);
    EXPECT_EQ(p[i].dove.riga, r.riga);
    EXPECT_EQ(p[i].dove.colonna, r.colonna);
    // Stops the test before the optional is dereferenced in the lines that follow, which would be
    // undefined behaviour on an empty one.
    ASSERT_TRUE(p[i].regola.has_value());
    EXPECT_EQ(riga_di(*p[i].regola).nome, r.regola);
    // A finding's level is its row's.
    EXPECT_EQ(riga_di(*p[i].regola).genere == genere_messaggio::errore, r.genere == er);
    EXPECT_EQ(p[i].dettaglio.inglese(), r.messaggio);
    // The Italian words are not spelled out in the table. These two lines ask only that a
    // translation exists and is not a copy of the English text.
    EXPECT_FALSE(p[i].dettaglio.italiano().empty());
    EXPECT_NE(p[i].dettaglio.italiano(), p[i].dettaglio.inglese());
  }
}

// The distances follow from the records. A mountain stretch from 2000 m after one ending at 3500
// m, and one from 2600 m after one ending at 2500 m, both begin less than 150 m past the earlier
// end, so both get code 3. A station at 4800 m, 600 m long, covers 300 m on each side: 4500 to
// 5100 m. A curve from 6000 m, 7000 m long, ends at 13000 m, past both route and plan, so it gives
// a warning and an error.
INSTANTIATE_TEST_SUITE_P(
    Controllo, ErroriAutore,
    ::testing::Values(
        errore_autore{"progressives sharing the greatest start",
                      "[generale]\r\nlunghezza percorso, 5000\r\nprogressiva chilometrica uno, 1000, 160850, 1\r\n"
                      "progressiva chilometrica due, 1000, 5025, 0\r\n[curve]\r\n[fine]\r\n",
                      T0,
                      {{av, fl, 3, 1, "progressive_stesso_inizio",
                        "\"progressiva chilometrica uno\" starts at 1000 m, the same as \"progressiva chilometrica "
                        "due\" at Rt_linea.txt:4:1, and no kilometre progressive starts further along: the compile "
                        "then clears all three (the route gets no kilometre progressive) and no longer tests them "
                        "for multiples of 50; give each progressive its own start"},
                       {av, fl, 4, 1, "progressive_stesso_inizio",
                        "\"progressiva chilometrica due\" starts at 1000 m, the same as \"progressiva chilometrica "
                        "uno\" at Rt_linea.txt:3:1, and no kilometre progressive starts further along: the compile "
                        "then clears all three (the route gets no kilometre progressive) and no longer tests them "
                        "for multiples of 50; give each progressive its own start"}}},
        errore_autore{"a progressive sharing its start with one not given",
                      "[generale]\r\nlunghezza percorso, 5000\r\nprogressiva chilometrica tre, -500, 100, 0\r\n"
                      "progressiva chilometrica due, 0, 200, 0\r\n[curve]\r\n[fine]\r\n",
                      T0,
                      {{av, fl, 4, 1, "progressive_stesso_inizio",
                        "\"progressiva chilometrica due\" starts at 0 m, the same as \"progressiva chilometrica "
                        "uno\", which is not given and so starts at 0 m, and no kilometre progressive starts further "
                        "along: the compile then clears all three (the route gets no kilometre progressive) and no "
                        "longer tests them for multiples of 50; give each progressive its own start"}}},
        errore_autore{"numbers cut by a space",
                      "[generale]\r\nlunghezza percorso, 12 000\r\n[pendenze]\r\npendenza, 0, 5\r\n"
                      "pendenza, 1 000, 5\r\n[fine]\r\n",
                      T0,
                      {{av, fl, 2, 21, "numero_con_spazio",
                        "value 1 of \"lunghezza percorso\" reads \"12 000\" as 12: a number ends at a space, so "
                        "\"000\" after it is read as the next field; write the number without spaces"},
                       {av, fl, 5, 11, "numero_con_spazio",
                        "value 1 of \"pendenza\" reads \"1 000\" as 1: a number ends at a space, so \"000\" after "
                        "it is read as the next field; write the number without spaces"}}},
        errore_autore{"a progressive's direction code",
                      "[generale]\r\nlunghezza percorso, 5000\r\nprogressiva chilometrica uno, 0, 160850, 2\r\n"
                      "[curve]\r\n[fine]\r\n",
                      T0,
                      {{av, fl, 3, 42, "verso_progressiva",
                        "the direction code 2 of \"progressiva chilometrica uno\" is neither 0 nor 1: it is stored "
                        "as given, and only 1 adds 100 m to the progressive"}}},
        errore_autore{"profiles that do not start at 0 m",
                      L0,
                      treno_minimo("velocita, 100, 80\r\naderenza, 300, 30\r\n"),
                      {{av, ft, 2, 1, "senza_primo_a_zero",
                        "the first \"velocita\" record is at 100 m and none is at 0 m: the cells before it, up to "
                        "100 m, get the speed limit 0 km/h; add one at 0 m"},
                       {av, ft, 3, 1, "senza_primo_a_zero",
                        "the first \"aderenza\" record is at 300 m and none is at 0 m: the cells before it, up to "
                        "300 m, get the adhesion 0 %; add one at 0 m"}}},
        errore_autore{"a profile record at 25 m writes no cell before it",
                      L0,
                      treno_minimo("velocita, 25, 80\r\naderenza, 0, 30\r\n"),
                      {}},
        errore_autore{"mountain codes, order and end",
                      linea_minima(5000,
                                   "montagna, 1000, 1500, 5\r\nmontagna, 3000, 3500, 25\r\n"
                                   "montagna, 2000, 2500, 2\r\nmontagna, 2600, 2700, 12\r\n"
                                   "montagna, 4800, 5500, 1\r\n"),
                      T0,
                      {{av, fl, 4, 23, "codice_montagna_fuori",
                        "the mountain code 5 is not 1, 2, 11 or 12: the stretch is stored with code 5"},
                       {av, fl, 5, 23, "codice_montagna_fuori",
                        "the mountain code 25 is not 1, 2, 11 or 12: the stretch is stored with code 15, marked on "
                        "every fourth cell"},
                       {av, fl, 6, 1, "montagna_codice_3",
                        "the mountain stretch from 2000 m begins before the end of the stretch before it in the file "
                        "(Rt_linea.txt:5:1, ending at 3500 m): a stretch beginning 150 m or less after the one "
                        "before gets code 3, so the compile stores it with code 3 instead of 2; give the stretches "
                        "in route order, without overlaps"},
                       {no, fl, 7, 1, "montagna_vicina_codice_3",
                        "the mountain stretch from 2600 m begins 100 m after the end of the stretch before it "
                        "(Rt_linea.txt:6:1, ending at 2500 m), 150 m or less: the compile gives it code 3 instead of "
                        "the 12 written (its marks are kept)"},
                       {av, fl, 8, 1, "montagna_oltre_fine",
                        "the mountain stretch from 4800 m to 5500 m ends past the route's end (5000 m), in the track "
                        "after it: end it within the route length"}}},
        errore_autore{"a mountain stretch past the track",
                      linea_minima(5000, "montagna, 4000, 13000, 1\r\n"),
                      T0,
                      {{er, fl, 4, 1, "montagna_oltre_binario",
                        "the mountain stretch from 4000 m to 13000 m ends past the track, which ends at 12000 m: the "
                        "compile cannot lay it, fails and writes nothing; end it within the route length (5000 m)"}}},
        errore_autore{"curves past the route and past the plan",
                      linea_minima(5000, "curvas3, 4000, 2000\r\ncurvad5, 6000, 7000\r\n"),
                      T0,
                      {{av, fl, 4, 1, "curva_oltre_fine",
                        "the curve \"curvas3\" from 4000 m, 2000 m long, ends at 6000 m, past the route's end (5000 "
                        "m): its last metres lie in the track after the route"},
                       {av, fl, 5, 1, "oltre_fine_percorso",
                        "\"curvad5\" at 6000 m lies past the route's end (5000 m), in the 7000 m of track after it: "
                        "keep every record within the route length"},
                       {er, fl, 5, 1, "curva_oltre_piano",
                        "the curve \"curvad5\" from 6000 m, 7000 m long, ends at 13000 m, past the plan's last point "
                        "(12000 m): the compile cannot draw it, fails and writes nothing; end it within the route "
                        "length (5000 m)"}}},
        errore_autore{"a slowdown and a station's zone past the route's end",
                      L0,
                      treno_con_profili("rallentamento, 4000, 30, 2000, 0,0,0\r\nstazione, 4800, 12, 600, " +
                                        dati_stazione + ", A\r\n"),
                      {{av, ft, 4, 1, "rallentamento_oltre_fine",
                        "the slowdown at 4000 m, 2000 m long, ends at 6000 m, past the route's end (5000 m): end it "
                        "within the route length"},
                       {av, ft, 5, 1, "zona_oltre_fine",
                        "the zone of station \"A\" (4500 to 5100 m) reaches past the route's end (5000 m): keep the "
                        "station's zone within the route length"}}},
        errore_autore{"a station of negative length",
                      L0,
                      treno_con_profili("stazione, 2000, 12, -200, " + dati_stazione + ", B\r\n"),
                      {{av, ft, 4, 1, "stazione_lunghezza_negativa",
                        "station \"B\" has a negative length (-200 m): its zone is stored from 2100 m to 1900 m, "
                        "ending before it begins; give the length as a positive number"}}},
        errore_autore{"a negative route length",
                      linea_minima(-100),
                      T0,
                      {{av, fl, 2, 1, "lunghezza_negativa",
                        "the route length -100 m is negative: the compile takes it as given, so the track runs only "
                        "to 6900 m and every position lies past the route's end"}}},
        errore_autore{"a route length that leaves no track",
                      linea_minima(-6980),
                      treno_minimo(),
                      {{er, fl, 2, 1, "lunghezza_senza_binario",
                        "the route length -6980 m is negative and leaves no track to finish (it must be above -6975 "
                        "m): the compile fails and writes nothing"}}},
        errore_autore{
            "signal kinds and codes",
            L0,
            treno_con_profili("segnale, 1000, 3,0,0,0,1,0,0,0,0,0\r\nsegnale, 2000, 1,12,0,0,0,0,0,0,-1,0\r\n"),
            {{av, ft, 4, 16, "tipi_segnale_fuori",
              "the signal kinds sx 3 and dx 0 are not both 0 to 2: with rapp 1 they are stored together as 19, "
              "which reads back as sx 3, dx 0 and rapp 1; give sx and dx from 0 to 2"},
             {av, ft, 5, 18, "codici_segnale_fuori",
              "the signal codes s1 12 and d1 0 are not both 0 to 9: the pair is stored as one number, 10 × s1 + "
              "d1 = 120, which reads back as s1 12 and d1 0, not as two one-digit codes; give s1 and d1 from 0 to "
              "9"},
             {av, ft, 5, 33, "codici_segnale_fuori",
              "the signal codes s3 0 and d3 -1 are not both 0 to 9: the pair is stored as one number, 10 × s3 + "
              "d3 = -1, which reads back as s3 -1 and d3 9, not as two one-digit codes; give s3 and d3 from 0 to "
              "9"}}},
        errore_autore{"board speeds and stripes",
                      linea_minima(5000, "indicatori_vmax, 1000, 60,60,60,3, 62,100,-5, 12\r\n"),
                      T0,
                      {{av, fl, 4, 36, "velocita_cartello_fuori",
                        "the right-hand speed vad 62 km/h is not a multiple of 5 from 0 to 95: with the left-hand "
                        "speed vas 60 km/h it is stored as 1212, which reads back as vas 60 km/h and vad 60 km/h"},
                       {av, fl, 4, 39, "velocita_cartello_fuori",
                        "the right-hand speed vbd 100 km/h is not a multiple of 5 from 0 to 95: with the left-hand "
                        "speed vbs 60 km/h it is stored as 1220, which reads back as vbs 61 km/h and vbd 0 km/h"},
                       {av, fl, 4, 43, "velocita_cartello_fuori",
                        "the right-hand speed vcd -5 km/h is not a multiple of 5 from 0 to 95: with the left-hand "
                        "speed vcs 60 km/h it is stored as 1199, which reads back as vcs 59 km/h and vcd 95 km/h"},
                       {av, fl, 4, 47, "strisce_fuori",
                        "the stripe count strisced 12 is not a single digit from 0 to 9: with strisces 3 it is "
                        "stored as 42, which reads back as strisces 4 and strisced 2"}}},
        errore_autore{"records before [generale]",
                      "pendenza, 0, 1\r\n" + L0,
                      "velocita, 0, 50\r\n" + T0,
                      {{av, fl, 1, 1, "record_prima_di_generale",
                        "\"pendenza\" stands before the \"[generale]\" line (line 2): nothing before that line is "
                        "read, so this record and any other before it are dropped; put them after \"[generale]\""},
                       {av, ft, 1, 1, "record_prima_di_generale",
                        "\"velocita\" stands before the \"[generale]\" line (line 2): nothing before that line is "
                        "read, so this record and any other before it are dropped; put them after \"[generale]\""}}},
        errore_autore{"a title before [generale] is no record", "Linea di prova\r\n" + L0, T0, {}},
        errore_autore{"a key holding two records' words",
                      L0,
                      treno_con_profili("segnale abbattimento, 1000, 1,0,0,0,0,0,0,0,0,0, 2000, 0\r\n"),
                      {{av, ft, 4, 1, "chiave_due_record",
                        "the key \"segnale abbattimento\" holds the words of both \"segnale\" and \"abbattimento\": "
                        "both records are read, \"abbattimento\" taking its values from the fields after those of "
                        "\"segnale\"; give each record its own line"}}},
        errore_autore{"hyphenated keys",
                      linea_minima(5000, "---------\r\npen-denza, 300, 2\r\npendenza-x, 400, 2\r\n"),
                      treno_con_profili("velocita-limite, 1000, 60\r\n"),
                      {{av, fl, 5, 1, "chiave_con_trattino_ignota",
                        "the key \"pen-denza\" holds a hyphen, so it is passed over like a line of hyphens and the "
                        "values after it are read as keys; write the key without the hyphen"},
                       {av, fl, 6, 1, "chiave_con_trattino",
                        "the key \"pendenza-x\" holds a hyphen, so it is passed over like a line of hyphens: its "
                        "\"pendenza\" record is lost and the values after it are read as keys; write the key without "
                        "the hyphen"},
                       {av, ft, 4, 1, "chiave_con_trattino",
                        "the key \"velocita-limite\" holds a hyphen, so it is passed over like a line of hyphens: its "
                        "\"velocita\" record is lost and the values after it are read as keys; write the key without "
                        "the hyphen"}}},
        errore_autore{"a negative value read as a key is no hyphenated key",
                      linea_minima(5000, "pendnza, 300, -2, 4\r\npendenza, 400, 2, -4, 5\r\n"),
                      T0,
                      {{av, fl, 4, 1, "chiave_sconosciuta",
                        "the key \"pendnza\" names no record and is dropped; the values after it are read as keys; "
                        "did you mean \"pendenza\"?"},
                       {av, fl, 5, 1, "campi_in_piu",
                        "the line has more fields than \"pendenza\" takes (2 values): the rest is read as keys and "
                        "dropped"}}},
        errore_autore{"a general record with a hyphen",
                      "[generale]\r\nlunghezza-percorso, 5000\r\n[curve]\r\n[fine]\r\n",
                      T0,
                      {{av, fl, 2, 1, "chiave_con_trattino",
                        "the key \"lunghezza-percorso\" holds a hyphen, so it is passed over like a line of hyphens: "
                        "its \"lunghezza percorso\" record is lost and the values after it are read as keys; write "
                        "the key without the hyphen"}}},
        errore_autore{"a value too many, a quoted text, a text cut",
                      linea_minima(5000,
                                   "cartello_indicatore, 1000, 5, (F)\r\ncartello_indicatore, 2000, \"(F)\", x\r\n"
                                   "cartello_indicatore, 3000, (F\tG), x\r\n"),
                      treno_con_profili("stazione, 1000, 12, 600, " + dati_stazione + ", 0, VELMORANO\r\n"),
                      {{av, fl, 4, 1, "valore_in_piu",
                        "the line has a value too many for \"cartello_indicatore\" (2 values): its testo, value 2, "
                        "is read from \"5\", a number, and the rest of the line, from \"(F)\", is read as keys; "
                        "remove the extra value"},
                       {av, fl, 5, 1, "campi_in_piu",
                        "the line has more fields than \"cartello_indicatore\" takes (2 values): the rest is read as "
                        "keys and dropped"},
                       {av, fl, 6, 28, "testo_tagliato",
                        "the text \"(F\\tG)\" is cut by a comma: the rest of the line is read as keys; write the text "
                        "in double quotes to keep the comma"},
                       {av, ft, 4, 1, "valore_in_piu",
                        "the line has a value too many for \"stazione\" (17 values): its nome, value 17, is read "
                        "from \"0\", a number, and the rest of the line, from \"VELMORANO\", is read as keys; remove "
                        "the extra value"}}},
        errore_autore{"control characters shown",
                      linea_minima(5000, "pend\tenza\x01, 1, 1\r\n"),
                      T0,
                      {{av, fl, 4, 1, "chiave_sconosciuta",
                        "the key \"pend\\tenza\\x01\" names no record and is dropped; the values after it are read as "
                        "keys; did you mean \"pendenza\"?"}}},
        errore_autore{"a file longer than a package carries",
                      linea_minima(5000,
                                   [] {
                                     std::string r;
                                     for (int i = 0; i < 997; ++i) r += "[x]\r\n";
                                     return r;
                                   }()),
                      T0,
                      {{av, fl, 1001, 1, "file_troppo_lungo",
                        "the file has 1001 lines, more than the 1000 that a package carries: compila compiles it, "
                        "but a package built from this scenario cannot hold it, since the package writes each "
                        "description file from a table of 1000 lines; keep the file within 1000 lines"}}},
        errore_autore{"a file of 1000 lines",
                      linea_minima(5000,
                                   [] {
                                     // The other side of the same limit: 996 + 4 = 1000 lines must
                                     // give no finding. It also shows that the "[x]" lines used as
                                     // filling cause none themselves, so the finding in the case
                                     // before comes from the length alone.
                                     std::string r;
                                     for (int i = 0; i < 996; ++i) r += "[x]\r\n";
                                     return r;
                                   }()),
                      T0,
                      {}}),
    [](const ::testing::TestParamInfo<errore_autore>& i) { return "caso" + std::to_string(i.index); });

}  // namespace
}  // namespace scenario::test
