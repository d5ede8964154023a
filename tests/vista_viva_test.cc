// The live viewer's server fed compile outcomes by the test, as the watch
// loop feeds them, and asked over real connections on the loopback.
#include "osserva/vista_viva.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "aiuti.h"

namespace scenario::test {
namespace {

using compila::compilazione_vista;
using compila::vista_viva;
using json = nlohmann::json;

// The built-in scenario compiled by compila in `d`: its three files' bytes.
compilazione_vista compilata(const cartella_temporanea& d) {
  const std::string s = d.percorso() + "/s";
  // The first run puts the descriptions in s, and the second compiles them from inside it. EXPECT
  // is used because ASSERT cannot return from a function that gives back a value.
  EXPECT_EQ(esegui({COMPILA_EXE, "--esempio", s}, d.percorso()).stato, 0);
  EXPECT_EQ(esegui({COMPILA_EXE, "Velmorano_RocchedorianaC_linea.txt", "Velmorano_RocchedorianaC_4471-.txt"}, s).stato,
            0);
  compilazione_vista v;
  v.scritti = true;
  v.percorso = leggi(s + "/Velmorano_RocchedorianaC_4471.dat");
  v.scenario = leggi(s + "/Velmorano_RocchedorianaC_4471.sim");
  v.griglia = leggi(s + "/Velmorano_RocchedorianaC_linea.dat");
  v.riepilogo = "0 errors, 0 warnings";
  return v;
}

// A failed compile: one error at line 2 of the train file, whose record the
// planner put at 1200 m, and one with no place.
compilazione_vista fallita() {
  // scritti is left at its default, which the tests expect to be served as false.
  compilazione_vista v;
  v.diagnostica = json::parse(R"([
    {"livello": "error", "file": "t-.txt", "riga": 2, "colonna": 1, "messaggio": "bad"},
    {"livello": "error", "file": null, "riga": null, "colonna": null, "messaggio": "whole run"}])");
  // The file and line match those of the first diagnostic; da_metri is where its 1200 m comes
  // from.
  v.celle = json::parse(R"([{"file": "t-.txt", "riga": 2, "chiave": "stazione", "record": "stazione",
                             "usi": [{"da_metri": 1200, "a_metri": 1500}]}])");
  v.righe = {{"t-.txt", {"[stazioni]", "stazione, 12x0"}}};
  v.riepilogo = "2 errors, 0 warnings";
  return v;
}

// A failed request gives a null json, so the caller's comparisons fail instead of reading a
// missing answer.
json dati(httplib::Client& c) {
  const auto r = c.Get("/dati");
  EXPECT_TRUE(r);
  return r ? json::parse(r->body) : json();
}

TEST(vista_viva, serve_ogni_esito_e_tiene_l_ultimo_percorso) {
  cartella_temporanea d;
  vista_viva v;
  std::string errore;
  // Port 0 lets the system pick a free one, so the client must use the port returned.
  const auto porta = v.apri(0, errore);
  ASSERT_TRUE(porta) << errore;
  httplib::Client c("127.0.0.1", *porta);
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("No compile has written the route yet"), std::string::npos);
  EXPECT_EQ(dati(c)["versione"], 0);

  // A failed compile raises the version as well, but with no route written before it strada stays
  // null.
  v.aggiorna(fallita());
  json j = dati(c);
  EXPECT_EQ(j["versione"], 1);
  EXPECT_EQ(j["scritti"], false);
  EXPECT_TRUE(j["strada"].is_null());
  EXPECT_EQ(j["diagnostica"][0]["m"], 1200);
  EXPECT_TRUE(j["diagnostica"][1]["m"].is_null());
  EXPECT_EQ(j["testi"]["t-.txt"][1], "stazione, 12x0");

  v.aggiorna(compilata(d));
  j = dati(c);
  EXPECT_EQ(j["versione"], 2);
  ASSERT_TRUE(j["strada"].is_object());
  // The route carries the version of the compile that made it, apart from the version of the
  // latest outcome.
  EXPECT_EQ(j["strada"]["versione"], 2);
  EXPECT_EQ(j["strada"]["d"]["stazioni"].size(), 4u);
  r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("Route Velmorano_RocchedorianaC, train 4471"), std::string::npos);
  EXPECT_NE(r->body.find("connect-src 'self'"), std::string::npos);
  // httplib gives an empty string for a header that is absent. Without this one, browsers keep the
  // answers from scripts of other origins.
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "");

  // A failed compile after it: its diagnostics over the route kept.
  v.aggiorna(fallita());
  j = dati(c);
  EXPECT_EQ(j["versione"], 3);
  EXPECT_EQ(j["scritti"], false);
  // The two versions now part: the outcome is the third, the route still that of the second.
  EXPECT_EQ(j["strada"]["versione"], 2);
  EXPECT_EQ(j["diagnostica"].size(), 2u);
}

TEST(vista_viva, rifiuta_cio_che_non_e_suo) {
  vista_viva v;
  std::string errore;
  const auto porta = v.apri(0, errore);
  ASSERT_TRUE(porta) << errore;
  v.aggiorna(fallita());
  httplib::Client c("127.0.0.1", *porta);
  struct caso {
    const char* cosa;
    std::function<httplib::Result()> chiedi;
    int stato;
  };
  const std::vector<caso> casi = {
      {"another host",
       [&] {
         return c.Get("/", {{"Host", "example.com"}});
       },
       421},
      {"another port",
       [&] {
         return c.Get("/", {{"Host", "localhost:" + std::to_string(*porta + 1)}});
       },
       421},
      {"a file's name", [&] { return c.Get("/etc/passwd"); }, 404},
      {"an encoded parent", [&] { return c.Get("/%2e%2e/dati"); }, 404},
      {"a body too big", [&] { return c.Post("/", std::string(4096, 'x'), "text/plain"); }, 413},
      {"localhost",
       [&] {
         return c.Get("/dati", {{"Host", "localhost:" + std::to_string(*porta)}});
       },
       200},
      {"two hosts",
       [&] {
         return c.Get("/dati", {{"Host", "127.0.0.1:" + std::to_string(*porta)}, {"Host", "example.com"}});
       },
       400},
      {"a control byte after a good host",
       [&] {
         return c.Get("/dati", {{"Host", "127.0.0.1:" + std::to_string(*porta) + "\x01"}});
       },
       400},
      {"another site's page",
       [&] {
         return c.Get("/dati", {{"Origin", "http://example.com"}});
       },
       403},
      {"another port's page",
       [&] {
         return c.Get("/eventi", {{"Origin", "http://127.0.0.1:" + std::to_string(*porta + 1)}});
       },
       403},
      {"its own page",
       [&] {
         return c.Get("/dati", {{"Origin", "http://localhost:" + std::to_string(*porta)}});
       },
       200},
      {"a method the route does not take", [&] { return c.Post("/dati", "x", "text/plain"); }, 405},
      {"another method", [&] { return c.Delete("/"); }, 405},
  };
  for (const caso& k : casi) {
    const auto r = k.chiedi();
    ASSERT_TRUE(r) << k.cosa;
    EXPECT_EQ(r->status, k.stato) << k.cosa;
    // No other site's page may frame any answer, nor take it from the cache.
    EXPECT_EQ(r->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'") << k.cosa;
    EXPECT_EQ(r->get_header_value("X-Frame-Options"), "DENY") << k.cosa;
    EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store") << k.cosa;
    if (k.stato == 405) {
      EXPECT_EQ(r->get_header_value("Allow"), "GET, HEAD") << k.cosa;
    }
    EXPECT_EQ(c.Get("/dati")->status, 200) << "after " << k.cosa;
  }

  // The port taken: the second server cannot listen there.
  vista_viva altra;
  EXPECT_FALSE(altra.apri(*porta, errore));
  EXPECT_FALSE(errore.empty());
}

// What comes back on one raw connection that sends `richiesta` in pieces,
// `pausa` apart, until the server answers or closes it (at most 10 s).
std::string chiedi_a_pezzi(std::int32_t porta, const std::vector<std::string>& pezzi, std::chrono::milliseconds pausa) {
  const socket_t s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(porta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
#ifdef MSG_NOSIGNAL
  const int segnale = MSG_NOSIGNAL;
#else
  const int segnale = 0;
#endif
  for (const std::string& x : pezzi) {
    // The server that has answered already is sent no more.
    if (httplib::detail::select_read(s, 0, 0) > 0) break;
    httplib::detail::send_socket(s, x.data(), x.size(), segnale);
    std::this_thread::sleep_for(pausa);
  }
  std::string r;
  char b[4096];
  const auto fino = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < fino) {
    if (httplib::detail::select_read(s, 0, 100000) <= 0) continue;
    const auto n = httplib::detail::read_socket(s, b, sizeof b, 0);
    if (n <= 0) break;
    r.append(b, static_cast<std::size_t>(n));
  }
  httplib::detail::close_socket(s);
  return r;
}

// The server listening at a free port (none when it cannot).
std::optional<std::int32_t> aperta(vista_viva& v) {
  std::string errore;
  const auto porta = v.apri(0, errore);
  EXPECT_TRUE(porta) << errore;
  return porta;
}

TEST(vista_viva, una_richiesta_ha_limiti_di_tempo_e_di_testa) {
  vista_viva v(compila::limiti_vista{.attesa_s = 1});
  const auto porta = aperta(v);
  ASSERT_TRUE(porta);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(*porta) + "\r\n";
  const std::string inizio = "GET /dati HTTP/1.1\r\n" + host + "Connection: close\r\n";
  const auto righe = [&](std::size_t n, std::size_t lunga) {
    std::string t = inizio;
    for (std::size_t i = 0; i < n; ++i) t += "X-" + std::to_string(i) + ": " + std::string(lunga, 'x') + "\r\n";
    return t + "\r\n";
  };
  // One byte at a time, 10 ms apart: a whole request of 300 bytes takes
  // 3 s, beyond the bound of 1 s however often a byte comes.
  std::vector<std::string> a_gocce;
  for (char c : righe(10, 20)) a_gocce.emplace_back(1, c);
  struct caso {
    const char* cosa;
    std::vector<std::string> pezzi;
    std::chrono::milliseconds pausa;
    const char* stato;
  };
  const std::vector<caso> casi = {
      {"100 header lines", {righe(98, 10)}, {}, "HTTP/1.1 200 "},
      {"101 header lines", {righe(99, 10)}, {}, "HTTP/1.1 431 "},
      {"101 header lines, no end yet", {righe(99, 10).substr(0, righe(99, 10).size() - 2)}, {}, "HTTP/1.1 431 "},
      {"32 KiB of head", {righe(9, 4000)}, {}, "HTTP/1.1 431 "},
      {"32 KiB with no end", {righe(20, 3000).substr(0, 33000)}, {}, "HTTP/1.1 431 "},
      {"31 KiB of head, in two pieces",
       {righe(8, 3900).substr(0, 16000), righe(8, 3900).substr(16000)},
       std::chrono::milliseconds(100),
       "HTTP/1.1 200 "},
      {"a byte every 10 ms", a_gocce, std::chrono::milliseconds(10), "HTTP/1.1 408 "},
      {"half a request, then nothing", {inizio}, {}, "HTTP/1.1 408 "},
      {"a body within the bound, in two pieces",
       {"POST /dati HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(*porta) +
            "\r\nConnection: close\r\nContent-Length: 4\r\n\r\nab",
        "cd"},
       std::chrono::milliseconds(100),
       "HTTP/1.1 405 "},
  };
  for (const caso& k : casi) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string r = chiedi_a_pezzi(*porta, k.pezzi, k.pausa);
    EXPECT_TRUE(r.starts_with(k.stato)) << k.cosa << ": " << r.substr(0, 40);
    EXPECT_NE(r.find("X-Frame-Options: DENY"), std::string::npos) << k.cosa;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << k.cosa;
  }
  // Two requests at once on one connection: both answered, in order.
  const std::string due = chiedi_a_pezzi(*porta, {"GET /dati HTTP/1.1\r\n" + host + "\r\n" + righe(0, 0)}, {});
  EXPECT_TRUE(due.starts_with("HTTP/1.1 200 ")) << due.substr(0, 80);
  EXPECT_NE(due.find("HTTP/1.1 200 ", 1), std::string::npos) << due.substr(0, 80);
}

// The answers given without a socket (what the fuzz target asks) are the
// socket's, byte for byte: the same bounds, checks, handlers and pipelining.
TEST(vista_viva, senza_presa_risponde_come_con_la_presa) {
  vista_viva v(compila::limiti_vista{.attesa_s = 1, .inattivo_s = 1, .battito_ms = 10});
  const auto porta = aperta(v);
  ASSERT_TRUE(porta);
  v.aggiorna(fallita());
  const std::string host = "Host: 127.0.0.1:" + std::to_string(*porta) + "\r\n";
  const std::string dati = "GET /dati HTTP/1.1\r\n" + host;
  std::string molte = dati;
  for (int i = 0; i < 101; ++i) molte += "X-" + std::to_string(i) + ": x\r\n";
  const std::vector<std::string> casi = {
      dati + "Connection: close\r\n\r\n",
      "HEAD / HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n",
      dati + "\r\n" + "GET / HTTP/1.1\r\n" + host + "\r\n" + "DELETE /dati HTTP/1.1\r\n" + host +
          "Connection: close\r\n\r\n",
      dati + "Host: example.com\r\n\r\n",
      dati + "Origin: http://example.com\r\n\r\n",
      "POST /dati HTTP/1.1\r\n" + host + "Content-Length: 3\r\nConnection: close\r\n\r\nabc",
      molte + "\r\n",
      dati,
      "GARBAGE\r\n\r\n",
  };
  for (const std::string& k : casi) {
    const std::string r = v.rispondi(k, *porta);
    EXPECT_FALSE(r.empty()) << k;
    EXPECT_EQ(r, chiedi_a_pezzi(*porta, {k}, {})) << k;
  }
  // An event stream, which the client ends after a few writes, tells the
  // compile there is.
  const std::string flusso = v.rispondi("GET /eventi HTTP/1.1\r\n" + host + "\r\n", *porta);
  EXPECT_TRUE(flusso.starts_with("HTTP/1.1 200 ")) << flusso;
  EXPECT_NE(flusso.find("Content-Type: text/event-stream"), std::string::npos) << flusso;
  EXPECT_NE(flusso.find("event: compila\ndata: 1\n\n"), std::string::npos) << flusso;
}

TEST(vista_viva, ogni_flusso_e_detto_di_ogni_compilazione) {
  vista_viva v(compila::limiti_vista{.flussi = 1});
  const auto porta = aperta(v);
  ASSERT_TRUE(porta);
  v.aggiorna(fallita());
  httplib::Client c("127.0.0.1", *porta);
  httplib::Client altro("127.0.0.1", *porta);
  altro.set_read_timeout(3, 0);
  std::string letto;
  int stato_altro = 0;
  // While the one stream the bound allows is open, another is refused; then
  // the next compile reaches the open one.
  // Each read bounded, and the whole stream: a lost event fails, never hangs.
  c.set_read_timeout(3, 0);
  const auto fino = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  c.Get("/eventi", [&](const char* dati, std::size_t n) {
    letto.append(dati, n);
    if (letto.find("data: 1\n") != std::string::npos && stato_altro == 0) {
      const auto r = altro.Get("/eventi");
      stato_altro = r ? r->status : -1;
      v.aggiorna(fallita());
    }
    return letto.find("data: 2\n") == std::string::npos && std::chrono::steady_clock::now() < fino;
  });
  EXPECT_NE(letto.find("event: compila\ndata: 1\n"), std::string::npos);
  EXPECT_NE(letto.find("event: compila\ndata: 2\n"), std::string::npos);
  EXPECT_EQ(stato_altro, 503);
}

}  // namespace
}  // namespace scenario::test
