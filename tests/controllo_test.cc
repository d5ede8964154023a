// The authors' check as a listener of the compile's one reading loop: the
// compile is the same with it and without it; where the compile stops
// reading a file early the check still reads the rest of it, and the train
// file too; and the files read for the check alone give the same findings.
#include "compiler/controllo.h"

#include <gtest/gtest.h>

#include "aiuti.h"
#include "output/scrittore.h"

namespace scenario::test {
namespace {

// What a compile leaves that the listener must not change.
struct impronta {
  stato_build stato;
  std::vector<std::string> registrati;  // code, place and detail of each status
  std::vector<std::string> avvisi;
  std::string percorso, scenario;  // the compiled bytes
};

impronta compila_con(const std::string& linea, const std::string& treno, std::int32_t j,
                     ascoltatore_lettura* ascoltatore) {
  file_in_memoria disco;
  disco.metti(file_linea_prova, linea);
  disco.metti(file_treno_prova, treno);
  modello m;
  m.scenario.svuota();
  impronta i;
  const descrizioni file{file_linea_prova, file_treno_prova, false};
  const std::string nome_linea = "l", numero_treno = "t";
  compilazione c(m, i.stato, file, j, nome_linea, numero_treno, disco);
  c.ascoltatore = ascoltatore;
  memorizza_dati(c);
  for (const problema& a : c.problemi)
    if (a.genere == genere_problema::stato)
      i.registrati.push_back(std::to_string(a.codice.value_or(0)) + "@" + std::to_string(a.dove.riga) + ":" +
                             std::to_string(a.dove.colonna) + " " + a.dettaglio.inglese());
    else
      i.avvisi.push_back(std::to_string(a.dove.riga) + " " + a.dettaglio.inglese());
  if (c.m.percorso.esiste()) i.percorso = byte_percorso(c.m.percorso);
  i.scenario = byte_scenario(c.m.scenario);
  return i;
}

struct caso {
  const char* nome;
  std::string linea, treno;
  std::int32_t codice;  // the compile's status
  // A finding of the check at that place, after the compile stopped reading.
  quale_file file;
  std::int32_t riga;
  const char* inizio;
};

class Ascolto : public ::testing::TestWithParam<caso> {};

TEST_P(Ascolto, CompileUnchangedAndTheCheckReadsOn) {
  const caso& k = GetParam();
  for (std::int32_t j : {0, 1}) {
    const impronta senza = compila_con(k.linea, k.treno, j, nullptr);
    controllo_descrizioni controllo(j != 0, "l_linea.txt", "l_t-.txt");
    const impronta con = compila_con(k.linea, k.treno, j, &controllo);
    EXPECT_EQ(con.stato.codice_errore, k.codice) << k.nome;
    EXPECT_EQ(con.stato.codice_errore, senza.stato.codice_errore) << k.nome;
    EXPECT_EQ(con.stato.posizione_errore, senza.stato.posizione_errore) << k.nome;
    EXPECT_EQ(con.registrati, senza.registrati) << k.nome;
    EXPECT_EQ(con.avvisi, senza.avvisi) << k.nome;
    EXPECT_EQ(con.percorso, senza.percorso) << k.nome;
    EXPECT_EQ(con.scenario, senza.scenario) << k.nome;
    bool trovato = false;
    for (const problema& p : controllo.problemi())
      if (p.dove.file == k.file && p.dove.riga == k.riga && p.dettaglio.inglese().starts_with(k.inizio)) trovato = true;
    EXPECT_TRUE(trovato) << k.nome << ": no finding at line " << k.riga << " beginning \"" << k.inizio << "\"";
  }
}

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
  compila_con(k.linea, k.treno, 1, &durante);
  file_in_memoria disco;
  disco.metti(file_linea_prova, k.linea);
  disco.metti(file_treno_prova, k.treno);
  modello m;
  stato_build stato;
  const descrizioni file{file_linea_prova, file_treno_prova, false};
  const std::string nome_linea = "l", numero_treno = "t";
  compilazione c(m, stato, file, 1, nome_linea, numero_treno, disco);
  controllo_descrizioni da_solo(true, "l_linea.txt", "l_t-.txt");
  c.ascoltatore = &da_solo;
  leggi_per_ascoltatore(c);
  EXPECT_EQ(righe(da_solo.problemi()), righe(durante.problemi())) << k.nome;
  EXPECT_FALSE(righe(durante.problemi()).empty()) << k.nome;
  EXPECT_EQ(stato.codice_errore, 0) << k.nome;
  EXPECT_FALSE(m.percorso.esiste()) << k.nome;
}

const std::string pendenza_larga = "pendenza, 0, 300\r\n";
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
             treno_minimo(orologio_largo), 25, quale_file::treno, 2, "the clock 10:75:00"}),
    [](const ::testing::TestParamInfo<caso>& i) { return "caso" + std::to_string(i.index); });

}  // namespace
}  // namespace scenario::test
