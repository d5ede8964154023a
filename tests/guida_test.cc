// The format guide in docs/: its worked scenario compiles cleanly, its
// table of statuses names every status the compile can record, and its
// tables of records are the compile's rows.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "aiuti.h"
#include "base/stato.h"
#include "compiler/chiavi_record.h"

namespace scenario::test {
namespace {

// The fenced blocks of the guide whose opening fence names a file
// ("```NAME.txt"), each as that file's bytes: its lines ended by CR LF.
std::map<std::string, std::string> file_della_guida(const std::string& guida) {
  std::map<std::string, std::string> file;
  std::istringstream in(guida);
  std::string riga, nome;
  bool dentro = false;
  while (std::getline(in, riga)) {
    if (!dentro && riga.starts_with("```") && riga.ends_with(".txt")) {
      nome = riga.substr(3);
      file[nome].clear();
      dentro = true;
    } else if (dentro && riga == "```") {
      dentro = false;
    } else if (dentro) {
      file[nome] += riga + "\r\n";
    }
  }
  return file;
}

TEST(Guida, WorkedScenarioCompilesCleanly) {
  const auto file = file_della_guida(leggi(GUIDA_DESCRIZIONI));
  ASSERT_EQ(file.size(), 2u);
  ASSERT_TRUE(file.count("Valle_linea.txt") && file.count("Valle_1-.txt"));
  cartella_temporanea dir;
  for (const auto& [nome, testo] : file) scrivi(dir.file(nome), testo);
  const risultato_processo r = esegui({COMPILA_EXE, "Valle_linea.txt", "Valle_1-.txt"}, dir.percorso());
  ASSERT_EQ(r.stato, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no warning either";
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["codice_errore"], 0);
  EXPECT_TRUE(j["diagnostica"].empty());
  // What the guide says it becomes: cells 0 to 380, points 0 to 19 000.
  const std::string dat = leggi(dir.file("Valle_1.dat"));
  ASSERT_EQ(dat.size(), 381u * 15);
  EXPECT_EQ(leggi(dir.file("Valle_linea.dat")).size(), 20u * 12000 + 139964);
  auto tipo = [&](std::size_t cella) { return u8(dat, 15 * cella); };
  EXPECT_EQ(tipo(101), 1) << "signal";
  EXPECT_EQ(tipo(217), 1) << "signal";
  EXPECT_EQ(tipo(161), 3) << "slowdown start";
  EXPECT_EQ(tipo(167), 2) << "slowdown end";
  EXPECT_EQ(tipo(137), 4) << "advance mark";
  for (std::size_t c : {5u, 123u, 235u}) EXPECT_EQ(tipo(c), 10) << "stop cell " << c;
  for (std::size_t c : {143u, 150u, 156u}) EXPECT_EQ(tipo(c), 12) << "point " << c;
  EXPECT_EQ(tipo(90), 13);
  EXPECT_EQ(tipo(61), 6);
  EXPECT_EQ(tipo(51), 14);
  EXPECT_EQ(tipo(200), 14);
  EXPECT_EQ(tipo(147), 11) << "mountain mark";
  // Speed limit (fifths) and gradient (+100) at the guide's boundaries.
  auto limite = [&](std::size_t cella) { return u8(dat, 15 * cella + 12); };
  auto pendenza = [&](std::size_t cella) { return u8(dat, 15 * cella + 13); };
  EXPECT_EQ(limite(19), 12);
  EXPECT_EQ(limite(20), 20);
  EXPECT_EQ(limite(210), 12);
  EXPECT_EQ(pendenza(39), 100);
  EXPECT_EQ(pendenza(40), 108);
  EXPECT_EQ(pendenza(100), 96);
  EXPECT_EQ(pendenza(190), 100);
}

// A table of records as the guide prints it, from the rows: the record's
// name, its words and their letter case, and its values in order, each with
// its width, unit and range.
template <typename R>
std::string tabella_record(std::span<const R> righe) {
  std::string t = "| Record | Recognised by | Case | Values, in order |\n|---|---|---|---|\n";
  for (const R& r : righe) {
    t.append("| `").append(r.nome).append("` | \"").append(r.parole[0]).append("\"");
    if (!r.parole[1].empty()) t.append(" and \"").append(r.parole[1]).append("\"");
    t.append(r.regola == maiuscole::esatte ? " | exact | " : " | ignored | ");
    for (std::size_t i = 0; i < r.valori.size(); ++i) {
      const valore_record& v = r.valori[i];
      if (i > 0) t.append("; ");
      t.append("`").append(v.nome).append("` (");
      t.append(v.larghezza == 'l' ? "32-bit" : v.larghezza == 'h' ? "16-bit" : v.larghezza == 'b' ? "8-bit" : "text");
      for (std::string_view x : {v.unita, v.intervallo})
        if (!x.empty()) t.append(", ").append(x);
      t.append(")");
    }
    t.append(" |\n");
  }
  return t;
}

TEST(Guida, RecordTablesAreTheRows) {
  const std::string guida = leggi(GUIDA_DESCRIZIONI);
  const struct {
    const char* titolo;
    std::string tabella;
  } casi[] = {
      {"### General records", tabella_record(righe_generali)},
      {"### Track records", tabella_record(righe_percorso)},
      {"## 3. The train file", tabella_record(righe_treno)},
  };
  for (const auto& k : casi) {
    const std::size_t sezione = guida.find(k.titolo);
    ASSERT_NE(sezione, std::string::npos) << k.titolo;
    // The section's first table, whole.
    const std::size_t inizio = guida.find("\n| ", sezione);
    const std::size_t fine = guida.find("\n\n", inizio);
    ASSERT_NE(fine, std::string::npos) << k.titolo;
    EXPECT_EQ(guida.substr(inizio + 1, fine - inizio), k.tabella) << k.titolo;
  }
}

TEST(Guida, StatusTableNamesEveryStatus) {
  const std::string guida = leggi(GUIDA_DESCRIZIONI);
  int trovati = 0;
  for (std::int32_t codice = 1; codice < 1000; ++codice) {
    if (!codice_noto(codice)) continue;
    ++trovati;
    EXPECT_NE(guida.find("\n| " + std::to_string(codice) + " | "), std::string::npos) << "status " << codice;
  }
  EXPECT_EQ(trovati, 26);
  for (const char* n : {"\n| \" Errore n. 1250\" |", "\n| \" Errore n. 1251\" |"})
    EXPECT_NE(guida.find(n), std::string::npos) << n;
}

}  // namespace
}  // namespace scenario::test
