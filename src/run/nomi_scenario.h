// The route name and the train number of an author's scenario: given by the
// author, or read from the description files' names (NAME_linea.txt,
// NAME_NUMBER-.txt), and checked by the one rule for the names a scenario
// may have, which the compile, the example folder, the language server and
// the package build all apply. Each check returns what is wrong, in the
// author's words, or nothing.
//
// The rule: a route name and a train number are each one or more of the
// letters A-Z and a-z, the digits and _ . + -, and the longest file of the
// scenario, NAME_NUMBER_rallentamenti.txt, together with what its temporary
// name adds while it is written, is at most nome_file_massimo characters.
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
// `file_treno` are paths). A file that does not tell its name gets the
// naming rule of its kind and the name it was expected to have, or the
// arguments are found swapped.
std::optional<testo_autore> nomi_dai_file(const std::string& file_linea, const std::string& file_treno,
                                          nomi_scenario& n);

// A breach of the name rule: its words, and whether the compiled files can
// still be written under the names (only a package cannot be built from
// them) or no file can be named so at all.
struct fuori_regola {
  testo_autore messaggio;
  bool del_treno = false;       // the train number's (or both names' length), else the route name's
  bool solo_pacchetto = false;  // the compiled files can be written, a package cannot be built
};

// One name, the route name or (`treno`) the train number, under the rule's
// characters: first what no file name can hold (empty, "." or "..", '/',
// NUL, on Windows the characters it refuses), then what Windows-1252 cannot
// hold, then any character outside carattere_di_nome.
std::optional<fuori_regola> nome_fuori_regola(const std::string& nome, bool treno);

// Both names under the whole rule, the worst breach first: what leaves no
// file to write (either name, then the compiled files' names with their
// temporaries too long), then what leaves no package to build (either
// name's characters, then the longest file of the package with its
// temporary).
std::optional<fuori_regola> nomi_fuori_regola(const nomi_scenario& n);

// A warning about a description file's name: the file and the message.
struct nome_diverso {
  std::string file;
  testo_autore messaggio;
};

// Every warning about the files' names once the names are known, the line
// file's first: a name given that is not the one the file's own name
// gives, and a file whose name a package's build would not find (its kind's
// rule and the name expected).
std::vector<nome_diverso> nomi_diversi(const std::string& file_linea, const std::string& file_treno,
                                       const nomi_scenario& n);

}  // namespace scenario
