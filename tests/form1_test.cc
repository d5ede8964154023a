// The run: memorizza_percorso's order, errore, minimo and the status report.
#include "run/form1.h"

#include <gtest/gtest.h>

#include <map>

#include "aiuti.h"
#include "base/guasti.h"
#include "base/nomi_file.h"
#include "base/numeri.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"

namespace scenario::test {
namespace {

class finestra_prova : public finestra {
 public:
  void mostra_attesa(const std::string& e) override { attesa += e; }
  void messaggio(const std::string& t) override {
    fputs(t.c_str(), stderr);
    messaggi += t;
  }
  std::string attesa, messaggi;
};

struct run_prova {
  cartella_temporanea dir;
  Form1 form;
  finestra_prova f;
  run_prova(const std::string& linea, const std::string& treno) {
    form.nome_linea = std::string("L");
    form.numero_treno = std::string("T");
    form.cartella = dir.percorso();
    if (!linea.empty()) scrivi(dir.file(nome_file_linea("L")), linea);
    if (!treno.empty()) scrivi(dir.file(nome_file_treno("L", "T")), treno);
  }
  bool c(const std::string& nome) const { return esiste(dir.file(nome)); }
  int compilati() const {
    return c(nome_file_griglia("L")) + c(nome_file_scenario("L", "T")) + c(nome_file_percorso("L", "T"));
  }
};

TEST(Errore, MessageText) {
  EXPECT_EQ(testo_errore("1250"), " Errore n. 1250");
  EXPECT_EQ(testo_errore("1251"), " Errore n. 1251");
}

TEST(Minimo, SmallerOrTheFirstOnATie) {
  EXPECT_EQ(minimo<std::int16_t>(180, 180), 180);
  EXPECT_EQ(minimo<std::int16_t>(180, -5), -5);
  EXPECT_EQ(minimo<std::int16_t>(180, 250), 180);
  struct v {
    int n, chi;
    bool operator>(const v& o) const { return n > o.n; }
  };
  EXPECT_EQ(minimo(v{1, 1}, v{1, 2}).chi, 1);
}

TEST(Arrotonda, HalvesToEvenOnTheRealValue) {
  EXPECT_EQ(arrotonda(140.5), 140);
  EXPECT_EQ(arrotonda(141.5), 142);
  EXPECT_EQ(arrotonda(-0.5), 0);
  EXPECT_EQ(arrotonda(-1.5), -2);
  EXPECT_EQ(arrotonda(-24 / 50.0 + 1), 1);
  EXPECT_EQ(arrotonda(24 / 50.0 + 1), 1);
  EXPECT_EQ(arrotonda(-25 / 50.0 + 1), 0);
  EXPECT_EQ(arrotonda(25 / 50.0 + 1), 2);
  EXPECT_EQ(arrotonda(3125 / 50.0 - 1), 62);
}

TEST(MemorizzaPercorso, BoardAtPositionZeroStopsWith1250AndNoCompiledFile) {
  run_prova r(linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo());
  EXPECT_EQ(memorizza_percorso(r.form, 1), 1250);
  EXPECT_EQ(r.compilati(), 0);
  EXPECT_EQ(errore(r.f, "1250"), uscita_fatale);
  EXPECT_EQ(r.f.messaggi, " Errore n. 1250");
  EXPECT_FALSE(r.c(nome_file_linea("L")));
  EXPECT_FALSE(r.c(nome_file_treno("L", "T")));
}

TEST(MemorizzaPercorso, CompileFailureStillWritesTheCompiledFiles) {
  run_prova r(linea_minima(5000, "pendenza, 99999, 1\r\n"), treno_minimo());
  r.form.stato.posizione_errore = 3;
  EXPECT_EQ(memorizza_percorso(r.form, 1), 0);
  EXPECT_EQ(r.form.stato.codice_errore, 15);
  EXPECT_EQ(r.compilati(), 3);
  EXPECT_EQ(resoconto_stato(r.form.stato),
            "compilazione con stato 15: a record's position beyond the track, posizione 99999 m");
}

TEST(MemorizzaPercorso, NoTrackEndsInTheUnhandledFailure) {
  run_prova r("", treno_minimo());
  EXPECT_THROW(memorizza_percorso(r.form, 1), guasto_non_gestito);
  EXPECT_EQ(r.form.stato.codice_errore, 101);
  EXPECT_EQ(r.compilati(), 0);
}

TEST(MemorizzaPercorso, LineFileRemovedBeforeTheCompileWritesNothing) {
  run_prova r(testo_di(righe_dati_linea()), testo_di(righe_dati_treno()));
  EXPECT_EQ(memorizza_percorso(r.form, 1), 0);
  std::map<std::string, std::string> prima;
  for (const std::string& f : {nome_file_griglia("L"), nome_file_scenario("L", "T"), nome_file_percorso("L", "T")})
    prima[f] = leggi(r.dir.file(f));
  scrivi(r.dir.file(nome_file_treno("L", "T")), testo_di(righe_dati_treno()));
  // A new run of the program: its own Form1, nothing of the last run's model.
  r.form = Form1{};
  r.form.nome_linea = std::string("L");
  r.form.numero_treno = std::string("T");
  r.form.cartella = r.dir.percorso();
  try {
    memorizza_percorso(r.form, 1);
    ADD_FAILURE() << "no track: the run must end in the unhandled-failure report";
  } catch (const guasto_non_gestito& g) {
    EXPECT_EQ(g.numero(), guasto_percorso_assente);
  }
  EXPECT_EQ(r.form.stato.codice_errore, 101);
  EXPECT_FALSE(r.c(nome_file_treno("L", "T")));
  for (const auto& [f, b] : prima) EXPECT_EQ(leggi(r.dir.file(f)), b) << f;
}

TEST(MemorizzaPercorso, WithJZeroNoGridAndAnOldGridStays) {
  run_prova r(testo_di(righe_dati_linea()), testo_di(righe_dati_treno()));
  scrivi(r.dir.file(nome_file_griglia("L")), "vecchia");
  r.form.m.scenario(5).testo = "resto";
  EXPECT_EQ(memorizza_percorso(r.form, 0), 0);
  EXPECT_EQ(r.form.stato.codice_errore, 0);
  EXPECT_EQ(r.form.j, 0);
  EXPECT_FALSE(r.form.m.griglia_linea.esiste());
  EXPECT_EQ(leggi(r.dir.file(nome_file_griglia("L"))), "vecchia");
  EXPECT_EQ(r.form.m.scenario(5).testo, "") << "the table is cleared first";
  EXPECT_EQ(r.compilati(), 3);
}

TEST(ResocontoStato, CodesWithAndWithoutPosition) {
  EXPECT_EQ(resoconto_stato({0, 5}), "");
  EXPECT_EQ(resoconto_stato({25, 5}), "compilazione con stato 25: run-time failure inside the compiler");
  EXPECT_EQ(resoconto_stato({16, 1200}), "compilazione con stato 16: signal cell occupied, posizione 1200 m");
}

}  // namespace
}  // namespace scenario::test
