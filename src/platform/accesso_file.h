// How a run reaches its files: one seam with both sides. The read side
// reads a file whole, asks whether it is there and deletes it; the write
// side makes a new file in steps (written at any place, completed, put in
// place), holds the folder for one run and tidies what an interrupted run
// left. Nothing of a run touches a file any other way, so a run is the same
// on the disk and in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/guasti.h"

namespace scenario {

// A new file under way: until sostituisci() the file of its name stays as it
// was, and one dropped before that leaves nothing behind. Failures are
// thrown as guasto_non_gestito.
class file_in_scrittura {
 public:
  virtual ~file_in_scrittura() = default;
  virtual const std::string& percorso() const = 0;
  // The bytes at their place in the file; the pieces cover the file once.
  virtual void scrivi(std::uint64_t posizione, std::string_view byte) = 0;
  // Every byte kept (on the disk), ready to be put in place.
  virtual void completa() = 0;
  // The new content takes the file's name, for good (completed first when
  // it is not yet).
  virtual void sostituisci() = 0;

  // The steps of a set of files replaced together (sostituisci_insieme):
  // whether the file of its name may be replaced now; the new content put
  // in place with the old file kept aside (a failure leaves the old file
  // where it was); the old file put back, or let go for good. One put in
  // place and dropped without either is put back.
  virtual void controlla() = 0;
  virtual void sostituisci_con_riserva() = 0;
  virtual void ripristina() noexcept = 0;
  virtual void conferma() noexcept = 0;
};

// Puts the files, every one completed first, in place as one set: each
// checked, then each put in place in order with its old file kept, then
// the old files let go. A failure at any step puts back every file already
// put in place, so that the names hold the old set whole, and is then
// thrown as it came.
void sostituisci_insieme(const std::vector<std::unique_ptr<file_in_scrittura>>& file);

// A run's hold on its folder, released when dropped.
class presa_cartella {
 public:
  virtual ~presa_cartella() = default;
};

class accesso_file {
 public:
  virtual ~accesso_file() = default;
  // The whole content; nullopt when it cannot be read, with the reason.
  virtual std::optional<std::string> leggi(const std::string& percorso, motivo_file& perche) = 0;
  virtual bool esiste(const std::string& percorso) = 0;
  // The names of what the folder holds, in no order; empty when it cannot
  // be read.
  virtual std::vector<std::string> nomi_in(const std::string& cartella) = 0;
  // False when the file cannot be deleted, with the reason.
  virtual bool elimina(const std::string& percorso, motivo_file& perche) = 0;

  // A new file of that path (see file_in_scrittura); a file there that may
  // not be written is a failure at once.
  virtual std::unique_ptr<file_in_scrittura> nuovo(const std::string& percorso) = 0;
  // One run at a time in the folder: waits for another run's hold, calling
  // `in_attesa` again and again while it waits.
  virtual std::unique_ptr<presa_cartella> prendi_cartella(const std::string& cartella,
                                                          const std::function<void()>& in_attesa = {}) = 0;
  // Deletes what an interrupted replacement of one of `nomi` left in the
  // folder, and nothing else.
  virtual void rimuovi_temporanei(const std::string& cartella, const std::vector<std::string>& nomi) = 0;
  // Deletes the file when it is there, even when read-only; never throws:
  // it tidies up on the way to a report.
  virtual void rimuovi_se_file(const std::string& percorso) noexcept = 0;

  // The whole content at once.
  void sostituisci(const std::string& percorso, std::string_view contenuto);
};

// The files of the disk, through the platform layer.
accesso_file& file_su_disco();

// Files held in memory, for the tests, the fuzz target and the editor
// server. Every call is recorded in order with its outcome, so that the
// order of reads, writes and deletions and what is left can be asserted
// directly; faults can be set for any file.
class file_in_memoria : public accesso_file {
 public:
  enum class operazione : std::uint8_t {
    leggi,
    esiste,
    elenca,
    elimina,
    nuovo,
    completa,
    sostituisci,
    ripristina,
    prendi,
    rimuovi
  };
  struct chiamata {
    operazione op;
    std::string percorso;
    bool riuscita;
  };

  std::optional<std::string> leggi(const std::string& percorso, motivo_file& perche) override;
  bool esiste(const std::string& percorso) override;
  // The names of the files whose path is the folder's ("DIR/NAME" or
  // "DIR\\NAME"; "NAME" for the folder "").
  std::vector<std::string> nomi_in(const std::string& cartella) override;
  bool elimina(const std::string& percorso, motivo_file& perche) override;
  std::unique_ptr<file_in_scrittura> nuovo(const std::string& percorso) override;
  std::unique_ptr<presa_cartella> prendi_cartella(const std::string& cartella,
                                                  const std::function<void()>& in_attesa = {}) override;
  void rimuovi_temporanei(const std::string& cartella, const std::vector<std::string>& nomi) override;
  void rimuovi_se_file(const std::string& percorso) noexcept override;

  // Puts a file in place, replacing one of that name.
  void metti(const std::string& percorso, std::string contenuto);
  // A file that is there but cannot be read, or cannot be deleted: every
  // later read or deletion of it fails with this reason.
  void lettura_fallisce(const std::string& percorso, motivo_file perche);
  void eliminazione_fallisce(const std::string& percorso, motivo_file perche);
  // A new file of that path whose writing, or whose completion (the bytes
  // never reach the disk), fails with this reason.
  void scrittura_fallisce(const std::string& percorso, motivo_file perche);
  void completamento_fallisce(const std::string& percorso, motivo_file perche);
  // A new file of that path whose putting in place fails with this reason.
  void sostituzione_fallisce(const std::string& percorso, motivo_file perche);

  // Whether the file is there now, and its content (not recorded calls).
  bool presente(const std::string& percorso) const { return file_.count(percorso) != 0; }
  const std::string& contenuto(const std::string& percorso) const { return file_.at(percorso); }
  const std::map<std::string, std::string>& tutti() const { return file_; }
  // New files under way and folder holds not yet dropped.
  std::size_t in_sospeso() const { return in_sospeso_; }
  std::size_t prese() const { return prese_; }
  const std::vector<chiamata>& chiamate() const { return chiamate_; }

 private:
  friend class nuovo_in_memoria;
  friend class presa_in_memoria;
  std::map<std::string, std::string> file_;
  std::map<std::string, motivo_file> letture_fallite_, eliminazioni_fallite_, scritture_fallite_,
      completamenti_falliti_, sostituzioni_fallite_;
  std::vector<chiamata> chiamate_;
  std::size_t in_sospeso_ = 0;
  std::size_t prese_ = 0;
};

// Where the first call of that kind on that file stands among `chiamate`,
// or -1 when there is none.
std::ptrdiff_t prima_chiamata(const std::vector<file_in_memoria::chiamata>& chiamate, file_in_memoria::operazione op,
                              const std::string& percorso);

}  // namespace scenario
