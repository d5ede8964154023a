// The authors' compile command, through the real executable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "aiuti.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"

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
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt", "--linea", "Citt\xC3\xA0", "--treno", "\xE2\x82\xAC" "1"});
  ASSERT_EQ(r.stato, 0) << r.err;
  const std::string sim = leggi(a.dir.file("Citt\xC3\xA0_\xE2\x82\xAC" "1.sim"));
  EXPECT_NE(sim.find(std::string("\x05\x00" "Citt\xE0", 7)), std::string::npos);
  EXPECT_NE(sim.find(std::string("\x02\x00\x80" "1", 4)), std::string::npos);
}

TEST(Compila, WarnsAboutUtf8DescriptionFiles) {
  autore a(linea_minima(5000, "cartello_indicatore, 100, (Citt\xC3\xA0)\r\n"), treno_minimo());
  const risultato_processo r = a.compila({"Rt_linea.txt", "Rt_77-.txt"});
  EXPECT_EQ(r.stato, 0);
  EXPECT_NE(r.err.find("Rt_linea.txt: warning:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Rt_77-.txt: warning:"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace scenario::test
