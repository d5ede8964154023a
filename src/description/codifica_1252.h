// Conversions between UTF-8 (what terminals and modern editors use) and the
// Windows-1252 bytes the package's texts are made of.
#pragma once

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

}  // namespace scenario
