// The numbers of the unhandled-failure report for a missing file and for a
// folder where a file is to be written, from the platform's file functions
// and from the package itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "aiuti.h"
#include "base/guasti.h"
#include "platform/piattaforma.h"

namespace scenario::test {
namespace {

TEST(NumeriGuasto, MissingFileIs53AndFolderInPlaceOfAFileIs75) {
  cartella_temporanea dir;
  ASSERT_EQ(::mkdir(dir.file("cartella").c_str(), 0755), 0);
  struct caso {
    const char* nome;
    std::function<void()> passo;
    std::int32_t numero;
  };
  const caso casi[] = {
      {"delete_missing", [&] { elimina_file(dir.file("assente.txt")); }, 53},
      {"write_into_missing_folder", [&] { sostituisci_file(dir.file("assente/f.dat"), "x"); }, 53},
      {"replace_a_folder", [&] { sostituisci_file(dir.file("cartella"), "x"); }, 75},
      {"start_a_new_file_over_a_folder", [&] { file_nuovo f(dir.file("cartella")); }, 75},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    try {
      c.passo();
      ADD_FAILURE() << "no failure";
    } catch (const guasto_non_gestito& g) {
      EXPECT_EQ(g.numero(), c.numero) << g.what();
    }
  }
  EXPECT_TRUE(esiste(dir.file("cartella")));
  EXPECT_FALSE(leggi_file(dir.file("assente.txt")).has_value());
  EXPECT_FALSE(leggi_file(dir.file("cartella")).has_value());
}

// The package with a folder where one of its compiled files goes: the report
// carries 75, and the files before it in the run are written.
TEST(NumeriGuasto, PackageReportsAFolderInPlaceOfACompiledFileAs75) {
  const std::string L = "Velmorano_RocchedorianaC";
  for (const std::string& nome : {L + "_linea.dat", L + "_4471.sim", L + "_4471.dat", L + "_4471_note.txt"}) {
    SCOPED_TRACE(nome);
    cartella_temporanea dir, altrove;
    const std::string exe = dir.file("pacchetto");
    copia(PACCHETTO_EXE, exe);
    ASSERT_EQ(::mkdir(dir.file(nome).c_str(), 0755), 0);
    const risultato_processo r = esegui({exe}, altrove.percorso());
    EXPECT_EQ(r.stato, 2);
    EXPECT_NE(r.err.find("Errore di esecuzione 75"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(nome), std::string::npos) << r.err;
    EXPECT_TRUE(esiste(dir.file(L + "_4471_scheda_treno.txt")) == (nome != L + "_4471_note.txt"));
  }
}

// A process a test starts may not write without end: with no limit of its
// own it is cut at 64 MiB, and its write fails there.
TEST(NumeriGuasto, AProcessThatWritesWithoutEndIsCut) {
  cartella_temporanea dir;
  const risultato_processo r = esegui({"/bin/sh", "-c", "head -c 70000000 /dev/zero > grande"}, dir.percorso());
  EXPECT_NE(r.stato, 0);
  EXPECT_EQ(std::filesystem::file_size(dir.file("grande")), std::uintmax_t{64} << 20);
  const risultato_processo piccolo = esegui({"/bin/sh", "-c", "head -c 5000 /dev/zero > p"}, dir.percorso(), -1, 4096);
  EXPECT_NE(piccolo.stato, 0);
  EXPECT_EQ(std::filesystem::file_size(dir.file("p")), 4096u) << "a limit of the test's own";
}

}  // namespace
}  // namespace scenario::test
