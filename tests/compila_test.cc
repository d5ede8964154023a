// The authors' compile command, through the real executable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "aiuti.h"
#include "base/nomi_file.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"
#include "documents/documenti.h"
#include "platform/piattaforma.h"

namespace scenario::test {
namespace {

// Member order matters here: linea and treno are initialised by calling dir.file, so dir has to
// stay declared ahead of them. Tests build their own autore and change its two files freely, since
// the names Rt_linea.txt and Rt_77-.txt are the same in each folder.
struct autore {
  cartella_temporanea dir;
  std::string linea = dir.file("Rt_linea.txt");
  std::string treno = dir.file("Rt_77-.txt");
  // With no arguments the pair is the built-in scenario. A test that needs a particular fault
  // passes its own texts, and both files are on disk before the first compile.
  autore(const std::string& l = testo_di(righe_dati_linea()), const std::string& t = testo_di(righe_dati_treno())) {
    scrivi(linea, l);
    scrivi(treno, t);
  }
  // The run takes place inside the folder, so the tests can give bare file names and expect the
  // same bare names in the messages. limite_file goes on to esegui as its fourth argument; the -1
  // before it sits where the read-only folder test passes a user id.
  risultato_processo compila(std::vector<std::string> arg, long limite_file = -1) const {
    // arg is a copy, so putting the program in front leaves the caller's list as it was; tests
    // that loop over const tables rely on this.
    arg.insert(arg.begin(), COMPILA_EXE);
    return esegui(arg, dir.percorso(), -1, limite_file);
  }
};

TEST(Compila, CleanCompileLeavesTheAuthorsFilesAlone) {
  autore a;
  // Both texts are read before the run, because the comparison at the end needs the bytes as they
  // were before compila touched the folder.
  const std::string l = leggi(a.linea), t = leggi(a.treno);
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  ASSERT_EQ(r.stato, 0) << r.err;
  // The whole of standard error is compared, not searched, so one extra line of any kind fails the
  // test.
  EXPECT_EQ(r.err,
            nota_incorporata("Rt_linea.txt") + "0 errors, 0 warnings, 1 note" + file_scritti(a.dir.percorso()) + "\n")
      << "no warning for the built-in scenario, only its one note";
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["codice_errore"], 0);
  EXPECT_EQ(j["errore"], nullptr);
  EXPECT_EQ(j["files"].size(), 3u);
  // This looks at the raw text because nlohmann::json sorts an object's members when it parses,
  // which would hide their order. The 17 characters are the brace, the 15 of the quoted name and
  // the colon.
  EXPECT_EQ(r.out.substr(0, 17), "{\"codice_errore\":");
  EXPECT_EQ(leggi(a.linea), l);
  EXPECT_EQ(leggi(a.treno), t);
  // The sizes pin the compiled form of the built-in scenario: a change that adds or drops even one
  // byte shows here, although the run still ends with status 0.
  EXPECT_EQ(leggi(a.dir.file("Rt_77.dat")).size(), 11970u);
  EXPECT_EQ(leggi(a.dir.file("Rt_linea.dat")).size(), 796964u);
}

TEST(Compila, StatusNamesTheRecordsLine) {
  // The station is the third line of the train text, which is where the 3:1 in the expected
  // message comes from. Its position is 194 * 50 + 25 = 9725 m, so it is off the 50 m steps.
  autore a(linea_minima(5000), "[generale]\r\nsabbia, 3\r\nstazione, 9725, 12, 300\r\n");
  // The two options work together: --scrivi-sempre lets files be written in spite of the status,
  // and --senza-griglia takes Rt_linea.dat out of the usual three, which leaves two.
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--senza-griglia", "--scrivi-sempre"});
  EXPECT_EQ(r.stato, 1);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["codice_errore"], 8);
  EXPECT_EQ(j["posizione_errore"], 9725);
  EXPECT_EQ(j["files"].size(), 2u) << "no grid without the plan";
  EXPECT_NE(r.err.find("Rt_77-.txt:3:1: error: \"stazione\" at 9725 m: station position not a multiple of 50 "
                       "(status 8); give the station a position that is a multiple of 50\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(esiste(a.treno));
  EXPECT_FALSE(esiste(a.dir.file("Rt_linea.dat")));
}

TEST(Compila, FinishingErrorWritesNothing) {
  // An object at 0 m falls on cell 1, which the finishing check reserves. The description itself
  // is read without a status, so this reaches the later of the two kinds of failure.
  autore a(linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo());
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  // Exit status 2 sets a finishing failure apart from a status in the description, which gives 1.
  // The number is carried as the text "1250" in errore.
  EXPECT_EQ(r.stato, 2);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["errore"], "1250");
  EXPECT_TRUE(j["files"].empty());
  EXPECT_FALSE(esiste(a.dir.file("Rt_77.sim")));
}

TEST(Compila, MissingFileAndBadUsage) {
  autore a;
  // The missing file gives both an exit status of 2 and its own code 101 in the JSON, so a caller
  // can tell it from the finishing failure, which also exits with 2.
  const risultato_processo manca = a.compila({"No_linea.txt", "Rt_77-.txt", "--treno", "77"});
  EXPECT_EQ(manca.stato, 2);
  EXPECT_EQ(nlohmann::json::parse(manca.out)["codice_errore"], 101);
  EXPECT_TRUE(esiste(a.treno)) << "an author's file is never deleted";
  // In order: no files, one file, an unknown option, an option without its value, a train file
  // whose name gives no number, a route name that leaves the folder, one with letters Windows-1252
  // lacks, and one that is not UTF-8. Each must end with 64 before any compile.
  for (const auto& arg : std::vector<std::vector<std::string>>{
           {},
           {"Rt_linea.txt"},
           {"Rt_linea.txt", "Rt_77-.txt", "--boh"},
           {"Rt_linea.txt", "Rt_77-.txt", "--cartella"},
           {"Rt_linea.txt", "other.txt"},
           {"Rt_linea.txt", "Rt_77-.txt", "--linea", "../fuori"},
           {"Rt_linea.txt", "Rt_77-.txt", "--linea", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
           {"Rt_linea.txt", "Rt_77-.txt", "--linea", "\xE0"},
       }) {
    const risultato_processo r = a.compila(arg);
    EXPECT_EQ(r.stato, 64) << r.err;
    // Standard output must parse as JSON even for a wrong command line, with exactly one
    // diagnostic, so that a program reading it needs no second format.
    EXPECT_EQ(nlohmann::json::parse(r.out)["diagnostica"].size(), 1u) << r.out;
  }
  const risultato_processo aiuto = a.compila({"--help"});
  EXPECT_EQ(aiuto.stato, 0);
  EXPECT_NE(aiuto.out.find("usage: compila"), std::string::npos);
}

// The words of a text: its runs of ASCII letters, digits and underscores, so
// that a placeholder such as LINE_FILE is one word.
std::set<std::string> parole_di(const std::string& t) {
  std::set<std::string> p;
  std::string w;
  // The added space closes the last word: a word enters the set only when a character outside it
  // follows, so a text ending in a letter would otherwise lose its final word.
  for (const char c : t + " ") {
    // The ranges are spelled out, so the result does not depend on the locale or on whether char
    // is signed. The bytes of an accented letter fall outside them and split a word: an Italian
    // "può" gives "pu".
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      w += c;
    } else if (!w.empty()) {
      // Clearing after the insert keeps runs of separators from adding an empty word, since the
      // branch is entered only while w holds something.
      p.insert(w);
      w.clear();
    }
  }
  return p;
}

// Both tools' help and compila's cell plan in each language, with no word
// of the other: the keys, the options and the JSON's members are the same
// in both and are in neither list.
TEST(Compila, HelpAndPlanSpeakOneLanguage) {
  autore a;
  // Words are matched whole and with their case, so "Exit" and "Reads" stand here as the help
  // prints them. A word added to either list must not occur in the other language's output, or the
  // check below fails for a correct text.
  const std::set<std::string> inglesi = {
      "the",    "and",      "with",      "when",    "of",        "to",         "is",      "usage",     "default",
      "folder", "cell",     "cells",     "signal",  "station",   "zone",       "stop",    "begins",    "mark",
      "board",  "track",    "route",     "compile", "written",   "Exit",       "status",  "options",   "this",
      "text",   "language", "Reads",     "prints",  "LINE_FILE", "TRAIN_FILE", "NAME",    "NUMBER",    "DIR",
      "PAGE",   "PLAN",     "FULL_PATH", "TIME",    "LINE",      "COLUMN",     "MESSAGE", "NAME_TRAIN"};
  const std::set<std::string> italiane = {"il",           "la",          "della",   "delle",         "dei",
                                          "che",          "nessun",      "una",     "cella",         "da",
                                          "uso",          "zona",        "fermata", "avvicinamento", "binario",
                                          "compilazione", "predefinita", "stato",   "uscita",        "FILE_LINEA",
                                          "FILE_TRENO",   "NOME",        "NUMERO",  "CARTELLA",      "PAGINA"};
  // The third command prints the cell plan, and it needs the two description files that autore has
  // written; the help commands ignore them.
  const std::vector<std::vector<std::string>> comandi = {
      {COMPILA_EXE, "--help"}, {ISPEZIONA_EXE, "--help"}, {COMPILA_EXE, "--celle", "Rt_linea.txt", "Rt_77-.txt"}};
  for (const std::vector<std::string>& c : comandi) {
    for (const char* l : {"it", "en"}) {
      // Setting LC_ALL=C takes the locale of the machine running the tests out of the picture, so
      // --lingua alone decides.
      std::vector<std::string> arg = {"/usr/bin/env", "LC_ALL=C"};
      arg.insert(arg.end(), c.begin(), c.end());
      arg.insert(arg.end(), {"--lingua", l});
      const risultato_processo r = esegui(arg, a.dir.percorso());
      SCOPED_TRACE(c[0] + " " + c[1] + " --lingua " + l);
      ASSERT_EQ(r.stato, 0) << r.err;
      const std::set<std::string> p = parole_di(r.out);
      const bool it = std::string_view(l) == "it";
      std::size_t proprie = 0;
      // A set's count is 0 or 1, so the sum is the number of different words of the chosen
      // language that were printed. At least four are asked for because an empty output would pass
      // the second loop, which only looks for words that must be absent.
      for (const std::string& w : it ? italiane : inglesi) proprie += p.count(w);
      EXPECT_GE(proprie, 4u) << r.out;
      for (const std::string& w : it ? inglesi : italiane) EXPECT_FALSE(p.contains(w)) << w << "\n" << r.out;
    }
    // The locale chooses as --lingua does.
    std::vector<std::string> arg = {"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "LANG=it_IT.UTF-8"};
    // LC_ALL and LC_MESSAGES outrank LANG, so both are removed from the environment above; with
    // either left in place LANG would not be what chooses the language.
    arg.insert(arg.end(), c.begin(), c.end());
    // The other side of the comparison has the C locale and asks for Italian by option. Equal
    // output then shows that the two ways lead to the same text, byte for byte.
    std::vector<std::string> con_lingua = {"/usr/bin/env", "LC_ALL=C"};
    con_lingua.insert(con_lingua.end(), c.begin(), c.end());
    con_lingua.insert(con_lingua.end(), {"--lingua", "it"});
    EXPECT_EQ(esegui(arg, a.dir.percorso()).out, esegui(con_lingua, a.dir.percorso()).out) << c[1];
  }
}

TEST(Compila, Utf8NamesBecomeWindows1252InTheModel) {
  autore a;
  // The euro sign and the 1 are two literals because a hex escape takes every hex digit after it:
  // written together, the 1 would become part of the last escape.
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--linea", "Citt\xC3\xA0", "--treno",
                                          "\xE2\x82\xAC"
                                          "1"});
  ASSERT_EQ(r.stato, 0) << r.err;
  // The file's name on disk keeps the UTF-8 spelling; only the text stored inside the file is in
  // Windows-1252.
  const std::string sim =
      leggi(a.dir.file("Citt\xC3\xA0_\xE2\x82\xAC"
                       "1.sim"));
  // The length 7 is given because the text holds a zero byte, at which a plain literal would be
  // cut. The two bytes ahead of the name agree with its length in Windows-1252, 5 with the low
  // byte first; in UTF-8 it would be 6.
  EXPECT_NE(sim.find(std::string("\x05\x00"
                                 "Citt\xE0",
                                 7)),
            std::string::npos);
  // The same form for the train number: the euro sign is the single byte 0x80, so with the 1 the
  // text is 2 bytes long and the searched run is 4.
  EXPECT_NE(sim.find(std::string("\x02\x00\x80"
                                 "1",
                                 4)),
            std::string::npos);
}

TEST(Compila, WarningsWithTheirLinesAndSevero) {
  struct caso {
    std::string linea, treno, atteso;
  };
  // Cases about the line file share this train file without records of their own, so that no
  // second warning comes from it and upsets the line count below.
  const std::string t = treno_minimo();
  const caso casi[] = {
      {linea_minima(5000, "curvad4, 1000, 300\r\ncurvas4, 1200, 100\r\n"), t,
       "Rt_linea.txt:5:1: warning: curve \"curvas4\" at 1200 m"},
      {linea_minima(5000, "curvad4, 1000, 300\r\ncurvas4, 500, 100\r\n"), t,
       "Rt_linea.txt:5:1: warning: curve \"curvas4\" at 500 m"},
      {linea_minima(5000, "pendenza, 1000, 3\r\npendenza, 1000, 4\r\n"), t,
       "Rt_linea.txt:5:1: warning: gradient at 1000 m"},
      {linea_minima(5000), treno_minimo("velocita, 0, 60\r\nvelocita, 0, 70\r\n"),
       "Rt_77-.txt:3:1: warning: speed limit at 0 m"},
      {linea_minima(5000), treno_minimo("velocita, 0, 62\r\n"), "Rt_77-.txt:2:14: warning: speed limit 62 km/h"},
      {linea_minima(5000), treno_minimo("aderenza, 0, 50\r\naderenza, 900, 60\r\naderenza, 800, 70\r\n"),
       "Rt_77-.txt:4:1: warning: adhesion at 800 m"},
      {linea_minima(5000), treno_minimo("segnale, 400, 1,0,0,0,0,0,0,0,0,0\r\nsegnale, 349, 1,0,0,0,0,0,0,0,0,0\r\n"),
       "Rt_77-.txt:3:1: warning: signal at 349 m"},
      {linea_minima(5000),
       treno_minimo("stazione, 1000, 30, 100, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, A\r\n"
                    "stazione, 2000, 30, 100, 0,0,0, 0,0,0, 0,0,0, 0, 14,5,0, B\r\n"),
       "Rt_77-.txt:3:1: warning: station \"B\" at 14:05:00 is timed before station \"A\" at 14:06:00"},
      {linea_minima(5000, "cartello_indicatore, 100, (F) \r\n"), t,
       "Rt_linea.txt:4:27: warning: text \"(F) \" ends in 1 space, which is stored with it"},
      {linea_minima(5000), treno_minimo("stazione, 1000, 30, 100, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, Citt\xE0  \r\n"),
       "Rt_77-.txt:2:58: warning: text \"Citt\xC3\xA0  \" ends in 2 spaces, which are stored with it"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.atteso);
    autore a(c.linea, c.treno);
    const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
    EXPECT_NE(r.err.find(c.atteso), std::string::npos) << r.err;
    // The warning, the status when there is one (and then the note that no
    // file was written), and the closing line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), r.stato == 0 ? 2 : 4) << r.err;
    // Some of these descriptions raise a status besides the warning. The ending is chosen from the
    // exit status, so a case need not say which kind it is.
    EXPECT_TRUE(r.err.ends_with(r.stato == 0 ? "\n0 errors, 1 warning" + file_scritti(a.dir.percorso()) + "\n"
                                             : "\n1 error, 1 warning\n"))
        << r.err;
    // The same description is compiled again in the same folder. --severo may change the exit
    // status but not which files are written, which is what the comparison of the two lists holds
    // it to.
    const risultato_processo severo = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--severo"});
    EXPECT_NE(severo.stato, 0) << c.atteso;
    EXPECT_EQ(nlohmann::json::parse(severo.out)["files"], nlohmann::json::parse(r.out)["files"]);
  }
}

TEST(Compila, ConvertsUtf8DescriptionFiles) {
  autore a(linea_minima(5000, "cartello_indicatore, 100, (Citt\xC3\xA0)\r\n"), treno_minimo());
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  EXPECT_EQ(r.stato, 0);
  // The conversion is announced as a note, not as a warning, so the count below has 0 warnings and
  // --severo has nothing to act on.
  EXPECT_NE(r.err.find("Rt_linea.txt: note: UTF-8 text: read converted to Windows-1252"), std::string::npos) << r.err;
  // The note is given file by file: the train file is plain ASCII and must not get one because its
  // companion was converted.
  EXPECT_EQ(r.err.find("Rt_77-.txt: note:"), std::string::npos) << r.err;
  EXPECT_TRUE(r.err.ends_with("\n0 errors, 0 warnings, 1 note" + file_scritti(a.dir.percorso()) + "\n")) << r.err;
}

// The DEL byte is ASCII: alone it is no sign of UTF-8, and beside UTF-8 it
// hides nothing.
TEST(Compila, TheDelByteIsAsciiForTheReadingAsUtf8) {
  struct caso {
    const char* testo;
    bool convertito;
  };
  // The first element names its type so that the list's type can be deduced; the others may then
  // be bare braces.
  for (const caso& c :
       {caso{"(A\x7F)", false}, {"(\x7F\x7F)", false}, {"(\x7F Citt\xC3\xA0)", true}, {"(Citt\xC3\xA0\x7F)", true}}) {
    SCOPED_TRACE(c.testo);
    autore a(linea_minima(5000, std::string("cartello_indicatore, 100, ") + c.testo + "\r\n"), treno_minimo());
    const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
    EXPECT_EQ(r.stato, 0) << r.err;
    // One comparison covers both directions: the note must be there when the text holds UTF-8 and
    // must be absent when the DEL byte stands alone.
    EXPECT_EQ(r.err.find("Rt_linea.txt: note: UTF-8 text") != std::string::npos, c.convertito) << r.err;
  }
}

// A route name may hold the DEL byte: it is taken from the file's name and
// names the compiled files.
TEST(Compila, TheDelByteInARouteName) {
  autore a(linea_minima(5000), treno_minimo());
  // The escape ends at the t, which is no hex digit, so the name is three bytes long: R, DEL and
  // t.
  const std::string nome = "R\x7Ft";
  // autore writes its files under the Rt names, so they are renamed here. From this point a.linea
  // and a.treno name files that no longer exist, and the command line has to use the new names.
  std::filesystem::rename(a.linea, a.dir.file(nome + "_linea.txt"));
  std::filesystem::rename(a.treno, a.dir.file(nome + "_77-.txt"));
  const risultato_processo r = a.compila({nome + "_linea.txt", nome + "_77-.txt"});
  ASSERT_EQ(r.stato, 0) << r.err;
  for (const std::string& f : {nome + "_linea.dat", nome + "_77.sim", nome + "_77.dat"})
    EXPECT_TRUE(esiste(a.dir.file(f))) << f;
}

// The three compiled files of a build, by name.
std::map<std::string, std::string> compilati(const cartella_temporanea& dir, const std::string& sotto = "") {
  // A file that does not exist is left out of the map instead of being an error. Its size
  // therefore tells how many were written, and comparing two maps checks presence and contents at
  // once.
  std::map<std::string, std::string> f;
  for (const char* n : {"Rt_linea.dat", "Rt_77.sim", "Rt_77.dat"}) {
    const std::string p = dir.file(sotto.empty() ? n : sotto + "/" + n);
    if (esiste(p)) f[n] = leggi(p);
  }
  return f;
}

TEST(Compila, AFailedCompileLeavesTheLastGoodBuild) {
  struct caso {
    const char* nome;
    std::string linea, treno;
    int uscita;
  };
  // The first two cases fail with a status, one in each description file, and the third in the
  // finishing check. The difference matters below, where --scrivi-sempre overrides the one kind
  // and not the other. The station at 1025 m is 25 m past a multiple of 50.
  const caso casi[] = {
      {"status", linea_minima(5000), treno_minimo("stazione, 1025, 12, 300\r\n"), 1},
      {"status of the line file", linea_minima(5000, "pendenza, 11950, 3\r\n"), treno_minimo(), 1},
      {"finishing check", linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo(), 2},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // The good build has a gradient at 1000 m and a speed limit that none of the failing
    // descriptions repeats. A file written again by the failed run would therefore differ from the
    // saved bytes.
    autore a(linea_minima(5000, "pendenza, 1000, 3\r\n"), treno_minimo("velocita, 0, 60\r\n"));
    ASSERT_EQ(a.compila({"Rt_linea.txt", "Rt_77-.txt"}).stato, 0);
    const auto buoni = compilati(a.dir);
    // All three files must be there before the failing run, or the later comparison could succeed
    // on an empty folder.
    ASSERT_EQ(buoni.size(), 3u);

    // The same two files are overwritten, as when an author edits a description and compiles again
    // in the folder of the last build.
    scrivi(a.linea, c.linea);
    scrivi(a.treno, c.treno);
    const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
    EXPECT_EQ(r.stato, c.uscita) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out)["files"].empty());
    EXPECT_EQ(compilati(a.dir), buoni) << "every earlier compiled file byte for byte as it was";
    EXPECT_NE(r.err.find("compila: note: no compiled file written; compiled files of an earlier run are left as they "
                         "were\n"),
              std::string::npos)
        << r.err;

    // Asked to, compila writes them as the package does: whatever the
    // status, but never past a failed finishing check.
    const risultato_processo sempre = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--scrivi-sempre"});
    EXPECT_EQ(sempre.stato, c.uscita) << sempre.err;
    // With a status, 1, the option writes all three files; after a failed finishing check, 2, it
    // writes none. The inequality that follows for status 1 also shows that the earlier equality
    // was not met merely because both builds come out alike.
    EXPECT_EQ(nlohmann::json::parse(sempre.out)["files"].size(), c.uscita == 1 ? 3u : 0u);
    if (c.uscita == 1)
      EXPECT_NE(compilati(a.dir), buoni);
    else
      EXPECT_EQ(compilati(a.dir), buoni);
    // The option decides only about writing: the code reported stays what it was without it.
    EXPECT_EQ(nlohmann::json::parse(sempre.out)["codice_errore"], nlohmann::json::parse(r.out)["codice_errore"]);
  }
}

TEST(Compila, ItalianMessagesFromTheOptionOrTheLocaleWithTheSameCodesAndPlaces) {
  // One warning and one status come out of this train file, so both kinds of message and both
  // counts of the closing line are compared across the languages.
  autore a(linea_minima(5000), treno_minimo("velocita, 0, 62\r\nstazione, 1025, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, "
                                            "14,6,0, A\r\n"));
  const risultato_processo en = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  const risultato_processo it = a.compila({"--lingua", "it", "Rt_linea.txt", "Rt_77-.txt"});
  const risultato_processo ambiente =
      esegui({"/usr/bin/env", "LC_ALL=it_IT.UTF-8", COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt"}, a.dir.percorso());
  const risultato_processo inglese =
      esegui({"/usr/bin/env", "LC_ALL=it_IT.UTF-8", COMPILA_EXE, "--lingua=en", "Rt_linea.txt", "Rt_77-.txt"},
             a.dir.percorso());
  // Two rules are held here: an Italian locale gives the same messages as --lingua it, and the
  // option wins when the two disagree, since the last run has the Italian locale and asks for
  // English.
  EXPECT_EQ(it.err, ambiente.err);
  EXPECT_EQ(inglese.err, en.err);
  EXPECT_NE(en.err.find("\n1 error, 1 warning\n"), std::string::npos) << en.err;
  EXPECT_NE(it.err.find("\n1 errore, 1 avviso\n"), std::string::npos) << it.err;
  EXPECT_NE(it.err.find("compila: nota: nessun file compilato scritto"), std::string::npos) << it.err;
  EXPECT_NE(it.err.find("Rt_77-.txt:3:1: errore: "), std::string::npos) << it.err;
  EXPECT_EQ(it.stato, en.stato);
  const auto je = nlohmann::json::parse(en.out), ji = nlohmann::json::parse(it.out);
  // The loop below uses one index for both lists, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(je["diagnostica"].size(), ji["diagnostica"].size());
  // messaggio is the one member left out, being the only one meant to change. The level is
  // compared too, so it stays "error" or "warning" in an Italian run.
  for (std::size_t i = 0; i < je["diagnostica"].size(); ++i)
    for (const char* k : {"livello", "file", "riga", "colonna", "codice", "regola"})
      EXPECT_EQ(je["diagnostica"][i][k], ji["diagnostica"][i][k]) << i << " " << k;
  EXPECT_EQ(a.compila({"--lingua", "fr", "Rt_linea.txt", "Rt_77-.txt"}).stato, 64);
}

// The finishing numbers' texts and the package build's modes, in the
// language of --lingua or of the locale.
TEST(Compila, FinishingNumbersAndPackageModesInBothLanguages) {
  autore a(linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo());
  struct caso {
    std::vector<std::string> arg;
    int stato;
    std::string err;  // the first line on standard error
  };
  // Each list begins with what env takes, variables to set or remove, and goes on with the program
  // and its arguments. The exit statuses differ by mode: 2 for the finishing check, 1 for a
  // package folder with a missing document, 64 for a mode called without all its arguments.
  const caso casi[] = {
      {{"LC_ALL=C", COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt"},
       2,
       "Rt_linea.txt:4:1: error: Errore n. 1250 (an object stands on cell 1, whose first value is reserved): the "
       "indication board at 0 m lands on cell 1; move the \"cartello_indicatore\" record to 100 m or later"},
      {{"LC_ALL=C", COMPILA_EXE, "--lingua", "it", "Rt_linea.txt", "Rt_77-.txt"},
       2,
       "Rt_linea.txt:4:1: errore: Errore n. 1250 (un oggetto si trova sulla cella 1, il cui primo valore \xC3\xA8 "
       "riservato): il cartello indicatore a 0 m cade sulla cella 1; spostate il record \"cartello_indicatore\" a "
       "100 m o oltre"},
      {{"LC_ALL=C", COMPILA_EXE, "--pacchetto-nomi", a.dir.percorso()},
       1,
       a.dir.file("Rt_77_note.txt") + ": error: missing: a package has three crew documents, Rt_77_note.txt, "
                                      "Rt_77_rallentamenti.txt and Rt_77_scheda_treno.txt"},
      {{"LC_ALL=it_IT.UTF-8", COMPILA_EXE, "--pacchetto-nomi", a.dir.percorso()},
       1,
       a.dir.file("Rt_77_note.txt") + ": errore: mancante: un pacchetto ha tre documenti di bordo, Rt_77_note.txt, "
                                      "Rt_77_rallentamenti.txt e Rt_77_scheda_treno.txt"},
      {{"-u", "LC_ALL", "-u", "LC_MESSAGES", "LANG=it_IT.UTF-8", COMPILA_EXE, "--pacchetto-autore", a.dir.percorso()},
       64,
       "compila: --pacchetto-autore vuole una cartella, una cartella di lavoro e il file sorgente da scrivere"},
  };
  for (const caso& c : casi) {
    std::vector<std::string> arg = c.arg;
    arg.insert(arg.begin(), "/usr/bin/env");
    const risultato_processo r = esegui(arg, a.dir.percorso());
    EXPECT_EQ(r.stato, c.stato) << c.err;
    // Only the first line is compared, because further diagnostics and a count may follow. If
    // there were no line break, find would give npos and substr would take the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
  }
}

// A usage error in the language of --lingua, before or after the error, or
// of the locale; after "--" a "--lingua" is a file name.
TEST(Compila, UsageErrorsInTheLanguageOfTheWholeLine) {
  autore a;
  // The closing hint follows the same language as the message above it, so each case names the
  // hint it expects as well.
  const std::string en = "Try 'compila --help'.", it = "Provate 'compila --help'.";
  struct caso {
    std::vector<std::string> arg;  // after /usr/bin/env
    std::string messaggio;         // the start of the message
    std::string prova;
  };
  // The language is settled from the whole line even when an earlier argument is already wrong. In
  // the second case --lingua=it is not taken as the value of --cartella, yet it still makes the
  // message Italian; in the fourth, "fr" is refused and the later "it" chooses the language of the
  // refusal.
  const caso casi[] = {
      {{"LC_ALL=C", COMPILA_EXE, "--lingua", "it", "Rt_linea.txt", "Rt_77-.txt", "--boh"},
       "opzione sconosciuta --boh",
       it},
      {{"LC_ALL=C", COMPILA_EXE, "Rt_linea.txt", "--cartella", "--lingua=it", "Rt_77-.txt"},
       "l'opzione --cartella vuole un valore",
       it},
      {{"LC_ALL=C", COMPILA_EXE, "--esempio", "x", "Rt_linea.txt", "--lingua", "it"},
       "--esempio non vuole file di descrizione",
       it},
      {{"LC_ALL=C", COMPILA_EXE, "--lingua", "fr", "--lingua", "it"}, "--lingua vuole it o en, non fr", it},
      {{"LC_ALL=it_IT.UTF-8", COMPILA_EXE, "Rt_linea.txt"}, "servono FILE_LINEA e FILE_TRENO", it},
      {{"LC_ALL=it_IT.UTF-8", COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--linea", "../fuori", "--treno", "77"},
       "\"../fuori\" non pu\xC3\xB2 far parte di un nome di file",
       it},
      {{"LC_ALL=it_IT.UTF-8", COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--linea", "Altro"},
       "da Rt_77-.txt non si ricava il numero del treno: i file del treno si chiamano NAME_NUMBER-.txt: forse si "
       "intendeva Altro_77-.txt?",
       it},
      {{"LC_ALL=it_IT.UTF-8", COMPILA_EXE, "--severo=si", "--lingua", "en"}, "option --severo takes no value", en},
      {{"LC_ALL=C", COMPILA_EXE, "--", "--lingua", "it", "x"}, "expected LINE_FILE and TRAIN_FILE", en},
      {{"LC_ALL=C", COMPILA_EXE, "--osserva", "--celle", "Rt_linea.txt", "Rt_77-.txt"},
       "--celle does not go with --osserva",
       en},
      {{"LC_ALL=C", COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--html"}, "option --html needs a value", en},
      // A lone "-" is no file and no folder or page to write; after "--"
      // it is a file's name, "-".
      {{"LC_ALL=C", COMPILA_EXE, "-", "Rt_77-.txt"},
       "a lone \"-\" is not read as standard input or written as standard output: name the file (./- for one "
       "named \"-\")",
       en},
      {{"LC_ALL=C", COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--cartella=-", "--lingua", "it"},
       "un \"-\" da solo non viene letto come standard input n\xC3\xA9 scritto come standard output",
       it},
      {{"LC_ALL=C", COMPILA_EXE, "--esempio", "-"}, "a lone \"-\" is not read", en},
      {{"LC_ALL=C", COMPILA_EXE, "--", "-", "Rt_77-.txt"},
       "cannot tell the route name from -: line files end in _linea.txt: did you mean Rt_linea.txt?",
       en},
  };
  for (const caso& c : casi) {
    std::vector<std::string> arg = c.arg;
    arg.insert(arg.begin(), "/usr/bin/env");
    const risultato_processo r = esegui(arg, a.dir.percorso());
    EXPECT_EQ(r.stato, 64) << c.messaggio;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["diagnostica"].size(), 1u) << r.out;
    const std::string m = j["diagnostica"][0]["messaggio"].get<std::string>();
    // A position of 0 means that the message begins with the expected text. What comes after is
    // left open, so a case can give just the part that identifies it.
    EXPECT_EQ(m.find(c.messaggio), 0u) << m;
    EXPECT_EQ(j["diagnostica"][0]["livello"], "error");
    // Standard error is rebuilt from the message in the JSON, so the two outputs cannot differ by
    // a single character, and nothing but the hint may follow.
    EXPECT_EQ(r.err, "compila: " + m + "\n" + c.prova + "\n");
  }
}

TEST(Compila, DiagnosticsInTheJsonResultAndOnStandardError) {
  // A warning (a speed not a multiple of 5) and a status (station off the
  // 50 m grid): the error comes first, then the warning, then the count.
  autore a(linea_minima(5000), treno_minimo("velocita, 0, 62\r\nstazione, 1025, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, "
                                            "14,6,0, A\r\n"));
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  ASSERT_EQ(r.stato, 1) << r.err;
  // ordered_json keeps the members in the order of the text. The plain json type would sort them,
  // and the list of keys compared below would then say nothing about what compila printed.
  const auto j = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(j.size(), 5u);
  std::vector<std::string> chiavi;
  for (const auto& [k, v] : j.items()) chiavi.push_back(k);
  EXPECT_EQ(chiavi, (std::vector<std::string>{"codice_errore", "posizione_errore", "errore", "files", "diagnostica"}));
  EXPECT_EQ(j["codice_errore"], 8);
  EXPECT_EQ(j["posizione_errore"], 1025);
  // The raw string needs the j in its delimiters because a message in it ends with a closing
  // bracket followed by a quote, which would end a plain raw string early.
  const auto atteso = nlohmann::ordered_json::parse(R"j([
    {"livello": "error", "file": "Rt_77-.txt", "riga": 3, "colonna": 1, "codice": 8,
     "regola": null, "messaggio": "\"stazione\" at 1025 m: station position not a multiple of 50 (status 8); give the station a position that is a multiple of 50"},
    {"livello": "warning", "file": "Rt_77-.txt", "riga": 2, "colonna": 14, "codice": null,
     "regola": "velocita_non_multipla", "messaggio": "speed limit 62 km/h is not a multiple of 5: it is stored in units of 5 km/h, as 60 km/h; write 60 (or the multiple of 5 you mean)"}])j");
  EXPECT_EQ(j["diagnostica"], atteso);
  EXPECT_EQ(r.err,
            "Rt_77-.txt:3:1: error: \"stazione\" at 1025 m: station position not a multiple of 50 (status 8); "
            "give the station a position that is a multiple of 50\n"
            "Rt_77-.txt:2:14: warning: speed limit 62 km/h is not a multiple of 5: it is stored in units of 5 km/h, "
            "as 60 km/h; write 60 (or the multiple of 5 you mean)\n"
            "compila: note: no compiled file written\n"
            "1 error, 1 warning\n")
      << "no earlier run's files in the folder, so none is spoken of";

  // The finishing check at the record that put the object on cell 1; a
  // missing file without a place in it.
  autore b(linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo());
  const auto fine = nlohmann::json::parse(b.compila({"Rt_linea.txt", "Rt_77-.txt"}).out)["diagnostica"];
  ASSERT_EQ(fine.size(), 1u);
  EXPECT_EQ(fine[0]["file"], "Rt_linea.txt");
  EXPECT_EQ(fine[0]["riga"], 4);
  // codice holds the statuses only. A finishing number such as 1250 leaves it null and is read
  // from the message, or from errore in the outer object.
  EXPECT_EQ(fine[0]["codice"], nullptr);
  EXPECT_EQ(fine[0]["messaggio"].get<std::string>().substr(0, 15), "Errore n. 1250 ");
  const risultato_processo manca = b.compila({"No_linea.txt", "Rt_77-.txt", "--treno", "77"});
  const auto d = nlohmann::json::parse(manca.out)["diagnostica"];
  // Further diagnostics may follow the one for the missing file, so only the first is pinned down.
  ASSERT_GE(d.size(), 1u);
  EXPECT_EQ(d[0]["file"], "No_linea.txt");
  EXPECT_EQ(d[0]["codice"], 101);
  // There is no line to point to in a file that could not be opened, so riga is null and not 0 or
  // 1.
  EXPECT_EQ(d[0]["riga"], nullptr);
  EXPECT_NE(manca.err.find("No_linea.txt: error: no line description file (status 101); put the line description "
                           "file in place\n"),
            std::string::npos)
      << manca.err;
}

TEST(Compila, CommandLineHabits) {
  autore a;
  // The same compile, spelled four ways; the folder is made when missing.
  const std::vector<std::vector<std::string>> modi = {
      {"Rt_linea.txt", "Rt_77-.txt", "--cartella", "fuori/uno"},
      {"--cartella=fuori/uno", "Rt_linea.txt", "Rt_77-.txt"},
      {"--linea=Rt", "--treno", "77", "--cartella=fuori/uno", "--", "Rt_linea.txt", "Rt_77-.txt"},
      {"--severo", "--cartella", "fuori/uno", "Rt_linea.txt", "Rt_77-.txt"},
  };
  std::map<std::string, std::string> primo;
  for (const auto& arg : modi) {
    // Each spelling starts without the folder. It must therefore make both levels itself, and
    // files left by the previous spelling cannot stand in for its own.
    std::filesystem::remove_all(a.dir.file("fuori"));
    const risultato_processo r = a.compila(arg);
    ASSERT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.err, nota_incorporata("Rt_linea.txt") + "0 errors, 0 warnings, 1 note" +
                         file_scritti(a.dir.file("fuori/uno")) + "\n");
    const auto f = compilati(a.dir, "fuori/uno");
    EXPECT_EQ(f.size(), 3u);
    // The files of the first spelling become the measure for the others. On the first pass the
    // comparison that follows is between equal maps and checks nothing.
    if (primo.empty()) primo = f;
    EXPECT_EQ(f, primo);
  }
  // After "--" a name that begins with a hyphen is a file.
  copia(a.linea, a.dir.file("-Rt_linea.txt"));
  copia(a.treno, a.dir.file("-Rt_77-.txt"));
  const risultato_processo trattino = a.compila({"--", "-Rt_linea.txt", "-Rt_77-.txt"});
  EXPECT_EQ(trattino.stato, 0) << trattino.err;
  // The route name is taken from the file's name with its hyphen, so the compiled file begins with
  // one too.
  EXPECT_TRUE(esiste(a.dir.file("-Rt_77.sim")));

  const risultato_processo versione = a.compila({"--version"});
  EXPECT_EQ(versione.stato, 0);
  // PACCHETTO_VERSIONE is a string literal that the compiler joins to its neighbours, so it must
  // remain a macro and not become a variable.
  EXPECT_EQ(versione.out, "compila " PACCHETTO_VERSIONE "\n");
  const risultato_processo h = a.compila({"-h"});
  EXPECT_EQ(h.stato, 0);
  EXPECT_EQ(h.out, a.compila({"--help"}).out);
  EXPECT_NE(h.out.find("[--severo]"), std::string::npos) << "every option in the usage line";

  struct uso_sbagliato {
    std::vector<std::string> arg;
    const char* messaggio;
  };
  // An empty value, as in "--cartella=", counts as no value, and an option is not accepted as the
  // value of the one before it, as in "--linea --severo". An unknown option is named without what
  // follows its equals sign.
  const uso_sbagliato casi[] = {
      {{"Rt_linea.txt", "Rt_77-.txt", "--boh"}, "unknown option --boh"},
      {{"Rt_linea.txt", "Rt_77-.txt", "--boh=1"}, "unknown option --boh"},
      {{"Rt_linea.txt", "Rt_77-.txt", "-x"}, "unknown option -x"},
      {{"Rt_linea.txt", "Rt_77-.txt", "--cartella"}, "option --cartella needs a value"},
      {{"Rt_linea.txt", "Rt_77-.txt", "--cartella="}, "option --cartella needs a value"},
      {{"Rt_linea.txt", "--linea", "--severo", "Rt_77-.txt"}, "option --linea needs a value"},
      {{"Rt_linea.txt", "Rt_77-.txt", "--treno"}, "option --treno needs a value"},
      {{"--esempio"}, "option --esempio needs a value"},
      {{"Rt_linea.txt", "Rt_77-.txt", "--severo=si"}, "option --severo takes no value"},
      {{"--esempio", "x", "Rt_linea.txt"}, "--esempio takes no description files"},
  };
  for (const uso_sbagliato& c : casi) {
    const risultato_processo r = a.compila(c.arg);
    EXPECT_EQ(r.stato, 64) << c.messaggio;
    EXPECT_EQ(r.err.find(std::string("compila: ") + c.messaggio), 0u) << r.err;
    // The JSON object of a compile that wrote nothing, the message its one
    // diagnostic.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // The code stays 0 since no description was read; a caller has to go by the exit status 64 or
    // by the diagnostic, not by codice_errore alone.
    EXPECT_EQ(j["codice_errore"], 0);
    EXPECT_EQ(j["posizione_errore"], 0);
    EXPECT_TRUE(j["errore"].is_null());
    EXPECT_TRUE(j["files"].empty());
    ASSERT_EQ(j["diagnostica"].size(), 1u) << r.out;
    const nlohmann::json& d = j["diagnostica"][0];
    EXPECT_EQ(d["livello"], "error");
    EXPECT_TRUE(d["file"].is_null() && d["riga"].is_null() && d["colonna"].is_null() && d["codice"].is_null());
    EXPECT_EQ(d["messaggio"].get<std::string>().find(c.messaggio), 0u) << r.out;
    EXPECT_EQ(r.err, "compila: " + d["messaggio"].get<std::string>() + "\nTry 'compila --help'.\n");
  }
}

// A folder to write in that cannot be made or written is a run-time
// failure, not a usage error: exit status 2, the folder named with the
// reason in the tool's language, one error in the JSON, nothing written.
TEST(Compila, AFolderThatCannotBeMadeOrWrittenIsARunTimeFailure) {
  autore a;
  // Mode 0555 lets the folder be entered and listed but not written in, so the refusal comes when
  // something is to be made inside it.
  ASSERT_EQ(::mkdir(a.dir.file("chiusa").c_str(), 0555), 0);
  // Root writes anywhere: the read-only folder is tried as an unprivileged
  // user then, who must reach the description files and compila.
  const int uid = ::geteuid() == 0 ? 65534 : -1;
  ::chmod(a.dir.percorso().c_str(), 0755);
  ::chmod(a.linea.c_str(), 0644);
  ::chmod(a.treno.c_str(), 0644);
  struct caso {
    std::vector<std::string> arg;
    int uid;
    const char* messaggio;
  };
  // In the first three cases a file stands on the folder's path, which stops root as well, so they
  // keep -1. The other three depend on permissions and take the uid worked out above.
  const caso casi[] = {
      {{"Rt_linea.txt", "Rt_77-.txt", "--cartella", "Rt_linea.txt", "--lingua", "en"},
       -1,
       "cannot make the folder Rt_linea.txt: a file stands where a folder of its path should be"},
      {{"Rt_linea.txt", "Rt_77-.txt", "--cartella", "Rt_linea.txt/sotto", "--lingua", "it"},
       -1,
       "non si pu\xC3\xB2 creare la cartella Rt_linea.txt/sotto: sul suo percorso c'\xC3\xA8 un file dove "
       "dovrebbe esserci una cartella"},
      {{"--esempio", "Rt_linea.txt/sotto", "--lingua", "en"},
       -1,
       "cannot make the folder Rt_linea.txt/sotto: a file stands where a folder of its path should be"},
      {{"Rt_linea.txt", "Rt_77-.txt", "--cartella", "chiusa", "--lingua", "en"},
       uid,
       "cannot write in the folder chiusa: permission denied"},
      {{"--esempio", "chiusa", "--lingua", "it"},
       uid,
       "non si pu\xC3\xB2 scrivere nella cartella chiusa: permesso negato"},
      {{"--esempio", "chiusa/sotto", "--lingua", "en"}, uid, "cannot make the folder chiusa/sotto: permission denied"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.messaggio);
    // The row is const and its last element is read again below, so the program's name is put in
    // front of a copy.
    std::vector<std::string> arg = c.arg;
    arg.insert(arg.begin(), COMPILA_EXE);
    const risultato_processo r = esegui(arg, a.dir.percorso(), c.uid);
    EXPECT_EQ(r.stato, 2);
    // Each row ends with the value of --lingua, which lets the last argument tell the language; a
    // new row has to keep to this.
    const bool it = c.arg.back() == "it";
    // Nothing comes before the error: the note about the built-in line file is absent, so the
    // folder is refused before the diagnostics of a compile would be printed.
    EXPECT_EQ(r.err, std::string(it ? "compila: errore: " : "compila: error: ") + c.messaggio +
                         (it ? "\n1 errore, 0 avvisi\n" : "\n1 error, 0 warnings\n"));
    const nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["diagnostica"].size(), 1u) << r.out;
    EXPECT_EQ(j["diagnostica"][0]["messaggio"], c.messaggio);
    EXPECT_TRUE(j["files"].empty());
  }
  // A refused folder must not be left half made, nor the closed one hold a stray file such as the
  // lock.
  EXPECT_FALSE(std::filesystem::exists(a.dir.file("chiusa/sotto")));
  EXPECT_TRUE(std::filesystem::is_empty(a.dir.file("chiusa")));
}

// A route name or train number given on the command line that is not the one
// a description file's name gives is a warning at that file naming both:
// the compiled files take the given one.
TEST(Compila, NamesOtherThanTheFilesNamesAreWarnings) {
  autore a;
  // A copy of the line file under a name from which no route can be read; the last case uses it.
  copia(a.linea, a.dir.file("senza_nome.txt"));
  struct caso {
    std::vector<std::string> arg;
    std::vector<std::string> avvisi;  // "FILE: warning: MESSAGE", in order
  };
  const std::string diversa =
      "--linea gives the route name \"Mia\", this file's name gives \"Rt\": the compiled files take \"Mia\" for "
      "their names and competition codes";
  const std::string diverso =
      "--treno gives the train number \"12\", this file's name gives \"77\": the compiled files take \"12\" for "
      "their names and competition codes";
  // The train file's name holds the route as well as the number. With a proper line file the route
  // is questioned only there, but when that name gives none, as with senza_nome.txt, the warning
  // about "Mia" moves to the train file.
  const caso casi[] = {
      {{"--linea", "Rt", "--treno", "77", "Rt_linea.txt", "Rt_77-.txt"}, {}},
      {{"--linea", "Mia", "--treno", "77", "Rt_linea.txt", "Rt_77-.txt"}, {"Rt_linea.txt: warning: " + diversa}},
      {{"--treno", "12", "Rt_linea.txt", "Rt_77-.txt"}, {"Rt_77-.txt: warning: " + diverso}},
      {{"--linea=Mia", "--treno=12", "Rt_linea.txt", "Rt_77-.txt"},
       {"Rt_linea.txt: warning: " + diversa, "Rt_77-.txt: warning: " + diverso}},
      // A line file whose name gives no route: its naming rule, and the
      // train file's name is read.
      {{"--linea", "Mia", "--treno", "77", "senza_nome.txt", "Rt_77-.txt"},
       {"senza_nome.txt: warning: line files end in _linea.txt: did you mean Mia_linea.txt? (the compile takes the "
        "names given, but a package is built only from files named so)",
        "Rt_77-.txt: warning: " + diversa}},
  };
  for (const caso& c : casi) {
    // Every row has at least four arguments and ends with the line file and then the train file.
    // The indexes used here and just below depend on both.
    SCOPED_TRACE(c.arg[1] + " " + c.arg[3]);
    const risultato_processo r = a.compila(c.arg);
    EXPECT_EQ(r.stato, 0) << r.err;
    // File by file: the line file's warning about its name, then its one
    // note (the built-in line's), then the train file's warning.
    const std::string linea = c.arg[c.arg.size() - 2];
    std::string atteso;
    // The warnings are gone through twice so that those of the line file land before its note and
    // the others after it, which is the order compila prints them in.
    for (const std::string& v : c.avvisi)
      if (v.starts_with(linea + ":")) atteso += v + "\n";
    atteso += nota_incorporata(linea);
    for (const std::string& v : c.avvisi)
      if (!v.starts_with(linea + ":")) atteso += v + "\n";
    atteso +=
        "0 errors, " + std::to_string(c.avvisi.size()) + " warning" + (c.avvisi.size() == 1 ? "" : "s") + ", 1 note";
    // The compiled files take the names given.
    std::string n = "Rt", t = "77";
    // The expected names are read from the row's own arguments, in both spellings. For
    // "--linea=Mia" the text after the equals sign is taken; for "--linea", "Mia" it is the next
    // argument; without the option Rt and 77 stand.
    for (std::size_t i = 0; i < c.arg.size(); ++i)
      for (auto [opzione, nome] : {std::pair<std::string, std::string*>{"--linea", &n}, {"--treno", &t}})
        if (c.arg[i] == opzione && i + 1 < c.arg.size())
          *nome = c.arg[i + 1];
        else if (c.arg[i].starts_with(opzione + "="))
          *nome = c.arg[i].substr(opzione.size() + 1);
    atteso += file_scritti(a.dir.percorso(), {n + "_linea.dat", n + "_" + t + ".sim", n + "_" + t + ".dat"}) + "\n";
    EXPECT_EQ(r.err, atteso);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    // One more than the warnings, for the note about the built-in line file.
    ASSERT_EQ(j["diagnostica"].size(), c.avvisi.size() + 1);
    EXPECT_EQ(std::count_if(j["diagnostica"].begin(), j["diagnostica"].end(),
                            [](const nlohmann::json& d) { return d["livello"] == "note"; }),
              1);
    for (const nlohmann::json& d : j["diagnostica"]) {
      if (d["livello"] == "note") continue;
      EXPECT_EQ(d["livello"], "warning");
      // The warning is about the file's name and not about a record in it, so it has a file but no
      // line.
      EXPECT_TRUE(d["riga"].is_null());
    }
    EXPECT_EQ(j["files"].size(), 3u);
    // A warning, so --severo makes the exit status 1.
    std::vector<std::string> severo = c.arg;
    severo.insert(severo.begin(), "--severo");
    // The first row has a note and no warning, and must still end with 0: a note does not count
    // for --severo.
    EXPECT_EQ(a.compila(severo).stato, c.avvisi.empty() ? 0 : 1);
  }
  // In Italian, at the same file.
  const risultato_processo it = a.compila({"--lingua", "it", "--treno", "12", "Rt_linea.txt", "Rt_77-.txt"});
  const std::string avviso_it =
      "Rt_77-.txt: avviso: --treno dà il numero del treno \"12\", il nome di questo file dà \"77\": i file "
      "compilati prendono \"12\" per i loro nomi e i codici di gara\n";
  // The line break in front makes sure that the warning starts a line of its own and has no other
  // prefix.
  EXPECT_NE(it.err.find("\n" + avviso_it + "0 errori, 1 avviso, 1 nota; file scritti: "), std::string::npos) << it.err;
}

TEST(Compila, EsempioWritesTheBuiltInScenarioFolder) {
  cartella_temporanea pacchetto, autore_dir;
  // These are the names --esempio uses when none are given, as the run below passes neither
  // --linea nor --treno.
  const std::string n = "Velmorano_RocchedorianaC", t = "4471";
  // The expected files come from calling the five writers directly. The comparison below then
  // checks the command against the same functions the package uses.
  dati_linea(file_su_disco(), pacchetto.percorso(), n);
  dati_treno(file_su_disco(), pacchetto.percorso(), n, t);
  dati_note(file_su_disco(), pacchetto.percorso(), n, t);
  dati_rallentamenti(file_su_disco(), pacchetto.percorso(), n, t);
  dati_scheda(file_su_disco(), pacchetto.percorso(), n, t);
  // The five files in the order the package writes them, and their sizes.
  const std::pair<std::string, std::size_t> file[] = {
      {nome_file_linea(n), 6001u},     {nome_file_treno(n, t), 1689u},
      {nome_file_note(n, t), 2143u},   {nome_file_rallentamenti(n, t), 3298u},
      {nome_file_scheda(n, t), 2253u},
  };

  const risultato_processo r = esegui({COMPILA_EXE, "--esempio", "nuovo/inizio"}, autore_dir.percorso());
  ASSERT_EQ(r.stato, 0) << r.err;
  std::vector<std::string> cinque;
  for (const auto& f : file) cinque.push_back(f.first);
  EXPECT_EQ(r.err, "0 errors, 0 warnings" + file_scritti(autore_dir.file("nuovo/inizio"), cinque) + "\n");
  const nlohmann::json scritti = nlohmann::json::parse(r.out)["files"];
  ASSERT_EQ(scritti.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& [nome, byte] = file[i];
    // The JSON gives the full path with symbolic links resolved, so the expected one goes through
    // canonical; a temporary folder reached by a link would otherwise not match.
    EXPECT_EQ(scritti[i], (std::filesystem::canonical(autore_dir.file("nuovo/inizio")) / nome).string());
    const std::string scritto = leggi(autore_dir.file("nuovo/inizio/" + nome));
    EXPECT_EQ(scritto, leggi(pacchetto.file(nome))) << nome;
    // The comparison above would still hold if a writer changed, as both sides would change
    // together. The fixed size notices a change in the text's length.
    EXPECT_EQ(scritto.size(), byte) << nome;
  }
  // Exactly five entries also means that no lock or temporary file is left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(autore_dir.file("nuovo/inizio")), {}), 5);

  // The starter compiles cleanly.
  const risultato_processo c = esegui({COMPILA_EXE, file[0].first, file[1].first}, autore_dir.file("nuovo/inizio"));
  EXPECT_EQ(c.stato, 0) << c.err;
  EXPECT_EQ(c.err, nota_incorporata(file[0].first) + "0 errors, 0 warnings, 1 note" +
                       file_scritti(autore_dir.file("nuovo/inizio"),
                                    {nome_file_griglia(n), nome_file_scenario(n, t), nome_file_percorso(n, t)}) +
                       "\n");

  // Other names for the same content.
  const risultato_processo nomi =
      esegui({COMPILA_EXE, "--esempio=altro", "--linea", "Mia", "--treno=12"}, autore_dir.percorso());
  ASSERT_EQ(nomi.stato, 0) << nomi.err;
  // The order is that of the table above, because the loop pairs the two lists by index.
  const std::string altri[] = {nome_file_linea("Mia"), nome_file_treno("Mia", "12"), nome_file_note("Mia", "12"),
                               nome_file_rallentamenti("Mia", "12"), nome_file_scheda("Mia", "12")};
  // The contents are compared with those written under the default names: --linea and --treno
  // change what the files are called and nothing inside them.
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(leggi(autore_dir.file("altro/" + altri[i])), leggi(pacchetto.file(file[i].first))) << altri[i];

  // An existing file, any of the five, is never overwritten, and then no
  // file is written.
  for (const auto& [nome, _] : file) {
    // One of the five is put in place at a time. A check that looked only at the first file, or
    // that looked at each just before writing it, would leave others behind in some of the rounds.
    SCOPED_TRACE(nome);
    cartella_temporanea mio;
    scrivi(mio.file(nome), "mine");
    const risultato_processo rifiuto = esegui({COMPILA_EXE, "--esempio", mio.percorso()}, autore_dir.percorso());
    EXPECT_EQ(rifiuto.stato, 2);
    EXPECT_EQ(leggi(mio.file(nome)), "mine");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mio.percorso()), {}), 1);
    EXPECT_EQ(rifiuto.err, mio.file(nome) +
                               ": error: already exists; --esempio never overwrites a file (choose another folder, "
                               "or other names with --linea and --treno)\n1 error, 0 warnings\n");
    EXPECT_TRUE(nlohmann::json::parse(rifiuto.out)["files"].empty());
  }

  // A file that cannot be written: the run-time failure in the package's
  // words.
  const risultato_processo limite = esegui({COMPILA_EXE, "--esempio", "piccolo"}, autore_dir.percorso(), -1, 4096);
  // The limit of 4096 bytes is below the 6001 of the line file and above the sizes of the other
  // four, the largest of which is 3298.
  EXPECT_EQ(limite.stato, 2);
  EXPECT_EQ(limite.err.find("compila: error: Errore di esecuzione 61: File too large: impossibile scrivere piccolo/"),
            0u)
      << limite.err;
}

// The authors' compile takes the same folder lock as the package: it waits
// while another run writes there, then writes, and leaves no lock file.
TEST(Compila, WaitsWhileAnotherRunHoldsTheOutputFolder) {
  autore a;
  cartella_temporanea uscita;
  // Held through a pointer so that the lock can be let go in the middle of the test, by the reset
  // below, and not only at its end.
  auto altra_run = std::make_unique<blocco_cartella>(uscita.percorso());
  // The errors of the background run go to a file in the author's folder, so the held folder is
  // not touched by the test itself.
  const int pid = avvia_in_sfondo({COMPILA_EXE, a.linea, a.treno, "--cartella", uscita.percorso()}, a.dir.file("err"));
  // The pause gives a run that ignored the lock time to write its files. A slow machine can only
  // make the check less strict; it cannot make a waiting run fail it.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_FALSE(esiste(uscita.file("Rt_77.dat"))) << "it wrote while the folder was held";
  altra_run.reset();
  // This has to come after the reset, since the background run cannot finish while the folder is
  // held here.
  EXPECT_EQ(attendi(pid), 0) << leggi(a.dir.file("err"));
  EXPECT_TRUE(esiste(uscita.file("Rt_77.dat")));
  EXPECT_FALSE(esiste(uscita.file(std::string(nome_blocco))));
}

// A file-size limit met while writing the grid is a write failure like a
// full disk: its message, exit status 2, the earlier build as it was, and
// nothing left of the run (no temporary file, no lock file).
TEST(Compila, AFileSizeLimitIsAWriteFailure) {
  autore a;
  // The first compile runs without a limit and leaves the build that the second one must not
  // damage.
  ASSERT_EQ(a.compila({"Rt_linea.txt", "Rt_77-.txt"}).stato, 0);
  const auto buoni = compilati(a.dir);
  ASSERT_EQ(buoni.size(), 3u);
  std::set<std::string> prima;
  for (const auto& e : std::filesystem::directory_iterator(a.dir.percorso())) prima.insert(e.path().filename());
  // 100000 bytes are too few for the grid, which is 796964 bytes for this scenario, and enough for
  // Rt_77.dat with its 11970, so it is the grid that fails.
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"}, 100000);
  EXPECT_EQ(r.stato, 2);
  EXPECT_NE(r.err.find("compila: error: Errore di esecuzione 61: File too large: impossibile scrivere ./Rt_linea.dat"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out)["files"].empty());
  EXPECT_EQ(compilati(a.dir), buoni);
  std::set<std::string> dopo;
  for (const auto& e : std::filesystem::directory_iterator(a.dir.percorso())) dopo.insert(e.path().filename());
  // Equal sets of names rule out both a leftover and a loss; the contents of the compiled files
  // were compared just before.
  EXPECT_EQ(dopo, prima);
}

// A folder where a compiled file goes: the run-time failure in the words the
// package uses, on standard error and in the JSON, and exit status 2.
TEST(Compila, ARunTimeFailureKeepsThePackagesWords) {
  autore a;
  // This makes the output folder as well, so the run finds it in place and the only obstacle is
  // the folder standing where Rt_77.sim should go.
  std::filesystem::create_directories(a.dir.file("fuori/Rt_77.sim"));
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--cartella", "fuori"});
  EXPECT_EQ(r.stato, 2);
  const std::string testo =
      "Errore di esecuzione 75: Is a directory: impossibile sostituire la cartella fuori/Rt_77.sim (the run stopped; "
      "no further file is written)";
  EXPECT_EQ(r.err.find("compila: error: " + testo + "\n"), 0u) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  // The failure comes first and the note on the built-in line file second: what was found in the
  // description is still reported when the writing fails.
  ASSERT_EQ(j["diagnostica"].size(), 2u) << r.out;
  EXPECT_EQ(j["diagnostica"][0]["messaggio"], testo);
  EXPECT_EQ(j["diagnostica"][1]["regola"], "montagna_vicina_codice_3");
  // The obstacle is left as it was: compila does not remove a folder to make room for its file.
  EXPECT_TRUE(std::filesystem::is_directory(a.dir.file("fuori/Rt_77.sim")));
}

}  // namespace
}  // namespace scenario::test
