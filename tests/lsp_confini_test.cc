// The language server on messages an editor would never send: nesting
// deeper than any message of the protocol, and numbers no position or
// version can be. Each is refused with the protocol's error, and the server
// reads on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/lsp_messaggi.h"
#include "lsp/servi.h"
#include "platform/accesso_file.h"

namespace scenario::test {
namespace {

using compila::lsp::esegui_lsp;
using compila::lsp::lettore_messaggi;
using compila::lsp::messaggio_letto;
using nlohmann::json;

std::string inquadrato(const std::string& corpo) {
  return "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

// The server's answers to `ingresso`, by their id (notifications left out).
std::vector<json> risposte(const std::string& ingresso) {
  file_in_memoria disco;
  disco.metti("/s/Rt_linea.txt", "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n[fine]\r\n");
  disco.metti("/s/Rt_77-.txt", "[generale]\r\nvelocita, 0, 60\r\n[fine]\r\n");
  std::istringstream in(ingresso);
  std::ostringstream out;
  esegui_lsp(in, out, disco, lingua::inglese);
  std::istringstream scritto(out.str());
  lettore_messaggi lettore(scritto);
  std::vector<json> v;
  for (messaggio_letto m = lettore.prossimo(); m.e == messaggio_letto::esito::corpo; m = lettore.prossimo()) {
    json j = json::parse(m.corpo);
    if (j.contains("id")) v.push_back(std::move(j));
  }
  return v;
}

std::string annidato(std::size_t livelli) { return std::string(livelli, '[') + std::string(livelli, ']'); }

TEST(LspConfini, DeepNestingIsRefusedAndTheServerReadsOn) {
  for (const std::size_t livelli : {std::size_t{200}, std::size_t{200000}}) {
    const std::string ingresso =
        inquadrato(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)" + annidato(livelli) + "}") +
        inquadrato(R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{}})") +
        inquadrato(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})");
    const std::vector<json> r = risposte(ingresso);
    ASSERT_EQ(r.size(), 3u) << livelli;
    EXPECT_EQ(r[0]["id"], 1);
    EXPECT_EQ(r[0]["error"]["code"], -32600);
    EXPECT_EQ(r[1]["id"], 2);
    EXPECT_TRUE(r[1].contains("result")) << r[1].dump();
    EXPECT_EQ(r[2]["id"], 3);
  }
  // Nesting within the protocol's own is read as before.
  const std::vector<json> r =
      risposte(inquadrato(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"x":)" + annidato(100) + "}}"));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].contains("result")) << r[0].dump();
}

// A body longer than any the server would skip is not waited for: the
// header is refused and the messages after it are read.
TEST(LspConfini, ALengthBeyondBeliefIsNotWaitedFor) {
  const std::vector<json> r = risposte("Content-Length: 9223372036854775807\r\n\r\n" +
                                       inquadrato(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]["error"]["code"], -32700);
  EXPECT_EQ(r[1]["id"], 1);
  EXPECT_TRUE(r[1].contains("result")) << r[1].dump();
}

TEST(LspConfini, NumbersOutsideTheirRangeAreInvalidParameters) {
  const std::string apri = inquadrato(
      R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///s/Rt_77-.txt",)"
      R"("languageId":"descrizione-treno","version":1,"text":"[generale]\r\nvelocita, 0, 60\r\n[fine]\r\n"}}})");
  for (const char* numero : {"1e300", "-1e300", "2.5", "4294967296", "9223372036854775807", "18446744073709551615"}) {
    const std::string hover =
        R"({"jsonrpc":"2.0","id":2,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///s/Rt_77-.txt"},)"
        R"("position":{"line":)" +
        std::string(numero) + R"(,"character":0}}})";
    const std::vector<json> r =
        risposte(inquadrato(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})") +
                 inquadrato(R"({"jsonrpc":"2.0","method":"initialized","params":{}})") + apri + inquadrato(hover));
    ASSERT_EQ(r.size(), 2u) << numero;
    EXPECT_EQ(r[1]["error"]["code"], -32602) << numero;
  }
}

}  // namespace
}  // namespace scenario::test
