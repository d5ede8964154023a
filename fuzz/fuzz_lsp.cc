// libFuzzer target: the language server's message reader and dispatcher on
// arbitrary bytes, as an editor's standard output would give them. The
// server starts initialized for half the inputs (the first byte's low bit),
// so the documents' methods are reached as often as the lifecycle's. Its
// files are held in memory: a partner file is looked for there, and nothing
// may be written. After each input it checks that every message the server
// wrote is framed and JSON, and that no file was made.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lsp/lsp_messaggi.h"
#include "lsp/servi.h"
#include "platform/accesso_file.h"

namespace {

using namespace scenario;
using namespace scenario::compila::lsp;

[[noreturn]] void ferma(const char* cosa) {
  std::fprintf(stderr, "%s\n", cosa);
  std::abort();
}

// The initialize request, framed.
std::string inizio() {
  const std::string corpo = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})";
  return "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  std::string ingresso(reinterpret_cast<const char*>(dati), n);
  if (!ingresso.empty() && (ingresso[0] & 1)) ingresso = inizio() + ingresso.substr(1);
  file_in_memoria disco;
  disco.metti("/s/Rt_linea.txt", "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\n[fine]\r\n");
  disco.metti("/s/Rt_77-.txt", "[generale]\r\nvelocita, 0, 60\r\n[fine]\r\n");
  std::istringstream in(ingresso);
  std::ostringstream out;
  esegui_lsp(in, out, disco, lingua::inglese);
  if (disco.tutti().size() != 2 || disco.in_sospeso() != 0 || disco.prese() != 0) ferma("a file was made");
  for (const auto& c : disco.chiamate())
    if (c.op != file_in_memoria::operazione::leggi && c.op != file_in_memoria::operazione::esiste &&
        c.op != file_in_memoria::operazione::elenca)
      ferma("the server did more than read");
  // Every message written reads back whole.
  std::istringstream scritto(out.str());
  lettore_messaggi lettore(scritto);
  for (;;) {
    messaggio_letto m = lettore.prossimo();
    if (m.e == messaggio_letto::esito::fine) break;
    if (m.e != messaggio_letto::esito::corpo) ferma("a message written is not framed");
    if (!nlohmann::json::accept(m.corpo)) ferma("a message written is not JSON");
  }
  return 0;
}
