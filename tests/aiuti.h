// Helpers shared by the tests: a temporary folder per test, files in and out,
// and a compile of two small description texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/memorizza_dati.h"

namespace scenario::test {

// A fresh folder, removed with everything in it when the object goes.
class cartella_temporanea {
 public:
  cartella_temporanea();
  // A folder of a fixed name, emptied first: a death test's child that runs
  // the test again from the start (as on Windows) finds the same folder.
  explicit cartella_temporanea(const std::string& nome_fisso);
  ~cartella_temporanea();
  cartella_temporanea(const cartella_temporanea&) = delete;
  cartella_temporanea& operator=(const cartella_temporanea&) = delete;
  const std::string& percorso() const { return percorso_; }
  std::string file(const std::string& nome) const { return percorso_ + "/" + nome; }

 private:
  std::string percorso_;
};

void scrivi(const std::string& percorso, std::string_view dati);
std::string leggi(const std::string& percorso);

// The one note compila gives the built-in scenario, named `file_linea`: its
// mountain stretch at 17 400 m begins 50 m after the one before, so the
// compile gives it code 3. The line as compila prints it, in English.
std::string nota_incorporata(const std::string& file_linea);
// The end of compila's closing line, in English, when it wrote the files
// `nomi` into the folder `cartella`: their full paths. The three compiled
// files of the route Rt and train 77 when no names are given.
std::string file_scritti(const std::string& cartella,
                         const std::vector<std::string>& nomi = {"Rt_linea.dat", "Rt_77.sim", "Rt_77.dat"});
bool esiste(const std::string& percorso);

// A line file of the given track length with a general section and the
// given track lines.
std::string linea_minima(std::int32_t lunghezza, std::string_view traccia = "");
// A train file with the given records under "[generale]".
std::string treno_minimo(std::string_view record = "");

// The outcome of one compile of two texts.
struct esito {
  modello m;
  stato_build stato;
  posizione_file origine;
  bool linea_rimasta = false;
  bool treno_rimasto = false;
  std::vector<problema> avvisi;  // the warnings the compile recorded
  std::string motivo_guasto;
  std::vector<std::string> non_eliminati;
  // Every call the compile made on its files, in order.
  std::vector<file_in_memoria::chiamata> chiamate;
  // Where the first call of that kind on that file stands in `chiamate`, or -1.
  std::ptrdiff_t prima(file_in_memoria::operazione op, const std::string& percorso) const;
};

// The names of the two description files of compila().
inline const std::string file_linea_prova = "l_linea.txt";
inline const std::string file_treno_prova = "l_t-.txt";

// Puts the texts in memory as the two description files and runs
// memorizza_dati on them (the package's own compile, which deletes its
// files). A null text leaves that file out.
esito compila(const char* linea, const char* treno, std::int32_t j = 1, stato_build prima = {});
esito compila(const std::string& linea, const std::string& treno, std::int32_t j = 1, stato_build prima = {});
// The same on the files already in `file` (named file_linea_prova and
// file_treno_prova), which a test may have set to fail.
esito compila(file_in_memoria& file, std::int32_t j = 1);

// The grid's pieces of at most `dimensione` bytes (and one value), each put
// where it says it goes. A piece too long, out of the file or over another
// one, a gap left, or more pieces than the bytes allow is a test failure.
std::string unisci_pezzi(const griglia_linea& g, std::size_t dimensione);

// Little-endian reads from a byte buffer.
std::int16_t i16(const std::string& b, std::size_t off);
std::int32_t i32(const std::string& b, std::size_t off);
std::uint8_t u8(const std::string& b, std::size_t off);
double f64(const std::string& b, std::size_t off);

}  // namespace scenario::test

namespace scenario::test {
// The built-in description files, compiled.
esito compila_incorporato(std::int32_t j = 1);
}  // namespace scenario::test

namespace scenario::test {
struct risultato_processo {
  int stato = -1;  // exit status, or -1 when it did not exit normally
  std::string out, err;
};
// Runs the program with its arguments in the folder `cwd`, optionally as
// another user (uid, gid), with a file-size limit in bytes (a default cap of
// 64 MiB when none is given) and a cap on CPU time.
risultato_processo esegui(const std::vector<std::string>& argv, const std::string& cwd, int uid = -1,
                          long limite_file = -1);
// Starts the program in the background, standard output to /dev/null and
// standard error to the file `errori`; optionally as another user. Returns
// its process id. With `uscita`, standard output goes to a pipe instead,
// whose read end is put there.
int avvia_in_sfondo(const std::vector<std::string>& argv, const std::string& errori, int uid = -1,
                    int* uscita = nullptr);
// Waits for it: its exit status, or -1 when it did not exit normally.
int attendi(int pid);
// Copies a file (the executable into a package folder).
void copia(const std::string& da, const std::string& a);
}  // namespace scenario::test
