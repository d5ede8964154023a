// What the language server says of one description file besides its
// diagnostics, worked out from the file's text (Windows-1252 bytes) and the
// compile's outcome (its problems and the cell planner's records): the hover
// of a record, the completion of keys and head lines, the outline of the
// file and the code actions that fix what the authors' check names. Each is
// a plain function returning plain records in the document's own terms:
// places as lines and bytes of its Windows-1252 text, kinds of the system's
// own, texts in UTF-8. The protocol's side (lsp_metodi.cc) turns them into
// its messages, counting characters as it negotiated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messaggi.h"
#include "base/problema.h"
#include "compiler/ascoltatore.h"
#include "compiler/campi_letti.h"
#include "compiler/piano_celle.h"
#include "run/diagnostica.h"

namespace scenario::compila::lsp {

// How the protocol counts the characters of a line (its positionEncoding).
enum class unita_posizioni : std::uint8_t { utf16, utf8, utf32 };

// A place as the protocol gives it: line and character from 0.
struct posizione_lsp {
  std::int32_t riga = 0;
  std::int32_t carattere = 0;
};

// One description file's text as the server holds it, split into lines
// (ended by CR LF, a lone CR or a lone LF, as the compile counts them).
class testo_file {
 public:
  testo_file(quale_file f, std::string byte, unita_posizioni u = unita_posizioni::utf16);

  quale_file file() const { return file_; }
  const std::string& byte() const { return byte_; }
  std::size_t righe() const { return righe_.righe(); }
  // Line i (from 0) without its end; empty past the last.
  std::string_view riga(std::size_t i) const;
  // The line end the file uses most ("\r\n" when it has none).
  std::string_view a_capo() const { return a_capo_; }
  // The byte of line i that the protocol's character c falls on (the line's
  // length past its end), and the protocol's character of byte b.
  std::size_t byte_di(std::size_t i, std::int32_t c) const;
  std::int32_t carattere_di(std::size_t i, std::size_t b) const;
  // The part of the file line i is read in; nullopt before "[generale]".
  std::optional<parte_file> parte(std::size_t i) const;

 private:
  quale_file file_;
  std::string byte_;
  unita_posizioni unita_;
  indice_righe righe_;
  std::string a_capo_ = "\r\n";
  // Line of the "[generale]" field, and of the general section's end (the
  // line file's first head after it).
  std::optional<std::size_t> generale_, fine_generale_;
};

// The record a line holds, as the reader's tables name it: its key as the
// field reader reads it on that line alone (byte range in the line, the
// spaces after it dropped), its row, and its values' fields in order.
struct record_in_riga {
  std::size_t da = 0, a = 0;
  std::string chiave;
  const forma_record* forma = nullptr;
  std::vector<std::string> campi;
};
std::optional<record_in_riga> record_di_riga(const testo_file& d, std::size_t riga);

// A place in the document: a line (from 0) and a byte of that line's text.
struct punto_testo {
  std::size_t riga = 0;
  std::size_t byte = 0;
  bool operator==(const punto_testo&) const = default;
};

// A stretch of the document, from `inizio` to just before `fine`.
struct tratto_testo {
  punto_testo inizio, fine;
  bool operator==(const tratto_testo&) const = default;
};

// The bytes `da` to `a` of line `riga`.
constexpr tratto_testo tratto_in_riga(std::size_t riga, std::size_t da, std::size_t a) {
  return {{riga, da}, {riga, a}};
}

// What the hover of a record shows: markdown, and the key it is about.
struct scheda_record {
  std::string testo;
  tratto_testo dove;
};

// hover at `p`: the record whose key is on that line as the compile read
// it (`letto`, the file as the compile read it), its values named with their
// units and ranges, the cells the planner gives it (a station's zone and
// stop cell, a signal's approach marks, ...) and the values stored wrapped;
// nullopt where no record stands.
std::optional<scheda_record> hover(const testo_file& d, posizione_lsp p, const file_letto* letto,
                                   const std::vector<diagnostica>& problemi, const std::vector<record_piano>& piano,
                                   lingua l);

// What a completion offers: a record of the line's part, or a head line.
enum class genere_voce : std::uint8_t { record, testa };

struct voce_completamento {
  std::string etichetta;
  genere_voce genere = genere_voce::record;
  std::string dettaglio;  // the values' names, with their units
  std::string inserto;    // a snippet: its values as numbered placeholders
  tratto_testo dove;      // what the insert replaces
};

// Completion at `p`, in the key's field of a line: the records of the
// line's part and the file's head lines, each inserted with its values'
// names as a snippet (their units in language `l`); none elsewhere.
std::vector<voce_completamento> completamento(const testo_file& d, posizione_lsp p, lingua l = lingua::inglese);

// What an outline entry stands for.
enum class genere_simbolo : std::uint8_t {
  testa,
  stazione,
  segnale,
  rallentamento,
  cartello_vmax,
  cartello_indicatore,
  curva,
  pendenza,
};

// One outline entry: a head line holding the records under it (`figli`),
// or a record. `tutto` spans the whole entry (a head to its last record's
// line), `nome_in_testo` the head or the key as written.
struct simbolo {
  std::string nome;
  std::string dettaglio;  // a record's first value with its unit; empty for none
  genere_simbolo genere = genere_simbolo::testa;
  tratto_testo tutto, nome_in_testo;
  std::vector<simbolo> figli;
};

// The outline: the head lines, each holding its stations, signals,
// slowdowns, boards, curves and gradients: the records as the compile read
// them (`letto`, when it read this text), the other lines as the field
// reader reads them alone. Units in language `l`.
std::vector<simbolo> simboli(const testo_file& d, const file_letto* letto, lingua l = lingua::inglese);

// What a code action does: mend one finding, or the whole file.
enum class genere_azione : std::uint8_t { correzione, sorgente };

// The text `testo` (UTF-8) in place of the stretch `dove`.
struct modifica_testo {
  tratto_testo dove;
  std::string testo;
};

struct azione_codice {
  std::string titolo;
  genere_azione genere = genere_azione::correzione;
  bool preferita = false;
  modifica_testo modifica;
};

// The code actions on lines `da` to `a` of the document: the replacement of
// each diagnostic of the document's that carries a fix (the record a key
// most likely means, the words in lower case, the key without its hyphen).
// `problemi` are the document's own.
std::vector<azione_codice> azioni(const testo_file& d, std::size_t da, std::size_t a,
                                  const std::vector<diagnostica>& problemi, lingua l);

// The bytes a UTF-8 file becomes in Windows-1252, when it is UTF-8 and every
// character has a byte (its line ends kept, the byte-order mark dropped).
std::optional<std::string> convertibile_in_1252(std::string_view byte);

// The code action that converts the document, whose text the editor shows
// byte for byte as Windows-1252 (as it reads these files), from UTF-8: an
// edit of the whole text to the characters the UTF-8 stands for, which the
// editor then saves one byte each. Nullopt when the text is not a UTF-8
// file or a character has no byte.
std::optional<azione_codice> azione_1252(const testo_file& d, lingua l);

}  // namespace scenario::compila::lsp
