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

// Whether the bytes look like UTF-8 text rather than Windows-1252: they
// hold a non-ASCII byte and every non-ASCII sequence is well-formed UTF-8.
bool sembra_utf8(std::string_view byte);

}  // namespace scenario
