// Conversions between UTF-8 (what terminals and modern editors use) and the
// Windows-1252 bytes the package's texts are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

// UTF-8 text as Windows-1252 bytes; nullopt when the text is not valid
// UTF-8 or holds a character Windows-1252 has no byte for.
std::optional<std::string> utf8_a_1252(std::string_view utf8);

// Windows-1252 bytes as UTF-8; the five bytes Windows-1252 leaves undefined
// become U+FFFD.
std::string da_1252_a_utf8(std::string_view testo);

// Text that should be UTF-8 (a path as the system gave it, a run-time
// failure's words) as valid UTF-8, to show or put in JSON: every well-formed
// sequence as it is, every other byte as its Windows-1252 character (U+FFFD
// for the five it leaves undefined).
std::string utf8_valido(std::string_view testo);

// Windows-1252 bytes as UTF-8 to quote an author's text in a message: a tab
// shows as \t, every other control byte (below 20 and 7F) as \x and two
// hexadecimal digits, so that nothing of the text is hidden or moves the
// message about.
std::string testo_visibile(std::string_view testo);

// One character of UTF-8 text at byte i, with i moved past it; nullopt, i
// unchanged, when the bytes there are not a well-formed UTF-8 sequence.
std::optional<char32_t> carattere_utf8(std::string_view utf8, std::size_t& i);

// The Windows-1252 byte of a character; nullopt when it has none.
std::optional<char> byte_1252(char32_t c);

// Whether Windows-1252 gives the byte a character: all but 81, 8D, 8F, 90
// and 9D.
bool definito_1252(unsigned char b);

// Whether the bytes look like UTF-8 text rather than Windows-1252: they
// hold a non-ASCII byte and every non-ASCII sequence is well-formed UTF-8.
bool sembra_utf8(std::string_view byte);

// The codes a text file is read in besides Windows-1252.
enum class codifica_testo : std::uint8_t { utf8, utf16le, utf16be };
// As a person names it: "UTF-8", "UTF-16LE", "UTF-16BE".
const char* nome_codifica(codifica_testo c);

// A text file as the package build reads it. A file saved as UTF-8 (it
// begins with the byte-order mark, or its non-ASCII bytes all form UTF-8
// characters) or as UTF-16 (it begins with either of that code's marks)
// becomes Windows-1252 bytes, one a character, its line ends kept and the
// mark dropped; any other file is Windows-1252 already.
struct testo_1252 {
  enum class esito : std::uint8_t {
    gia_1252,    // no mark and no byte outside ASCII: the bytes as they are
    non_utf8,    // no mark and not UTF-8: Windows-1252, the bytes as they are
    convertito,  // UTF-8 or UTF-16, every character converted
    senza_byte,  // UTF-8 or UTF-16 with a character that has no Windows-1252 byte
    // A mark, but the rest is not in its code: after a UTF-8 mark the rest
    // as it is, after a UTF-16 mark the characters there are converted.
    bom_non_utf8,
  };
  esito e = esito::gia_1252;
  // The code it was read in (convertito, senza_byte) or its mark claims
  // (bom_non_utf8).
  codifica_testo codifica = codifica_testo::utf8;
  // The text in Windows-1252, without the mark; senza_byte: with '?' for
  // each character that has no byte.
  std::string byte;
  // senza_byte: the first character with no byte, where it stands (lines
  // ended by CR LF, a lone CR or a lone LF; columns count characters) and
  // how many bytes of `byte` come before it.
  std::int32_t riga = 0, colonna = 0;
  std::size_t prima = 0;
  char32_t carattere = 0;
};
testo_1252 leggi_come_1252(std::string_view byte);

// A text file's characters as UTF-8, to show: a file in UTF-8 or UTF-16
// with its characters, any other as Windows-1252 (a broken sequence as its
// bytes' characters).
std::string testo_utf8_di(std::string_view byte);

// A character as UTF-8.
std::string utf8_di(char32_t c);

}  // namespace scenario
