// The format guide in docs/: its worked scenario and its recipes compile
// cleanly and land where it says, its table of statuses names every status
// the compile can record, and its tables of records are the compile's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "aiuti.h"
#include "base/stato.h"
#include "compiler/celle.h"
#include "compiler/chiavi_record.h"
#include "compiler/controllo.h"
#include "run/compilazione_autore.h"
#include "run/costruzione.h"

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
  EXPECT_EQ(r.err, "0 errors, 0 warnings" +
                       file_scritti(dir.percorso(), {"Valle_linea.dat", "Valle_1.sim", "Valle_1.dat"}) + "\n")
      << "no warning either";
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
  // The last three cells: no speed, no adhesion, the gradient byte 0.
  auto aderenza = [&](std::size_t cella) { return u8(dat, 15 * cella + 14); };
  EXPECT_EQ(limite(377), 12);
  EXPECT_EQ(aderenza(377), 100);
  for (std::size_t c : {378u, 379u, 380u}) {
    EXPECT_EQ(limite(c), 0) << c;
    EXPECT_EQ(aderenza(c), 0) << c;
    EXPECT_EQ(pendenza(c), 0) << c;
  }
}

// A fenced block of the guide's recipes: its fence "```recipe-KIND NAME",
// its lines, and the guide's text after it up to the next heading or block.
struct blocco_ricetta {
  std::string genere, nome;
  std::vector<std::string> righe;
  std::string seguito;
};

std::vector<blocco_ricetta> ricette_della_guida(const std::string& guida) {
  std::vector<blocco_ricetta> blocchi;
  std::istringstream in(guida);
  std::string riga;
  enum { fuori, dentro, dopo } stato = fuori;
  while (std::getline(in, riga)) {
    if (stato != dentro && riga.starts_with("```recipe-")) {
      const std::size_t spazio = riga.find(' ');
      blocchi.push_back(
          {riga.substr(3, spazio - 3), spazio == std::string::npos ? "" : riga.substr(spazio + 1), {}, {}});
      stato = dentro;
    } else if (stato == dentro) {
      if (riga == "```")
        stato = dopo;
      else
        blocchi.back().righe.push_back(riga);
    } else if (stato == dopo) {
      if (riga.starts_with("#") || riga.starts_with("```"))
        stato = fuori;
      else
        blocchi.back().seguito += riga + "\n";
    }
  }
  return blocchi;
}

// Whether the text holds the number as a word of its own.
bool nomina(const std::string& testo, std::int64_t n) {
  const std::string cifre = std::to_string(n);
  auto cifra = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = testo.find(cifre); i != std::string::npos; i = testo.find(cifre, i + 1))
    if ((i == 0 || !cifra(testo[i - 1])) && (i + cifre.size() == testo.size() || !cifra(testo[i + cifre.size()])))
      return true;
  return false;
}

// A frame file with the recipe's lines put just before its last line,
// "[fine]", every line ended by CR LF.
std::string con_ricetta(const std::vector<std::string>& quadro, const std::vector<std::string>& ricetta) {
  std::string t;
  for (std::size_t i = 0; i + 1 < quadro.size(); ++i) t += quadro[i] + "\r\n";
  for (const std::string& r : ricetta) t += r + "\r\n";
  return t + quadro.back() + "\r\n";
}

using celle_valori = std::vector<std::pair<std::int64_t, std::int32_t>>;

// Every cell of the track where `membro` is not 0, with its value.
celle_valori non_zero(const percorso& p, const std::function<std::int32_t(const cella&)>& membro) {
  celle_valori v;
  for (std::int64_t n = 0; n <= p.ultima(); ++n)
    if (membro(p(n)) != 0) v.emplace_back(n, membro(p(n)));
  return v;
}

// What the guide says a recipe becomes, put into the frame: every object
// (cell kind), approach mark and mountain code on the whole track, a few
// values, and the zone of the recipe's station (entry 2), when it has one.
struct caso_ricetta {
  const char* nome;
  celle_valori oggetti, segni, montagne;
  celle_valori valori_a, tempi;
  std::optional<std::pair<std::int32_t, std::int32_t>> zona;
};

TEST(Guida, RecipesCompileCleanlyWhereTheGuideSays) {
  const std::vector<blocco_ricetta> blocchi = ricette_della_guida(leggi(GUIDA_DESCRIZIONI));
  std::map<std::string, const blocco_ricetta*> quadro, ricetta;
  for (const blocco_ricetta& b : blocchi) {
    if (b.genere == "recipe-frame")
      quadro[b.nome] = &b;
    else
      ricetta[b.nome] = &b;
  }
  ASSERT_TRUE(quadro.count("linea") && quadro.count("treno"));
  for (const auto& [nome, q] : quadro) ASSERT_EQ(q->righe.back(), "[fine]") << nome;

  // The frame's own: PARTENZA's stop cell and its three approach marks.
  const celle_valori fermata_quadro = {{5, tipo_cella::fermata}};
  const celle_valori segni_quadro = {{2, 83}, {3, 82}, {4, 81}};
  auto piu = [](celle_valori a, const celle_valori& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
  };
  const std::vector<caso_ricetta> casi = {
      {"", fermata_quadro, segni_quadro, {}, {{5, 1}}, {}, std::nullopt},
      {"fermata",
       piu(fermata_quadro, {{83, tipo_cella::fermata}}),
       piu(segni_quadro, {{79, 84}, {80, 83}, {81, 82}, {82, 81}}),
       {},
       {{83, 2}},
       {},
       std::pair{3850, 4200}},
      {"transito", fermata_quadro, segni_quadro, {}, {}, {}, std::pair{3850, 4150}},
      {"capolinea",
       piu(fermata_quadro, {{185, tipo_cella::fermata}}),
       piu(segni_quadro, {{181, 84}, {182, 83}, {183, 82}, {184, 81}}),
       {},
       {{185, 2}},
       {},
       std::pair{8700, 9300}},
      {"segnali",
       piu(fermata_quadro, {{61, tipo_cella::segnale}, {81, tipo_cella::segnale}}),
       piu(segni_quadro, {{53, 34}, {55, 33}, {57, 32}, {59, 31}, {73, 64}, {75, 63}, {77, 62}, {79, 61}}),
       {},
       {{61, 30}, {81, 30}},
       {{61, 0}, {81, 250}},
       std::nullopt},
      {"rallentamento",
       piu(fermata_quadro, {{73, tipo_cella::approccio_rallentamento},
                            {74, tipo_cella::approccio_rallentamento},
                            {75, tipo_cella::approccio_rallentamento},
                            {76, tipo_cella::approccio_rallentamento},
                            {77, tipo_cella::avviso_rallentamento},
                            {83, tipo_cella::abbattimento},
                            {90, tipo_cella::abbattimento},
                            {96, tipo_cella::abbattimento},
                            {101, tipo_cella::inizio_rallentamento},
                            {109, tipo_cella::abbattimento},
                            {111, tipo_cella::fine_rallentamento}}),
       segni_quadro,
       {},
       {{73, 4}, {76, 1}, {77, 30}, {83, 180}, {90, 180}, {96, 180}, {101, 30}, {109, 180}, {111, 30}},
       {},
       std::nullopt},
      {"montagna",
       piu(fermata_quadro, {{63, tipo_cella::segno_montagna}, {67, tipo_cella::segno_montagna}}),
       segni_quadro,
       {{60, 1}, {61, 1}, {62, 1}, {63, 1}, {64, 1}, {65, 1}, {66, 1}, {67, 1}},
       {},
       {},
       std::nullopt},
  };
  EXPECT_EQ(ricetta.size(), casi.size() - 1) << "a recipe without a case, or a case without a recipe";

  for (const caso_ricetta& k : casi) {
    SCOPED_TRACE(*k.nome ? k.nome : "the frame alone");
    const blocco_ricetta* b = nullptr;
    if (*k.nome) {
      ASSERT_TRUE(ricetta.count(k.nome));
      b = ricetta.at(k.nome);
      ASSERT_TRUE(b->genere == "recipe-linea" || b->genere == "recipe-treno") << b->genere;
    }
    const std::vector<std::string> nessuna;
    const bool in_linea = b && b->genere == "recipe-linea";
    const bool in_treno = b && b->genere == "recipe-treno";
    file_in_memoria disco;
    richiesta_autore q;
    q.cartella = "d";
    q.file_linea = "d/Prova_linea.txt";
    q.file_treno = "d/Prova_1-.txt";
    disco.metti(q.file_linea, con_ricetta(quadro.at("linea")->righe, in_linea ? b->righe : nessuna));
    disco.metti(q.file_treno, con_ricetta(quadro.at("treno")->righe, in_treno ? b->righe : nessuna));
    const esito_autore a = compila_autore(q, disco);
    ASSERT_TRUE(a.run);
    const esito_run* const e = a.run.get();

    ASSERT_FALSE(e->fermata) << e->fermata->testo;
    EXPECT_EQ(a.codice_errore, 0);
    EXPECT_FALSE(a.finitura);
    EXPECT_EQ(a.scritti.size(), 3u);
    EXPECT_EQ(a.uscita, uscita_pulita);
    for (const diagnostica& d : a.diagnostiche.voci())
      ADD_FAILURE() << "line " << d.riga << ": " << d.messaggio.inglese();

    const percorso& p = e->m.percorso;
    EXPECT_EQ(p.ultima(), 340);
    EXPECT_EQ(non_zero(p, [](const cella& c) { return c.tipo; }), k.oggetti);
    EXPECT_EQ(non_zero(p, [](const cella& c) { return c.segno_avvicinamento; }), k.segni);
    EXPECT_EQ(non_zero(p, [](const cella& c) { return c.montagna; }), k.montagne);
    for (const auto& [n, v] : k.valori_a) EXPECT_EQ(p(n).valore_a, v) << "cell " << n;
    for (const auto& [n, v] : k.tempi) EXPECT_EQ(p(n).tempo_segnale, v) << "cell " << n;
    const voce_scenario& seconda = e->m.scenario(2);
    if (k.zona) {
      EXPECT_EQ(seconda.valore_1, k.zona->first);
      EXPECT_EQ(seconda.valore_2, k.zona->second);
    } else {
      EXPECT_EQ(seconda.testo, "") << "no second station";
    }

    // The guide's words after the recipe name every object it adds, and
    // its station's zone.
    if (!b) continue;
    for (const auto& [n, tipo] : k.oggetti) {
      if (n != 5) {
        EXPECT_TRUE(nomina(b->seguito, n)) << "the guide does not name cell " << n;
      }
    }
    if (k.zona) {
      for (std::int32_t m : {k.zona->first, k.zona->second})
        EXPECT_TRUE(nomina(b->seguito, m)) << "the guide does not name " << m << " m";
    }
  }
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
      for (const std::optional<messaggio> x : {v.unita, v.intervallo})
        if (x) t.append(", ").append(testo(*x).inglese());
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
      {"## 5. The train file", tabella_record(righe_treno)},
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

// The guide's table of the positions each cell takes, for an object
// (position / 50 + 1) and for a point or a profile (position / 50): its rows
// for the first cells, read as written, and its rule for every other cell.
TEST(Guida, CellTableIsTheCompiles) {
  const std::string guida = leggi(GUIDA_DESCRIZIONI);
  const std::size_t sezione = guida.find("### The track and its cells");
  ASSERT_NE(sezione, std::string::npos);
  const std::size_t tabella = guida.find("\n| Cell |", sezione);
  ASSERT_NE(tabella, std::string::npos);
  std::istringstream in(guida.substr(tabella + 1));
  std::string riga;
  std::getline(in, riga);  // the head
  std::getline(in, riga);  // the rule under it
  // "−75 to −25 m" as two numbers, the minus sign U+2212 or '-'.
  auto intervallo = [](const std::string& t) {
    std::string s;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t.compare(i, 3, "\u2212") == 0) {
        s += '-';
        i += 2;
      } else {
        s += t[i];
      }
    }
    std::istringstream numeri(s);
    std::int64_t a = 0, b = 0;
    std::string a_parola, metri;
    numeri >> a >> a_parola >> b >> metri;
    EXPECT_TRUE(numeri && a_parola == "to" && metri == "m") << t;
    return std::pair{a, b};
  };
  int righe = 0;
  while (std::getline(in, riga) && riga.starts_with("| ") && riga[2] >= '0' && riga[2] <= '9') {
    ++righe;
    std::vector<std::string> colonne;
    for (std::size_t i = 1, j; (j = riga.find('|', i)) != std::string::npos; i = j + 1)
      colonne.push_back(riga.substr(i, j - i));
    ASSERT_EQ(colonne.size(), 3u) << riga;
    std::string oggetto = colonne[1];
    std::erase(oggetto, '*');
    const std::int64_t n = std::stoll(colonne[0]);
    const struct {
      std::pair<std::int64_t, std::int64_t> da_a;
      std::int64_t (*cella)(std::int64_t);
    } forme[] = {{intervallo(oggetto), [](std::int64_t p) { return cella_oggetto(p); }},
                 {intervallo(colonne[2]), [](std::int64_t p) { return cella_di(p); }}};
    for (const auto& f : forme) {
      SCOPED_TRACE(riga);
      for (std::int64_t p = f.da_a.first; p <= f.da_a.second; ++p) EXPECT_EQ(f.cella(p), n) << p << " m";
      EXPECT_NE(f.cella(f.da_a.first - 1), n);
      EXPECT_NE(f.cella(f.da_a.second + 1), n);
    }
  }
  EXPECT_EQ(righe, 4);
  // Every other cell: 25 m each side of its position, the halves to an even cell.
  for (std::int64_t n = 4; n <= 1000; ++n) {
    const std::int64_t mezzo = n % 2 == 0 ? 25 : 24;
    for (std::int64_t centro : {50 * (n - 1), 50 * n}) {
      auto cella = [&](std::int64_t p) { return centro == 50 * n ? cella_di(p) : cella_oggetto(p); };
      EXPECT_EQ(cella(centro - mezzo), n);
      EXPECT_EQ(cella(centro + mezzo), n);
      EXPECT_NE(cella(centro - mezzo - 1), n);
      EXPECT_NE(cella(centro + mezzo + 1), n);
    }
  }
}

// Where the guide says each record must end, at its last position that
// compiles and the first one past it, on a track whose last cell is even
// (U = 240) and on one whose last cell is odd (U = 241).
TEST(Guida, RecordsEndWhereTheGuideSays) {
  const struct {
    std::int32_t lunghezza;
    const char* linea;
    const char* treno;
    std::int32_t codice;
  } casi[] = {
      // A curve ends at most on the grid's last point, L + 7000.
      {5000, "curvad4, 11000, 1000\r\n", "", 0},
      {5000, "curvad4, 11000, 1001\r\n", "", 25},
      {5050, "curvad4, 11000, 1050\r\n", "", 0},
      {5050, "curvad4, 11000, 1051\r\n", "", 25},
      // A mountain stretch's last cell at most U: fine at most 50 U + 74
      // (+ 75 when U is even).
      {5000, "montagna, 11000, 12075, 1\r\n", "", 0},
      {5000, "montagna, 11000, 12076, 1\r\n", "", 25},
      {5050, "montagna, 11000, 12124, 1\r\n", "", 0},
      {5050, "montagna, 11000, 12125, 1\r\n", "", 25},
      // A slowdown's end cell at most U: x + l at most 50 U - 26 (- 25 when
      // U is even).
      {5000, "", "rallentamento, 11000, 120, 975, 0, 0, 0\r\n", 0},
      {5000, "", "rallentamento, 11000, 120, 976, 0, 0, 0\r\n", 25},
      {5050, "", "rallentamento, 11000, 120, 1024, 0, 0, 0\r\n", 0},
      {5050, "", "rallentamento, 11000, 120, 1025, 0, 0, 0\r\n", 25},
      // A signal at 325 m or later.
      {5000, "", "segnale, 325, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0\r\n", 0},
      {5000, "", "segnale, 324, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0\r\n", 25},
  };
  for (const auto& k : casi) {
    SCOPED_TRACE(std::string(k.linea) + k.treno);
    const esito e = compila(linea_minima(k.lunghezza, k.linea), treno_minimo(k.treno));
    ASSERT_EQ(e.m.percorso.ultima(), k.lunghezza == 5000 ? 240 : 241);
    EXPECT_EQ(e.stato.codice_errore, k.codice);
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
