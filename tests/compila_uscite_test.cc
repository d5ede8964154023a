// What compila writes and what it refuses to write: the names both of its
// modes take, and the full paths of the files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "aiuti.h"
#include "base/nomi_file.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace scenario::test {
namespace {

namespace fs = std::filesystem;

// The author's folder with the built-in scenario's two description files.
struct descrizioni {
  cartella_temporanea dir;
  descrizioni() {
    scrivi(dir.file("Rt_linea.txt"), testo_di(righe_dati_linea()));
    scrivi(dir.file("Rt_77-.txt"), testo_di(righe_dati_treno()));
  }
  // The folder's entries.
  std::size_t voci() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.percorso()), {}));
  }
};

std::string assoluto(const std::string& p) { return fs::canonical(fs::path(p).parent_path()) / fs::path(p).filename(); }

// A name the compile refuses is refused by --esempio too, with the same
// message on standard error, the same JSON object and exit status 64, and
// neither writes anything (not even the folder it was to write in).
TEST(CompilaNomi, BothModesRefuseTheSameNamesBeforeWriting) {
  struct caso {
    const char* opzione;
    std::string nome;
    std::string messaggio;
  };
  const caso casi[] = {
      {"--linea", "a/b", "\"a/b\" cannot be part of a file name"},
      {"--linea", "..", "\"..\" cannot be part of a file name"},
      {"--treno", ".", "\".\" cannot be part of a file name"},
      {"--linea", "ферма", "the route name \"ферма\" has a character Windows-1252 cannot hold"},
      {"--treno", "7\u2116", "the train number \"7\u2116\" has a character Windows-1252 cannot hold"},
  };
  descrizioni a;
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // Both names given, the other one a good one.
    const bool linea = std::string(c.opzione) == "--linea";
    const std::vector<std::string> nomi = {"--linea=" + (linea ? c.nome : "Rt"), "--treno=" + (linea ? "77" : c.nome),
                                           "--lingua", "en"};
    std::vector<std::string> arg_compila = {COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--cartella", "uscita"};
    std::vector<std::string> arg_esempio = {COMPILA_EXE, "--esempio", "uscita"};
    arg_compila.insert(arg_compila.end(), nomi.begin(), nomi.end());
    arg_esempio.insert(arg_esempio.end(), nomi.begin(), nomi.end());
    const risultato_processo compila = esegui(arg_compila, a.dir.percorso());
    const risultato_processo esempio = esegui(arg_esempio, a.dir.percorso());
    for (const risultato_processo* r : {&compila, &esempio}) {
      EXPECT_EQ(r->stato, 64) << r->err;
      EXPECT_EQ(r->err, "compila: " + c.messaggio + "\nTry 'compila --help'.\n");
      const nlohmann::json j = nlohmann::json::parse(r->out);
      EXPECT_TRUE(j["files"].empty());
      ASSERT_EQ(j["diagnostica"].size(), 1u);
      EXPECT_EQ(j["diagnostica"][0]["messaggio"], c.messaggio);
    }
    EXPECT_EQ(esempio.out, compila.out);
    EXPECT_EQ(a.voci(), 2u) << "nothing written beside the two description files";
  }
  // In Italian as well, the same for both.
  const risultato_processo it =
      esegui({COMPILA_EXE, "--esempio", "uscita", "--linea", "ферма", "--lingua", "it"}, a.dir.percorso());
  EXPECT_EQ(it.stato, 64);
  EXPECT_EQ(it.err,
            "compila: il nome della linea \"ферма\" ha un carattere che Windows-1252 non può rappresentare\n"
            "Provate 'compila --help'.\n");
  // A name read from a file's name is checked as one given.
  scrivi(a.dir.file("ферма_linea.txt"), testo_di(righe_dati_linea()));
  const risultato_processo dal_file =
      esegui({COMPILA_EXE, "ферма_linea.txt", "Rt_77-.txt", "--treno", "77", "--lingua", "en"}, a.dir.percorso());
  EXPECT_EQ(dal_file.stato, 64);
  EXPECT_EQ(dal_file.err.find("compila: the route name \"ферма\" has a character"), 0u) << dal_file.err;
  EXPECT_EQ(a.voci(), 3u);
}

// Every file written is named by its full path, in the JSON's "files" and at
// the end of standard error's closing line, in UTF-8 also in a folder whose
// name is not ASCII; a relative --cartella is taken from the current folder.
TEST(CompilaUscite, TheFullPathOfEveryFileWritten) {
  descrizioni a;
  const std::string cartella = "uscita è ферма";
  const risultato_processo r =
      esegui({COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--cartella", cartella + "/./sotto", "--lingua", "en"},
             a.dir.percorso());
  ASSERT_EQ(r.stato, 0) << r.err;
  std::vector<std::string> attesi;
  for (const char* nome : {"Rt_linea.dat", "Rt_77.sim", "Rt_77.dat"})
    attesi.push_back(assoluto(a.dir.file(cartella + "/sotto/" + nome)));
  EXPECT_EQ(nlohmann::json::parse(r.out)["files"], nlohmann::json(attesi));
  EXPECT_EQ(r.err, nota_incorporata("Rt_linea.txt") + "0 errors, 0 warnings, 1 note; files written: " + attesi[0] +
                       ", " + attesi[1] + ", " + attesi[2] + "\n");
  for (const std::string& f : attesi) EXPECT_TRUE(esiste(f)) << f;

  // In Italian, with the plan grid left out.
  const risultato_processo g = esegui({COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--cartella", a.dir.percorso() + "/g",
                                       "--senza-griglia", "--lingua", "it"},
                                      a.dir.percorso());
  ASSERT_EQ(g.stato, 0) << g.err;
  const std::string sim = assoluto(a.dir.file("g/Rt_77.sim")), dat = assoluto(a.dir.file("g/Rt_77.dat"));
  const std::string chiusura = "0 errori, 0 avvisi, 1 nota; file scritti: " + sim + ", " + dat + "\n";
  ASSERT_GE(g.err.size(), chiusura.size());
  EXPECT_EQ(g.err.substr(g.err.size() - chiusura.size()), chiusura);
  EXPECT_EQ(std::count(g.err.begin(), g.err.end(), '\n'), 2) << "the note, then the closing line";
  EXPECT_EQ(nlohmann::json::parse(g.out)["files"], nlohmann::json({sim, dat}));

  // Nothing written: the closing line names none.
  const risultato_processo rifiuto =
      esegui({COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--cartella", cartella + "/sotto", "--lingua", "en"},
             a.dir.percorso(), -1, 100000);
  EXPECT_EQ(rifiuto.stato, 2);
  EXPECT_EQ(rifiuto.err.find("files written"), std::string::npos) << rifiuto.err;
  EXPECT_TRUE(nlohmann::json::parse(rifiuto.out)["files"].empty());
}

#ifndef _WIN32
// A compile that cannot replace one of the three compiled files replaces
// none: a folder in the scenario file's place, a read-only track file (the
// last one), a file-size limit reached on the second file (the track,
// without the grid). The old three stay byte for byte, nothing else is
// left in the folder, no file is named as written, and the failure is that
// file's.
TEST(CompilaUscite, AFailedCompileLeavesTheOldSetWhole) {
  struct caso {
    const char* nome;
    const char* fallito;  // the file that fails
    std::string messaggio;
    bool cartella = false, sola_lettura = false, senza_griglia = false;
    long limite = -1;
  };
  const caso casi[] = {
      {"folder_for_the_scenario", "Rt_77.sim",
       "Errore di esecuzione 75: Is a directory: impossibile sostituire la cartella ", true},
      {"read_only_track", "Rt_77.dat",
       "Errore di esecuzione 70: Permission denied: impossibile sostituire il file in sola lettura ", false, true},
      {"size_limit_on_the_second_file", "Rt_77.dat", "Errore di esecuzione 61: File too large: impossibile scrivere ",
       false, false, true, 6000},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    descrizioni a;
    const std::string out = a.dir.file("out");
    fs::create_directory(out);
    std::vector<std::string> vecchi;
    for (const char* n : {"Rt_linea.dat", "Rt_77.sim", "Rt_77.dat"}) {
      if (c.cartella && std::string(n) == c.fallito) {
        fs::create_directory(out + "/" + n);
        continue;
      }
      scrivi(out + "/" + n, std::string("vecchio ") + n);
      vecchi.push_back(n);
    }
    if (c.sola_lettura) ::chmod((out + "/" + c.fallito).c_str(), 0444);
    std::vector<std::string> argv{COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--cartella", "out", "--lingua", "en"};
    if (c.senza_griglia) argv.push_back("--senza-griglia");
    const risultato_processo r = esegui(argv, a.dir.percorso(), -1, c.limite);
    EXPECT_EQ(r.stato, 2);
    EXPECT_NE(r.err.find("compila: error: " + c.messaggio + "out/" + c.fallito), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("files written"), std::string::npos) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out)["files"].empty()) << r.out;
    for (const std::string& n : vecchi) EXPECT_EQ(leggi(out + "/" + n), "vecchio " + n) << n;
    std::size_t voci = 0;
    for (const auto& e : fs::directory_iterator(out)) {
      EXPECT_NE(e.path().filename().string()[0], '.') << "left: " << e.path();
      ++voci;
    }
    EXPECT_EQ(voci, 3u);
  }
}

// A FIFO in a description file's place is an error at that file, told at
// once (the compile waits for no writer), and nothing is written.
TEST(CompilaUscite, AFifoInPlaceOfADescriptionFileIsAnErrorAtIt) {
  descrizioni a;
  fs::remove(a.dir.file("Rt_77-.txt"));
  ASSERT_EQ(::mkfifo(a.dir.file("Rt_77-.txt").c_str(), 0600), 0);
  const risultato_processo r = esegui({COMPILA_EXE, "Rt_linea.txt", "Rt_77-.txt", "--lingua", "en"}, a.dir.percorso());
  EXPECT_EQ(r.stato, 1) << r.err;
  EXPECT_TRUE(r.err.starts_with("Rt_77-.txt: error: the description file cannot be read")) << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out)["files"].empty());
  EXPECT_FALSE(esiste(a.dir.file("pacchetto.lock")));
}
#endif

// --esempio names its five files the same way; with no diagnostic, the
// closing line is there to say where they went.
TEST(CompilaUscite, TheStarterNamesItsFiles) {
  cartella_temporanea dir;
  const risultato_processo r = esegui(
      {COMPILA_EXE, "--esempio", "nuovo è", "--linea", "Mia", "--treno", "12", "--lingua", "en"}, dir.percorso());
  ASSERT_EQ(r.stato, 0) << r.err;
  std::vector<std::string> attesi;
  for (const std::string& nome : {nome_file_linea("Mia"), nome_file_treno("Mia", "12"), nome_file_note("Mia", "12"),
                                  nome_file_rallentamenti("Mia", "12"), nome_file_scheda("Mia", "12")})
    attesi.push_back(assoluto(dir.file("nuovo è/" + nome)));
  EXPECT_EQ(nlohmann::json::parse(r.out)["files"], nlohmann::json(attesi));
  std::string elenco;
  for (const std::string& f : attesi) elenco += (elenco.empty() ? "" : ", ") + f;
  EXPECT_EQ(r.err, "0 errors, 0 warnings; files written: " + elenco + "\n");
}

}  // namespace
}  // namespace scenario::test
