// The live viewer's server fed compile outcomes by the test, as the watch
// loop feeds them, and asked over real connections on the loopback.
#include "osserva/vista_viva.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "aiuti.h"

namespace scenario::test {
namespace {

using compila::compilazione_vista;
using compila::vista_viva;
using json = nlohmann::json;

// The built-in scenario compiled by compila in `d`: its three files' bytes.
compilazione_vista compilata(const cartella_temporanea& d) {
  const std::string s = d.percorso() + "/s";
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
  compilazione_vista v;
  v.diagnostica = json::parse(R"([
    {"livello": "error", "file": "t-.txt", "riga": 2, "colonna": 1, "messaggio": "bad"},
    {"livello": "error", "file": null, "riga": null, "colonna": null, "messaggio": "whole run"}])");
  v.celle = json::parse(R"([{"file": "t-.txt", "riga": 2, "chiave": "stazione", "record": "stazione",
                             "usi": [{"da_metri": 1200, "a_metri": 1500}]}])");
  v.righe = {{"t-.txt", {"[stazioni]", "stazione, 12x0"}}};
  v.riepilogo = "2 errors, 0 warnings";
  return v;
}

json dati(httplib::Client& c) {
  const auto r = c.Get("/dati");
  EXPECT_TRUE(r);
  return r ? json::parse(r->body) : json();
}

TEST(vista_viva, serve_ogni_esito_e_tiene_l_ultimo_percorso) {
  cartella_temporanea d;
  vista_viva v;
  std::string errore;
  const auto porta = v.apri(0, errore);
  ASSERT_TRUE(porta) << errore;
  httplib::Client c("127.0.0.1", *porta);
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("No compile has written the route yet"), std::string::npos);
  EXPECT_EQ(dati(c)["versione"], 0);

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
  EXPECT_EQ(j["strada"]["versione"], 2);
  EXPECT_EQ(j["strada"]["d"]["stazioni"].size(), 4u);
  r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("Route Velmorano_RocchedorianaC, train 4471"), std::string::npos);
  EXPECT_NE(r->body.find("connect-src 'self'"), std::string::npos);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "");

  // A failed compile after it: its diagnostics over the route kept.
  v.aggiorna(fallita());
  j = dati(c);
  EXPECT_EQ(j["versione"], 3);
  EXPECT_EQ(j["scritti"], false);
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

TEST(vista_viva, ogni_flusso_e_detto_di_ogni_compilazione) {
  compila::limiti_vista l;
  l.flussi = 1;
  vista_viva v(l);
  std::string errore;
  const auto porta = v.apri(0, errore);
  ASSERT_TRUE(porta) << errore;
  v.aggiorna(fallita());
  httplib::Client c("127.0.0.1", *porta);
  httplib::Client altro("127.0.0.1", *porta);
  altro.set_read_timeout(3, 0);
  std::string letto;
  int stato_altro = 0;
  // While the one stream the bound allows is open, another is refused; then
  // the next compile reaches the open one.
  c.Get("/eventi", [&](const char* dati, std::size_t n) {
    letto.append(dati, n);
    if (letto.find("data: 1\n") != std::string::npos && stato_altro == 0) {
      const auto r = altro.Get("/eventi");
      stato_altro = r ? r->status : -1;
      v.aggiorna(fallita());
    }
    return letto.find("data: 2\n") == std::string::npos;
  });
  EXPECT_NE(letto.find("event: compila\ndata: 1\n"), std::string::npos);
  EXPECT_NE(letto.find("event: compila\ndata: 2\n"), std::string::npos);
  EXPECT_EQ(stato_altro, 503);
}

}  // namespace
}  // namespace scenario::test
