// What compila tells the author: one list of diagnostics, each an error or a
// warning at a file, line and column, printed on standard error in the form
// editors parse and given in the JSON result.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/messaggi.h"

namespace scenario::compila {

enum class livello { errore, avviso, nota };

struct diagnostica {
  livello grado;
  std::optional<std::string> file;  // none: the whole run (compila)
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
};

class elenco_diagnostiche {
 public:
  void aggiungi(diagnostica d) { voci_.push_back(std::move(d)); }
  // A line that is no diagnostic of its own, printed after them as
  // "compila: note: ...".
  void aggiungi_nota(testo_autore nota) { note_.push_back(std::move(nota)); }
  const std::vector<diagnostica>& voci() const { return voci_; }
  std::size_t errori() const;
  std::size_t avvisi() const;
  std::size_t note() const;

  // Every diagnostic as FILE:LINE:COLUMN: error|warning: MESSAGE, one a
  // line, then the notes.
  void stampa(std::ostream& out, lingua l) const;
  // The closing line: "N errors, M warnings".
  std::string riepilogo(lingua l) const;
  // The "diagnostica" array of the JSON result.
  nlohmann::ordered_json json(lingua l) const;

 private:
  std::vector<diagnostica> voci_;
  std::vector<testo_autore> note_;
};

// FILE:LINE:COLUMN: error|warning: MESSAGE (the line and column left out
// when there is none, "compila" for the whole run).
std::string riga_diagnostica(const diagnostica& d, lingua l);

}  // namespace scenario::compila
