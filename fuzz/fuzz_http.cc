// libFuzzer target: the live viewer's server on arbitrary bytes, as one
// connection would send them: the bounds of a request, the library's parse,
// the Host, Origin and header checks, the routes and their handlers, and the
// pipelined requests after the first, through the server's own path without
// a socket (vista_viva::rispondi). The first byte's low bit chooses a server
// that has shown a small scenario's compile, with its diagnostics, over one
// that has been given nothing yet. Every answer must be framed, carry the
// headers of every answer, never be an internal error, and a page, data or
// event stream is all a request may get.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/nomi_file.h"
#include "osserva/vista_viva.h"
#include "platform/accesso_file.h"
#include "platform/piattaforma.h"
#include "run/costruzione.h"

namespace {

using namespace scenario;
using compila::compilazione_vista;
using compila::vista_viva;

// The port the server is taken to listen at, which a good Host names.
constexpr std::int32_t porta = 47110;

[[noreturn]] void ferma(const char* cosa, std::string_view dettaglio = {}) {
  std::fprintf(stderr, "%s %.*s\n", cosa, static_cast<int>(dettaglio.size()), dettaglio.data());
  std::abort();
}

// A small scenario's compile, in memory, and two diagnostics (one placed on
// the route by the planner's record, one with no place).
compilazione_vista compilazione_piccola() {
  file_in_memoria disco;
  richiesta_run r = richiesta_nella_cartella("F", "1", "f");
  r.j = 0;
  disco.metti(r.file_linea, "[generale]\r\nlunghezza percorso, 9000\r\n[curve]\r\n[fine]\r\n");
  disco.metti(r.file_treno,
              "[generale]\r\nsegnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\n"
              "stazione, 7000, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, Citt\xE0\r\n[fine]\r\n");
  const std::unique_ptr<esito_run> e = esegui_run(r, disco);
  if (e->fermata || e->stato.codice_errore != 0) ferma("the small scenario does not compile");
  compilazione_vista v;
  v.scritti = true;
  v.percorso = disco.contenuto(unisci_percorso(r.cartella, r.nomi.percorso));
  v.scenario = disco.contenuto(unisci_percorso(r.cartella, r.nomi.scenario));
  v.diagnostica = nlohmann::ordered_json::parse(R"([
    {"livello": "warning", "file": "f-.txt", "riga": 2, "colonna": 1, "messaggio": "w"},
    {"livello": "error", "file": null, "riga": null, "colonna": null, "messaggio": "e"}])");
  v.celle = nlohmann::ordered_json::parse(
      R"([{"file": "f-.txt", "riga": 2, "chiave": "segnale", "usi": [{"da_metri": 5000, "a_metri": 5100}]}])");
  v.righe = {{"f-.txt", {"[generale]", "segnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77"}}};
  v.riepilogo = "1 error, 1 warning";
  v.ora = "12:00:00";
  return v;
}

// The server's bounds, but a stream's keep-alive comment at once: the
// client below ends each stream after a few writes.
compila::limiti_vista limiti() {
  compila::limiti_vista l;
  l.battito_ms = 0;
  return l;
}

vista_viva& server(bool con_percorso) {
  static vista_viva vuota(limiti());
  static vista_viva piena(limiti());
  return con_percorso ? piena : vuota;
}

bool comincia_con(std::string_view t, std::string_view p) { return t.substr(0, p.size()) == p; }

// The value of header `nome` (as the server writes it) in `testa`, or none.
std::string_view valore(std::string_view testa, std::string_view nome) {
  for (std::size_t i = testa.find("\r\n"); i != std::string_view::npos && i + 2 < testa.size();) {
    const std::size_t j = testa.find("\r\n", i + 2);
    const std::string_view riga = testa.substr(i + 2, j - i - 2);
    if (comincia_con(riga, nome) && riga.substr(nome.size(), 2) == ": ") return riga.substr(nome.size() + 2);
    i = j;
  }
  return {};
}

// What a server serves: its page and its data, as a good request gets them.
struct serviti {
  std::string pagina, dati;
};

// Checks every answer in `u`, the bytes written to the connection: a page
// or data served must be those of `s`, when given. Returns the body of the
// last answer.
std::string_view esamina_risposte(std::string_view u, const serviti* s) {
  std::string_view ultimo;
  while (!u.empty()) {
    if (!comincia_con(u, "HTTP/1.1 ") || u.size() < 13 || u[12] != ' ') ferma("an answer without its status line:", u);
    const std::string_view cifre = u.substr(9, 3);
    if (cifre.find_first_not_of("0123456789") != std::string_view::npos) ferma("a status that is no number:", u);
    const int stato = std::stoi(std::string(cifre));
    const std::size_t fine_testa = u.find("\r\n\r\n");
    if (fine_testa == std::string_view::npos) ferma("an answer's head without its end:", u);
    const std::string_view testa = u.substr(0, fine_testa + 2);
    u.remove_prefix(fine_testa + 4);
    if (stato < 200) {
      if (stato != 100) ferma("an interim answer other than 100 Continue:", testa);
      continue;
    }
    if (stato >= 500 && stato != 503) ferma("an internal error:", testa);
    if (valore(testa, "Cache-Control") != "no-store" || valore(testa, "X-Content-Type-Options") != "nosniff" ||
        valore(testa, "Content-Security-Policy") != "frame-ancestors 'none'" ||
        valore(testa, "X-Frame-Options") != "DENY")
      ferma("an answer without the headers of every answer:", testa);
    const std::string_view tipo = valore(testa, "Content-Type");
    if (stato == 200 && tipo != "text/html; charset=utf-8" && tipo != "application/json" && tipo != "text/event-stream")
      ferma("an answer that is none of the page, the data or the events:", testa);
    // An event stream is the last answer: the client ends it.
    if (valore(testa, "Transfer-Encoding") == "chunked") return u;
    const std::string_view lunghezza = valore(testa, "Content-Length");
    if (lunghezza.empty() || lunghezza.size() > 9 ||
        lunghezza.find_first_not_of("0123456789") != std::string_view::npos)
      ferma("an answer without a length:", testa);
    const auto n = static_cast<std::size_t>(std::stoul(std::string(lunghezza)));
    // The answer to HEAD has its length and no body: the next answer, or
    // nothing, follows at once.
    if (u.empty() || comincia_con(u, "HTTP/1.1 ")) continue;
    if (u.size() < n) ferma("an answer shorter than its length:", testa);
    ultimo = u.substr(0, n);
    if (s && stato == 200 && ultimo != (tipo == "application/json" ? s->dati : s->pagina))
      ferma("a page or data other than the server's:", ultimo.substr(0, 200));
    u.remove_prefix(n);
  }
  return ultimo;
}

// The page and data of server `v`, asked for as a page asks.
serviti serviti_da(vista_viva& v) {
  const auto chiedi = [&](const char* via) {
    const std::string u = v.rispondi(std::string("GET ") + via + " HTTP/1.1\r\nHost: 127.0.0.1:47110\r\n\r\n", porta);
    return std::string(esamina_risposte(u, nullptr));
  };
  serviti s{chiedi("/"), chiedi("/dati")};
  if (s.pagina.empty() || !nlohmann::json::accept(s.dati)) ferma("no page or no data for a good request");
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  if (n == 0) return 0;
  static const serviti da_vuota = serviti_da(server(false));
  static const serviti da_piena = [] {
    server(true).aggiorna(compilazione_piccola());
    return serviti_da(server(true));
  }();
  const bool piena = dati[0] & 1;
  const std::string_view ricevuto(reinterpret_cast<const char*>(dati) + 1, n - 1);
  const std::string u = server(piena).rispondi(ricevuto, porta);
  if (!ricevuto.empty() && u.empty()) ferma("a request with no answer");
  esamina_risposte(u, piena ? &da_piena : &da_vuota);
  return 0;
}
