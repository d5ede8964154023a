// Runs killed at any moment: compila on the largest route and the package,
// each killed with SIGKILL at random moments over the whole length of a run.
// After every kill each compiled file is either the complete previous file
// or the complete new one, and the next run succeeds and leaves nothing of
// the killed one (no temporary file, no lock file).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "aiuti.h"

namespace scenario::test {
namespace {

using orologio = std::chrono::steady_clock;

std::set<std::string> contenuto(const std::string& dir) {
  std::set<std::string> s;
  for (const auto& e : std::filesystem::directory_iterator(dir)) s.insert(e.path().filename().string());
  return s;
}

std::map<std::string, std::string> leggi_tutti(const std::string& dir, const std::vector<std::string>& nomi) {
  std::map<std::string, std::string> m;
  for (const std::string& n : nomi) m[n] = leggi(dir + "/" + n);
  return m;
}

// Starts the program, kills it after `dopo`, and waits for it.
void uccidi_dopo(const std::vector<std::string>& argv, const std::string& errori, std::chrono::microseconds dopo) {
  const int pid = avvia_in_sfondo(argv, errori);
  std::this_thread::sleep_for(dopo);
  ::kill(pid, SIGKILL);
  attendi(pid);
}

// How long a whole run takes: the middle one of three.
std::chrono::microseconds durata(const std::function<void()>& run) {
  std::vector<std::chrono::microseconds> t;
  for (int i = 0; i < 3; ++i) {
    const auto inizio = orologio::now();
    run();
    t.push_back(std::chrono::duration_cast<std::chrono::microseconds>(orologio::now() - inizio));
  }
  std::sort(t.begin(), t.end());
  return t[1];
}

// Checks one killed run's leftovers: each file is one of its two versions
// whole. Counts the files that were left half-way (temporary) and the kills
// that fell between two files (versions mixed).
struct conteggi {
  int temporanei = 0, misti = 0, nuovi = 0;
};
void controlla_dopo_uccisione(const std::string& dir, const std::map<std::string, std::string>& vecchi,
                              const std::map<std::string, std::string>& nuovi, conteggi& n, const std::string& dove) {
  int quanti_nuovi = 0;
  for (const auto& [f, vecchio] : vecchi) {
    const std::string ora = leggi(dir + "/" + f);
    const bool e_vecchio = ora == vecchio, e_nuovo = ora == nuovi.at(f);
    EXPECT_TRUE(e_vecchio || e_nuovo) << dove << ": " << f << " is neither the previous file nor the new one ("
                                      << ora.size() << " bytes)";
    quanti_nuovi += e_nuovo && !e_vecchio;
  }
  if (quanti_nuovi > 0 && quanti_nuovi < static_cast<int>(vecchi.size())) ++n.misti;
  if (quanti_nuovi == static_cast<int>(vecchi.size())) ++n.nuovi;
  for (const std::string& f : contenuto(dir))
    if (f.find(".temporaneo-") != std::string::npos) {
      ++n.temporanei;
      break;
    }
}

TEST(Uccisioni, CompilaKilledAtAnyMomentOnTheLargestRoute) {
  cartella_temporanea lavoro;
  const std::vector<std::string> lunghezze{"1000000", "999000"};
  const std::vector<std::string> compilati{"Massimo_linea.dat", "Massimo_1.sim", "Massimo_1.dat"};
  std::vector<std::string> descrizioni;
  for (const std::string& l : lunghezze) {
    const std::string dir = lavoro.file(l);
    std::filesystem::create_directory(dir);
    const std::string cmd = "python3 " + std::string(GENERA_SCENARIO) + " " + l + " " + dir + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    descrizioni.push_back(dir + "/Massimo" + l);
  }
  auto comando = [&](std::size_t versione, const std::string& uscita) {
    const std::string& nome = descrizioni[versione];
    return std::vector<std::string>{
        COMPILA_EXE, nome + "_linea.txt", nome + "_1-.txt", "--linea", "Massimo", "--treno", "1", "--cartella", uscita};
  };
  std::vector<std::map<std::string, std::string>> versioni;
  for (std::size_t v = 0; v < 2; ++v) {
    const std::string uscita = lavoro.file("versione" + std::to_string(v));
    std::filesystem::create_directory(uscita);
    ASSERT_EQ(esegui(comando(v, uscita), lavoro.percorso()).stato, 0);
    versioni.push_back(leggi_tutti(uscita, compilati));
  }
  ASSERT_NE(versioni[0].at("Massimo_1.dat").size(), versioni[1].at("Massimo_1.dat").size());

  // Several folders at once, each with its own runs, to keep the wall time
  // short; each measures the length of a run under the same load.
  const int lavoratori = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 6);
  const int giri = (300 + lavoratori - 1) / lavoratori;
  std::vector<conteggi> n(static_cast<std::size_t>(lavoratori));
  std::vector<std::chrono::microseconds> d(static_cast<std::size_t>(lavoratori));
  const unsigned seme = std::random_device{}();
  std::vector<std::thread> fili;
  for (int w = 0; w < lavoratori; ++w)
    fili.emplace_back([&, w] {
      const std::size_t k = static_cast<std::size_t>(w);
      const std::string uscita = lavoro.file("uscita" + std::to_string(w));
      const std::string err = lavoro.file("err" + std::to_string(w));
      std::filesystem::create_directory(uscita);
      d[k] = durata([&] { esegui(comando(1, uscita), lavoro.percorso()); });
      std::mt19937_64 caso{seme + k};
      std::uniform_int_distribution<long> momento(0, static_cast<long>(d[k].count()));
      std::size_t su_disco = 1;  // the version the folder holds
      for (int giro = 0; giro < giri; ++giro) {
        const std::size_t nuova = 1 - su_disco;
        const std::chrono::microseconds t{momento(caso)};
        const std::string dove = "folder " + std::to_string(w) + ", round " + std::to_string(giro) + ", killed after " +
                                 std::to_string(t.count()) + " us (seed " + std::to_string(seme) + ")";
        uccidi_dopo(comando(nuova, uscita), err, t);
        controlla_dopo_uccisione(uscita, versioni[su_disco], versioni[nuova], n[k], dove);
        const risultato_processo r = esegui(comando(nuova, uscita), lavoro.percorso());
        EXPECT_EQ(r.stato, 0) << dove << ": the next run failed: " << r.err;
        EXPECT_EQ(leggi_tutti(uscita, compilati) == versioni[nuova], true) << dove << ": the next run's files";
        EXPECT_EQ(contenuto(uscita), std::set<std::string>(compilati.begin(), compilati.end())) << dove;
        if (::testing::Test::HasFailure()) return;
        su_disco = nuova;
      }
    });
  for (std::thread& f : fili) f.join();
  conteggi tutti;
  for (const conteggi& c : n) {
    tutti.temporanei += c.temporanei;
    tutti.misti += c.misti;
    tutti.nuovi += c.nuovi;
  }
  std::printf(
      "compila: %d kills in %d folders, runs of %lld us; %d left a temporary file, %d fell between two files, "
      "%d after the last\n",
      giri * lavoratori, lavoratori, static_cast<long long>(d[0].count()), tutti.temporanei, tutti.misti, tutti.nuovi);
  EXPECT_GT(tutti.temporanei, 0) << "no kill fell inside a write";
}

TEST(Uccisioni, PackageKilledAtAnyMoment) {
  const std::string L = "Velmorano_RocchedorianaC";
  const std::vector<std::string> scritti{L + "_4471_note.txt",
                                         L + "_4471_rallentamenti.txt",
                                         L + "_4471_scheda_treno.txt",
                                         L + "_linea.dat",
                                         L + "_4471.sim",
                                         L + "_4471.dat"};
  cartella_temporanea dir, altrove;
  const std::string exe = dir.file("pacchetto");
  copia(PACCHETTO_EXE, exe);
  ASSERT_EQ(esegui({exe}, altrove.percorso()).stato, 0);
  const auto nuovi = leggi_tutti(dir.percorso(), scritti);
  // The previous files differ from the new ones, so that each can be told.
  std::map<std::string, std::string> vecchi;
  for (const auto& [f, b] : nuovi) vecchi[f] = b + "vecchio";
  const std::chrono::microseconds d = durata([&] { esegui({exe}, altrove.percorso()); });

  std::mt19937_64 caso{std::random_device{}()};
  std::uniform_int_distribution<long> momento(0, static_cast<long>(d.count()));
  conteggi n;
  const int giri = 100;
  for (int giro = 0; giro < giri; ++giro) {
    for (const auto& [f, b] : vecchi) scrivi(dir.file(f), b);
    const std::chrono::microseconds t{momento(caso)};
    const std::string dove = "round " + std::to_string(giro) + ", killed after " + std::to_string(t.count()) + " us";
    uccidi_dopo({exe}, altrove.file("err"), t);
    controlla_dopo_uccisione(dir.percorso(), vecchi, nuovi, n, dove);
    const risultato_processo r = esegui({exe}, altrove.percorso());
    ASSERT_EQ(r.stato, 0) << dove << ": the next run failed: " << r.err;
    ASSERT_EQ(leggi_tutti(dir.percorso(), scritti), nuovi) << dove;
    std::set<std::string> attesi(scritti.begin(), scritti.end());
    attesi.insert("pacchetto");
    ASSERT_EQ(contenuto(dir.percorso()), attesi) << dove;
  }
  std::printf(
      "package: %d kills over %lld us runs; %d left a temporary file, %d between two files, %d after the last\n", giri,
      static_cast<long long>(d.count()), n.temporanei, n.misti, n.nuovi);
}

}  // namespace
}  // namespace scenario::test
