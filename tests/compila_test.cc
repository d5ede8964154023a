// The authors' compile command, through the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "aiuti.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"
#include "platform/piattaforma.h"

namespace scenario::test {
namespace {

struct autore {
  cartella_temporanea dir;
  std::string linea = dir.file("Rt_linea.txt");
  std::string treno = dir.file("Rt_77-.txt");
  autore(const std::string& l = testo_di(righe_dati_linea()), const std::string& t = testo_di(righe_dati_treno())) {
    scrivi(linea, l);
    scrivi(treno, t);
  }
  risultato_processo compila(std::vector<std::string> arg, long limite_file = -1) const {
    arg.insert(arg.begin(), COMPILA_EXE);
    return esegui(arg, dir.percorso(), -1, limite_file);
  }
};

TEST(Compila, CleanCompileLeavesTheAuthorsFilesAlone) {
  autore a;
  const std::string l = leggi(a.linea), t = leggi(a.treno);
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  ASSERT_EQ(r.stato, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no warning for the built-in scenario";
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["codice_errore"], 0);
  EXPECT_EQ(j["errore"], nullptr);
  EXPECT_EQ(j["files"].size(), 3u);
  EXPECT_EQ(r.out.substr(0, 17), "{\"codice_errore\":");
  EXPECT_EQ(leggi(a.linea), l);
  EXPECT_EQ(leggi(a.treno), t);
  EXPECT_EQ(leggi(a.dir.file("Rt_77.dat")).size(), 11970u);
  EXPECT_EQ(leggi(a.dir.file("Rt_linea.dat")).size(), 796964u);
}

TEST(Compila, StatusNamesTheRecordsLine) {
  autore a(linea_minima(5000), "[generale]\r\nsabbia, 3\r\nstazione, 9725, 12, 300\r\n");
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
  autore a(linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo());
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  EXPECT_EQ(r.stato, 2);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["errore"], "1250");
  EXPECT_TRUE(j["files"].empty());
  EXPECT_FALSE(esiste(a.dir.file("Rt_77.sim")));
}

TEST(Compila, MissingFileAndBadUsage) {
  autore a;
  const risultato_processo manca = a.compila({"No_linea.txt", "Rt_77-.txt", "--treno", "77"});
  EXPECT_EQ(manca.stato, 2);
  EXPECT_EQ(nlohmann::json::parse(manca.out)["codice_errore"], 101);
  EXPECT_TRUE(esiste(a.treno)) << "an author's file is never deleted";
  for (const auto& arg : std::vector<std::vector<std::string>>{
           {},
           {"Rt_linea.txt"},
           {"Rt_linea.txt", "Rt_77-.txt", "--boh"},
           {"Rt_linea.txt", "Rt_77-.txt", "--cartella"},
           {"Rt_linea.txt", "Rt_77-.txt", "--cartella", "Rt_linea.txt/sotto"},
           {"Rt_linea.txt", "other.txt"},
           {"Rt_linea.txt", "Rt_77-.txt", "--linea", "../fuori"},
           {"Rt_linea.txt", "Rt_77-.txt", "--linea", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
           {"Rt_linea.txt", "Rt_77-.txt", "--linea", "\xE0"},
       }) {
    const risultato_processo r = a.compila(arg);
    EXPECT_EQ(r.stato, 64) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const risultato_processo aiuto = a.compila({"--help"});
  EXPECT_EQ(aiuto.stato, 0);
  EXPECT_NE(aiuto.out.find("usage: compila"), std::string::npos);
}

TEST(Compila, Utf8NamesBecomeWindows1252InTheModel) {
  autore a;
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--linea", "Citt\xC3\xA0", "--treno",
                                          "\xE2\x82\xAC"
                                          "1"});
  ASSERT_EQ(r.stato, 0) << r.err;
  const std::string sim =
      leggi(a.dir.file("Citt\xC3\xA0_\xE2\x82\xAC"
                       "1.sim"));
  EXPECT_NE(sim.find(std::string("\x05\x00"
                                 "Citt\xE0",
                                 7)),
            std::string::npos);
  EXPECT_NE(sim.find(std::string("\x02\x00\x80"
                                 "1",
                                 4)),
            std::string::npos);
}

TEST(Compila, WarningsWithTheirLinesAndSevero) {
  struct caso {
    std::string linea, treno, atteso;
  };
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
      {linea_minima(5000), treno_minimo("velocita, 0, 62\r\n"), "Rt_77-.txt:2:1: warning: speed limit 62 km/h"},
      {linea_minima(5000), treno_minimo("aderenza, 900, 60\r\naderenza, 800, 70\r\n"),
       "Rt_77-.txt:3:1: warning: adhesion at 800 m"},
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
    EXPECT_TRUE(r.err.ends_with(r.stato == 0 ? "\n0 errors, 1 warning\n" : "\n1 error, 1 warning\n")) << r.err;
    const risultato_processo severo = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--severo"});
    EXPECT_NE(severo.stato, 0) << c.atteso;
    EXPECT_EQ(nlohmann::json::parse(severo.out)["files"], nlohmann::json::parse(r.out)["files"]);
  }
}

TEST(Compila, WarnsAboutUtf8DescriptionFiles) {
  autore a(linea_minima(5000, "cartello_indicatore, 100, (Citt\xC3\xA0)\r\n"), treno_minimo());
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  EXPECT_EQ(r.stato, 0);
  EXPECT_NE(r.err.find("Rt_linea.txt:4:32: warning: the file looks like UTF-8"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Rt_77-.txt: warning:"), std::string::npos) << r.err;
}

// The DEL byte is ASCII: alone it is no sign of UTF-8, and beside UTF-8 it
// hides nothing; the warning names the first byte that is not ASCII.
TEST(Compila, TheDelByteIsAsciiForTheEncodingWarning) {
  struct caso {
    const char* testo;
    const char* avviso;  // nullptr: none
  };
  for (const caso& c : {caso{"(A\x7F)", nullptr},
                        {"(\x7F\x7F)", nullptr},
                        {"(\x7F Citt\xC3\xA0)", "Rt_linea.txt:4:34: warning: the file looks like UTF-8"},
                        {"(Citt\xC3\xA0\x7F)", "Rt_linea.txt:4:32: warning: the file looks like UTF-8"}}) {
    SCOPED_TRACE(c.testo);
    autore a(linea_minima(5000, std::string("cartello_indicatore, 100, ") + c.testo + "\r\n"), treno_minimo());
    const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
    EXPECT_EQ(r.stato, 0) << r.err;
    if (c.avviso)
      EXPECT_NE(r.err.find(c.avviso), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err.find("looks like UTF-8"), std::string::npos) << r.err;
  }
}

// A route name may hold the DEL byte: it is taken from the file's name and
// names the compiled files.
TEST(Compila, TheDelByteInARouteName) {
  autore a(linea_minima(5000), treno_minimo());
  const std::string nome = "R\x7Ft";
  std::filesystem::rename(a.linea, a.dir.file(nome + "_linea.txt"));
  std::filesystem::rename(a.treno, a.dir.file(nome + "_77-.txt"));
  const risultato_processo r = a.compila({nome + "_linea.txt", nome + "_77-.txt"});
  ASSERT_EQ(r.stato, 0) << r.err;
  for (const std::string& f : {nome + "_linea.dat", nome + "_77.sim", nome + "_77.dat"})
    EXPECT_TRUE(esiste(a.dir.file(f))) << f;
}

// The three compiled files of a build, by name.
std::map<std::string, std::string> compilati(const cartella_temporanea& dir, const std::string& sotto = "") {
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
  const caso casi[] = {
      {"status", linea_minima(5000), treno_minimo("stazione, 1025, 12, 300\r\n"), 1},
      {"status of the line file", linea_minima(5000, "pendenza, 11950, 3\r\n"), treno_minimo(), 1},
      {"finishing check", linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo(), 2},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    autore a(linea_minima(5000, "pendenza, 1000, 3\r\n"), treno_minimo("velocita, 0, 60\r\n"));
    ASSERT_EQ(a.compila({"Rt_linea.txt", "Rt_77-.txt"}).stato, 0);
    const auto buoni = compilati(a.dir);
    ASSERT_EQ(buoni.size(), 3u);

    scrivi(a.linea, c.linea);
    scrivi(a.treno, c.treno);
    const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
    EXPECT_EQ(r.stato, c.uscita) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out)["files"].empty());
    EXPECT_EQ(compilati(a.dir), buoni) << "every earlier compiled file byte for byte as it was";
    EXPECT_NE(r.err.find("compila: note: no compiled file written"), std::string::npos) << r.err;

    // Asked to, compila writes them as the package does: whatever the
    // status, but never past a failed finishing check.
    const risultato_processo sempre = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--scrivi-sempre"});
    EXPECT_EQ(sempre.stato, c.uscita) << sempre.err;
    EXPECT_EQ(nlohmann::json::parse(sempre.out)["files"].size(), c.uscita == 1 ? 3u : 0u);
    if (c.uscita == 1)
      EXPECT_NE(compilati(a.dir), buoni);
    else
      EXPECT_EQ(compilati(a.dir), buoni);
    EXPECT_EQ(nlohmann::json::parse(sempre.out)["codice_errore"], nlohmann::json::parse(r.out)["codice_errore"]);
  }
}

TEST(Compila, ItalianMessagesFromTheOptionOrTheLocaleWithTheSameCodesAndPlaces) {
  autore a(linea_minima(5000), treno_minimo("velocita, 0, 62\r\nstazione, 1025, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, "
                                            "14,6,0, A\r\n"));
  const risultato_processo en = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  const risultato_processo it = a.compila({"--lingua", "it", "Rt_linea.txt", "Rt_77-.txt"});
  const risultato_processo ambiente =
      esegui({"/usr/bin/env", "LC_ALL=it_IT.UTF-8", COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt"}, a.dir.percorso());
  const risultato_processo inglese =
      esegui({"/usr/bin/env", "LC_ALL=it_IT.UTF-8", COMPILA_EXE, "--lingua=en", "Rt_linea.txt", "Rt_77-.txt"},
             a.dir.percorso());
  EXPECT_EQ(it.err, ambiente.err);
  EXPECT_EQ(inglese.err, en.err);
  EXPECT_NE(en.err.find("\n1 error, 1 warning\n"), std::string::npos) << en.err;
  EXPECT_NE(it.err.find("\n1 errore, 1 avviso\n"), std::string::npos) << it.err;
  EXPECT_NE(it.err.find("compila: nota: nessun file compilato scritto"), std::string::npos) << it.err;
  EXPECT_NE(it.err.find("Rt_77-.txt:3:1: errore: "), std::string::npos) << it.err;
  EXPECT_EQ(it.stato, en.stato);
  const auto je = nlohmann::json::parse(en.out), ji = nlohmann::json::parse(it.out);
  ASSERT_EQ(je["diagnostica"].size(), ji["diagnostica"].size());
  for (std::size_t i = 0; i < je["diagnostica"].size(); ++i)
    for (const char* k : {"livello", "file", "riga", "colonna", "codice", "regola"})
      EXPECT_EQ(je["diagnostica"][i][k], ji["diagnostica"][i][k]) << i << " " << k;
  EXPECT_EQ(a.compila({"--lingua", "fr", "Rt_linea.txt", "Rt_77-.txt"}).stato, 64);
}

TEST(Compila, DiagnosticsInTheJsonResultAndOnStandardError) {
  // A warning (a speed not a multiple of 5) and a status (station off the
  // 50 m grid): the error comes first, then the warning, then the count.
  autore a(linea_minima(5000), treno_minimo("velocita, 0, 62\r\nstazione, 1025, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, "
                                            "14,6,0, A\r\n"));
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  ASSERT_EQ(r.stato, 1) << r.err;
  const auto j = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(j.size(), 5u);
  std::vector<std::string> chiavi;
  for (const auto& [k, v] : j.items()) chiavi.push_back(k);
  EXPECT_EQ(chiavi, (std::vector<std::string>{"codice_errore", "posizione_errore", "errore", "files", "diagnostica"}));
  EXPECT_EQ(j["codice_errore"], 8);
  EXPECT_EQ(j["posizione_errore"], 1025);
  const auto atteso = nlohmann::ordered_json::parse(R"([
    {"livello": "error", "file": "Rt_77-.txt", "riga": 3, "colonna": 1, "codice": 8,
     "regola": null, "messaggio": "\"stazione\" at 1025 m: station position not a multiple of 50 (status 8); give the station a position that is a multiple of 50"},
    {"livello": "warning", "file": "Rt_77-.txt", "riga": 2, "colonna": 1, "codice": null,
     "regola": "velocita_non_multipla", "messaggio": "speed limit 62 km/h is not a multiple of 5: it is stored in fifths"}])");
  EXPECT_EQ(j["diagnostica"], atteso);
  EXPECT_EQ(r.err,
            "Rt_77-.txt:3:1: error: \"stazione\" at 1025 m: station position not a multiple of 50 (status 8); "
            "give the station a position that is a multiple of 50\n"
            "Rt_77-.txt:2:1: warning: speed limit 62 km/h is not a multiple of 5: it is stored in fifths\n"
            "compila: note: no compiled file written; compiled files of an earlier run are left as they were\n"
            "1 error, 1 warning\n");

  // The finishing check at the record that put the object on cell 1; a
  // missing file without a place in it.
  autore b(linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo());
  const auto fine = nlohmann::json::parse(b.compila({"Rt_linea.txt", "Rt_77-.txt"}).out)["diagnostica"];
  ASSERT_EQ(fine.size(), 1u);
  EXPECT_EQ(fine[0]["file"], "Rt_linea.txt");
  EXPECT_EQ(fine[0]["riga"], 4);
  EXPECT_EQ(fine[0]["codice"], nullptr);
  EXPECT_EQ(fine[0]["messaggio"].get<std::string>().substr(0, 15), "Errore n. 1250 ");
  const risultato_processo manca = b.compila({"No_linea.txt", "Rt_77-.txt", "--treno", "77"});
  const auto d = nlohmann::json::parse(manca.out)["diagnostica"];
  ASSERT_GE(d.size(), 1u);
  EXPECT_EQ(d[0]["file"], "No_linea.txt");
  EXPECT_EQ(d[0]["codice"], 101);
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
    std::filesystem::remove_all(a.dir.file("fuori"));
    const risultato_processo r = a.compila(arg);
    ASSERT_EQ(r.stato, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto f = compilati(a.dir, "fuori/uno");
    EXPECT_EQ(f.size(), 3u);
    if (primo.empty()) primo = f;
    EXPECT_EQ(f, primo);
  }
  // After "--" a name that begins with a hyphen is a file.
  copia(a.linea, a.dir.file("-Rt_linea.txt"));
  copia(a.treno, a.dir.file("-Rt_77-.txt"));
  const risultato_processo trattino = a.compila({"--", "-Rt_linea.txt", "-Rt_77-.txt"});
  EXPECT_EQ(trattino.stato, 0) << trattino.err;
  EXPECT_TRUE(esiste(a.dir.file("-Rt_77.sim")));

  const risultato_processo versione = a.compila({"--version"});
  EXPECT_EQ(versione.stato, 0);
  EXPECT_EQ(versione.out, "compila " PACCHETTO_VERSIONE "\n");
  const risultato_processo h = a.compila({"-h"});
  EXPECT_EQ(h.stato, 0);
  EXPECT_EQ(h.out, a.compila({"--help"}).out);
  EXPECT_NE(h.out.find("[--severo]"), std::string::npos) << "every option in the usage line";

  struct uso_sbagliato {
    std::vector<std::string> arg;
    const char* messaggio;
  };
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
      {{"Rt_linea.txt", "Rt_77-.txt", "--cartella", "Rt_linea.txt"}, "cannot make the folder Rt_linea.txt"},
  };
  for (const uso_sbagliato& c : casi) {
    const risultato_processo r = a.compila(c.arg);
    EXPECT_EQ(r.stato, 64) << c.messaggio;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find(std::string("compila: ") + c.messaggio), 0u) << r.err;
  }
}

TEST(Compila, EsempioWritesTheBuiltInDescriptionFiles) {
  cartella_temporanea pacchetto, autore_dir;
  dati_linea(file_su_disco(), pacchetto.percorso(), "Velmorano_RocchedorianaC");
  dati_treno(file_su_disco(), pacchetto.percorso(), "Velmorano_RocchedorianaC", "4471");
  const std::string nl = "Velmorano_RocchedorianaC_linea.txt", nt = "Velmorano_RocchedorianaC_4471-.txt";

  const risultato_processo r = esegui({COMPILA_EXE, "--esempio", "nuovo/inizio"}, autore_dir.percorso());
  ASSERT_EQ(r.stato, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(nlohmann::json::parse(r.out)["files"].size(), 2u);
  const std::string l = leggi(autore_dir.file("nuovo/inizio/" + nl)), t = leggi(autore_dir.file("nuovo/inizio/" + nt));
  EXPECT_EQ(l, leggi(pacchetto.file(nl)));
  EXPECT_EQ(t, leggi(pacchetto.file(nt)));
  EXPECT_EQ(l.size(), 6001u);
  EXPECT_EQ(t.size(), 1689u);

  // The starter compiles cleanly.
  const risultato_processo c = esegui({COMPILA_EXE, nl, nt}, autore_dir.file("nuovo/inizio"));
  EXPECT_EQ(c.stato, 0) << c.err;
  EXPECT_EQ(c.err, "");

  // Other names for the same content.
  const risultato_processo nomi =
      esegui({COMPILA_EXE, "--esempio=altro", "--linea", "Mia", "--treno=12"}, autore_dir.percorso());
  ASSERT_EQ(nomi.stato, 0) << nomi.err;
  EXPECT_EQ(leggi(autore_dir.file("altro/Mia_linea.txt")), l);
  EXPECT_EQ(leggi(autore_dir.file("altro/Mia_12-.txt")), t);

  // An existing file is never overwritten, and then neither file is written.
  std::filesystem::create_directory(autore_dir.file("mio"));
  scrivi(autore_dir.file("mio/" + nt), "mine");
  const risultato_processo rifiuto = esegui({COMPILA_EXE, "--esempio", "mio"}, autore_dir.percorso());
  EXPECT_EQ(rifiuto.stato, 2);
  EXPECT_EQ(leggi(autore_dir.file("mio/" + nt)), "mine");
  EXPECT_FALSE(esiste(autore_dir.file("mio/" + nl)));
  EXPECT_NE(rifiuto.err.find("mio/" + nt + ": error: already exists"), std::string::npos) << rifiuto.err;
  EXPECT_TRUE(nlohmann::json::parse(rifiuto.out)["files"].empty());
}

// The authors' compile takes the same folder lock as the package: it waits
// while another run writes there, then writes, and leaves no lock file.
TEST(Compila, WaitsWhileAnotherRunHoldsTheOutputFolder) {
  autore a;
  cartella_temporanea uscita;
  auto altra_run = std::make_unique<blocco_cartella>(uscita.percorso());
  const int pid = avvia_in_sfondo({COMPILA_EXE, a.linea, a.treno, "--cartella", uscita.percorso()}, a.dir.file("err"));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_FALSE(esiste(uscita.file("Rt_77.dat"))) << "it wrote while the folder was held";
  altra_run.reset();
  EXPECT_EQ(attendi(pid), 0) << leggi(a.dir.file("err"));
  EXPECT_TRUE(esiste(uscita.file("Rt_77.dat")));
  EXPECT_FALSE(esiste(uscita.file(std::string(nome_blocco))));
}

// A file-size limit met while writing the grid is a write failure like a
// full disk: its message, exit status 2, the earlier build as it was, and
// nothing left of the run (no temporary file, no lock file).
TEST(Compila, AFileSizeLimitIsAWriteFailure) {
  autore a;
  ASSERT_EQ(a.compila({"Rt_linea.txt", "Rt_77-.txt"}).stato, 0);
  const auto buoni = compilati(a.dir);
  ASSERT_EQ(buoni.size(), 3u);
  std::set<std::string> prima;
  for (const auto& e : std::filesystem::directory_iterator(a.dir.percorso())) prima.insert(e.path().filename());
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"}, 100000);
  EXPECT_EQ(r.stato, 2);
  EXPECT_NE(r.err.find("compila: error: Errore di esecuzione 61: File too large: impossibile scrivere ./Rt_linea.dat"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out)["files"].empty());
  EXPECT_EQ(compilati(a.dir), buoni);
  std::set<std::string> dopo;
  for (const auto& e : std::filesystem::directory_iterator(a.dir.percorso())) dopo.insert(e.path().filename());
  EXPECT_EQ(dopo, prima);
}

}  // namespace
}  // namespace scenario::test
