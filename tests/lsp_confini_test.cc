// The language server on messages an editor would never send: nesting
// deeper than any message of the protocol, numbers no position or version
// can be, header blocks at the edges of their framing, ids of no type the
// protocol has. Each is refused with the protocol's error, and the server
// reads on. And the URIs an editor may spell a file with: each document is
// answered at the URI its editor sent, a file read from the disk at one
// spelled as the editor spells its folder.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/lavoro.h"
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

// Every message the server writes for `ingresso`, in order, its disk
// holding `disco`.
std::vector<json> messaggi(const std::string& ingresso, file_in_memoria& disco) {
  std::istringstream in(ingresso);
  std::ostringstream out;
  esegui_lsp(in, out, disco, lingua::inglese);
  std::istringstream scritto(out.str());
  lettore_messaggi lettore(scritto);
  std::vector<json> v;
  for (messaggio_letto m = lettore.prossimo(); m.e == messaggio_letto::esito::corpo; m = lettore.prossimo())
    v.push_back(json::parse(m.corpo));
  return v;
}

// The server's answers to `ingresso`, by their id (notifications left out).
std::vector<json> risposte(const std::string& ingresso) {
  file_in_memoria disco;
  disco.metti("/s/Rt_linea.txt", "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n[fine]\r\n");
  disco.metti("/s/Rt_77-.txt", "[generale]\r\nvelocita, 0, 60\r\n[fine]\r\n");
  std::vector<json> v;
  for (json& j : messaggi(ingresso, disco))
    if (j.contains("id")) v.push_back(std::move(j));
  return v;
}

const std::string inizializza = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})";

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

// Header blocks at the edges of the framing: blank lines before a block,
// headers other than Content-Length (of its very length, or in other
// case), a header line at its greatest length and one byte over, ended by
// CR LF or by a lone LF. Each block is read as a message, or refused (the
// ParseError answered, the message lost).
TEST(LspConfini, HeaderBlocksAtTheEdgesOfTheFraming) {
  const std::string lunghezza = "Content-Length: " + std::to_string(inizializza.size());
  // "X-Pad: aaa…", `n` bytes long.
  const auto riempito = [](std::size_t n) { return "X-Pad: " + std::string(n - 7, 'a'); };
  const struct {
    const char* caso;
    std::string ingresso;
    bool letto;
  } casi[] = {
      {"a blank line before the block", "\r\n" + lunghezza + "\r\n\r\n" + inizializza, true},
      {"blank lines and a lone LF before it", "\r\n\n\r\n" + lunghezza + "\r\n\r\n" + inizializza, true},
      {"a header of 14 characters before", "Content-Lengtx: 99\r\n" + lunghezza + "\r\n\r\n" + inizializza, true},
      {"a header of 14 characters after", lunghezza + "\r\nXontent-Length: 7\r\n\r\n" + inizializza, true},
      {"a header of 14 characters alone",
       "Content-Lengtx: " + std::to_string(inizializza.size()) + "\r\n\r\n" + inizializza, false},
      {"Content-Length in lower case",
       "content-LENGTH: " + std::to_string(inizializza.size()) + "\r\n\r\n" + inizializza, true},
      {"a header line of 4096 bytes", riempito(4096) + "\r\n" + lunghezza + "\r\n\r\n" + inizializza, true},
      {"a header line of 4097 bytes", riempito(4097) + "\r\n" + lunghezza + "\r\n\r\n" + inizializza, false},
      {"a header line of 4096 bytes and a lone LF", riempito(4096) + "\n" + lunghezza + "\r\n\r\n" + inizializza, true},
      {"a header line of 4097 bytes and a lone LF", riempito(4097) + "\n" + lunghezza + "\r\n\r\n" + inizializza,
       false},
  };
  for (const auto& c : casi) {
    const std::vector<json> r = risposte(c.ingresso);
    ASSERT_FALSE(r.empty()) << c.caso;
    if (c.letto) {
      ASSERT_EQ(r.size(), 1u) << c.caso;
      EXPECT_EQ(r[0]["id"], 1) << c.caso;
      EXPECT_TRUE(r[0].contains("result")) << c.caso << ": " << r[0].dump();
    } else {
      EXPECT_TRUE(r[0]["id"].is_null()) << c.caso << ": " << r[0].dump();
      EXPECT_EQ(r[0]["error"]["code"], -32700) << c.caso;
      for (const json& x : r) EXPECT_FALSE(x.contains("result")) << c.caso << ": " << x.dump();
    }
  }
}

// A request's id is a string or an integer, answered as sent; any other
// (a boolean, an object, an array, a fraction, null) is an invalid request
// answered with a null id, and the request is not carried out: the
// initialize after it is the first.
TEST(LspConfini, AnIdOfNoTypeOfTheProtocolIsRefused) {
  for (const char* id : {"true", "{}", "[1]", "1.5", "null"}) {
    for (const std::string& corpo :
         {R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"method":"initialize","params":{}})",
          R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"method":7})"}) {
      const std::vector<json> r = risposte(inquadrato(corpo) + inquadrato(inizializza));
      ASSERT_EQ(r.size(), 2u) << corpo;
      EXPECT_TRUE(r[0]["id"].is_null()) << corpo << ": " << r[0].dump();
      EXPECT_EQ(r[0]["error"]["code"], -32600) << corpo;
      EXPECT_EQ(r[1]["id"], 1) << corpo;
      EXPECT_TRUE(r[1].contains("result")) << corpo << ": " << r[1].dump();
    }
  }
  for (const char* id : {R"("a")", "-7", "18446744073709551615"}) {
    const std::vector<json> r =
        risposte(inquadrato(R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"method":"initialize","params":{}})"));
    ASSERT_EQ(r.size(), 1u) << id;
    EXPECT_EQ(r[0]["id"], json::parse(id));
    EXPECT_TRUE(r[0].contains("result")) << id;
  }
}

TEST(LspConfini, FileUrisAsPaths) {
  using compila::lsp::percorso_da_uri;
  const struct {
    const char* uri;
    std::optional<std::string> percorso;
  } casi[] = {
      {"file:///s/Rt_77-.txt", "/s/Rt_77-.txt"},
      {"file://localhost/s/Rt_77-.txt", "/s/Rt_77-.txt"},
      {"file://LocalHost/s/Rt_77-.txt", "/s/Rt_77-.txt"},
      {"file:///s/Rt_77%2D.txt", "/s/Rt_77-.txt"},
      {"file:///s/Rt_77%2d.txt", "/s/Rt_77-.txt"},
      {"file:///Citt%C3%A0/%D0%9F", "/Citt\xC3\xA0/\xD0\x9F"},
      {"file:///Citt%c3%a0/%d0%9f", "/Citt\xC3\xA0/\xD0\x9F"},
      {"file:///s/a%20b.txt?x#y", "/s/a b.txt"},
      {"file://altro/s/Rt_77-.txt", std::nullopt},
      {"file://localhostx/s/Rt_77-.txt", std::nullopt},
      {"file:s/Rt_77-.txt", std::nullopt},
      {"http:///s/Rt_77-.txt", std::nullopt},
      {"file:///s/%G0", std::nullopt},
      {"file:///s/%2", std::nullopt},
      {"file:///s/%00", std::nullopt},
      {"file:///s/%C3", std::nullopt},
  };
  for (const auto& c : casi) EXPECT_EQ(percorso_da_uri(c.uri), c.percorso) << c.uri;
}

// The line file's board ends the train file's slowdown: the train file is
// told the status at its record, the board in the line file the related
// place.
const std::string linea_cartello =
    "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\ncartello_indicatore, 2100, (F)\r\n[fine]\r\n";
const std::string treno_rallentamento = "[generale]\r\nrallentamento, 2000, 30, 100, 0,0,0\r\n[fine]\r\n";

std::string apertura(const std::string& uri, const std::string& testo, int versione = 1) {
  return inquadrato(
      json{{"jsonrpc", "2.0"},
           {"method", "textDocument/didOpen"},
           {"params",
            {{"textDocument", {{"uri", uri}, {"languageId", "descrizione"}, {"version", versione}, {"text", testo}}}}}}
          .dump());
}

// What the server last told each URI.
std::map<std::string, json> detti(const std::vector<json>& v) {
  std::map<std::string, json> d;
  for (const json& m : v)
    if (m.value("method", "") == "textDocument/publishDiagnostics")
      d[m["params"]["uri"].get<std::string>()] = m["params"]["diagnostics"];
  return d;
}

// The train file opened under each spelling an editor may give its URI:
// its diagnostics at that very URI, the line file read from the disk at the
// URI of its name in the folder as the editor spelled it.
TEST(LspConfini, EachDocumentIsToldAtItsEditorsUri) {
  const struct {
    const char* cartella_uri;  // as the editor spells it
    const char* cartella;      // the path it stands for
  } casi[] = {
      {"file:///s/", "/s/"},
      {"file://localhost/s/", "/s/"},
      {"file:///%73/", "/s/"},
      {"file:///C:/s/", "/C:/s/"},
      {"file:///c%3A/s/", "/c:/s/"},
      {"file:///Citt%c3%a0%20x/", "/Citt\xC3\xA0 x/"},
      {"file:///Citt%C3%A0%20x/", "/Citt\xC3\xA0 x/"},
  };
  for (const auto& c : casi) {
    file_in_memoria disco;
    disco.metti(std::string(c.cartella) + "Rt_linea.txt", linea_cartello);
    const std::string treno = std::string(c.cartella_uri) + "Rt_77%2d.txt";
    const std::string linea = std::string(c.cartella_uri) + "Rt_linea.txt";
    const std::map<std::string, json> d =
        detti(messaggi(inquadrato(inizializza) + apertura(treno, treno_rallentamento), disco));
    ASSERT_EQ(d.size(), 2u) << c.cartella_uri << ": " << json(d).dump();
    ASSERT_TRUE(d.contains(treno) && d.contains(linea)) << c.cartella_uri << ": " << json(d).dump();
    const json& t = d.at(treno);
    ASSERT_EQ(t.size(), 1u) << c.cartella_uri << ": " << t.dump();
    EXPECT_EQ(t[0]["code"], 19);
    EXPECT_EQ(t[0]["relatedInformation"][0]["location"]["uri"], linea);
    EXPECT_EQ(d.at(linea), json::array());
  }
}

// The line file, with a mistake of its own, told from the disk, then opened
// under another spelling of its URI: what was told at the first spelling is
// cleared, and the train file's related place follows the editor's own.
TEST(LspConfini, APartnerOpenedUnderAnotherSpellingIsHeldOnce) {
  const std::string linea = linea_cartello + "pendnza, 300, 2\r\n";
  const std::string dal_disco = "file:///s/Rt_linea.txt", aperta = "file:///%73/Rt_linea.txt";
  file_in_memoria disco;
  disco.metti("/s/Rt_linea.txt", linea);
  const std::string treno = inquadrato(inizializza) + apertura("file:///s/Rt_77-.txt", treno_rallentamento);
  const std::map<std::string, json> prima = detti(messaggi(treno, disco));
  ASSERT_TRUE(prima.contains(dal_disco)) << json(prima).dump();
  EXPECT_EQ(prima.at(dal_disco).size(), 1u) << prima.at(dal_disco).dump();
  const std::map<std::string, json> dopo = detti(messaggi(treno + apertura(aperta, linea), disco));
  ASSERT_EQ(dopo.size(), 3u) << json(dopo).dump();
  EXPECT_EQ(dopo.at(dal_disco), json::array());
  EXPECT_EQ(dopo.at(aperta).size(), 1u) << dopo.at(aperta).dump();
  const json& t = dopo.at("file:///s/Rt_77-.txt");
  ASSERT_EQ(t.size(), 1u) << t.dump();
  EXPECT_EQ(t[0]["relatedInformation"][0]["location"]["uri"], aperta);
}

}  // namespace
}  // namespace scenario::test
