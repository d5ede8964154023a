// The platform's file operations that the run's reliability rests on: the
// folder's lock, the temporary files' names and their removal, and the
// numbers and words of a failure. Built for every platform.
#include "platform/piattaforma.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "aiuti.h"
#include "base/guasti.h"
#include "platform/accesso_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace scenario::test {
namespace {

using namespace std::chrono_literals;

std::string in(const cartella_temporanea& d, const std::string& nome) { return unisci_percorso(d.percorso(), nome); }

// Each hold is a scoped object whose end releases the lock, so the braces set the order of the
// checks: a failure while the first hold lives, the file gone once it has ended, then a fresh
// hold.
TEST(Blocco, SecondHoldWaitsThenFailsWithItsReportAndTheLockFileGoesOnRelease) {
  cartella_temporanea d;
  const std::string file_blocco = in(d, std::string(nome_blocco));
  {
    blocco_cartella primo(d.percorso());
    EXPECT_TRUE(esiste(file_blocco));
    const auto inizio = std::chrono::steady_clock::now();
    try {
      // When the 300 ms run out the constructor throws, so secondo never comes to exist and
      // releases nothing.
      blocco_cartella secondo(d.percorso(), 300ms);
      ADD_FAILURE() << "a second hold was taken while the first was held";
    } catch (const guasto_non_gestito& g) {
      EXPECT_EQ(g.numero(), guasto_permesso);
      // The wait is told in whole seconds, which makes 300 ms read as "0 s" in the expected text.
      EXPECT_EQ(std::string(g.what()),
                "un'altra esecuzione usa la cartella da oltre 0 s: impossibile bloccare " + file_blocco);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - inizio, 300ms) << "it waited before failing";
  }
  EXPECT_FALSE(esiste(file_blocco)) << "released, the lock file is deleted";
  // Taking the folder again shows that the release freed the lock itself, beyond deleting its
  // file.
  blocco_cartella terzo(d.percorso(), 300ms);
  EXPECT_TRUE(esiste(file_blocco));
}

TEST(Blocco, AWaitingHoldIsTakenWhenTheFirstEnds) {
  cartella_temporanea d;
  // Held through a pointer so that the other thread can end the hold at a chosen moment, before
  // this scope closes.
  auto primo = std::make_unique<blocco_cartella>(d.percorso());
  std::thread rilascia([&] {
    std::this_thread::sleep_for(200ms);
    // The release comes from a thread other than the one that took the hold, so the lock must not
    // be tied to its taker's thread.
    primo.reset();
  });
  const auto inizio = std::chrono::steady_clock::now();
  {
    blocco_cartella secondo(d.percorso(), 10s);
    // The clock is read after the thread was started, so part of its 200 ms sleep may already be
    // over; the bound of 150 ms leaves room for that.
    EXPECT_GE(std::chrono::steady_clock::now() - inizio, 150ms);
    // The first hold deletes a file of this same name as it ends, and the second must have its own
    // file in place after that.
    EXPECT_TRUE(esiste(in(d, std::string(nome_blocco))));
  }
  // The thread works on primo by reference, so it has to finish before primo leaves scope; a
  // thread still joinable when destroyed would end the program.
  rilascia.join();
  EXPECT_FALSE(esiste(in(d, std::string(nome_blocco))));
}

TEST(Blocco, ALockFileLeftByAKilledRunIsTakenOverAndRemoved) {
  cartella_temporanea d;
  // The file is there but nobody holds it: its presence alone must not count as a hold, or the 300
  // ms below would run out and throw.
  scrivi(in(d, std::string(nome_blocco)), "");
  { blocco_cartella b(d.percorso(), 300ms); }
  EXPECT_FALSE(esiste(in(d, std::string(nome_blocco))));
}

// Windows's language identifiers: any Italian, whatever its country, and
// nothing else.
TEST(Lingua, WindowsInterfaceLanguagesOfItalianAreItalian) {
  const struct {
    std::uint16_t langid;
    lingua attesa;
  } casi[] = {
      {0x0410, lingua::italiano}, {0x0810, lingua::italiano}, {0x0010, lingua::italiano}, {0x0409, lingua::inglese},
      {0x0809, lingua::inglese},  {0x040C, lingua::inglese},  {0x0419, lingua::inglese},  {0x0411, lingua::inglese},
      {0x0000, lingua::inglese},  {0x1010, lingua::italiano}, {0x0510, lingua::inglese},
  };
  for (const auto& c : casi) EXPECT_EQ(lingua_di_identificatore(c.langid), c.attesa) << std::hex << c.langid;
#ifndef _WIN32
  // Elsewhere the locale's variables alone choose.
  EXPECT_EQ(lingua_interfaccia(), lingua::inglese);
#endif
}

TEST(Temporanei, TheirNamesAreRecognisedExactly) {
  struct caso {
    const char* candidato;
    bool suo;
  };
  const std::string nome = "R_4471.dat";
  // The one accepted form is a dot, the file's full name, ".temporaneo-" and exactly six letters
  // or digits. The refused names each break one part: five or seven characters, a hyphen among the
  // six, no leading dot, another extension, another word, no word, and the plain name itself.
  for (const caso& c : std::vector<caso>{{".R_4471.dat.temporaneo-aZ09xy", true},
                                         {".R_4471.dat.temporaneo-aZ09x", false},
                                         {".R_4471.dat.temporaneo-aZ09xyz", false},
                                         {".R_4471.dat.temporaneo-aZ0-xy", false},
                                         {"R_4471.dat.temporaneo-aZ09xy", false},
                                         {".R_4471.sim.temporaneo-aZ09xy", false},
                                         {".R_4471.dat.nuovo-aZ09xy", false},
                                         {".R_4471.dat.aZ09xy", false},
                                         {"R_4471.dat", false}})
    EXPECT_EQ(e_temporaneo_di(c.candidato, nome), c.suo) << c.candidato;
}

// What the folder holds, in order.
std::vector<std::string> nomi_ordinati(const cartella_temporanea& d) {
  std::vector<std::string> visti;
  for (const auto& e : std::filesystem::directory_iterator(d.percorso())) visti.push_back(e.path().filename().string());
  std::sort(visti.begin(), visti.end());
  return visti;
}

TEST(Temporanei, OnlyTheNamedFilesTemporariesAreRemoved) {
  cartella_temporanea d;
  const std::vector<std::string> restano{"R_4471.dat", ".R_4471.dat.abc123", ".R_4471.dat.temporaneo-abc12",
                                         ".Altro.dat.temporaneo-abc123", "R_4471.dat.temporaneo-abc123"};
  for (const std::string& n : restano) scrivi(in(d, n), "x");
  scrivi(in(d, ".R_4471.dat.temporaneo-abc123"), "x");
  scrivi(in(d, ".R_4471.sim.temporaneo-Q1w2E3"), "x");
  rimuovi_temporanei(d.percorso(), {"R_4471.dat", "R_4471.sim"});
  const std::vector<std::string> visti = nomi_ordinati(d);
  std::vector<std::string> attesi = restano;
  std::sort(attesi.begin(), attesi.end());
  EXPECT_EQ(visti, attesi);
}

// An old file kept under its reserve name by a run killed while it
// replaced its set: back to its name when that is empty, deleted when the
// name holds a file; the reserves of other names stay.
TEST(Temporanei, AKeptOldFileGoesBackWhereItsNameIsEmpty) {
  cartella_temporanea d;
  scrivi(in(d, ".R_4471.dat.precedente-abc123"), "vecchio dat");
  scrivi(in(d, "R_4471.sim"), "nuovo sim");
  scrivi(in(d, ".R_4471.sim.precedente-Q1w2E3"), "vecchio sim");
  scrivi(in(d, ".Altro.dat.precedente-abc123"), "x");
  rimuovi_temporanei(d.percorso(), {"R_4471.dat", "R_4471.sim"});
  const std::vector<std::string> visti = nomi_ordinati(d);
  EXPECT_EQ(visti, (std::vector<std::string>{".Altro.dat.precedente-abc123", "R_4471.dat", "R_4471.sim"}));
  EXPECT_EQ(leggi(in(d, "R_4471.dat")), "vecchio dat");
  EXPECT_EQ(leggi(in(d, "R_4471.sim")), "nuovo sim");
  EXPECT_TRUE(e_riserva_di(".R_4471.dat.precedente-abc123", "R_4471.dat"));
  EXPECT_FALSE(e_riserva_di(".R_4471.dat.temporaneo-abc123", "R_4471.dat"));
  EXPECT_FALSE(e_temporaneo_di(".R_4471.dat.precedente-abc123", "R_4471.dat"));
}

// The names a folder holds, for the editor server's look for a train file
// beside its line file: every name whole (UTF-8 on every platform), a
// subfolder's too, nothing of "." and ".."; a folder that is not there has
// none. The files held in memory answer the same of their folders.
TEST(Cartella, ItsNamesAreListedWholeAndAMissingFolderHasNone) {
  cartella_temporanea d;
  // The third name holds a Latin and a Cyrillic letter, which Windows-1252 cannot express
  // together, so a listing that went through that code page would damage it.
  const std::vector<std::string> nomi{"R_linea.txt", "R_4471-.txt", "Citt\xC3\xA0 \xD1\x84.txt", ".nascosto"};
  for (const std::string& n : nomi) {
    const std::string p = in(d, n);
    // A path built from char8_t text is read as UTF-8 on every platform, while one built from a
    // plain string follows the system's narrow encoding on Windows. The stream is a temporary, so
    // the file is closed by the end of the statement.
    std::ofstream(std::filesystem::path(std::u8string(p.begin(), p.end()))) << "x";
  }
  std::filesystem::create_directory(in(d, "sotto"));
  std::vector<std::string> visti = nomi_in_cartella(d.percorso());
  std::sort(visti.begin(), visti.end());
  std::vector<std::string> attesi = nomi;
  attesi.push_back("sotto");
  std::sort(attesi.begin(), attesi.end());
  EXPECT_EQ(visti, attesi);
  EXPECT_TRUE(nomi_in_cartella(in(d, "manca")).empty());

  file_in_memoria m;
  m.metti("/s/R_linea.txt", "x");
  m.metti("/s/R_4471-.txt", "x");
  // Neither this deeper file nor its folder "sotto" is expected in the listing of "/s", which
  // gives just the two files directly inside it.
  m.metti("/s/sotto/R_1-.txt", "x");
  m.metti("/altra/R_2-.txt", "x");
  for (const char* c : {"/s", "/s/"}) {
    std::vector<std::string> in_memoria = m.nomi_in(c);
    std::sort(in_memoria.begin(), in_memoria.end());
    EXPECT_EQ(in_memoria, (std::vector<std::string>{"R_4471-.txt", "R_linea.txt"})) << c;
  }
  EXPECT_TRUE(m.nomi_in("/manca").empty());
}

TEST(Temporanei, AReplacementLeavesNoTemporaryFile) {
  cartella_temporanea d;
  // The long text goes first so that the one-byte replacement would show any tail left over from
  // it.
  sostituisci_file(in(d, "R_4471.dat"), std::string(100000, 'a'));
  sostituisci_file(in(d, "R_4471.dat"), "b");
  std::vector<std::string> visti;
  for (const auto& e : std::filesystem::directory_iterator(d.percorso())) visti.push_back(e.path().filename().string());
  EXPECT_EQ(visti, std::vector<std::string>{"R_4471.dat"});
  EXPECT_EQ(leggi(in(d, "R_4471.dat")), "b");
}

// A new file takes the name only when put in place: until then, and when it
// is dropped, written or completed, the old file stays whole and no
// temporary file is left. Pieces written out of order fill their places.
TEST(Temporanei, ANewFileTakesTheNameOnlyWhenPutInPlace) {
  cartella_temporanea d;
  const std::string p = in(d, "R_4471.dat");
  auto voci = [&] {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(d.percorso())) v.push_back(e.path().filename().string());
    return v;
  };
  scrivi(p, "vecchio");
  // Two ways to drop a new file: after writing alone, and after completa as well. Neither may
  // touch the old file.
  for (const bool completato : {false, true}) {
    SCOPED_TRACE(completato);
    {
      // The inner block ends f without a call to sostituisci, and it is that end which must remove
      // the temporary file.
      file_nuovo f(p);
      f.scrivi(0, "nuovo");
      if (completato) f.completa();
      EXPECT_EQ(voci().size(), 2u) << "the temporary file sits beside the old one";
      EXPECT_EQ(leggi(p), "vecchio");
    }
    EXPECT_EQ(voci(), std::vector<std::string>{"R_4471.dat"});
    EXPECT_EQ(leggi(p), "vecchio");
  }
  {
    file_nuovo f(p);
    // The first number is the byte offset: "due " fills 0 to 3, "mezzo" 4 to 8 and " tre" 9 to 12,
    // which gives the 13 bytes checked below.
    f.scrivi(4, "mezzo");
    f.scrivi(0, "due ");
    f.scrivi(9, " tre");
    // completa is not called before this, so sostituisci has to work straight after the last
    // piece.
    f.sostituisci();
  }
  EXPECT_EQ(voci(), std::vector<std::string>{"R_4471.dat"});
  EXPECT_EQ(leggi(p), "due mezzo tre");
}

// The same fault has the same number everywhere, and the report names the
// system's reason before the file.
TEST(Guasti, AFolderInPlaceOfAFileIs75WithTheSystemsReasonThenTheFile) {
  cartella_temporanea d;
  const std::string p = in(d, "R_4471.dat");
  std::filesystem::create_directory(p);
  try {
    sostituisci_file(p, "x");
    FAIL() << "a folder was replaced";
  } catch (const guasto_non_gestito& g) {
    EXPECT_EQ(g.numero(), guasto_accesso);
    EXPECT_FALSE(g.motivo().empty());
    EXPECT_EQ(std::string(g.what()), g.motivo() + ": impossibile sostituire la cartella " + p);
    EXPECT_EQ(g.motivo().find("errore di sistema"), std::string::npos) << g.motivo();
  }
  EXPECT_TRUE(std::filesystem::is_directory(p));
}

#ifndef _WIN32
// A FIFO, which no writer will ever feed, is refused at once: the read
// neither waits for a writer nor reads; a folder is refused as before.
TEST(Guasti, OnlyARegularFileIsRead) {
  cartella_temporanea d;
  const std::string fifo = in(d, "R_linea.txt"), cartella = in(d, "R_4471-.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(cartella);
  const auto prima = std::chrono::steady_clock::now();
  motivo_file perche;
  EXPECT_FALSE(leggi_file(fifo, perche));
  EXPECT_LT(std::chrono::steady_clock::now() - prima, 5s);
  EXPECT_EQ(perche.testo, "Not a regular file: impossibile aprire " + fifo);
  EXPECT_FALSE(leggi_file(cartella, perche));
  EXPECT_NE(perche.testo.find(": impossibile aprire " + cartella), std::string::npos);
  EXPECT_EQ(perche.testo.find("Not a regular file"), std::string::npos) << perche.testo;
}
#endif

TEST(Guasti, AMissingFolderIs53WithTheSystemsReason) {
  cartella_temporanea d;
  const std::string p = in(d, "manca/R_4471.dat");
  try {
    sostituisci_file(p, "x");
    FAIL() << "written into a missing folder";
  } catch (const guasto_non_gestito& g) {
    EXPECT_EQ(g.numero(), guasto_file_assente);
    EXPECT_FALSE(g.motivo().empty());
    EXPECT_EQ(g.motivo().find("errore di sistema"), std::string::npos) << g.motivo();
    // Just the reason and the colon after it are pinned here; the words that follow are left open.
    EXPECT_NE(std::string(g.what()).find(g.motivo() + ": "), std::string::npos);
  }
}

TEST(Guasti, RemovingDescriptionsTakesReadOnlyFilesAndLeavesFolders) {
  cartella_temporanea d;
  const std::string sola_lettura = in(d, "a.txt"), cartella = in(d, "b.txt"), assente = in(d, "c.txt");
  scrivi(sola_lettura, "x");
  // On Windows this sets the read-only attribute, which makes a plain delete fail; on POSIX
  // systems the right to delete comes from the folder instead.
  std::filesystem::permissions(sola_lettura, std::filesystem::perms::owner_read);
  std::filesystem::create_directory(cartella);
  // True does not mean that something was deleted: the three calls return it for a file removed, a
  // folder left alone and a name that was never there.
  EXPECT_TRUE(rimuovi_se_file(sola_lettura));
  EXPECT_TRUE(rimuovi_se_file(cartella));
  EXPECT_TRUE(rimuovi_se_file(assente));
  EXPECT_FALSE(esiste(sola_lettura));
  EXPECT_TRUE(std::filesystem::is_directory(cartella));
}

}  // namespace
}  // namespace scenario::test
