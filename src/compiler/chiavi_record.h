// The records of the two description files as the reader knows them: one
// table a file, a row a record (its words, letter-case rule, values, the
// compile's handler and what the authors' check looks at), and the reading
// of keys (the start at "[generale]", hyphenated keys passed over, the end
// of the general section). The compile, the check and the guide's tables of
// records all come from these rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/messaggi.h"
#include "description/lettore_campi.h"

namespace scenario {

// How the words of a record are sought in a key.
enum class maiuscole : std::uint8_t { ignorate, esatte };

// One value of a record: its name, its width ('l' 32-bit, 'h' 16-bit, 'b'
// 8-bit, 't' text), its unit and the range or rule the guide gives for it
// (rows of the message table, since a person reads them; none when absent).
struct valore_record {
  std::string_view nome;
  char larghezza;
  std::optional<messaggio> unita;
  std::optional<messaggio> intervallo;
};

// What the authors' check looks at in a record once its values are read,
// besides its fields and, for a record with a position (`margine` not 0),
// where that position lies.
enum class verifica : std::uint8_t {
  nessuna,
  lunghezza,      // the route's length, for the positions after it
  pendenza,       // the gradient's byte
  aderenza,       // the adhesion's byte
  rallentamento,  // the slowdown's 16-bit speed
  abbattimento,   // the point's 16-bit value
  segnale,        // the signal's time byte
  orologio,       // minutes and seconds
  stazione,       // the station's time and its order
};

// Which record a row of the tables of records is (compiler/record.def).
enum class genere_record : std::uint8_t {
#define RECORD(genere, nome) genere,
#include "compiler/record.def"
#undef RECORD
};

// The record's name as the package writes its key.
constexpr std::string_view nome_di(genere_record g) {
  constexpr std::string_view nomi[] = {
#define RECORD(genere, nome) nome,
#include "compiler/record.def"
#undef RECORD
  };
  return nomi[static_cast<std::size_t>(g)];
}

// Whether a record's key carries values of its own: a curve's key holds its
// side and class ("curvas3"), so the key as written names each curve, and
// the word every curve key holds names them all.
constexpr bool chiave_propria(genere_record g) { return g == genere_record::curva; }

// What a record asks of the reading loop once it has been read.
enum class dopo_record : std::uint8_t {
  avanti,        // the next row of the table, then the next key
  fine_lettura,  // reading ends here (status 15, or the file's end)
  ritorna,       // the failure exit was taken: the compile ends at once
};

// What a row of a description file's table of records says of its record:
// its name as the package writes its key, the words a key must hold (the
// second empty for a one-word record) and their letter-case rule, its values
// in order, the margin of its position's range test (0: no position),
// whether it is read only when the plan grid is built, what the check
// looks at, and which record it is.
struct forma_record {
  std::string_view nome;
  std::array<std::string_view, 2> parole;
  maiuscole regola;
  std::span<const valore_record> valori;
  std::int32_t margine;
  bool solo_con_griglia;
  verifica controllo;
  genere_record genere;

  bool riconosce(std::string_view chiave) const {
    for (std::string_view p : parole)
      if (!p.empty() && !(regola == maiuscole::ignorate ? contiene_ic(chiave, p) : contiene(chiave, p))) return false;
    return true;
  }
};

// What names every record of a row at once (an editor's scopes, a key that
// reads two rows): the row's name, or for a key that carries values of its
// own the word every such key holds ("curva").
constexpr std::string_view nome_generico(const forma_record& f) {
  return chiave_propria(f.genere) ? f.parole[0] : f.nome;
}

// One row of a description file's table of records: the record as above and
// the compile's handler, a member of the file's reading `L`, which reads the
// values and lays the record.
template <typename L>
struct riga_record : forma_record {
  dopo_record (L::*leggi)(const std::string& chiave);
};

// Which rows of a table of records a key names, as bits in table order (bit
// i for row i, at most 64 rows). The answer is a matter of the key's text
// alone and a file repeats a few keys many times, so the answers for the
// first keys met are kept and looked up again.
class righe_chiave {
 public:
  template <typename R>
  std::uint64_t righe(std::string_view chiave, std::span<const R> tabella) {
    for (const auto& [k, r] : viste_)
      if (k == chiave) return r;
    std::uint64_t r = 0;
    for (std::size_t i = 0; i < tabella.size() && i < 64; ++i)
      if (tabella[i].riconosce(chiave)) r |= std::uint64_t{1} << i;
    if (viste_.size() < massimo_viste) viste_.emplace_back(std::string(chiave), r);
    return r;
  }

 private:
  static constexpr std::size_t massimo_viste = 64;
  std::vector<std::pair<std::string, std::uint64_t>> viste_;
};

// A record's values as read, in order: every number widened (0 in place of
// the text), the text apart.
struct valori_letti {
  static constexpr std::size_t massimo = 17;
  std::array<std::int64_t, massimo> numeri{};
  std::string testo;
  std::size_t letti = 0;

  std::int64_t operator[](std::size_t i) const { return numeri.at(i); }
};

// Reads one value of the width `v` gives; a text is kept in `testo`.
void leggi_valore(lettore_campi& l, const valore_record& v, valori_letti& letti);

// Whether every row of a table has the name its kind gives.
template <typename R, std::size_t N>
constexpr bool nomi_dei_generi(const R (&tabella)[N]) {
  for (const R& r : tabella)
    if (r.nome != nome_di(r.genere)) return false;
  return true;
}

// The readings of the two files, whose members are the handlers.
class lettura_linea;
class lettura_treno;

// The line file's general records, in the order they are tried on a key.
extern const std::span<const riga_record<lettura_linea>> righe_generali;
// The line file's track records, in the order they are tried on a key.
extern const std::span<const riga_record<lettura_linea>> righe_percorso;
// The train file's records, in the order they are tried on a key.
extern const std::span<const riga_record<lettura_treno>> righe_treno;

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
// reading is over (the file's end before the key or right after it). Each
// key passed over is added to `saltate`, when given, with where it began.
std::optional<std::string> prossima_chiave(lettore_campi& l, regola_trattini regola,
                                           std::vector<std::pair<punto_file, std::string>>* saltate = nullptr);

// The general section ends with its first bracketed key that does not begin
// with a hyphen.
bool chiude_generale(const std::string& chiave);

}  // namespace scenario
