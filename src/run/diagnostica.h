// What an author's compile tells the author: one list of diagnostics, each
// an error, a warning or a note at a file, line and column, in the order
// they are told, and the closing notes after them. The tools render it (on
// standard error, as JSON, to an editor, on the live page); nothing here
// knows how.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/messaggi.h"
#include "base/problema.h"

namespace scenario {

enum class livello : std::uint8_t { errore, avviso, nota };

struct diagnostica {
  livello grado;
  std::optional<std::string> file;  // none: the whole run
  std::int32_t riga = 0;            // 0: no line
  std::int32_t colonna = 0;
  std::optional<std::int32_t> codice;  // the status code, for a recorded status
  testo_autore messaggio;
  // The row of the message table that names the check, for a finding of
  // the authors' check.
  std::optional<scenario::messaggio> regola = std::nullopt;
  // The other record the diagnostic names (the one that put the object
  // there, the one whose value explains it): its file, line, column and key.
  struct altro_record {
    std::optional<std::string> file;
    std::int32_t riga = 0, colonna = 0;
    std::string record;  // UTF-8
  };
  std::optional<altro_record> collegato = std::nullopt;
  // The replacement that mends it (a key the check names with a fix), in
  // the diagnostic's own file.
  std::optional<scenario::correzione> correzione = std::nullopt;
  // The column after the value the diagnostic stands at, when the compile
  // kept the files' fields (0: not known).
  std::int32_t colonna_fine = 0;
};

class elenco_diagnostiche {
 public:
  void aggiungi(diagnostica d) { voci_.push_back(std::move(d)); }
  // A line that is no diagnostic of its own, told after them.
  void aggiungi_nota(testo_autore nota) { note_.push_back(std::move(nota)); }
  const std::vector<diagnostica>& voci() const { return voci_; }
  std::vector<diagnostica>& voci() { return voci_; }
  const std::vector<testo_autore>& note_finali() const { return note_; }
  std::size_t errori() const { return quanti(livello::errore); }
  std::size_t avvisi() const { return quanti(livello::avviso); }
  std::size_t note() const { return quanti(livello::nota); }

 private:
  std::size_t quanti(livello g) const {
    return static_cast<std::size_t>(
        std::count_if(voci_.begin(), voci_.end(), [g](const diagnostica& d) { return d.grado == g; }));
  }

  std::vector<diagnostica> voci_;
  std::vector<testo_autore> note_;
};

}  // namespace scenario
