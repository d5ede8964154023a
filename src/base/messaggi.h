// What the authors' tools tell a person, in English and in Italian, from one
// table (messaggi.def): every phrase a message is made of is a row there,
// with its level and both languages. A message is built once, in both
// languages at the same time, and the language is chosen only where it is
// shown. Keys, record names and the system's own names stay as they are in
// both languages; every text here is UTF-8.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

enum class lingua : std::uint8_t { inglese, italiano };

// The language of a person's environment from the values of LC_ALL,
// LC_MESSAGES and LANG (null or empty: not set): Italian when the first one
// set names an Italian locale ("it", "it_IT.UTF-8", ...), English when it
// names another, `senza` when none is set (the platform's own choice,
// lingua_ambiente in platform/piattaforma.h).
lingua lingua_da(const char* lc_all, const char* lc_messages, const char* lang, lingua senza = lingua::inglese);

// What a row of the table is: a finding's level, or a part of a text.
enum class genere_messaggio : std::uint8_t { errore, avviso, nota, frase };

enum class messaggio : std::uint16_t {
#define MESSAGGIO(nome, genere, inglese, italiano) nome,
#include "base/messaggi.def"
#undef MESSAGGIO
};

struct riga_messaggio {
  messaggio id;
  std::string_view nome;  // the row's name, as the JSON's "regola" gives it
  genere_messaggio genere;
  std::string_view inglese, italiano;  // {0} to {9} stand for the values
};

// Every row, in the table's order.
std::span<const riga_messaggio> righe_messaggi();
const riga_messaggio& riga_di(messaggio m);

// A text in both languages. A name or a number is the same in both and
// converts implicitly; a phrase comes only from the table, so that no
// English sentence reaches a person without its Italian.
class testo_autore {
 public:
  // One piece of a text: a row of the message table with its values, or
  // words of their own in each language (a name, a number, a path).
  struct parte {
    std::optional<messaggio> riga;
    std::vector<testo_autore> valori;  // a row's {0}, {1}, ...
    std::string inglese, italiano;     // words of their own
  };

  testo_autore() = default;
  testo_autore(std::string uguale);
  testo_autore(const char*) = delete;
  static testo_autore in_due(std::string inglese, std::string italiano);
  // Row `m` with its values, put in only when the text is shown.
  static testo_autore di_riga(messaggio m, std::initializer_list<testo_autore> valori);

  // The text as shown in language `l`.
  std::string in(lingua l) const;
  std::string inglese() const { return in(lingua::inglese); }
  std::string italiano() const { return in(lingua::italiano); }
  bool empty() const { return inglese().empty() && italiano().empty(); }
  // Its pieces, in order: what a renderer or a test reads without words.
  const std::vector<parte>& parti() const { return parti_; }

  testo_autore& operator+=(const testo_autore& t);
  friend testo_autore operator+(testo_autore a, const testo_autore& b) { return a += b; }
  friend testo_autore operator+(testo_autore a, const std::string& b) { return a += testo_autore(b); }
  friend testo_autore operator+(const std::string& a, const testo_autore& b) { return testo_autore(a) += b; }
  // Tests compare the English.
  friend bool operator==(const testo_autore& a, std::string_view b) { return a.inglese() == b; }

 private:
  void scrivi(std::string& r, lingua l) const;

  std::vector<parte> parti_;
};

// Row `m` with its values put in, in both languages.
testo_autore testo(messaggio m, std::initializer_list<testo_autore> valori = {});

}  // namespace scenario
