// The run-time failures: what leaves a step without a status of its own.
//
// Every one is a guasto, carrying the number of the unhandled-failure report,
// a description of what failed and, when the operating system gave one, its
// reason in words. Two kinds tell where it is caught:
//
// guasto_compilazione: inside the compile (a field the reader cannot deliver,
// an index outside a table, a description file that cannot be read or
// deleted). The compiler's failure handler turns it into status 25; outside
// the compiler it is unhandled like any other.
//
// guasto_non_gestito: a failure no step handles (a file that cannot be
// written, no track to walk). It reaches the top of the program.
//
// At the top of the program both become the report: the number, the
// system's reason in words when the system gave one, and what was being done
// to which file.
//
// Every part is UTF-8 from where it is made: the program's own words, the
// path (from the wide API on Windows; on POSIX the bytes as given, meant as
// UTF-8) and the system's reason (converted once from UTF-16 on Windows;
// strerror on POSIX). The whole is converted once, where it is shown:
// UTF-16 for a message box, utf8_valido for the tools' stderr and JSON.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace scenario {

// Numbers of the unhandled-failure report.
inline constexpr std::int32_t guasto_memoria = 7;            // out of memory
inline constexpr std::int32_t guasto_indice = 9;             // an index outside a table, any compile failure
inline constexpr std::int32_t guasto_file_assente = 53;      // a file that should be there is not
inline constexpr std::int32_t guasto_disco_pieno = 61;       // the disk or a size limit is full
inline constexpr std::int32_t guasto_permesso = 70;          // permission denied, read-only file
inline constexpr std::int32_t guasto_accesso = 75;           // a folder in place of a file, any other access failure
inline constexpr std::int32_t guasto_percorso_assente = 91;  // no track: the compile stopped early

// What failed, so that whoever explains a failure asks its kind and never
// its text.
enum class genere_guasto : std::uint8_t {
  sistema,          // the operating system refused a file operation (numero and motivo say how)
  oltre_la_fine,    // a field read at the end of the description file
  numero_largo,     // a number too wide for its field
  fuori_scala,      // a number too large for any rounding or for a checked narrowing
  fuori_tabella,    // an index outside a table
  senza_percorso,   // the track used before the route length made it
  senza_griglia,    // the plan grid used before the route length made it
  troppi_cartelli,  // more than 80 indication boards
  troppe_montagne,  // more than 80 mountain stretches
  testo_lungo,      // a text longer than its 16-bit length can count
  velocita_larga,   // a speed limit whose fifths do not fit a byte
  descrizione,      // a description file that cannot be read or deleted
  memoria,          // out of memory
  altro_programma,  // another program holds the file open (percorso names it)
  blocco_altrui,    // a program that is not a run holds the folder's lock file open (percorso)
};

class guasto : public std::runtime_error {
 public:
  // With the system's reason, the text reads "reason: description".
  guasto(std::int32_t numero, const std::string& descrizione, std::string motivo = {},
         genere_guasto genere = genere_guasto::sistema)
      : std::runtime_error(motivo.empty() ? descrizione : motivo + ": " + descrizione),
        numero_(numero),
        motivo_(std::move(motivo)),
        genere_(genere) {}
  std::int32_t numero() const { return numero_; }
  // The operating system's reason in words (UTF-8); empty when the failure
  // is the program's own.
  const std::string& motivo() const { return motivo_; }
  genere_guasto genere() const { return genere_; }
  // The file of a failure whose words are chosen by its kind.
  const std::string& percorso() const { return percorso_; }

 protected:
  void metti_percorso(std::string percorso) { percorso_ = std::move(percorso); }

 private:
  std::int32_t numero_;
  std::string motivo_;
  genere_guasto genere_;
  std::string percorso_;
};

class guasto_compilazione : public guasto {
 public:
  guasto_compilazione(genere_guasto genere, const std::string& descrizione)
      : guasto(guasto_indice, descrizione, {}, genere) {}
};

class guasto_non_gestito : public guasto {
 public:
  guasto_non_gestito(std::int32_t numero, const std::string& descrizione, std::string motivo = {})
      : guasto(numero, descrizione, std::move(motivo)) {}
  // A failure told by its kind, about the file of that path.
  guasto_non_gestito(genere_guasto genere, std::int32_t numero, const std::string& descrizione, std::string motivo,
                     std::string percorso)
      : guasto(numero, descrizione, std::move(motivo), genere) {
    metti_percorso(std::move(percorso));
  }
};

// Why a file operation failed, as an answer rather than a failure: the
// number of the unhandled-failure report and the description, with the
// system's reason in words where it gave one, "reason: description", in
// UTF-8 as a guasto's text.
struct motivo_file {
  std::int32_t numero = 0;
  std::string testo;
};

}  // namespace scenario
