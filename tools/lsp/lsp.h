// compila's language server, its protocol layer: JSON-RPC messages (framed
// by lsp_messaggi.h) dispatched to their methods, and the work layer's typed
// records (lavoro.h: the open documents, their scenarios and compiles, what
// each file is to be told) turned into the protocol's JSON. It holds no
// logic of the description files of its own.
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
// - server_lsp::documenti() is the work layer's store of open documents:
//   each with its URI, path, the editor's UTF-8 text, the bytes the compile
//   reads and the line index; posizione_compila() and posizione_protocollo()
//   turn the protocol's positions into the compile's LINE:COLUMN and back.
// - server_lsp::scenario_di(uri) is the last compile that covered the
//   document (both files' texts as compiled and the compile's outcome).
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
#include "lsp/lavoro.h"
#include "platform/accesso_file.h"
#include "platform/piattaforma.h"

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

// A protocol position ({line, character}, from 0, the character in UTF-16
// code units) in the document, and back; positions past a line's end or
// the last line are taken at the end.
posizione_testo posizione_compila(const documento& d, const nlohmann::json& posizione);
nlohmann::json posizione_protocollo(const documento& d, posizione_testo p);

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
  // The open documents and their compiles, as the work layer holds them.
  const documenti_aperti& documenti() const { return lavoro_.documenti(); }
  const scenario_compilato* scenario_di(const std::string& uri) const { return lavoro_.scenario_di(uri); }
  lingua lingua_messaggi() const { return lingua_; }

  // One message body as read; a header block that could not be read.
  void gestisci(std::string_view corpo);
  void intestazione_errata();
  // Whether exit came, and the process's exit status then (0 after
  // shutdown, 1 without).
  bool uscito() const { return uscito_; }
  int codice_uscita() const { return spento_ ? 0 : 1; }

  void invia(const std::string& metodo, nlohmann::json params);

  // Tells each file what the work layer says it is to be told, in order.
  void pubblica(const std::vector<pubblicazione>& v);

 private:
  friend void registra_base(server_lsp&);
  void rispondi(const nlohmann::json& id, const risposta_rpc& r);

  std::ostream& uscita_;
  lavoro_lsp lavoro_;
  std::map<std::string, gestore_richiesta> richieste_;
  std::map<std::string, gestore_notifica> notifiche_;
  nlohmann::json capacita_ = nlohmann::json::object();
  lingua lingua_ = lingua_ambiente();
  bool inizializzato_ = false, spento_ = false, uscito_ = false;
};

// Registers the lifecycle and the documents' synchronisation, whose
// changes compile and publish the diagnostics.
void registra_base(server_lsp& s);

}  // namespace scenario::compila::lsp
