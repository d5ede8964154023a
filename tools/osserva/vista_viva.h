// The live viewer: a small HTTP server, on the loopback addresses only, that
// shows the route of the last compile that wrote it with every compile's
// diagnostics, and tells the open pages of each new compile through
// Server-Sent Events. It answers a fixed set of routes built from the
// compile (the page, its data, the events) and nothing named by the URL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/messaggi.h"

namespace scenario::compila {

// What one compile gives the viewer.
struct compilazione_vista {
  // The compile wrote the compiled files: their bytes are the route to show
  // (`griglia` empty when the run builds no plan grid).
  bool scritti = false;
  std::string percorso, scenario, griglia;
  // The JSON result's "diagnostica" and the cell planner's records (its
  // "celle"), which place a diagnostic on the route by its record.
  nlohmann::ordered_json diagnostica = nlohmann::ordered_json::array();
  nlohmann::ordered_json celle = nlohmann::ordered_json::array();
  // Each description file as the diagnostics name it, and its lines (UTF-8,
  // without their ends) as this compile read them.
  std::vector<std::pair<std::string, std::vector<std::string>>> righe;
  // "N errors, M warnings", and the time of the compile.
  std::string riepilogo, ora;
};

// What the server takes at most.
struct limiti_vista {
  std::size_t lavoratori = 40;     // requests served at once (an event stream holds one)
  std::size_t flussi = 30;         // event streams open at once
  std::size_t connessioni = 1000;  // connections waiting for their request to arrive
  std::size_t righe_testa = 100;   // header lines of a request
  std::size_t testa = 32768;       // bytes of a request's line and header lines
  std::size_t corpo = 1024;        // bytes of a request's body
  std::int32_t attesa_s = 5;       // a whole request arriving, or one write of an answer
  std::int32_t inattivo_s = 2;     // an idle kept-alive connection
  std::int32_t battito_ms = 1000;  // a stream's keep-alive comment, which finds a closed page
};

class vista_viva {
 public:
  // `lingua`: the language of the page's texts.
  explicit vista_viva(limiti_vista l = {}, lingua lingua = lingua::inglese);
  ~vista_viva();
  vista_viva(const vista_viva&) = delete;
  vista_viva& operator=(const vista_viva&) = delete;

  // Listens on 127.0.0.1 and, where the system has it, on ::1, at `porta`
  // (0: a free port). Returns the port, or nothing when it cannot listen
  // there (the port in use): `errore` then gives the system's words.
  std::optional<std::int32_t> apri(std::int32_t porta, std::string& errore);
  // The compile's outcome: served from now on, and told to every open page.
  void aggiorna(const compilazione_vista& v);
  // What the server at `porta` answers to `ricevuto`, the bytes a
  // connection sends at once before it falls silent: each request in them
  // in turn, through the same bounds, checks and handlers as on a socket,
  // the answers' bytes as they would be written (the client taking at most
  // four writes of each, so that an event stream ends), without a socket.
  std::string rispondi(std::string_view ricevuto, std::int32_t porta);
  // How many compiles it has been given.
  std::int64_t versione() const;
  // Stops listening and ends every connection; called by the destructor.
  void chiudi();

 private:
  struct stato;
  std::unique_ptr<stato> s_;
};

}  // namespace scenario::compila
