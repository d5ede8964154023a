// The language server's work, with no protocol in it: the open documents,
// each train file paired with its line file into a scenario, the scenario
// compiled through the author's compile on the open texts (the partner
// read from the disk when it is not open), and what each file is to be
// told, as typed records in the compile's own terms (paths, LINE:COLUMN).
// The protocol layer (lsp.h) turns them into messages.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "description/lettore_campi.h"
#include "platform/accesso_file.h"
#include "run/compilazione_autore.h"

namespace scenario::compila::lsp {

// A place in a document as the compile counts it: line and column from 1,
// the column in characters (one byte of Windows-1252 each).
struct posizione_testo {
  std::int32_t riga = 1, colonna = 1;
};

struct documento {
  std::string uri;
  std::string percorso;  // the file's path (UTF-8), from the URI
  std::string lingua;    // the editor's languageId
  std::int64_t versione = 0;
  std::string testo;  // UTF-8, as the editor holds it
  // What the compile reads: Windows-1252, or the UTF-8 text itself when a
  // character has no byte there (the compile then tells it, as compila
  // does of a file saved as UTF-8).
  std::string byte;
  indice_righe righe;  // the lines of `testo`

  // Sets the text, the bytes and the line index.
  void imposta(std::string utf8);
};

// A file:// URI as a path (UTF-8, percent-encoded in the URI; the host
// empty or localhost); nullopt for any other URI.
std::optional<std::string> percorso_da_uri(std::string_view uri);
// The URI of the file `nome` (UTF-8) in the folder of the file at `uri`:
// the folder spelled as `uri` spells it (an editor's own spelling of a drive,
// its host, its escapes), the name encoded as the common editors encode one
// (every byte but the unreserved ones as an upper-case %XX).
std::string uri_accanto(std::string_view uri, std::string_view nome);

class documenti_aperti {
 public:
  const documento* trova(const std::string& uri) const;
  const documento* trova_percorso(const std::string& percorso) const;
  // nullptr when the URI is no file path.
  const documento* apri(const std::string& uri, std::string lingua, std::int64_t versione, std::string testo);
  // nullptr when the document is not open.
  const documento* cambia(const std::string& uri, std::int64_t versione, std::string testo);
  bool chiudi(const std::string& uri);
  const std::map<std::string, documento>& tutti() const { return per_uri_; }

 private:
  std::map<std::string, documento> per_uri_;
};

// The last compile of a scenario: its two files (by path, as compiled:
// the open text, or the disk's) and the compile's outcome.
struct scenario_compilato {
  std::string linea, treno;  // the paths
  std::map<std::string, documento> documenti;
  esito_autore esito;

  // The document of the file at `percorso` as compiled; null for none.
  const documento* documento_di(const std::optional<std::string>& percorso) const;
};

// One diagnostic of a compile as a file is told it: the line it is told
// at (0: the whole file, as for a file that is not there or the whole run).
struct diagnostica_del_file {
  const diagnostica* d = nullptr;
  std::int32_t riga = 0;
};

// What one file is to be told: the document at `uri` (at its version when
// open; none for a file read from the disk) and its diagnostics, or none
// to clear them. `scenario` holds the texts and the outcome they point into.
struct pubblicazione {
  std::string uri;
  std::optional<std::int64_t> versione;
  std::shared_ptr<const scenario_compilato> scenario;
  const documento* documento_file = nullptr;
  std::vector<diagnostica_del_file> diagnostiche;
};

// The compile of a scenario's two files, open or on the disk: in memory,
// nothing written, with the cell plan and the fields as read for the
// answers on its documents.
richiesta_autore richiesta_del_server(const std::string& linea, const std::string& treno);

class lavoro_lsp {
 public:
  // A partner file no editor has open is read through `disco`, never
  // written.
  explicit lavoro_lsp(accesso_file& disco) : disco_(disco) {}

  const documenti_aperti& documenti() const { return documenti_; }
  // The last compile that covered the document at `uri`.
  const scenario_compilato* scenario_di(const std::string& uri) const;
  // The file a scenario pairs with the one at `percorso`: the line file of
  // a train file, the train file of a line file (an open one of its route,
  // else the first on the disk).
  std::optional<std::string> compagno(const std::string& percorso) const;

  // The document opened, changed (its whole text), saved (with its text
  // when the editor sends it) or closed: what each file is to be told
  // now, in order. Nothing for a URI that is no file, or not open.
  std::vector<pubblicazione> apri(const std::string& uri, std::string lingua, std::int64_t versione, std::string testo);
  std::vector<pubblicazione> cambia(const std::string& uri, std::int64_t versione, std::string testo);
  std::vector<pubblicazione> salva(const std::string& uri, std::optional<std::string> testo);
  std::vector<pubblicazione> chiudi(const std::string& uri);

 private:
  // Compiles the scenario of the document (and every open train file of
  // its route, for a line file).
  void aggiorna(const std::string& uri, std::vector<pubblicazione>& fuori);
  void compila_coppia(const std::string& linea, const std::string& treno, const std::string& richiesto,
                      bool pubblica_linea, std::vector<pubblicazione>& fuori);
  // The diagnostics of the document at `uri` and `percorso` cleared, and
  // those its compiles told of files on the disk; the paths of the latter.
  std::vector<std::string> cancella(const std::string& uri, const std::string& percorso,
                                    std::vector<pubblicazione>& fuori);

  accesso_file& disco_;
  documenti_aperti documenti_;
  std::map<std::string, std::shared_ptr<const scenario_compilato>> scenari_;  // by each file's path
  // The diagnostics told of a file no editor has open (the partner read
  // from the disk): by its URI, the path of the open document whose compile
  // told them.
  std::map<std::string, std::string> da_disco_;
};

}  // namespace scenario::compila::lsp
