// The authors' compile command, through the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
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
  risultato_processo compila(std::vector<std::string> arg) const {
    arg.insert(arg.begin(), COMPILA_EXE);
    return esegui(arg, dir.percorso());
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
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--senza-griglia"});
  EXPECT_EQ(r.stato, 1);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["codice_errore"], 8);
  EXPECT_EQ(j["posizione_errore"], 9725);
  EXPECT_EQ(j["files"].size(), 2u) << "no grid without the plan";
  EXPECT_NE(r.err.find("Rt_77-.txt:3:1: error: status 8"), std::string::npos) << r.err;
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
           {"Rt_linea.txt", "Rt_77-.txt", "--cartella", "/no/such/folder"},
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
       "Rt_linea.txt:5:1: warning: curve at 1200 m"},
      {linea_minima(5000, "curvad4, 1000, 300\r\ncurvas4, 500, 100\r\n"), t,
       "Rt_linea.txt:5:1: warning: curve at 500 m"},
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
       "Rt_77-.txt:3:1: warning: station time 50700 s"},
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
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), r.stato == 0 ? 1 : 2) << r.err;
    const risultato_processo severo = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--severo"});
    EXPECT_NE(severo.stato, 0) << c.atteso;
    EXPECT_EQ(nlohmann::json::parse(severo.out)["files"], nlohmann::json::parse(r.out)["files"]);
  }
}

TEST(Compila, WarnsAboutUtf8DescriptionFiles) {
  autore a(linea_minima(5000, "cartello_indicatore, 100, (Citt\xC3\xA0)\r\n"), treno_minimo());
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  EXPECT_EQ(r.stato, 0);
  EXPECT_NE(r.err.find("Rt_linea.txt: warning:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Rt_77-.txt: warning:"), std::string::npos) << r.err;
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

}  // namespace
}  // namespace scenario::test
