/*
 * Turns message rows and their values into English or Italian text. A testo_autore is a list of
 * parts, each a pair of ready texts or a row's id with nested testo_autore values, and no language
 * is chosen until in() is called, so one object can be shown in both. From there scrivi walks the
 * parts and gives a row's pattern to riempi, which calls in() again for the values it inserts.
 */
#include "base/messaggi.h"

#include <array>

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
static_assert(in_ordine());

// `modello` with {0}..{9} replaced by the values' texts in language `l`,
// appended to `r`.
template <typename V>
void riempi(std::string& r, std::string_view modello, const V& valori, lingua l) {
  for (std::size_t i = 0; i < modello.size(); ++i) {
    // One digit between braces makes a placeholder; "{10}" or a lone brace is copied as it stands.
    if (modello[i] == '{' && i + 2 < modello.size() && modello[i + 1] >= '0' && modello[i + 1] <= '9' &&
        modello[i + 2] == '}') {
      const std::size_t n = static_cast<std::size_t>(modello[i + 1] - '0');
      // A number without a value inserts nothing. Inserted text is not scanned again, so "{0}"
      // inside a value survives.
      if (n < valori.size()) r += valori[n].in(l);
      i += 2;
      continue;
    }
    r.push_back(modello[i]);
  }
}

bool italiano(const char* v) {
  // The third character admits "it" and "it_IT" but not "ita"; && stops at the terminator, so a
  // shorter string is not overread.
  return v[0] == 'i' && v[1] == 't' && (v[2] == '\0' || v[2] == '_' || v[2] == '.' || v[2] == '@');
}

}  // namespace

lingua lingua_da(const char* lc_all, const char* lc_messages, const char* lang, lingua senza) {
  // The first non-empty variable decides alone: "C" before "it_IT" gives English.
  for (const char* v : {lc_all, lc_messages, lang})
    if (v && *v) return italiano(v) ? lingua::italiano : lingua::inglese;
  return senza;
}

std::span<const riga_messaggio> righe_messaggi() { return tabella; }

const riga_messaggio& riga_di(messaggio m) { return tabella[static_cast<std::size_t>(m)]; }

testo_autore::testo_autore(std::string uguale) {
  parte p;
  // Copied first, since the next line moves from uguale.
  p.inglese = uguale;
  p.italiano = std::move(uguale);
  parti_.push_back(std::move(p));
}

testo_autore testo_autore::in_due(std::string inglese, std::string italiano) {
  testo_autore t;
  t.parti_.push_back({std::nullopt, {}, std::move(inglese), std::move(italiano)});
  return t;
}

testo_autore testo_autore::di_riga(messaggio m, std::initializer_list<testo_autore> valori) {
  testo_autore t;
  t.parti_.push_back({m, std::vector<testo_autore>(valori), {}, {}});
  return t;
}

void testo_autore::scrivi(std::string& r, lingua l) const {
  for (const parte& p : parti_) {
    if (!p.riga) {
      r += l == lingua::italiano ? p.italiano : p.inglese;
      continue;
    }
    const riga_messaggio& x = riga_di(*p.riga);
    riempi(r, l == lingua::italiano ? x.italiano : x.inglese, p.valori, l);
  }
}

std::string testo_autore::in(lingua l) const {
  std::string r;
  scrivi(r, l);
  return r;
}

testo_autore& testo_autore::operator+=(const testo_autore& t) {
  parti_.insert(parti_.end(), t.parti_.begin(), t.parti_.end());
  return *this;
}

testo_autore testo(messaggio m, std::initializer_list<testo_autore> valori) { return testo_autore::di_riga(m, valori); }

}  // namespace scenario
