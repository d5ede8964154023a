// The names of the files of one run, built from the route name and the
// train number, and read back: each kind of file has its own ending, after
// the route name alone or after the route name, "_" and the train number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

enum class genere_nome_file {
  nessuno,
  linea,          // NAME_linea.txt, the line description file
  treno,          // NAME_NUMBER-.txt, the train description file
  note,           // NAME_NUMBER_note.txt
  rallentamenti,  // NAME_NUMBER_rallentamenti.txt
  scheda,         // NAME_NUMBER_scheda_treno.txt
  griglia,        // NAME_linea.dat, the plan grid
  scenario,       // NAME_NUMBER.sim, the scenario table
  percorso,       // NAME_NUMBER.dat, the track
};

// The name of a file of that kind (not nessuno); the train number is not
// used for the two kinds named after the route alone.
std::string nome_file(genere_nome_file g, const std::string& nome_linea, const std::string& numero_treno = "");

inline std::string nome_file_linea(const std::string& nome_linea) {
  return nome_file(genere_nome_file::linea, nome_linea);
}
inline std::string nome_file_treno(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_file(genere_nome_file::treno, nome_linea, numero_treno);
}
inline std::string nome_file_note(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_file(genere_nome_file::note, nome_linea, numero_treno);
}
inline std::string nome_file_rallentamenti(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_file(genere_nome_file::rallentamenti, nome_linea, numero_treno);
}
inline std::string nome_file_scheda(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_file(genere_nome_file::scheda, nome_linea, numero_treno);
}
inline std::string nome_file_griglia(const std::string& nome_linea) {
  return nome_file(genere_nome_file::griglia, nome_linea);
}
inline std::string nome_file_scenario(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_file(genere_nome_file::scenario, nome_linea, numero_treno);
}
inline std::string nome_file_percorso(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_file(genere_nome_file::percorso, nome_linea, numero_treno);
}

// The names of every file of one run, built once from the route name and
// the train number.
struct nomi_run {
  std::string linea;  // the line description file
  std::string treno;  // the train description file
  std::string note, rallentamenti, scheda;
  std::string griglia, scenario, percorso;

  // The three compiled files, in the order they are put in place.
  std::vector<std::string> compilati() const { return {griglia, scenario, percorso}; }
  // Every file of the package's run, in the order it writes them.
  std::vector<std::string> tutti() const {
    return {linea, treno, note, rallentamenti, scheda, griglia, scenario, percorso};
  }
};
nomi_run nomi_della_run(const std::string& nome_linea, const std::string& numero_treno);

// The longest file name every system the package runs on can make, in
// bytes of UTF-8 (Windows counts UTF-16 units, never more of them).
inline constexpr std::size_t nome_file_massimo = 255;
// What a file's temporary name (under which every file is written before it
// takes its own name) and its reserve name (the old file's while a set is
// replaced) add to its name: the writer's names are made so, and the names a
// scenario may have are checked with it.
inline constexpr std::size_t lunghezza_in_piu_temporanei = 19;

// Whether a character may stand in a route name or a train number: the
// letters A-Z and a-z, the digits and _ . + -, which every system takes in
// a file name and every code page writes alike.
constexpr bool carattere_di_nome(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '+' || c == '-';
}

// The kind a name's ending says, nessuno for none; "_linea.dat" is the
// grid's before ".dat" is the track's.
genere_nome_file genere_da_nome(std::string_view nome);

// The route name and train number that built `nome` as a file of kind g.
struct nomi_letti {
  std::string linea;
  std::string treno;  // empty for the kinds named after the route alone
};

// Reads a file name back into the names that build it: nothing when it does
// not end as kind g does or when a name would be empty. Route names may hold
// "_": when `nome_linea` is given the name must begin with it (followed by
// the kind's ending, or by "_" and the train number), otherwise the train
// number is what follows the last "_".
std::optional<nomi_letti> leggi_nome_file(std::string_view nome, genere_nome_file g,
                                          std::optional<std::string_view> nome_linea = std::nullopt);

// The last component of a path (after the last '/', or '\' on Windows).
inline std::string nome_in_percorso(const std::string& percorso) {
#ifdef _WIN32
  const std::size_t barra = percorso.find_last_of("/\\");
#else
  const std::size_t barra = percorso.find_last_of('/');
#endif
  return barra == std::string::npos ? percorso : percorso.substr(barra + 1);
}

}  // namespace scenario
