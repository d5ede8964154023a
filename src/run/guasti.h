// The two kinds of failure that leave a step without a status of its own.
//
// guasto_compilazione: a run-time failure inside the compile (a field the
// reader cannot deliver, an index outside a table). The compiler's failure
// handler turns it into status 25; outside the compiler it is unhandled.
//
// guasto_non_gestito: a failure no step handles (a file that cannot be
// written, no track to walk). It reaches the top of the program and becomes
// the unhandled-failure report: its number, the system's reason in words
// when the system gave one, and what was being done to which file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace scenario {

class guasto_compilazione : public std::runtime_error {
 public:
  explicit guasto_compilazione(const std::string& motivo) : std::runtime_error(motivo) {}
};

class guasto_non_gestito : public std::runtime_error {
 public:
  guasto_non_gestito(std::int32_t numero, const std::string& descrizione)
      : std::runtime_error(descrizione), numero_(numero) {}
  // With the system's reason: the text reads "reason: description".
  guasto_non_gestito(std::int32_t numero, const std::string& motivo, const std::string& descrizione)
      : std::runtime_error(unisci(motivo, descrizione)), numero_(numero), motivo_(motivo) {}
  std::int32_t numero() const { return numero_; }
  // The system's reason in words (Windows-1252), empty when none was given.
  const std::string& motivo() const { return motivo_; }

 private:
  static std::string unisci(const std::string& motivo, const std::string& descrizione) {
    std::string t = motivo;
    t.append(": ").append(descrizione);
    return t;
  }
  std::int32_t numero_;
  std::string motivo_;
};

// Numbers of the unhandled-failure report.
inline constexpr std::int32_t guasto_memoria = 7;            // out of memory
inline constexpr std::int32_t guasto_indice = 9;             // an index outside a table
inline constexpr std::int32_t guasto_file_assente = 53;      // a file that should be there is not
inline constexpr std::int32_t guasto_disco_pieno = 61;       // the disk or a size limit is full
inline constexpr std::int32_t guasto_permesso = 70;          // permission denied, read-only file
inline constexpr std::int32_t guasto_accesso = 75;           // a folder in place of a file, any other access failure
inline constexpr std::int32_t guasto_percorso_assente = 91;  // no track: the compile stopped early

}  // namespace scenario
