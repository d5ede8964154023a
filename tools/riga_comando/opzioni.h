// compila's command line: the options, the two description files and the
// names the compiled files are given.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/messaggi.h"
#include "platform/piattaforma.h"
#include "run/costruzione.h"

namespace scenario::compila {

// A command line compila cannot run: the message names the option or the
// argument, and the exit status is 64. what() is the English.
class errore_uso : public std::runtime_error {
 public:
  explicit errore_uso(testo_autore m) : std::runtime_error(m.inglese()), messaggio_(std::move(m)) {}
  // The message in both languages.
  const testo_autore& testo_uso() const { return messaggio_; }

 private:
  testo_autore messaggio_;
};

struct opzioni {
  std::string file_linea, file_treno;
  std::string linea, treno;  // UTF-8, as given or taken from the file names
  bool con_linea = false, con_treno = false;
  std::string cartella = ".";
  bool griglia = true;
  bool severo = false;
  bool scrivi_sempre = false;
  bool celle = false;  // the cell planner in place of the JSON object
  bool json = false;   // with celle: the JSON object, the plan in its member "celle"
  // The language of the messages.
  scenario::lingua lingua = lingua_ambiente();
  std::optional<std::string> esempio;  // --esempio DIR
  bool osserva = false;                // --osserva: compile again after each save
  bool lsp = false;                    // --lsp: the language server on the standard streams
  std::optional<std::string> html;     // --html PAGE: the route viewer page too
  std::optional<std::int32_t> porta;   // --porta N: --osserva serves the live viewer (0: a free port)
  bool aiuto = false;
  bool versione = false;
};

// The language of the messages for these arguments, before they are read:
// the last valid --lingua (or --lingua=) wherever it stands before "--",
// else the locale's. A usage error found before --lingua is read is told in
// it too.
scenario::lingua lingua_degli_argomenti(const std::vector<std::string>& argomenti);

// Reads the arguments (without the program's name): "--option value",
// "--option=value", "--" before file names. Throws errore_uso.
opzioni leggi_opzioni(const std::vector<std::string>& argomenti);

// The route name and the train number from the description files' names
// (NAME_linea.txt, NAME_NUMBER-.txt) where --linea and --treno did not give
// them. Throws errore_uso when a name cannot be told.
void nomi_dai_file(opzioni& o);

// Checks the route name and the train number by the name rule
// (nomi_fuori_regola), before any file is written: the compile is refused
// names no compiled file can be given (those no package can be built with
// are its warnings), and with `pacchetto` (--esempio, whose folder is one to
// build a package from) every breach is refused. Throws errore_uso.
void controlla_nomi(const opzioni& o, bool pacchetto);

}  // namespace scenario::compila
