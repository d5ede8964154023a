// The compile's file seam: the order in which the compile reads and deletes
// its description files, on success and on every way it ends early, and the
// failures of the files themselves.
#include "platform/accesso_file.h"

#include <gtest/gtest.h>

#include "aiuti.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"

namespace scenario::test {
namespace {

using op = file_in_memoria::operazione;

// The calls as short text, to compare whole sequences: "e:" exists, "l:"
// read, "d:" delete, "!" when the call failed or found nothing.
std::vector<std::string> sequenza(const esito& e) {
  std::vector<std::string> s;
  for (const auto& c : e.chiamate) {
    // Whatever is neither an existence question nor a read is shown as "d:", so a new kind of
    // operation would need its own branch here.
    const char* k = c.op == op::esiste ? "e:" : c.op == op::leggi ? "l:" : "d:";
    s.push_back(k + c.percorso + (c.riuscita ? "" : "!"));
  }
  return s;
}

// Counts failed calls as well, since riuscita is not looked at; the condition adds 0 or 1 for each
// call.
std::size_t quante(const esito& e, op o, const std::string& f) {
  std::size_t n = 0;
  for (const auto& c : e.chiamate) n += c.op == o && c.percorso == f;
  return n;
}

const std::string& L = file_linea_prova;
const std::string& T = file_treno_prova;

// Compares the whole list, so an extra, missing or reordered call fails the test. Only the line
// file is asked about before it is read; the train file is read directly.
TEST(FileCompilazione, CleanCompileDeletesTheLineFileBeforeReadingTheTrainFile) {
  const esito e = compila_incorporato();
  ASSERT_EQ(e.stato.codice_errore, 0);
  EXPECT_EQ(sequenza(e), (std::vector<std::string>{"e:" + L, "l:" + L, "d:" + L, "l:" + T, "d:" + T}));
  EXPECT_FALSE(e.linea_rimasta);
  EXPECT_FALSE(e.treno_rimasto);
}

// One way for the compile to end: the two file texts, the status expected and whether the train
// file is reached. A recorded status does not by itself mean that the compile stopped before the
// train file.
struct caso_fine {
  const char* nome;
  std::string linea;  // empty: no line file
  std::string treno;
  std::int32_t codice;
  bool treno_letto;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const caso_fine& c, std::ostream* os) { *os << c.nome; }

class FineCompilazione : public ::testing::TestWithParam<caso_fine> {};

TEST_P(FineCompilazione, EachFileDeletedOnceAndNothingLeft) {
  const caso_fine& c = GetParam();
  // An empty line text becomes a null pointer, which stands for no line file; the train file is
  // given in every case.
  const esito e = compila(c.linea.empty() ? nullptr : c.linea.c_str(), c.treno.c_str());
  EXPECT_EQ(e.stato.codice_errore, c.codice);
  EXPECT_FALSE(e.linea_rimasta);
  EXPECT_FALSE(e.treno_rimasto);
  // With no line file there is nothing to delete, so not even an attempt is expected.
  EXPECT_EQ(quante(e, op::elimina, L), c.linea.empty() ? 0u : 1u);
  EXPECT_EQ(quante(e, op::elimina, T), 1u) << "the train file goes even when it is not compiled";
  EXPECT_EQ(quante(e, op::leggi, T), c.treno_letto ? 1u : 0u);
  // The order of the deletions and the read can be compared only when the train file was read at
  // all.
  if (c.treno_letto) {
    EXPECT_LT(e.prima(op::elimina, L), e.prima(op::leggi, T)) << "the line file is gone before the train file is read";
    EXPECT_LT(e.prima(op::leggi, T), e.prima(op::elimina, T));
  }
  // Only an existence question may come back negative, as it does in no_line_file; a failed read
  // or deletion would show up here.
  for (const auto& k : e.chiamate) EXPECT_TRUE(k.riuscita || k.op == op::esiste) << k.percorso;
}

// Left without a closing "[fine]" so that each case can append the line under test and then close
// the section.
const std::string gen = "[generale]\r\nlunghezza percorso, 5000\r\n";

// Several values sit just outside a rule: 1000001 is one metre over the route limit, giving 1; 25
// is no multiple of 50, giving 3 or 2; 1025 gives 8 for the same reason. On the 5000 m route a
// slope at 99999 is beyond the track, which records 15 and goes on to the train file, while
// 99999999999 does not fit in 32 bits and ends the compile with 25.
INSTANTIATE_TEST_SUITE_P(
    Casi, FineCompilazione,
    ::testing::Values(
        caso_fine{"no_line_file", "", treno_minimo(), 101, false},
        caso_fine{"no_generale", "lunghezza percorso, 5000\r\n", treno_minimo(), 102, false},
        caso_fine{"route_too_long", "[generale]\r\nlunghezza percorso, 1000001\r\n[fine]\r\n", treno_minimo(), 1,
                  false},
        caso_fine{"repetition_value", gen + "ripetizione segnali 4 codici, 25, 0\r\n[fine]\r\n", treno_minimo(), 3,
                  false},
        caso_fine{"curve_without_class", linea_minima(5000, "curvad, 100, 100\r\n"), treno_minimo(), 103, false},
        caso_fine{"board_on_board",
                  linea_minima(5000, "cartello_indicatore, 100, A\r\ncartello_indicatore, 100, B\r\n"), treno_minimo(),
                  6, false},
        caso_fine{"line_out_of_range_goes_on", linea_minima(5000, "pendenza, 99999, 1\r\n"), treno_minimo(), 15, true},
        caso_fine{"line_runtime_failure", linea_minima(5000, "pendenza, 99999999999, 1\r\n"), treno_minimo(), 25,
                  false},
        caso_fine{"train_runtime_failure", linea_minima(5000), treno_minimo("orologio, 40000, 0, 0\r\n"), 25, true},
        caso_fine{"train_failure_exit", linea_minima(5000), treno_minimo("stazione, 1025, 12, 600\r\n"), 8, true},
        caso_fine{"progressive_check", gen + "progressiva chilometrica uno, 0, 25, 1\r\n[fine]\r\n", treno_minimo(), 2,
                  true}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(FileCompilazione, LineFileThatCannotBeDeletedIsStatus25AndNoted) {
  file_in_memoria f;
  f.metti(L, linea_minima(5000));
  f.metti(T, treno_minimo());
  // Only the deletion is made to fail, so the line file is still read normally. The 70 given here
  // does not become the status, which is 25; the text is what survives, both as the reason and in
  // non_eliminati.
  f.eliminazione_fallisce(L, {70, "impossibile eliminare l_linea.txt: Permission denied"});
  const esito e = compila(f);
  EXPECT_EQ(e.stato.codice_errore, 25);
  EXPECT_EQ(e.motivo_guasto, "impossibile eliminare l_linea.txt: Permission denied");
  EXPECT_EQ(quante(e, op::leggi, T), 0u) << "the compile stops at the failed deletion";
  EXPECT_FALSE(e.treno_rimasto) << "the failure handler still deletes the train file";
  EXPECT_TRUE(e.linea_rimasta);
  EXPECT_EQ(e.non_eliminati, std::vector<std::string>{"impossibile eliminare l_linea.txt: Permission denied"});
}

TEST(FileCompilazione, DescriptionFileThatCannotBeReadIsStatus25AndDeleted) {
  // Each file takes its turn as the unreadable one, with a fresh store each time so that nothing
  // carries over.
  for (const std::string* illeggibile : {&L, &T}) {
    SCOPED_TRACE(*illeggibile);
    file_in_memoria f;
    f.metti(L, linea_minima(5000));
    f.metti(T, treno_minimo());
    f.lettura_fallisce(*illeggibile, {75, "impossibile aprire " + *illeggibile});
    const esito e = compila(f);
    EXPECT_EQ(e.stato.codice_errore, 25);
    EXPECT_EQ(e.motivo_guasto, "impossibile aprire " + *illeggibile);
    // A file that could not be read can still be deleted, so both go and non_eliminati stays
    // empty, unlike after a refused deletion.
    EXPECT_FALSE(e.linea_rimasta);
    EXPECT_FALSE(e.treno_rimasto);
    EXPECT_TRUE(e.non_eliminati.empty());
  }
}

TEST(FileCompilazione, AuthorsCompileNeverDeletes) {
  file_in_memoria f;
  f.metti("a_linea.txt", linea_minima(5000));
  // The clock line makes the train file fail with status 25, so the test also covers the failure
  // path, which deletes files when deletion is on.
  f.metti("a_t-.txt", treno_minimo("orologio, 40000, 0, 0\r\n"));
  modello m;
  stato_build s;
  // The final false turns deletion off for both files.
  const descrizioni d{"a_linea.txt", "a_t-.txt", false};
  const std::string nome = "a", treno = "t";
  compilazione c(m, s, d, 1, nome, treno, f);
  memorizza_dati(c);
  EXPECT_EQ(s.codice_errore, 25);
  EXPECT_TRUE(f.presente("a_linea.txt"));
  EXPECT_TRUE(f.presente("a_t-.txt"));
  for (const auto& k : f.chiamate()) EXPECT_NE(k.op, op::elimina) << k.percorso;
}

TEST(FileSuDisco, ReadsTellsAndDeletesWithTheSystemsReason) {
  cartella_temporanea dir;
  const std::string p = dir.file("x_linea.txt");
  scrivi(p, "abc\r\n");
  accesso_file& d = file_su_disco();
  motivo_file perche;
  EXPECT_TRUE(d.esiste(p));
  // The "\r\n" must come back unchanged, so the read may not translate line ends.
  EXPECT_EQ(d.leggi(p, perche), std::optional<std::string>("abc\r\n"));
  EXPECT_TRUE(d.elimina(p, perche));
  EXPECT_FALSE(d.esiste(p));
  // The file was deleted just above, so this read and the deletion after it exercise the failure
  // reports.
  EXPECT_FALSE(d.leggi(p, perche));
  EXPECT_NE(perche.testo.find(p), std::string::npos) << perche.testo;
  EXPECT_FALSE(d.elimina(p, perche));
  // 53 is the number for a file that should be there and is not.
  EXPECT_EQ(perche.numero, 53);
  // The system's reason comes first, then what was done to which file.
  EXPECT_TRUE(perche.testo.ends_with(": impossibile eliminare " + p)) << perche.testo;
  // A position of 0 would mean that the text starts at the colon, with no system reason before it.
  EXPECT_GT(perche.testo.find(": impossibile eliminare "), 0u) << perche.testo;
}

}  // namespace
}  // namespace scenario::test
