/*
 * Expands messaggi.def into a constant table of rows and turns a row into a text in both
 * languages. testo takes the row at the message's index and fills its English and Italian patterns
 * separately, so that a value which differs by language lands in the matching half. The language
 * choice stands apart from this: it only reads locale names and keeps nothing between calls.
 */
#include "base/messaggi.h"

#include <array>
#include <cstdlib>

namespace scenario {

namespace {

constexpr riga_messaggio tabella[] = {
#define MESSAGGIO(nome, genere, inglese, italiano) \
  {messaggio::nome, #nome, genere_messaggio::genere, inglese, italiano},
#include "base/messaggi.def"
#undef MESSAGGIO
};

// The rows stand in the order of their names, so a name finds its row by
// its value.
constexpr bool in_ordine() {
  for (std::size_t i = 0; i < std::size(tabella); ++i)
    if (static_cast<std::size_t>(tabella[i].id) != i) return false;
  return true;
}
// riga_di indexes the table with no search or bounds check, so a row out of place has to stop the
// build.
static_assert(in_ordine());

// `modello` with {0}..{9} replaced by the values' texts in language `l`.
std::string riempi(std::string_view modello, std::initializer_list<testo_autore> valori, lingua l) {
  std::string r;
  r.reserve(modello.size());
  for (std::size_t i = 0; i < modello.size(); ++i) {
    // Only "{", one digit and "}" make a placeholder; any other brace is copied as it stands.
    if (modello[i] == '{' && i + 2 < modello.size() && modello[i + 1] >= '0' && modello[i + 1] <= '9' &&
        modello[i + 2] == '}') {
      const std::size_t n = static_cast<std::size_t>(modello[i + 1] - '0');
      // A digit with no value behind it adds nothing: with one value, "{0}{1}" gives that value
      // alone.
      if (n < valori.size()) r += std::data(valori)[n].in(l);
      // Two here and one from the loop step over the three characters. The value put in is not
      // scanned again, so braces inside it survive.
      i += 2;
      continue;
    }
    r.push_back(modello[i]);
  }
  return r;
}

bool italiano(const char* v) {
  // The tests run left to right and stop at the terminator, so a shorter string is not read past
  // its end.
  return v[0] == 'i' && v[1] == 't' && (v[2] == '\0' || v[2] == '_' || v[2] == '.' || v[2] == '@');
}

}  // namespace

lingua lingua_da(const char* lc_all, const char* lc_messages, const char* lang) {
  // The first value set decides even when it is not Italian: "C" before "it_IT" gives English.
  for (const char* v : {lc_all, lc_messages, lang})
    if (v && *v) return italiano(v) ? lingua::italiano : lingua::inglese;
  return lingua::inglese;
}

lingua lingua_ambiente() { return lingua_da(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")); }

std::span<const riga_messaggio> righe_messaggi() { return tabella; }

const riga_messaggio& riga_di(messaggio m) { return tabella[static_cast<std::size_t>(m)]; }

testo_autore testo_autore::in_due(std::string inglese, std::string italiano) {
  testo_autore t;
  t.inglese_ = std::move(inglese);
  t.italiano_ = std::move(italiano);
  return t;
}

testo_autore& testo_autore::operator+=(const testo_autore& t) {
  inglese_ += t.inglese_;
  italiano_ += t.italiano_;
  return *this;
}

testo_autore testo(messaggio m, std::initializer_list<testo_autore> valori) {
  const riga_messaggio& r = riga_di(m);
  return testo_autore::in_due(riempi(r.inglese, valori, lingua::inglese), riempi(r.italiano, valori, lingua::italiano));
}

}  // namespace scenario
