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

// The package finds its own folder from what the system says of its
// executable (/proc/self/exe). Where it cannot, the run stops at once with
// the report of the system's reason (a missing /proc 53, one it may not
// look into 70), not running out of memory, and writes nothing. Run in a
// namespace of its own with /proc replaced; skipped where the system gives
// none.
TEST(NumeriGuasto, PackageFolderThatCannotBeFound) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own runtime reads /proc before the package does.
  GTEST_SKIP() << "built with AddressSanitizer, which needs /proc";
#endif
  cartella_temporanea dir, altrove;
  const std::string exe = dir.file("pacchetto");
  copia(PACCHETTO_EXE, exe);
  if (!esiste("/usr/bin/unshare") || !esiste("/usr/bin/setpriv") ||
      esegui({"/usr/bin/unshare", "-rm", "/bin/sh", "-c", "mount -t tmpfs none /proc"}, altrove.percorso()).stato != 0)
    GTEST_SKIP() << "no user and mount namespace here";
  struct caso {
    const char* nome;
    const char* comando;  // the shell's, in the namespace; "$0" is the package
    const char* report;
  };
  const caso casi[] = {
      {"no_proc", "mount -t tmpfs none /proc && exec \"$0\"",
       "Errore di esecuzione 53: No such file or directory: impossibile trovare la cartella del programma "
       "/proc/self/exe"},
      {"proc_not_searchable",
       "mount -t tmpfs none /proc && mkdir -m 0 /proc/self && exec setpriv --bounding-set=-all --inh-caps=-all "
       "\"$0\"",
       "Errore di esecuzione 70: Permission denied: impossibile trovare la cartella del programma /proc/self/exe"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    const risultato_processo r =
        esegui({"/usr/bin/unshare", "-rm", "/bin/sh", "-c", c.comando, exe}, altrove.percorso());
    EXPECT_EQ(r.stato, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.report) + "\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.percorso()), {}), 1) << "only the executable";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(altrove.percorso()), {}), 0);
  }
}

}  // namespace
}  // namespace scenario::test
