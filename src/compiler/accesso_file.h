// How the compile reaches its two description files: read one whole, ask
// whether it is there, delete it. Nothing else of the compile touches a file,
// so the compile runs the same on the disk and in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scenario {

// Why a file operation failed: the number of the unhandled-failure report
// and the description, with the system's reason in words where it gave one.
struct motivo_file {
  std::int32_t numero = 0;
  std::string testo;
};

class accesso_file {
 public:
  virtual ~accesso_file() = default;
  // The whole content; nullopt when it cannot be read, with the reason.
  virtual std::optional<std::string> leggi(const std::string& percorso, motivo_file& perche) = 0;
  virtual bool esiste(const std::string& percorso) = 0;
  // False when the file cannot be deleted, with the reason.
  virtual bool elimina(const std::string& percorso, motivo_file& perche) = 0;
};

// The files of the package folder, through the platform layer.
accesso_file& file_su_disco();

// Files held in memory, for the tests and the fuzz target. Every call is
// recorded in order with its outcome, so that the order of reads and
// deletions and what is left can be asserted directly.
class file_in_memoria : public accesso_file {
 public:
  enum class operazione : std::uint8_t { leggi, esiste, elimina };
  struct chiamata {
    operazione op;
    std::string percorso;
    bool riuscita;
  };

  std::optional<std::string> leggi(const std::string& percorso, motivo_file& perche) override;
  bool esiste(const std::string& percorso) override;
  bool elimina(const std::string& percorso, motivo_file& perche) override;

  // Puts a file in place, replacing one of that name.
  void metti(const std::string& percorso, std::string contenuto);
  // A file that is there but cannot be read, or cannot be deleted: every
  // later read or deletion of it fails with this reason.
  void lettura_fallisce(const std::string& percorso, motivo_file perche);
  void eliminazione_fallisce(const std::string& percorso, motivo_file perche);

  // Whether the file is there now (not a recorded call).
  bool presente(const std::string& percorso) const { return file_.count(percorso) != 0; }
  const std::vector<chiamata>& chiamate() const { return chiamate_; }

 private:
  std::map<std::string, std::string> file_;
  std::map<std::string, motivo_file> letture_fallite_, eliminazioni_fallite_;
  std::vector<chiamata> chiamate_;
};

// Where the first call of that kind on that file stands among `chiamate`,
// or -1 when there is none.
std::ptrdiff_t prima_chiamata(const std::vector<file_in_memoria::chiamata>& chiamate, file_in_memoria::operazione op,
                              const std::string& percorso);

}  // namespace scenario
