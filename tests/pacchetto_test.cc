// The package end to end, through the real executable in a folder of its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "aiuti.h"
#include "output/scrittore.h"
#include "platform/piattaforma.h"
#include "run/form1.h"

namespace scenario::test {
namespace {

// Runs the packaged executable as a child process in a temporary folder and checks its exit
// status, its two output streams, the names it leaves and their bytes. Each test builds its own
// package folder, so no state passes from one test to the next. The failure tests first make a
// good run where they need compiled files to compare with, then put an obstacle in the way and run
// again. The last test drives the same run inside this process on files in memory and compares the
// result with a run on disk.
const std::string L = "Velmorano_RocchedorianaC";
// Only the check on entry 86 reads this constant; the file names below spell the number out as
// "_4471", so a new number has to be changed there too.
const std::string T = "4471";

// Lists bare names, one level deep. Names that begin with a dot are included, so a temporary or
// lock file left behind makes an exact comparison fail.
std::set<std::string> contenuto(const std::string& dir) {
  std::set<std::string> s;
  for (const auto& e : std::filesystem::directory_iterator(dir)) s.insert(e.path().filename().string());
  return s;
}

// A package folder holding a copy of the executable, started from another
// current folder.
struct pacchetto {
  // The folder has to be declared before the path of the executable, because members are
  // initialised in declaration order and that path is built from it.
  cartella_temporanea dir, altrove;
  std::string exe = dir.file("pacchetto");
  pacchetto() {
    copia(PACCHETTO_EXE, exe);
    ::chmod(dir.percorso().c_str(), 0755);
  }
  // A uid of -1 stays with the user running the tests. The child's current folder is the second
  // one, so a file written relative to it would land outside the package folder.
  risultato_processo avvia(int uid = -1, long limite = -1) const {
    return esegui({exe}, altrove.percorso(), uid, limite);
  }
};

// Offsets of the 87 entries in a scenario file.
std::vector<std::size_t> voci(const std::string& b) {
  // Ends up with 88 offsets, not 87: the last is the end of the last entry, so entry n always
  // measures o[n + 1] - o[n].
  std::vector<std::size_t> o;
  std::size_t p = 0;
  for (int n = 0; n < 87; ++n) {
    o.push_back(p);
    // An entry is 34 fixed bytes plus its text, whose length is the 16-bit number at byte 14. The
    // text starts at byte 16 and pushes the later fields along: the 24 letters of the name give 34
    // + 24 = 58 bytes, the four of the number 38.
    p += 34 + static_cast<std::size_t>(i16(b, p + 14));
  }
  o.push_back(p);
  return o;
}

TEST(Pacchetto, WritesItsSixFilesIntoItsOwnFolder) {
  pacchetto p;
  const risultato_processo r = p.avvia();
  ASSERT_EQ(r.stato, 0) << r.err;
  EXPECT_EQ(r.out, "Attendere\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(contenuto(p.dir.percorso()),
            (std::set<std::string>{"pacchetto", L + "_4471_note.txt", L + "_4471_rallentamenti.txt",
                                   L + "_4471_scheda_treno.txt", L + "_linea.dat", L + "_4471.sim", L + "_4471.dat"}));
  // The executable was started from this folder and must write beside itself, not here.
  EXPECT_TRUE(contenuto(p.altrove.percorso()).empty());

  const std::string trk = leggi(p.dir.file(L + "_4471.dat"));
  const std::string sim = leggi(p.dir.file(L + "_4471.sim"));
  const std::string gri = leggi(p.dir.file(L + "_linea.dat"));
  // 11970 is 15 * 798: the track is cells 0 to 797 of 15 bytes each, so byte k of cell n is at 15
  // * n + k in the checks below.
  ASSERT_EQ(trk.size(), 11970u);
  ASSERT_EQ(gri.size(), 796964u);

  // Entries 85 and 86 with the names, the stamp and the codes.
  const auto o = voci(sim);
  // The lengths must lead exactly to the end of the file. This stops the test if they do not,
  // since every later offset into the scenario comes from the same walk.
  ASSERT_EQ(o[87], sim.size());
  EXPECT_EQ(o[1] - o[0], 34u);
  EXPECT_EQ(o[86] - o[85], 58u);
  EXPECT_EQ(o[87] - o[86], 38u);
  EXPECT_EQ(sim.substr(o[85] + 16, 24), L);
  EXPECT_EQ(sim.substr(o[86] + 16, 4), T);
  std::int32_t og = 0, st = 0;
  // The number followed by the line name in lower case, cut to 25 characters in all.
  const std::string testo = "4471velmorano_rocchedoria";
  for (std::size_t i = 0; i < 25; ++i) {
    og += static_cast<unsigned char>(testo[i]);
    // The plain sum ignores order; this one weights each character by its position from 1. The
    // leading "4471" gives 52 * 1 + 52 * 2 + 55 * 3 + 49 * 4 = 517, so swapping two different
    // characters changes this sum but not the other.
    st += static_cast<std::int32_t>(i + 1) * static_cast<unsigned char>(testo[i]);
  }
  EXPECT_NE(i16(sim, o[85] + 16 + 24), 0) << "scenario stamp";
  // The 24 added to the offset is the length of the entry's text, which lies before this field.
  EXPECT_EQ(i32(sim, o[85] + 30 + 24), st);
  EXPECT_NE(i16(trk, 15 + 1), 0) << "track stamp";
  EXPECT_EQ(i16(trk, 15 + 3), og);
  EXPECT_EQ(i32(sim, o[84] + 5), 32850);
  EXPECT_EQ(sim.substr(o[1] + 16, 9), "VELMORANO");
  EXPECT_EQ(i32(sim, o[2] + 1), 9600);
  EXPECT_EQ(sim.substr(o[80] + 16, 3), "(F)");

  // Signals, stop cells and boards at their bytes.
  EXPECT_EQ(u8(trk, 1650), 1);
  // Byte 1650 is 15 * 110, so this group reads bytes 0, 1 and 7 of cell 110.
  EXPECT_EQ(i16(trk, 1651), 40);
  EXPECT_EQ(i16(trk, 1657), 3);
  EXPECT_EQ(u8(trk, 15 * 108 + 10), 31);
  EXPECT_EQ(u8(trk, 15 * 185 + 9), 250);
  EXPECT_EQ(u8(trk, 15 * 198), 10);
  EXPECT_EQ(i16(trk, 15 * 198 + 1), 2);
  EXPECT_EQ(u8(trk, 15 * 15), 14);
  EXPECT_EQ(i16(trk, 15 * 15 + 1), 80);
  EXPECT_EQ(u8(trk, 15 * 320), 6);
  EXPECT_EQ(i16(trk, 15 * 320 + 1), 1300);
  EXPECT_EQ(u8(trk, 15 * 0 + 13), 99);
  EXPECT_EQ(u8(trk, 15 * 797 + 13), 0);

  // The grid: two whole numbers, reals, two empty values, in each half.
  const std::size_t meta = gri.size() / 2;
  // Each value is a 2-byte kind followed by its data: 2 bytes for a whole number, 8 for a real,
  // none for an empty one. A half is therefore 2 * 4 + 39847 * 10 + 2 * 2 = 398482 bytes.
  ASSERT_EQ(meta, 398482u);
  EXPECT_EQ(i16(gri, 0), 2);
  EXPECT_EQ(i16(gri, 2), 0);
  EXPECT_EQ(i16(gri, 4), 2);
  EXPECT_EQ(i16(gri, 8), 5);
  EXPECT_EQ(f64(gri, 10), 0.0);
  EXPECT_EQ(i16(gri, meta - 4), 0);
  EXPECT_EQ(i16(gri, meta - 2), 0);
  // The last real starts 14 bytes before the end of the half: its own 10 bytes, then the two empty
  // values of 2 bytes each.
  EXPECT_EQ(i16(gri, meta - 14), 5);
  EXPECT_EQ(gri, byte_griglia(compila_incorporato().m.griglia_linea)) << "the file holds the compiled plan";
  EXPECT_EQ(i16(gri, meta + 4), 2);
  EXPECT_EQ(i16(gri, meta + 6), 1);
  EXPECT_EQ(i16(gri, meta + 8), 5);
  EXPECT_EQ(f64(gri, meta + 10), 2.0);
  EXPECT_EQ(i16(gri, gri.size() - 2), 0);
}

TEST(Pacchetto, RunsTwiceIdenticallyAndReplacesOldFilesWhole) {
  pacchetto p;
  ASSERT_EQ(p.avvia().stato, 0);
  std::map<std::string, std::string> prima;
  // The executable is in this map too, so the final loop also checks that a run leaves it
  // unchanged.
  for (const std::string& f : contenuto(p.dir.percorso())) prima[f] = leggi(p.dir.file(f));
  for (const auto& [f, b] : prima)
    if (f != "pacchetto") scrivi(p.dir.file(f), b + std::string(5000, 'z'));
  // An old description file that the run must remove: if it stayed, the folder would hold one name
  // more than after the first run.
  scrivi(p.dir.file(L + "_linea.txt"), std::string(9000, 'q'));
  ASSERT_EQ(p.avvia().stato, 0);
  EXPECT_EQ(contenuto(p.dir.percorso()).size(), prima.size());
  // The old files were made 5000 bytes longer, so a writer that overwrote only the start would
  // leave a tail of z here.
  for (const auto& [f, b] : prima) EXPECT_EQ(leggi(p.dir.file(f)), b) << f;
}

// The compiled files a run leaves, to check a failed run against.
std::map<std::string, std::string> compilati(const pacchetto& p) {
  // A missing file is skipped, not an error, so comparing two of these maps also shows a compiled
  // file that has vanished.
  std::map<std::string, std::string> c;
  for (const std::string& f : {L + "_linea.dat", L + "_4471.sim", L + "_4471.dat"})
    if (esiste(p.dir.file(f))) c[f] = leggi(p.dir.file(f));
  return c;
}

void nessun_temporaneo(const pacchetto& p) {
  for (const std::string& f : contenuto(p.dir.percorso())) EXPECT_NE(f[0], '.') << "temporary file left: " << f;
}

TEST(Pacchetto, ReadOnlyCompiledFileIsAFailureAndStaysAsItWas) {
  // As the user running the tests and, when that is root (which writes any
  // file), as an unprivileged user owning the folder.
  std::vector<int> utenti{-1};
  // Run as root, the test makes two rounds and expects the refusal in both, although mode 0444
  // alone does not stop root from writing.
  if (::geteuid() == 0) utenti.push_back(65534);
  for (int uid : utenti) {
    SCOPED_TRACE("uid " + std::to_string(uid));
    pacchetto p;
    ASSERT_EQ(p.avvia().stato, 0);
    const auto prima = compilati(p);
    const std::string trk = p.dir.file(L + "_4471.dat");
    scrivi(trk, "vecchio");
    ::chmod(trk.c_str(), 0444);
    if (uid >= 0) {
      // The unprivileged user has to own the folder as well. Otherwise it could create nothing
      // there, and the run would fail with the same number 70 for another reason than the
      // read-only file.
      for (const std::string& f : contenuto(p.dir.percorso())) ASSERT_EQ(::chown(p.dir.file(f).c_str(), uid, uid), 0);
      ASSERT_EQ(::chown(p.dir.percorso().c_str(), uid, uid), 0);
    }
    const risultato_processo r = p.avvia(uid);
    EXPECT_EQ(r.stato, 2);
    EXPECT_NE(r.err.find("Errore di esecuzione 70"), std::string::npos) << r.err;
    EXPECT_EQ(leggi(trk), "vecchio");
    EXPECT_EQ(compilati(p).at(L + "_linea.dat"), prima.at(L + "_linea.dat"));
    EXPECT_TRUE(esiste(p.dir.file(L + "_4471_scheda_treno.txt"))) << "files written before stay";
    nessun_temporaneo(p);
  }
}

TEST(Pacchetto, DescriptionFileThatIsAFolderStopsTheRunAndKeepsTheCompiledFiles) {
  for (const std::string& nome : {L + "_linea.txt", L + "_4471-.txt"}) {
    SCOPED_TRACE(nome);
    pacchetto p;
    ASSERT_EQ(p.avvia().stato, 0);
    const auto prima = compilati(p);
    // A folder now stands where the run would put a description file.
    ASSERT_EQ(::mkdir(p.dir.file(nome).c_str(), 0755), 0);
    const risultato_processo r = p.avvia();
    EXPECT_EQ(r.stato, 2) << nome;
    EXPECT_NE(r.err.find("Errore di esecuzione"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(nome), std::string::npos) << r.err;
    EXPECT_EQ(compilati(p), prima) << nome;
    nessun_temporaneo(p);
  }
}

// A file-size limit (the process helper leaves the system's default for
// the signal a write past it raises) is a failure like a full disk: the
// report, and nothing of the run left but the files it had written.
TEST(Pacchetto, FileSizeLimitWhileWritingTheGridKeepsTheOldGrid) {
  pacchetto p;
  ASSERT_EQ(p.avvia().stato, 0);
  const auto prima = compilati(p);
  const auto file_prima = contenuto(p.dir.percorso());
  // The limit lies between the track's 11970 bytes and the grid's 796964, so the grid cannot be
  // written whole.
  const risultato_processo r = p.avvia(-1, 100000);
  EXPECT_EQ(r.stato, 2);
  EXPECT_NE(r.err.find("Errore di esecuzione 61: File too large: impossibile scrivere " + p.dir.file(L + "_linea.dat")),
            std::string::npos)
      << r.err;
  EXPECT_EQ(compilati(p), prima);
  EXPECT_EQ(contenuto(p.dir.percorso()), file_prima) << "no temporary file, no lock file, no description file";
  nessun_temporaneo(p);
}

TEST(Pacchetto, FolderThatCannotBeWrittenGivesTheReport) {
  pacchetto p;
  // Root writes anywhere: run as an unprivileged user then.
  const int uid = ::geteuid() == 0 ? 65534 : -1;
  ::chmod(p.dir.percorso().c_str(), 0555);
  // Started while the folder is read-only. The mode is put back before the checks, since a failed
  // check must not leave a folder whose entries cannot be deleted.
  const risultato_processo r = p.avvia(uid);
  ::chmod(p.dir.percorso().c_str(), 0755);
  EXPECT_EQ(r.stato, 2);
  EXPECT_EQ(r.out, "Attendere\n");
  EXPECT_NE(r.err.find("Errore di esecuzione 70"), std::string::npos) << r.err;
  EXPECT_EQ(contenuto(p.dir.percorso()), std::set<std::string>{"pacchetto"});
}

// Seven names, because the listing also finds the executable. The set must stay below the line
// name it uses: constants at this level are initialised in order of definition.
const std::set<std::string> sei_file{"pacchetto",
                                     L + "_4471_note.txt",
                                     L + "_4471_rallentamenti.txt",
                                     L + "_4471_scheda_treno.txt",
                                     L + "_linea.dat",
                                     L + "_4471.sim",
                                     L + "_4471.dat"};

TEST(Pacchetto, CopiesStartedAtOnceInOneFolderEachEndWithTheSixFiles) {
  pacchetto riferimento;
  ASSERT_EQ(riferimento.avvia().stato, 0);
  std::map<std::string, std::string> attesi;
  for (const std::string& f : sei_file) attesi[f] = leggi(riferimento.dir.file(f));

  pacchetto p;
  // The folder is not emptied between rounds, so the first has the four copies creating the files
  // and the later ones have them replacing files already there.
  for (int giro = 0; giro < 10; ++giro) {
    std::vector<int> pid;
    // All four are started before any is waited for, so that they overlap. Their error output goes
    // to the other folder, to keep it out of the listing.
    for (int k = 0; k < 4; ++k) pid.push_back(avvia_in_sfondo({p.exe}, p.altrove.file("err" + std::to_string(k))));
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(attendi(pid[static_cast<std::size_t>(k)]), 0) << "round " << giro << ", copy " << k;
      EXPECT_EQ(leggi(p.altrove.file("err" + std::to_string(k))), "") << "round " << giro << ", copy " << k;
    }
    ASSERT_EQ(contenuto(p.dir.percorso()), sei_file) << "round " << giro;
    for (const auto& [f, b] : attesi) EXPECT_EQ(leggi(p.dir.file(f)), b) << "round " << giro << ": " << f;
  }
}

// Its wait label is shown while it waits, on standard output even when that
// is a pipe (which the C library buffers until the end unless told).
TEST(Pacchetto, WaitsWhileAnotherRunHoldsTheFolderThenRuns) {
  using namespace std::chrono_literals;
  pacchetto p;
  // Held through a pointer so that the hold can be released in the middle of the test.
  auto altra_run = std::make_unique<blocco_cartella>(p.dir.percorso());
  int uscita = -1;
  const int pid = avvia_in_sfondo({p.exe}, p.altrove.file("err"), -1, &uscita);
  pollfd attesa{uscita, POLLIN, 0};
  std::string mostrato(64, '\0');
  // The poll limits the wait to 5 seconds; a bare read would block for as long as the child
  // printed nothing. On a timeout the text becomes empty and the comparison fails.
  const ssize_t n = ::poll(&attesa, 1, 5000) == 1 ? ::read(uscita, mostrato.data(), mostrato.size()) : -1;
  mostrato.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(mostrato, "Attendere\n") << "no wait label within 5 s while the folder was held";
  std::this_thread::sleep_for(800ms);
  int st = 0;
  // With WNOHANG, 0 means that the child is still running; its pid would mean that it had ended
  // without waiting.
  EXPECT_EQ(::waitpid(pid, &st, WNOHANG), 0) << "the package did not wait";
  EXPECT_FALSE(esiste(p.dir.file(L + "_linea.txt"))) << "it wrote while the folder was held";
  altra_run.reset();
  EXPECT_EQ(attendi(pid), 0) << leggi(p.altrove.file("err"));
  // Comes after the child has ended: the pipe's writing end is then closed, and a read returns 0
  // at once if nothing is left.
  EXPECT_EQ(::read(uscita, mostrato.data(), 1), 0) << "more than the label on standard output";
  ::close(uscita);
  EXPECT_EQ(contenuto(p.dir.percorso()), sei_file);
}

TEST(Pacchetto, AKilledRunsTemporaryAndLockFilesAreRemovedByTheNextRun) {
  pacchetto p;
  ASSERT_EQ(p.avvia().stato, 0);
  // What a run killed while writing leaves, and files that only look alike.
  const std::vector<std::string> suoi{"." + L + "_4471.dat.temporaneo-Ab12Cd", "." + L + "_linea.txt.temporaneo-zzzzzz",
                                      "." + L + "_4471_note.txt.temporaneo-000000", std::string(nome_blocco)};
  // Each differs from a real leftover in one way: five characters after the dash instead of six,
  // no "temporaneo-" part, another scenario's name. The run must leave them alone.
  const std::vector<std::string> altrui{"." + L + "_4471.dat.temporaneo-Ab12C", "." + L + "_4471.dat.Ab12Cd",
                                        ".Altra_4471.dat.temporaneo-Ab12Cd"};
  for (const std::string& f : suoi) scrivi(p.dir.file(f), "mezzo");
  for (const std::string& f : altrui) scrivi(p.dir.file(f), "altrui");
  ASSERT_EQ(p.avvia().stato, 0);
  std::set<std::string> attesi = sei_file;
  attesi.insert(altrui.begin(), altrui.end());
  EXPECT_EQ(contenuto(p.dir.percorso()), attesi);
  for (const std::string& f : altrui) EXPECT_EQ(leggi(p.dir.file(f)), "altrui") << f;
}

// Whatever stops the run, the report is the number, the system's reason and
// the file, and no description file is left: neither those it wrote nor a
// read-only one an earlier run left in its way.
TEST(Pacchetto, NoDescriptionFileIsLeftWhateverStopsTheRun) {
  enum class ostacolo { cartella, sola_lettura };
  struct caso {
    std::string file;
    ostacolo o;
    int numero;
    std::string azione;
  };
  const std::string sola = "impossibile sostituire il file in sola lettura ";
  const std::string cartella = "impossibile sostituire la cartella ";
  const std::vector<caso> casi{
      {L + "_4471_note.txt", ostacolo::cartella, 75, cartella},
      {L + "_4471_rallentamenti.txt", ostacolo::cartella, 75, cartella},
      {L + "_4471_scheda_treno.txt", ostacolo::cartella, 75, cartella},
      {L + "_4471_note.txt", ostacolo::sola_lettura, 70, sola},
      {L + "_4471_scheda_treno.txt", ostacolo::sola_lettura, 70, sola},
      {L + "_linea.txt", ostacolo::sola_lettura, 70, sola},
      {L + "_4471-.txt", ostacolo::sola_lettura, 70, sola},
      {L + "_4471.sim", ostacolo::sola_lettura, 70, sola},
      {L + "_4471.dat", ostacolo::cartella, 75, cartella},
  };
  // Root writes any file: the read-only cases run as an unprivileged user
  // owning the folder then.
  const int uid = ::geteuid() == 0 ? 65534 : -1;
  for (const caso& c : casi) {
    pacchetto p;
    ASSERT_EQ(p.avvia().stato, 0);
    const std::string f = p.dir.file(c.file);
    int come = -1;
    if (c.o == ostacolo::cartella) {
      // The earlier run left a regular file under this name, and mkdir would fail while it exists.
      std::filesystem::remove(f);
      ASSERT_EQ(::mkdir(f.c_str(), 0755), 0);
    } else {
      scrivi(f, "di una run precedente");
      ::chmod(f.c_str(), 0444);
      // Only the read-only cases change user; the folder cases keep -1, as a folder in the way
      // stops root too.
      come = uid;
      if (uid >= 0) {
        for (const std::string& n : contenuto(p.dir.percorso())) ASSERT_EQ(::chown(p.dir.file(n).c_str(), uid, uid), 0);
        ASSERT_EQ(::chown(p.dir.percorso().c_str(), uid, uid), 0);
      }
    }
    const risultato_processo r = p.avvia(come);
    EXPECT_EQ(r.stato, 2) << c.file;
    const std::string motivo = std::strerror(c.o == ostacolo::cartella ? EISDIR : EACCES);
    // Compares the whole error output, so a second message or a different path also fails.
    EXPECT_EQ(r.err, "Errore di esecuzione " + std::to_string(c.numero) + ": " + motivo + ": " + c.azione + f + "\n");
    for (const std::string& d : {L + "_linea.txt", L + "_4471-.txt"})
      EXPECT_FALSE(esiste(p.dir.file(d))) << d << " left when " << c.file << " stopped the run";
    // A read-only description file is itself removed by the failed run, and then this is false on
    // both sides.
    EXPECT_EQ(std::filesystem::is_directory(f), c.o == ostacolo::cartella) << "a folder in the way stays";
    nessun_temporaneo(p);
    EXPECT_FALSE(esiste(p.dir.file(std::string(nome_blocco))));
  }
}

// The whole run through the file seam: in memory it leaves in the package's
// folder exactly the six files the real package leaves on the disk, byte for
// byte, and nothing else: no description file, no file under way, no hold.
TEST(Pacchetto, TheRunInMemoryLeavesTheSameSixFilesAsOnTheDisk) {
  pacchetto p;
  ASSERT_EQ(p.avvia().stato, 0);
  std::map<std::string, std::string> su_disco;
  for (const std::string& n : contenuto(p.dir.percorso()))
    if (n != "pacchetto") su_disco[n] = leggi(p.dir.file(n));

  class finestra_muta : public finestra {
   public:
    // Appends rather than assigns, so a label shown twice would fail the comparison below.
    void mostra_attesa(const std::string& e) override { attesa += e; }
    void messaggio(const std::string& t) override { messaggi += t; }
    void rispondi() override {}
    std::string attesa, messaggi;
  } f;
  file_in_memoria disco;
  Form1 form;
  std::ostringstream diagnostica;
  ASSERT_EQ(Form_Load(form, f, diagnostica, disco), 0) << f.messaggi << diagnostica.str();
  EXPECT_EQ(f.attesa, "Attendere");
  EXPECT_EQ(f.messaggi, "");
  EXPECT_EQ(diagnostica.str(), "");
  EXPECT_EQ(disco.in_sospeso(), 0u);
  EXPECT_EQ(disco.prese(), 0u);

  std::map<std::string, std::string> in_memoria;
  for (const auto& [percorso, byte] : disco.tutti()) {
    // Checked on the full path, because the map below keeps only the file name and would hide a
    // file written to another folder.
    EXPECT_EQ(std::filesystem::path(percorso).parent_path(), std::filesystem::path(form.cartella)) << percorso;
    in_memoria[std::filesystem::path(percorso).filename().string()] = byte;
  }
  EXPECT_EQ(in_memoria.size(), 6u);
  EXPECT_TRUE(in_memoria == su_disco);
  // Names the file that differs. Indexing adds an empty entry for a missing name, so this loop
  // must stay after the count and the comparison of the maps.
  for (const auto& [n, byte] : su_disco) EXPECT_EQ(in_memoria[n], byte) << n;
}

}  // namespace
}  // namespace scenario::test
