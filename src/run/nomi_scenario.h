// The route name and the train number of an author's scenario: given by the
// author, or read from the description files' names (NAME_linea.txt,
// NAME_NUMBER-.txt), and checked as the compiled files' names need them.
// Each check returns what is wrong, in the author's words, or nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/messaggi.h"

namespace scenario {

struct nomi_scenario {
  std::string linea, treno;  // UTF-8
  // Given by the author, not read from the files' names.
  bool con_linea = false, con_treno = false;
};

// Reads the names not given from the files' names (`file_linea` and
// `file_treno` are paths): what names the file that could not tell one.
std::optional<testo_autore> nomi_dai_file(const std::string& file_linea, const std::string& file_treno,
                                          nomi_scenario& n);

// Whether a name can be part of a file name: not empty, "." or "..", no '/'
// or NUL, and on Windows none of the characters it refuses in a file name
// either.
std::optional<testo_autore> nome_non_valido(const std::string& nome);

// Both names as every mode takes them: each part of a file name, then each
// held by Windows-1252, the compiled files' text.
std::optional<testo_autore> nomi_non_validi(const nomi_scenario& n);

// A name given that is not the one the description file's own name gives:
// the file and the warning naming both.
struct nome_diverso {
  std::string file;
  testo_autore messaggio;
};

// Every such name, the line file's first: the route name against both
// files' names, the train number against the train file's.
std::vector<nome_diverso> nomi_diversi(const std::string& file_linea, const std::string& file_treno,
                                       const nomi_scenario& n);

}  // namespace scenario
