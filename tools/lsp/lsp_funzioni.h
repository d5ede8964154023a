// What the language server says of one description file besides its
// diagnostics, worked out from the file's text (Windows-1252 bytes) and the
// compile's outcome (its problems and the cell planner's records): the hover
// of a record, the completion of keys and head lines, the outline of the
// file and the code actions that fix what the authors' check names. Each is
// a plain function returning the protocol's JSON (texts in UTF-8); the
// server only routes requests to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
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

// textDocument/hover at `p`: the record whose key is on that line as the
// compile read it (`letto`, the file as the compile read it), its values
// named with their units and ranges, the cells the planner gives it (a station's zone and stop cell, a
// signal's approach marks, ...) and the values stored wrapped; null where no
// record stands.
nlohmann::json hover(const testo_file& d, posizione_lsp p, const file_letto* letto,
                     const std::vector<diagnostica>& problemi, const std::vector<record_piano>& piano, lingua l);

// textDocument/completion at `p`, in the key's field of a line: the records
// of the line's part and the file's head lines, each inserted with its
// values' names as a snippet; an empty list elsewhere.
nlohmann::json completamento(const testo_file& d, posizione_lsp p);

// textDocument/documentSymbol: the head lines, each holding its stations,
// signals, slowdowns, boards, curves and gradients: the records as the
// compile read them (`letto`, when it read this text), the other lines as
// the field reader reads them alone.
nlohmann::json simboli(const testo_file& d, const file_letto* letto);

// textDocument/codeAction on lines `da` to `a` of the document at `uri`:
// the replacement of each diagnostic of the document's that carries a fix
// (the record a key most likely means, the words in lower case, the key
// without its hyphen). `problemi` are the document's own.
nlohmann::json azioni(const testo_file& d, const std::string& uri, std::size_t da, std::size_t a,
                      const std::vector<diagnostica>& problemi, lingua l);

// The bytes a UTF-8 file becomes in Windows-1252, when it is UTF-8 and every
// character has a byte (its line ends kept, the byte-order mark dropped).
std::optional<std::string> convertibile_in_1252(std::string_view byte);

// The code action that converts the document at `uri`, whose text the
// editor shows byte for byte as Windows-1252 (as it reads these files), from
// UTF-8: an edit of the whole text to the characters the UTF-8 stands for,
// which the editor then saves one byte each. Null when the text is not a
// UTF-8 file or a character has no byte.
nlohmann::json azione_1252(const testo_file& d, const std::string& uri, lingua l);

}  // namespace scenario::compila::lsp
