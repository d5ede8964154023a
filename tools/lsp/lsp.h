// compila's language server: the diagnostics of the two description files
// of a scenario while they are edited, over JSON-RPC on the standard
// streams (see lsp_messaggi.h for the framing). It holds no logic of its
// own: each change compiles the scenario once, in memory, with compila's
// own compile (compila_in_memoria), and tells its diagnostics.
//
// How it is put together, for the methods added on top of it:
// - server_lsp::richiesta(method, handler) and ::notifica(method, handler)
//   register a method in the dispatch table; a later registration of the
//   same method replaces the earlier. A handler reads `params` with the
//   JSON library's checked access (at(), get<>()): a member missing or of
//   the wrong type becomes the protocol's InvalidParams answer, any other
//   failure InternalError. A request handler returns risposta_rpc.
// - server_lsp::capacita() is the "capabilities" object answered to
//   initialize; a method added registers its own capability there.
// - server_lsp::documenti() is the store of open documents (documenti_aperti):
//   each with its URI, path, the editor's UTF-8 text, the bytes the compile
//   reads and the line starts; posizione_compila() and posizione_protocollo()
//   turn the protocol's positions into the compile's LINE:COLUMN and back.
// - server_lsp::scenario_di(uri) is the last compile that covered the
//   document (both files' paths and compila's outcome, the model included).
// - server_lsp::invia(method, params) sends a notification to the editor.
// - crea_server() (servi.h) builds a server with every method of compila
//   --lsp registered; esegui_lsp() runs one on two streams until exit.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/messaggi.h"
#include "description/lettore_campi.h"
#include "platform/accesso_file.h"
#include "run/compilazione_autore.h"

namespace scenario::compila::lsp {

// The protocol's error codes.
namespace codice_rpc {
inline constexpr std::int32_t errore_analisi = -32700;        // ParseError
inline constexpr std::int32_t richiesta_non_valida = -32600;  // InvalidRequest
inline constexpr std::int32_t metodo_ignoto = -32601;         // MethodNotFound
inline constexpr std::int32_t parametri_non_validi = -32602;  // InvalidParams
inline constexpr std::int32_t errore_interno = -32603;        // InternalError
inline constexpr std::int32_t non_inizializzato = -32002;     // ServerNotInitialized
inline constexpr std::int32_t richiesta_fallita = -32803;     // RequestFailed
}  // namespace codice_rpc

// The deepest nesting of objects and arrays a message may have: the
// protocol's own messages stay within a dozen levels.
inline constexpr int profondita_massima = 128;

// A number the protocol gives (a position, a version) that is no integer
// its type holds: the parameters do not fit, as a wrong type does.
class numero_fuori : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The integer `v` as a T, checked into T's range (and never from a
// fraction or a number too large for any integer). Throws numero_fuori.
template <typename T>
T intero_lsp(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const std::uint64_t n = v.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(n);
  } else if (v.is_number_integer()) {
    const std::int64_t n = v.get<std::int64_t>();
    if (n >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
        n <= static_cast<std::int64_t>(std::numeric_limits<T>::max()))
      return static_cast<T>(n);
  }
  throw numero_fuori("not an integer of the range asked: " + v.dump());
}

// A request's answer: its result, or an error with its code and words.
struct risposta_rpc {
  nlohmann::json risultato;
  std::optional<std::int32_t> codice_errore;
  std::string messaggio_errore;

  static risposta_rpc di(nlohmann::json r) { return {std::move(r), std::nullopt, {}}; }
  static risposta_rpc errore(std::int32_t codice, std::string messaggio) {
    return {nullptr, codice, std::move(messaggio)};
  }
};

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
  // The lines of `testo`, counted as the compile counts them (the line ends
  // are the same bytes in UTF-8 and Windows-1252).
  indice_righe righe;

  // Sets the text, the bytes and the lines.
  void imposta(std::string utf8);
};

// A protocol position ({line, character}, from 0, the character in UTF-16
// code units) in the document, and back; positions past a line's end or
// the last line are taken at the end.
posizione_testo posizione_compila(const documento& d, const nlohmann::json& posizione);
nlohmann::json posizione_protocollo(const documento& d, posizione_testo p);

// A file:// URI as a path and back (UTF-8, percent-encoded in the URI).
std::optional<std::string> percorso_da_uri(std::string_view uri);
std::string uri_da_percorso(std::string_view percorso);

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

// The last compile of a scenario: its two files and compila's outcome.
struct scenario_compilato {
  std::string linea, treno;  // the paths
  esito_autore esito;
};

class server_lsp {
 public:
  using gestore_richiesta = std::function<risposta_rpc(server_lsp&, const nlohmann::json& params)>;
  using gestore_notifica = std::function<void(server_lsp&, const nlohmann::json& params)>;

  // Messages go to `uscita`; a partner file no editor has open is read
  // through `disco`, never written.
  server_lsp(std::ostream& uscita, accesso_file& disco, lingua l = lingua_ambiente());

  void richiesta(const std::string& metodo, gestore_richiesta g);
  void notifica(const std::string& metodo, gestore_notifica g);
  nlohmann::json& capacita() { return capacita_; }
  documenti_aperti& documenti() { return documenti_; }
  const documenti_aperti& documenti() const { return documenti_; }
  lingua lingua_messaggi() const { return lingua_; }
  // The files underneath, for a method that reads one from the disk.
  accesso_file& disco() { return disco_; }

  // One message body as read; a header block that could not be read.
  void gestisci(std::string_view corpo);
  void intestazione_errata();
  // Whether exit came, and the process's exit status then (0 after
  // shutdown, 1 without).
  bool uscito() const { return uscito_; }
  int codice_uscita() const { return spento_ ? 0 : 1; }

  void invia(const std::string& metodo, nlohmann::json params);

  // Compiles the scenario of the document (and of every open train file of
  // its route, for a line file) and publishes both files' diagnostics.
  void aggiorna(const std::string& uri);
  // The diagnostics of the document at `uri` and `percorso` cleared (when
  // it is closed), and those its compiles told of files on the disk; the
  // URIs of the latter.
  std::vector<std::string> cancella_diagnostiche(const std::string& uri, const std::string& percorso);
  const scenario_compilato* scenario_di(const std::string& uri) const;

 private:
  friend void registra_base(server_lsp&);
  void rispondi(const nlohmann::json& id, const risposta_rpc& r);
  void compila_coppia(const std::string& linea, const std::string& treno, const std::string& richiesto,
                      bool pubblica_linea);
  std::optional<std::string> compagno(const std::string& percorso) const;

  std::ostream& uscita_;
  accesso_file& disco_;
  std::map<std::string, gestore_richiesta> richieste_;
  std::map<std::string, gestore_notifica> notifiche_;
  nlohmann::json capacita_ = nlohmann::json::object();
  documenti_aperti documenti_;
  std::map<std::string, std::shared_ptr<const scenario_compilato>> scenari_;  // by each file's path
  // The diagnostics told of a file no editor has open (the partner read
  // from the disk): by its URI, the path of the open document whose compile
  // told them.
  std::map<std::string, std::string> da_disco_;
  lingua lingua_ = lingua_ambiente();
  bool inizializzato_ = false, spento_ = false, uscito_ = false;
};

// The compile of a scenario's two files, open or on the disk: in memory,
// nothing written, with the cell plan and the fields as read for the
// answers on its documents.
richiesta_autore richiesta_del_server(const std::string& linea, const std::string& treno);

// Registers the lifecycle and the documents' synchronisation, whose
// changes compile and publish the diagnostics.
void registra_base(server_lsp& s);

}  // namespace scenario::compila::lsp
