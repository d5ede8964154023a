// The records of the two description files as the reader knows them: the
// words that name each record in a key, their letter-case rule, the record's
// values in order with their widths, and the reading of keys (the start at
// "[generale]", hyphenated keys passed over, the end of the general
// section). The compile dispatches on these rows; the authors' check reads
// the files with the same rows and the same key reader.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/lettore_campi.h"

namespace scenario {

// How the words of a record are sought in a key.
enum class maiuscole : std::uint8_t { ignorate, esatte };

// One record: its name as the package writes its key, the words a key must
// hold (the second empty for a one-word record), and its values, one
// character each: 'l' 32-bit, 'h' 16-bit, 'b' 8-bit, 't' text.
struct forma_record {
  std::string_view nome;
  std::array<std::string_view, 2> parole;
  maiuscole regola;
  std::string_view valori;

  bool riconosce(std::string_view chiave) const {
    for (std::string_view p : parole)
      if (!p.empty() && !(regola == maiuscole::ignorate ? contiene_ic(chiave, p) : contiene(chiave, p))) return false;
    return true;
  }
};

// Which rows of a table of records a key names, as bits in table order (bit
// i for row i, at most 64 rows). The answer is a matter of the key's text
// alone and a file repeats a few keys many times, so the answers for the
// first keys met are kept and looked up again.
class righe_chiave {
 public:
  template <typename F>
  std::uint64_t righe(std::string_view chiave, std::size_t n, F riconosce) {
    for (const auto& [k, r] : viste_)
      if (k == chiave) return r;
    std::uint64_t r = 0;
    for (std::size_t i = 0; i < n && i < 64; ++i)
      if (riconosce(i)) r |= std::uint64_t{1} << i;
    if (viste_.size() < massimo_viste) viste_.emplace_back(std::string(chiave), r);
    return r;
  }
  std::uint64_t righe(std::string_view chiave, std::span<const forma_record> forme) {
    return righe(chiave, forme.size(), [&](std::size_t i) { return forme[i].riconosce(chiave); });
  }

 private:
  static constexpr std::size_t massimo_viste = 64;
  std::vector<std::pair<std::string, std::uint64_t>> viste_;
};

// The line file's general records, in the order they are tried on a key.
inline constexpr forma_record forme_generali[] = {
    {"lunghezza percorso", {"percorso", "lunghezza"}, maiuscole::ignorate, "l"},
    {"progressiva chilometrica tre", {"tre", "progressiva"}, maiuscole::esatte, "lll"},
    {"progressiva chilometrica due", {"due", "progressiva"}, maiuscole::esatte, "lll"},
    {"progressiva chilometrica uno", {"uno", "progressiva"}, maiuscole::esatte, "lll"},
    {"sfondo uno", {"sfondo", "uno"}, maiuscole::esatte, "l"},
    {"sfondo due", {"sfondo", "due"}, maiuscole::esatte, "l"},
    {"sfondo tre", {"sfondo", "tre"}, maiuscole::esatte, "l"},
    {"ripetizione segnali 4 codici", {"segnali", "ripetizione"}, maiuscole::esatte, "ll"},
};

// The line file's track records, in the order they are tried on a key.
inline constexpr forma_record forme_percorso[] = {
    {"pendenza", {"pendenza", ""}, maiuscole::ignorate, "ll"},
    {"curvad4", {"curva", ""}, maiuscole::ignorate, "ll"},
    {"montagna", {"montagna", ""}, maiuscole::ignorate, "lll"},
    {"indicatori_vmax", {"indicatori_v", ""}, maiuscole::ignorate, "lllllllll"},
    {"cartello_indicatore", {"indicat", "cartello"}, maiuscole::ignorate, "lt"},
};
inline constexpr std::size_t forma_curva = 1;

// The train file's records, in the order they are tried on a key.
inline constexpr forma_record forme_treno[] = {
    {"percentuale massa frenata", {"frenata", "massa"}, maiuscole::ignorate, "l"},
    {"numero vetture", {"vetture", ""}, maiuscole::ignorate, "l"},
    {"velocita", {"velocit", ""}, maiuscole::ignorate, "ll"},
    {"aderenza", {"aderenza", ""}, maiuscole::ignorate, "ll"},
    {"orologio", {"orologio", ""}, maiuscole::ignorate, "hhh"},
    {"sabbia", {"sabbia", ""}, maiuscole::ignorate, "h"},
    {"segnale", {"segnale", ""}, maiuscole::ignorate, "lllllllllll"},
    {"rallentamento", {"rallentamento", ""}, maiuscole::ignorate, "llllll"},
    {"abbattimento", {"abbattimento", ""}, maiuscole::ignorate, "ll"},
    {"stazione", {"stazione", ""}, maiuscole::ignorate, "lblbbbhhbhhhblllt"},
};

// How the reader passes over hyphenated keys (the lines of hyphens between
// records): up to `salti` in a row, the one after them taken as it is.
struct regola_trattini {
  int salti;
  bool fine_dopo_salto;  // the file's end is looked at after each one passed over
};
// The general section of the line file passes over up to ten without looking
// at the file's end between them, so hyphen lines that end the file there
// read past it (a run-time failure).
inline constexpr regola_trattini trattini_generale{10, false};
// The track part and the train file pass over two, each followed by the end
// test: a third hyphen line is a key that names nothing.
inline constexpr regola_trattini trattini_record{2, true};

// Passes over every field up to and with the one that holds "[generale]",
// in any letter case; false when the file ends first (looked at after each
// field, before its words).
bool trova_generale(lettore_campi& l);

// The next key, the hyphenated ones passed over by the rule; nullopt when
// reading is over (the file's end before the key or right after it).
std::optional<std::string> prossima_chiave(lettore_campi& l, regola_trattini regola);

// The general section ends with its first bracketed key that does not begin
// with a hyphen.
bool chiude_generale(const std::string& chiave);

// righe_chiave keeps one bit a row.
static_assert(std::size(forme_generali) <= 64 && std::size(forme_percorso) <= 64 && std::size(forme_treno) <= 64);

}  // namespace scenario
