// compila's run-time failures in a folder whose name is not ASCII: the path
// shows as the system spelled it, in stderr and in the JSON, and bytes that
// are not UTF-8 show as their Windows-1252 characters.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "aiuti.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"

namespace scenario::test {
namespace {

TEST(CompilaCartelle, RunTimeFailureNamesANonAsciiFolderAsItIs) {
  enum class ostacolo { cartella, sola_lettura };
  const struct caso {
    std::string cartella;  // as given to --cartella
    std::string mostrata;  // as the message shows it
    std::string file;
    ostacolo o;
    std::string atteso;  // "NUMBER: REASON: ACTION"
  } casi[] = {
      {"uscita \xC3\xA8 \xD1\x84\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB0",
       "uscita \xC3\xA8 \xD1\x84\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB0", "Rt_77.sim", ostacolo::cartella,
       "75: Is a directory: impossibile sostituire la cartella "},
      {"uscita \xC3\xA8", "uscita \xC3\xA8", "Rt_77.dat", ostacolo::sola_lettura,
       "70: Permission denied: impossibile sostituire il file in sola lettura "},
      {"uscita \xE8\x80", "uscita \xC3\xA8\xE2\x82\xAC", "Rt_77.sim", ostacolo::cartella,
       "75: Is a directory: impossibile sostituire la cartella "},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.mostrata);
    cartella_temporanea dir;
    scrivi(dir.file("Rt_linea.txt"), testo_di(righe_dati_linea()));
    scrivi(dir.file("Rt_77-.txt"), testo_di(righe_dati_treno()));
    const std::string uscita = dir.file(c.cartella);
    ASSERT_EQ(::mkdir(uscita.c_str(), 0755), 0);
    const std::string f = uscita + "/" + c.file;
    if (c.o == ostacolo::cartella) {
      ASSERT_EQ(::mkdir(f.c_str(), 0755), 0);
    } else {
      scrivi(f, "di una run precedente");
      ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    }
    const risultato_processo r =
        esegui({COMPILA_EXE, "--cartella", c.cartella, "Rt_linea.txt", "Rt_77-.txt"}, dir.percorso());
    EXPECT_EQ(r.stato, 2);
    const std::string messaggio = "Errore di esecuzione " + c.atteso + c.mostrata + "/" + c.file +
                                  " (the run stopped; no further file is written)";
    EXPECT_NE(r.err.find("compila: error: " + messaggio + "\n"), std::string::npos) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    bool trovato = false;
    for (const auto& d : j["diagnostica"]) trovato = trovato || d["messaggio"] == messaggio;
    EXPECT_TRUE(trovato) << r.out;
    // No file of the set is replaced when one of them cannot be.
    EXPECT_TRUE(j["files"].empty()) << r.out;
    EXPECT_FALSE(esiste(uscita + "/Rt_linea.dat"));
  }
}

}  // namespace
}  // namespace scenario::test
