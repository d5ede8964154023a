// The only code that knows the operating system's file system: the package
// folder, paths, and the file operations of the run.
//
// Every failure here that the caller does not expect as an answer (a file
// that cannot be created, written, replaced or deleted) is thrown as
// guasto_non_gestito, with a number, the system's reason in words and what
// was being done to which file, for the report. A fault gets the same number
// on every platform: a folder where a file should be is 75, a file that may
// not be written 70, a full disk 61, a missing file or folder 53.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/guasti.h"
#include "base/messaggi.h"
#include "base/nomi_file.h"

namespace scenario {

// Readies the process for its file operations, once at the start of each
// executable: a write past a file-size limit then fails like a full disk,
// with its report, instead of ending the process without a word and leaving
// its temporary file and the folder's lock file behind.
void prepara_processo();

// The language of the tools for the person running them: from LC_ALL,
// LC_MESSAGES and LANG (lingua_da); when none of them is set, on Windows the
// user's interface language, elsewhere English.
lingua lingua_ambiente();
// The user's interface language as the system gives it: on Windows Italian
// when its primary language is Italian, English for any other; English on
// the other platforms, whose language is the locale's variables.
lingua lingua_interfaccia();
// Italian for a Windows language identifier whose primary language (its low
// ten bits) is Italian, 0x10 (0x0410 Italy, 0x0810 Switzerland), English for
// any other.
constexpr lingua lingua_di_identificatore(std::uint16_t langid) {
  return (langid & 0x3FF) == 0x10 ? lingua::italiano : lingua::inglese;
}

// The folder that holds the running executable, as the operating system
// reports it (not the current folder, not argv[0]).
std::string cartella_pacchetto();

// Folder, the platform's separator, name.
std::string unisci_percorso(const std::string& cartella, const std::string& nome);

// Whether a file (or anything else) of that path exists.
bool esiste_file(const std::string& percorso);

// Deletes the file; throws when it cannot be deleted. A missing file is a
// failure too: callers test for it first where it may be missing.
void elimina_file(const std::string& percorso);

// The whole content of a regular file; nullopt when it cannot be opened or
// read (missing, a folder, no permission), with the number and the system's
// reason in words.
std::optional<std::string> leggi_file(const std::string& percorso, motivo_file& perche);
inline std::optional<std::string> leggi_file(const std::string& percorso) {
  motivo_file perche;
  return leggi_file(percorso, perche);
}

// The fresh-file procedure, in steps: the file of that path is replaced
// whole by new content, never appended to or partly overwritten, and a
// missing file is created. The content goes to a temporary file in the same
// folder first (named by nome_temporaneo below), which takes the file's
// name only at sostituisci(), once it is complete and on the disk; until
// then the file stays as it was, and a file_nuovo dropped before that
// deletes its temporary file. An existing file that may not be written
// (read-only, a folder) is a failure at the start, not quietly replaced.
// Several can be under way at once, so that a run writes all its files
// first and replaces them after, in the order it wants.
class file_nuovo {
 public:
  explicit file_nuovo(const std::string& percorso);
  ~file_nuovo();
  file_nuovo(const file_nuovo&) = delete;
  file_nuovo& operator=(const file_nuovo&) = delete;
  const std::string& percorso() const { return percorso_; }

  // The bytes at their place in the file. The pieces cover the file once,
  // with no gap: a content not made in order (two parts of the file at
  // once) is written without being held whole.
  void scrivi(std::uint64_t posizione, std::string_view byte);
  // Every byte on the disk and the temporary file closed.
  void completa();
  // The temporary file takes the file's name, for good (completed first
  // when it is not yet).
  void sostituisci();

  // For a set of files replaced together, in steps that can be undone:
  // whether the file of that name may be replaced now (a failure when not;
  // another program holding it is waited out for a moment, as at the
  // replacement); the temporary file put in place with the old file kept
  // under a reserve name (on a failure the old file stays where it was);
  // the old file put back over the new content, or the old file let go.
  // A file put in place and neither put back nor let go is put back when
  // dropped.
  void controlla() const;
  void sostituisci_con_riserva();
  void ripristina() noexcept;
  void conferma() noexcept;

 private:
  void abbandona() noexcept;
  std::string percorso_;
  std::string temporaneo_;
  std::string riserva_;  // the old file's name while the new content is in place
  std::intptr_t maniglia_;
  std::uint64_t da_avviare_ = 0;
  bool completo_ = false;
  bool sostituito_ = false;
  bool in_prova_ = false;  // put in place, the old file kept
};

// The whole procedure at once, for content in one piece.
void sostituisci_file(const std::string& percorso, std::string_view contenuto);

// The temporary files of the file replacement are named "." + name +
// ".temporaneo-" and six letters or digits; the old file kept while a set
// is replaced, "." + name + ".precedente-" and six: both
// lunghezza_in_piu_temporanei (base/nomi_file.h) characters longer than the
// name, which the names a scenario may have leave room for. Whether `candidato` is one of those for the file
// `nome`.
inline constexpr std::string_view segno_temporaneo = ".temporaneo-";
inline constexpr std::string_view segno_riserva = ".precedente-";
bool e_temporaneo_di(std::string_view candidato, std::string_view nome);
bool e_riserva_di(std::string_view candidato, std::string_view nome);

// The names of what the folder holds (UTF-8, "." and ".." left out), in no
// order; empty when the folder cannot be read.
std::vector<std::string> nomi_in_cartella(const std::string& cartella);

// Deletes from the folder the temporary files that an interrupted
// replacement of one of `nomi` left (a process killed while writing);
// nothing else. An old file kept under its reserve name goes back to its
// name when nothing bears that name, and is deleted otherwise. Taken under
// blocco_cartella, so no live run owns them.
void rimuovi_temporanei(const std::string& cartella, const std::vector<std::string>& nomi);

// Deletes the file when it is there and is a file (not a folder), even when
// it is read-only; whether nothing of that name is left as a file. Never
// throws: it tidies up on the way to a report.
bool rimuovi_se_file(const std::string& percorso) noexcept;

// The lock file of the folder: one run at a time writes there, the package's
// and the authors' compile alike. No scenario file ends in ".lock".
inline constexpr std::string_view nome_blocco = "pacchetto.lock";
// How long a run waits for another run in the same folder.
inline constexpr std::chrono::milliseconds attesa_blocco{30000};

// An exclusive hold on a folder for one run: the lock file nome_blocco held
// open and locked (flock, LockFileEx), so that the system releases it when
// the process ends, even when it is killed. A second run waits for the
// first; a hold not taken within `attesa` is a failure (70). Releasing
// deletes the lock file, so a finished run leaves nothing of it. While it
// waits, `in_attesa` is called every few milliseconds (the wait window
// answers the system). On Windows the lock file held open by a program that
// is not a run is a failure of its own kind (blocco_altrui, 70).
class blocco_cartella {
 public:
  explicit blocco_cartella(const std::string& cartella, std::chrono::milliseconds attesa = attesa_blocco,
                           const std::function<void()>& in_attesa = {});
  ~blocco_cartella();
  blocco_cartella(const blocco_cartella&) = delete;
  blocco_cartella& operator=(const blocco_cartella&) = delete;
  const std::string& percorso() const { return percorso_; }

 private:
  std::string percorso_;
  std::intptr_t maniglia_;
};

}  // namespace scenario
