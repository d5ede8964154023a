// The compiled files' byte layout.
#include "output/scrittore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "aiuti.h"
#include "platform/piattaforma.h"

namespace scenario::test {
namespace {

TEST(BytePercorso, FifteenBytesPerCellLittleEndianNoFiller) {
  percorso p;
  p.crea(2);
  cella& c = p(1);
  c = {7, -2, 0x1234, 3, -32768, 8, 9, 10, 11, 12, 13};
  const std::string b = byte_percorso(p);
  ASSERT_EQ(b.size(), 45u);
  const std::string atteso("\x07\xFE\xFF\x34\x12\x03\x00\x00\x80\x08\x09\x0A\x0B\x0C\x0D", 15);
  EXPECT_EQ(b.substr(15, 15), atteso);
  EXPECT_EQ(b.substr(0, 15), std::string(15, '\0'));
}

TEST(ByteScenario, EntriesOf34BytesPlusTheirText) {
  scenario_tabella s;
  voce_scenario& v = s(1);
  v = {5, -1, 2, 3, 4, "Citt\xE0", 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x01020304};
  const std::string b = byte_scenario(s);
  ASSERT_EQ(b.size(), 87u * 34 + 5);
  EXPECT_EQ(b.substr(0, 34), std::string(34, '\0'));
  const std::size_t o = 34;
  EXPECT_EQ(u8(b, o), 5);
  EXPECT_EQ(i32(b, o + 1), -1);
  EXPECT_EQ(i32(b, o + 5), 2);
  EXPECT_EQ(i32(b, o + 9), 3);
  EXPECT_EQ(u8(b, o + 13), 4);
  EXPECT_EQ(i16(b, o + 14), 5) << "the length counts bytes";
  EXPECT_EQ(b.substr(o + 16, 5), "Citt\xE0");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(i16(b, o + 21 + 2 * k), 6 + k);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(u8(b, o + 31 + k), 11 + k);
  EXPECT_EQ(i32(b, o + 35), 0x01020304);
  EXPECT_EQ(b.substr(o + 35, 4), std::string("\x04\x03\x02\x01", 4));
}

TEST(ByteGriglia, KindCodesThenValuesAscissaeFirst) {
  griglia_linea g;
  g.crea(3);
  g.imposta_intero(0, 0, 0);
  g.imposta_intero(0, 1, -3);
  g.imposta_reale(1, 0, 1.5);
  g.imposta_reale(1, 1, -0.25);
  const std::string b = byte_griglia(g);
  // ascissae: int(4) real(10) empty(2) empty(2); ordinates the same.
  ASSERT_EQ(b.size(), 36u);
  EXPECT_EQ(i16(b, 0), 2);
  EXPECT_EQ(i16(b, 2), 0);
  EXPECT_EQ(i16(b, 4), 5);
  EXPECT_EQ(f64(b, 6), 1.5);
  EXPECT_EQ(i16(b, 14), 0);
  EXPECT_EQ(i16(b, 16), 0);
  EXPECT_EQ(i16(b, 18), 2);
  EXPECT_EQ(i16(b, 20), -3);
  EXPECT_EQ(f64(b, 24), -0.25);
}

TEST(ScriviCompilati, WithoutGridLeavesAnOldGridFileAlone) {
  cartella_temporanea dir;
  modello m;
  m.percorso.crea(3);
  scrivi(dir.file("L_linea.dat"), "vecchio");
  scrivi(dir.file("L_T.sim"), std::string(10000, 'x'));
  scrivi_compilati(file_su_disco(), m, 0, dir.percorso(), nomi_della_run("L", "T"));
  EXPECT_EQ(leggi(dir.file("L_linea.dat")), "vecchio");
  EXPECT_EQ(leggi(dir.file("L_T.sim")).size(), 87u * 34);
  EXPECT_EQ(leggi(dir.file("L_T.dat")).size(), 60u);
}

// A new file of the disk whose putting in place fails once it may have
// begun: the files put in place before it must go back.
class sostituzione_rotta : public file_in_scrittura {
 public:
  explicit sostituzione_rotta(std::unique_ptr<file_in_scrittura> f) : f_(std::move(f)) {}
  const std::string& percorso() const override { return f_->percorso(); }
  void scrivi(std::uint64_t posizione, std::string_view byte) override { f_->scrivi(posizione, byte); }
  void completa() override { f_->completa(); }
  void sostituisci() override { f_->sostituisci(); }
  void controlla() override { f_->controlla(); }
  void sostituisci_con_riserva() override {
    f_->sostituisci_con_riserva();
    f_->ripristina();
    throw guasto_non_gestito(guasto_disco_pieno, "impossibile sostituire " + percorso(), "No space left on device");
  }
  void ripristina() noexcept override { f_->ripristina(); }
  void conferma() noexcept override { f_->conferma(); }

 private:
  std::unique_ptr<file_in_scrittura> f_;
};

class disco_rotto : public file_in_memoria {
 public:
  std::string rotto;
  std::unique_ptr<file_in_scrittura> nuovo(const std::string& percorso) override {
    auto f = file_su_disco().nuovo(percorso);
    if (percorso == rotto) return std::make_unique<sostituzione_rotta>(std::move(f));
    return f;
  }
};

// The three files are replaced whole or not at all: whichever file fails,
// before the first is put in place (a folder in its place) or after the
// ones before it were (their replacement undone), every old file is left
// byte for byte, no temporary or kept file is left, and the failure is
// that file's.
TEST(ScriviCompilati, AFailureAtAnyFileLeavesTheWholeOldSet) {
  const esito e = compila(linea_minima(1000), treno_minimo());
  ASSERT_EQ(e.stato.codice_errore, 0);
  const std::vector<std::string> nomi = {"L_linea.dat", "L_T.sim", "L_T.dat"};
  struct caso {
    const char* nome;
    int cartella;  // the file with a folder in its place, -1 none
    int rotto;     // the file whose replacement fails, -1 none
    std::int32_t numero;
  };
  const caso casi[] = {
      {"all_written", -1, -1, 0},
      {"folder_for_the_grid", 0, -1, 75},
      {"folder_for_the_scenario", 1, -1, 75},
      {"folder_for_the_track", 2, -1, 75},
      {"grid_replacement_fails", -1, 0, 61},
      {"scenario_replacement_fails", -1, 1, 61},
      {"track_replacement_fails", -1, 2, 61},
  };
  for (const caso& k : casi) {
    SCOPED_TRACE(k.nome);
    cartella_temporanea dir;
    for (std::size_t n = 0; n < nomi.size(); ++n) {
      if (static_cast<int>(n) == k.cartella)
        std::filesystem::create_directory(dir.file(nomi[n]));
      else
        scrivi(dir.file(nomi[n]), "vecchio " + nomi[n]);
    }
    disco_rotto disco;
    if (k.rotto >= 0) disco.rotto = unisci_percorso(dir.percorso(), nomi[static_cast<std::size_t>(k.rotto)]);
    std::vector<std::string> scritti;
    std::int32_t numero = 0;
    std::string testo;
    try {
      scrivi_compilati(disco, e.m, 1, dir.percorso(), nomi_della_run("L", "T"), &scritti);
    } catch (const guasto& g) {
      numero = g.numero();
      testo = g.what();
    }
    EXPECT_EQ(numero, k.numero);
    const int fallito = k.cartella >= 0 ? k.cartella : k.rotto;
    if (fallito >= 0) {
      EXPECT_NE(testo.find(unisci_percorso(dir.percorso(), nomi[static_cast<std::size_t>(fallito)])), std::string::npos)
          << testo;
      EXPECT_TRUE(scritti.empty());
    } else {
      EXPECT_EQ(scritti.size(), 3u);
    }
    for (std::size_t n = 0; n < nomi.size(); ++n) {
      if (static_cast<int>(n) == k.cartella) {
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(nomi[n])));
        continue;
      }
      EXPECT_EQ(leggi(dir.file(nomi[n])) == "vecchio " + nomi[n], fallito >= 0) << nomi[n];
    }
    std::size_t voci = 0;
    for ([[maybe_unused]] const auto& v : std::filesystem::directory_iterator(dir.percorso())) ++voci;
    EXPECT_EQ(voci, nomi.size()) << "a temporary or kept file is left";
  }
}

// A file put in place with its old file kept, then put back or let go; a
// first file (nothing of its name before) put back leaves nothing. Dropped
// without either, it goes back.
TEST(ScriviCompilati, AFileOnTrialGoesBackOrStays) {
  for (const char* esito_prova : {"ripristina", "conferma", "lasciato"}) {
    for (const bool vecchio : {true, false}) {
      SCOPED_TRACE(std::string(esito_prova) + (vecchio ? " over an old file" : " with no old file"));
      cartella_temporanea dir;
      const std::string p = dir.file("L_T.sim");
      if (vecchio) scrivi(p, "vecchio");
      {
        file_nuovo f(p);
        f.scrivi(0, "nuovo");
        f.sostituisci_con_riserva();
        EXPECT_EQ(leggi(p), "nuovo");
        if (std::string(esito_prova) == "ripristina") f.ripristina();
        if (std::string(esito_prova) == "conferma") f.conferma();
      }
      const bool resta = std::string(esito_prova) == "conferma";
      EXPECT_EQ(esiste(p), resta || vecchio);
      if (esiste(p)) {
        EXPECT_EQ(leggi(p), resta ? "nuovo" : "vecchio");
      }
      std::size_t voci = 0;
      for ([[maybe_unused]] const auto& v : std::filesystem::directory_iterator(dir.percorso())) ++voci;
      EXPECT_EQ(voci, esiste(p) ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace scenario::test

namespace scenario::test {
namespace {

// A compiled grid is held as its plan and drawn again by the writer; the
// same points set one by one give a grid held whole. Both must give the
// same points and the same bytes, in pieces of any size.
TEST(ByteGriglia, PlanDrawnInPiecesMatchesTheGridHeldWhole) {
  struct caso {
    const char* nome;
    std::string linea;
  };
  const std::vector<caso> casi = {
      {"no_curve", linea_minima(100)},
      {"shortest_grid", linea_minima(-6999)},
      {"curves_both_ways", linea_minima(3000, "curvad1, 100, 300\r\ncurvas6, 450, 200\r\ncurvad3, 700, 50\r\n")},
      {"same_class_twice", linea_minima(3000, "curvad2, 100, 100\r\ncurvad2, 200, 100\r\n")},
      {"out_of_order", linea_minima(3000, "curvad1, 500, 100\r\ncurvas2, 200, 500\r\n")},
      {"status_103_midway", linea_minima(3000, "curvad1, 100, 20\r\ncurvad, 300, 10\r\n")},
      {"past_the_grid", linea_minima(100, "curvad4, 50, 9000\r\n")},
  };
  for (const caso& k : casi) {
    SCOPED_TRACE(k.nome);
    const esito e = compila(k.linea, treno_minimo());
    const griglia_linea& g = e.m.griglia_linea;
    ASSERT_TRUE(g.esiste());
    ASSERT_FALSE(g.intera());
    griglia_linea h;
    h.crea(g.ultimo());
    for (std::int64_t n = 0; n <= g.ultimo(); ++n)
      for (int c : {griglia_linea::ascissa, griglia_linea::ordinata}) {
        if (g.tipo(n, c) == griglia_linea::genere::intero)
          h.imposta_intero(n, c, static_cast<std::int16_t>(g.valore(n, c)));
        if (g.tipo(n, c) == griglia_linea::genere::reale) h.imposta_reale(n, c, g.valore(n, c));
      }
    ASSERT_TRUE(h.intera());
    // Read in order, then some points backwards (the plan drawn again from
    // its start): the same kinds and values.
    std::vector<std::int64_t> punti;
    for (std::int64_t n = 0; n <= g.ultimo(); ++n) punti.push_back(n);
    for (std::int64_t n = g.ultimo(); n >= 0; n -= 1 + n / 4) punti.push_back(n);
    for (std::int64_t n : punti)
      for (int c : {griglia_linea::ascissa, griglia_linea::ordinata}) {
        ASSERT_EQ(g.tipo(n, c), h.tipo(n, c)) << n;
        ASSERT_EQ(g.valore(n, c), h.valore(n, c)) << n;
      }
    const std::string intero = byte_griglia(h);
    for (std::size_t dimensione : {16, 17, 25, 1001, 1 << 17})
      EXPECT_EQ(unisci_pezzi(g, dimensione), intero) << dimensione;
  }
}

// The grid's pieces of `dimensione` bytes joined on a thread of their own:
// a writer whose pieces never end fails the test within a minute instead of
// hanging it (the thread cannot be stopped, so the test process ends).
std::string unisci_entro_un_minuto(const griglia_linea& g, std::size_t dimensione) {
  std::packaged_task<std::string()> lavoro([&g, dimensione] { return unisci_pezzi(g, dimensione); });
  std::future<std::string> pezzi = lavoro.get_future();
  std::thread t(std::move(lavoro));
  if (pezzi.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    ADD_FAILURE() << "the pieces of " << dimensione << " bytes never end";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  t.join();
  return pezzi.get();
}

// Pieces of every size from the smallest up, so that a piece ends exactly
// at the end of a value of each kind (whole, real, empty) and of each part
// of the grid (points 0 and 1, the drawn points, those not reached), held
// as its plan and held whole.
TEST(ByteGriglia, PiecesEndingExactlyAtAValue) {
  griglia_linea piano;
  piano.crea(40);
  piano.inizia_piano();
  piano.prolunga_piano(12, 0.0, false, 38);
  piano.prolunga_piano(25, 0.002, true, 38);
  ASSERT_FALSE(piano.intera());
  griglia_linea intera;
  intera.crea(40);
  for (std::int64_t n = 0; n <= 40; ++n)
    for (int c : {griglia_linea::ascissa, griglia_linea::ordinata}) {
      if (piano.tipo(n, c) == griglia_linea::genere::intero)
        intera.imposta_intero(n, c, static_cast<std::int16_t>(piano.valore(n, c)));
      if (piano.tipo(n, c) == griglia_linea::genere::reale) intera.imposta_reale(n, c, piano.valore(n, c));
    }
  ASSERT_TRUE(intera.intera());
  const std::string attesa = byte_griglia(intera);
  // 2 x (2 whole points of 4 bytes, 24 reals of 10, 15 empty of 2).
  ASSERT_EQ(attesa.size(), 2u * (2 * 4 + 24 * 10 + 15 * 2));
  for (std::size_t dimensione = 16; dimensione <= 48; ++dimensione) {
    EXPECT_EQ(unisci_entro_un_minuto(piano, dimensione), attesa) << "plan, pieces of " << dimensione;
    EXPECT_EQ(unisci_entro_un_minuto(intera, dimensione), attesa) << "whole, pieces of " << dimensione;
  }
}

}  // namespace
}  // namespace scenario::test
