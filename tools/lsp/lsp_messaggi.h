// The language server's messages on the wire: each a header block ("Name:
// value" lines ended by CR LF, Content-Length required) and an empty line,
// then that many bytes of JSON. The reader is bounded: a header line, the
// header block and a body have a greatest size, beyond which the message
// is refused and skipped, never held.
#pragma once

#include <cstddef>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace scenario::compila::lsp {

// The greatest body taken (a document of tens of megabytes, escaped).
inline constexpr std::size_t corpo_massimo = std::size_t{64} << 20;
// The greatest body skipped when it is over corpo_massimo: a length beyond
// it is not believed (no editor sends one), and the header that gives it
// is refused without waiting for its body, so the stream reads on.
inline constexpr std::size_t salto_massimo = std::size_t{1} << 30;
// The greatest header line (its bytes before the CR LF) and header block
// (its lines).
inline constexpr std::size_t riga_intestazione_massima = 4096;
inline constexpr std::size_t intestazioni_massime = 32;

struct messaggio_letto {
  enum class esito : std::uint8_t {
    corpo,          // a message: `corpo` holds its bytes
    fine,           // the stream ended between messages
    intestazione,   // a header block without a valid Content-Length (or over salto_massimo): skipped
    troppo_grande,  // a body over corpo_massimo: skipped
    troncato,       // the stream ended inside a message
  };
  esito e = esito::fine;
  std::string corpo;
};

class lettore_messaggi {
 public:
  explicit lettore_messaggi(std::istream& in) : in_(in) {}
  // The next message, or why there is none.
  messaggio_letto prossimo();

 private:
  std::istream& in_;
};

// One message: its header and the JSON body, flushed at once. Text that is
// not UTF-8 is written with U+FFFD in its place.
void scrivi_messaggio(std::ostream& out, const nlohmann::json& m);

}  // namespace scenario::compila::lsp
