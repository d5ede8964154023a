// The run: memorizza_percorso's order, errore, minimo and the status report.
#include "run/form1.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "aiuti.h"
#include "base/guasti.h"
#include "base/nomi_file.h"
#include "base/numeri.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"
#include "platform/piattaforma.h"

namespace scenario::test {
namespace {

// Window double that keeps the shown text instead of displaying it. Both strings are appended to,
// never replaced, so an exact comparison with messaggi also proves that no second message came
// before or after the expected one. Messages are echoed to stderr, which puts them in the test
// log.
class finestra_prova : public finestra {
 public:
  void mostra_attesa(const std::string& e) override { attesa += e; }
  void messaggio(const std::string& t) override {
    fputs(t.c_str(), stderr);
    messaggi += t;
  }
  void rispondi() override {}
  std::string attesa, messaggi;
};

// One run in its own temporary folder, with line "L" and train "T". An empty text means the file
// is not created at all, rather than created empty; that is how a test sets up a missing track.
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
  // Adds three booleans, so the result runs from 0 to 3. It counts presence only: a file left from
  // before counts just like a new one, and a test that cares about the difference must compare
  // contents.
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
  // The comparison looks at n alone, so two values can tie and still be told apart by chi. With n
  // equal to 1 in both, getting chi 1 back shows that the first argument wins.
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
  // The 50.0 keeps the division real; in integers -24 / 50 would already be 0. Here the sum is
  // 0.52, which gives 1. The lines below reach exact halves: 0.5 goes to 0, 1.5 to 2 and 61.5 to
  // 62, the even neighbour each time.
  EXPECT_EQ(arrotonda(-24 / 50.0 + 1), 1);
  EXPECT_EQ(arrotonda(24 / 50.0 + 1), 1);
  EXPECT_EQ(arrotonda(-25 / 50.0 + 1), 0);
  EXPECT_EQ(arrotonda(25 / 50.0 + 1), 2);
  EXPECT_EQ(arrotonda(3125 / 50.0 - 1), 62);
}

// The 1250 comes back as the return value, and the caller hands it to errore as text. The two
// input files are checked only after that call, when both must be gone.
TEST(MemorizzaPercorso, BoardAtPositionZeroStopsWith1250AndNoCompiledFile) {
  run_prova r(linea_minima(5000, "cartello_indicatore, 0, (A)\r\n"), treno_minimo());
  EXPECT_EQ(memorizza_percorso(r.form, 1), 1250);
  EXPECT_EQ(r.compilati(), 0);
  EXPECT_EQ(errore(r.f, "1250"), uscita_fatale);
  EXPECT_EQ(r.f.messaggi, " Errore n. 1250");
  EXPECT_FALSE(r.c(nome_file_linea("L")));
  EXPECT_FALSE(r.c(nome_file_treno("L", "T")));
}

// A compile error is not a stop: the return value stays 0 and the failure shows only in stato, so
// a caller has to look at codice_errore as well.
TEST(MemorizzaPercorso, CompileFailureStillWritesTheCompiledFiles) {
  run_prova r(linea_minima(5000, "pendenza, 99999, 1\r\n"), treno_minimo());
  // A stale position from before the run. The report must show 99999, the position of the failing
  // record, so the 3 has to be overwritten.
  r.form.stato.posizione_errore = 3;
  EXPECT_EQ(memorizza_percorso(r.form, 1), 0);
  EXPECT_EQ(r.form.stato.codice_errore, 15);
  EXPECT_EQ(r.compilati(), 3);
  EXPECT_EQ(resoconto_stato(r.form.stato),
            "compilazione con stato 15: a record's position beyond the track, posizione 99999 m");
}

// Code 101 must already be in stato when the exception leaves, since the form is read after the
// throw.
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
  // Only the train file is put back. The first run used up the line file, so the second one finds
  // no track.
  scrivi(r.dir.file(nome_file_treno("L", "T")), testo_di(righe_dati_treno()));
  // A new run of the program: its own Form1, nothing of the last run's model.
  r.form = Form1{};
  r.form.nome_linea = std::string("L");
  r.form.numero_treno = std::string("T");
  r.form.cartella = r.dir.percorso();
  // Written out instead of EXPECT_THROW because the number carried by the exception is checked
  // too.
  try {
    memorizza_percorso(r.form, 1);
    ADD_FAILURE() << "no track: the run must end in the unhandled-failure report";
  } catch (const guasto_non_gestito& g) {
    EXPECT_EQ(g.numero(), guasto_percorso_assente);
  }
  EXPECT_EQ(r.form.stato.codice_errore, 101);
  EXPECT_FALSE(r.c(nome_file_treno("L", "T")));
  // Compares contents, since the files exist from the first run and their presence would prove
  // nothing.
  for (const auto& [f, b] : prima) EXPECT_EQ(leggi(r.dir.file(f)), b) << f;
}

TEST(MemorizzaPercorso, WithJZeroNoGridAndAnOldGridStays) {
  run_prova r(testo_di(righe_dati_linea()), testo_di(righe_dati_treno()));
  scrivi(r.dir.file(nome_file_griglia("L")), "vecchia");
  // Leftover text planted in the table, to be found empty after the run.
  r.form.m.scenario(5).testo = "resto";
  EXPECT_EQ(memorizza_percorso(r.form, 0), 0);
  EXPECT_EQ(r.form.stato.codice_errore, 0);
  EXPECT_EQ(r.form.j, 0);
  EXPECT_FALSE(r.form.m.griglia_linea.esiste());
  EXPECT_EQ(leggi(r.dir.file(nome_file_griglia("L"))), "vecchia");
  EXPECT_EQ(r.form.m.scenario(5).testo, "") << "the table is cleared first";
  // Three files although no grid was written: the old one, still "vecchia", is counted with the
  // new scenario and percorso files.
  EXPECT_EQ(r.compilati(), 3);
}

// Code 0 gives an empty report even with a position set. Code 25 leaves the position 5 out, while
// code 16 prints its 1200.
TEST(ResocontoStato, CodesWithAndWithoutPosition) {
  EXPECT_EQ(resoconto_stato({0, 5}), "");
  EXPECT_EQ(resoconto_stato({25, 5}), "compilazione con stato 25: run-time failure inside the compiler");
  EXPECT_EQ(resoconto_stato({16, 1200}), "compilazione con stato 16: signal cell occupied, posizione 1200 m");
}

// The package's run on files in memory, a compiled file failing as it is
// written or as its bytes are made to reach the disk: the run stops with
// the report, the files before it are new, that one and those after it
// stay as they were, and nothing is left under way or held.
// Whichever compiled file fails, written, completed or put in place, the
// run replaces none of the three: those put in place before it go back.
TEST(FormLoad, ACompiledFileThatFailsStopsTheRunAndKeepsTheOldSet) {
  const std::string cartella = cartella_pacchetto();
  const std::string l = nome_linea_incorporato(), t = numero_treno_incorporato();
  const std::vector<std::string> compilati = {unisci_percorso(cartella, nome_file_griglia(l)),
                                              unisci_percorso(cartella, nome_file_scenario(l, t)),
                                              unisci_percorso(cartella, nome_file_percorso(l, t))};
  const motivo_file pieno{guasto_disco_pieno, "No space left on device: impossibile scrivere"};
  enum class dove { scrittura, completamento, sostituzione };
  using op = file_in_memoria::operazione;
  for (const dove d : {dove::scrittura, dove::completamento, dove::sostituzione})
    for (std::size_t k = 0; k < compilati.size(); ++k) {
      SCOPED_TRACE(compilati[k] + " fails at step " + std::to_string(static_cast<int>(d)));
      file_in_memoria disco;
      for (const std::string& c : compilati) disco.metti(c, "vecchio");
      if (d == dove::completamento)
        disco.completamento_fallisce(compilati[k], pieno);
      else if (d == dove::scrittura)
        disco.scrittura_fallisce(compilati[k], pieno);
      else
        disco.sostituzione_fallisce(compilati[k], pieno);
      Form1 form;
      finestra_prova f;
      std::ostringstream diagnostica;
      EXPECT_EQ(Form_Load(form, f, diagnostica, disco), uscita_fatale);
      EXPECT_EQ(f.messaggi, "Errore di esecuzione 61: No space left on device: impossibile scrivere");
      for (std::size_t n = 0; n < compilati.size(); ++n) {
        EXPECT_EQ(disco.contenuto(compilati[n]), "vecchio") << compilati[n];
        // Put in place before the failure only when the failure is at a
        // later file's putting in place, and then put back.
        const bool messo = d == dove::sostituzione && n < k;
        EXPECT_EQ(prima_chiamata(disco.chiamate(), op::sostituisci, compilati[n]) >= 0,
                  messo || (n == k && d == dove::sostituzione));
        EXPECT_EQ(prima_chiamata(disco.chiamate(), op::ripristina, compilati[n]) >= 0, messo);
      }
      EXPECT_FALSE(disco.presente(unisci_percorso(cartella, nome_file_linea(l))));
      EXPECT_FALSE(disco.presente(unisci_percorso(cartella, nome_file_treno(l, t))));
      EXPECT_EQ(disco.in_sospeso(), 0u);
      EXPECT_EQ(disco.prese(), 0u);
    }
}

// The post-pass reaches the track's last cells, in the 7000 m after the
// route: a slowdown there gets its points, and one whose walk runs into the
// last cell records status 13, with the compiled files written all the same.
TEST(EseguiRun, SlowdownsAfterTheRouteEnd) {
  struct caso {
    const char* nome;
    std::string rallentamento;
    std::int32_t codice, posizione;
    std::vector<int> punti;  // cells of the written track that are points of 180
  };
  // Cells are 50 m apart, so position 5000 is cell 100 and 7850 is cell 157, both past the 1000 m
  // route. In the second case the error position 8000 is cell 160, the last one, and the points
  // found before it stay in the track.
  const std::vector<caso> casi = {
      {"points_after_the_route", "rallentamento, 5000, 30, 500, 2, 1, 9\r\n", 0, 0, {83, 90, 96, 109}},
      {"walk_into_the_last_cell", "rallentamento, 7850, 30, 0, 2, 1, 9\r\n", 13, 8000, {140, 147, 153}},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    file_in_memoria disco;
    const richiesta_run r = richiesta_nella_cartella("L", "T", "d");
    disco.metti(r.file_linea, linea_minima(1000));
    disco.metti(r.file_treno, treno_minimo(c.rallentamento));
    const std::unique_ptr<esito_run> e = esegui_run(r, disco);
    EXPECT_FALSE(e->fermata);
    EXPECT_EQ(e->stato.codice_errore, c.codice);
    EXPECT_EQ(e->stato.posizione_errore, c.posizione);
    ASSERT_EQ(e->scritti.size(), 3u);
    const std::string traccia = disco.contenuto(unisci_percorso("d", r.nomi.percorso));
    // 1000 m of route plus 7000 m make 8000 m, or cells 0 to 160, at 15 bytes each. This must be
    // an ASSERT, because the loop below reads at fixed offsets up to the last cell.
    ASSERT_EQ(traccia.size(), 161u * 15);
    std::vector<int> punti;
    // In each record the cell type is at byte 0 and the 16-bit value at byte 1. Both are tested,
    // so points with a value other than 180 are left out of the list.
    for (int n = 0; n <= 160; ++n)
      if (u8(traccia, 15u * n) == tipo_cella::abbattimento && i16(traccia, 15u * n + 1) == 180) punti.push_back(n);
    EXPECT_EQ(punti, c.punti);
  }
}

}  // namespace
}  // namespace scenario::test
