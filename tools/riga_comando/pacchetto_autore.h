// The package for an author's scenario, as the build makes it: the route
// name and train number read from the names of the files in the author's
// folder, the five text files checked and turned into the package's lines of
// Windows-1252 bytes, and the C++ source of the package's lists. The build
// asks compila for them in two modes of its own (cmake/scenario_pacchetto.cmake
// and cmake/genera_scenario.cmake):
//
//   compila --pacchetto-nomi DIR
//       on standard output, a line each: NAME, NUMBER and the names of the
//       five files in the order the package writes them (NAME_linea.txt,
//       NAME_NUMBER-.txt, the route notes, the slowdown order, the train sheet)
//   compila --pacchetto-autore DIR WORK_DIR OUT.cc
//       the same lines; the five files as the package writes them in
//       WORK_DIR (and an empty WORK_DIR/compilati), the lists' source in OUT.cc
//
// Every problem is one line FILE[:LINE[:COLUMN]]: error: ... on standard
// error, and the exit status is 1; a file in UTF-8 that is converted is told
// with a line FILE: note: .... The lines are in the language of the locale
// (lingua_ambiente), Italian "errore:" and "nota:" included.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "base/messaggi.h"
#include "description/codifica_1252.h"
#include "platform/piattaforma.h"

namespace scenario::compila {

// The names of an author's scenario.
struct nomi_autore {
  std::string nome;    // the route name, NAME of NAME_linea.txt
  std::string numero;  // the train number, NUMBER of NAME_NUMBER-.txt
};

// The names read from the files in `cartella`: the one NAME_linea.txt, the
// one NAME_NUMBER-.txt and the three crew documents. Nothing, with the
// problems added to `errori`, when they cannot make a package's file names.
std::optional<nomi_autore> nomi_cartella_autore(const std::string& cartella, std::vector<testo_autore>& errori);

// One of the author's files read as the package's lines of Windows-1252
// bytes (a lone LF, a lone CR and CR LF all end a line).
struct testo_letto {
  std::vector<std::string> righe;
  std::vector<testo_autore> errori;                // "PATH:LINE:COLUMN: error: ..."
  bool convertito = false;                         // the bytes were UTF-8 or UTF-16
  codifica_testo codifica = codifica_testo::utf8;  // which, when converted
};
testo_letto leggi_testo_autore(const std::string& percorso, const std::string& byte);

// One line as a C++ string literal: printable ASCII as it stands, every other
// byte (and " ? \) as a hex escape, the literal broken where a hex digit
// follows an escape.
std::string letterale_cc(const std::string& riga);

// The two modes, on the arguments after the mode's own option, with their
// messages in language `l`; they return the exit status (0, 1 for a
// problem, 64 for bad usage).
int pacchetto_nomi(const std::vector<std::string>& argomenti, std::ostream& out, std::ostream& err,
                   lingua l = lingua_ambiente());
int pacchetto_autore(const std::vector<std::string>& argomenti, std::ostream& out, std::ostream& err,
                     lingua l = lingua_ambiente());

}  // namespace scenario::compila
