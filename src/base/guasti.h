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

class guasto : public std::runtime_error {
 public:
  // With the system's reason, the text reads "reason: description".
  guasto(std::int32_t numero, const std::string& descrizione, std::string motivo = {})
      : std::runtime_error(motivo.empty() ? descrizione : motivo + ": " + descrizione),
        numero_(numero),
        motivo_(std::move(motivo)) {}
  std::int32_t numero() const { return numero_; }
  // The operating system's reason in words (Windows-1252); empty when the
  // failure is the program's own.
  const std::string& motivo() const { return motivo_; }

 private:
  std::int32_t numero_;
  std::string motivo_;
};

class guasto_compilazione : public guasto {
 public:
  explicit guasto_compilazione(const std::string& descrizione, std::string motivo = {})
      : guasto(guasto_indice, descrizione, std::move(motivo)) {}
};

class guasto_non_gestito : public guasto {
 public:
  guasto_non_gestito(std::int32_t numero, const std::string& descrizione, std::string motivo = {})
      : guasto(numero, descrizione, std::move(motivo)) {}
};

}  // namespace scenario
