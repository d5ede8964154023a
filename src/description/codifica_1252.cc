/*
 * Converts text among Windows-1252, UTF-8 and UTF-16 by way of single code points. leggi_come_1252
 * looks for a mark, decodes the whole text in the code it settles on and lets in_1252 write one
 * byte a character, noting the first that has none. testo_utf8_di calls it just to learn the
 * outcome, then decodes the original bytes again, since '?' may have replaced characters in the
 * converted copy.
 */
#include "description/codifica_1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace scenario {

namespace {

// The code points of bytes 0x80 to 0x9F; 0 where the byte is undefined.
constexpr std::array<char32_t, 32> alti = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives 0 both for byte 0 and for the undefined bytes, so a caller that must tell them apart has
// to look at the byte too.
char32_t punto_di(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return alti[b - 0x80];
  return b;
}

void aggiungi_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// U+0080 to U+009F have no byte: they miss the first test and the table holds none of them. U+20AC
// is found at index 0 and gives 0x80.
std::optional<char> byte_1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < alti.size(); ++i)
    if (alti[i] != 0 && alti[i] == cp) return static_cast<char>(0x80 + i);
  return std::nullopt;
}

// The caller must pass i below s.size(), since s[i] is read at once. The callers' loops rely on i
// moving only on success.
std::optional<char32_t> carattere_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int n;
  char32_t cp;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    // 0xC0 and 0xC1 are left out because they could only begin a two-byte form of a code point
    // below 0x80, so this length needs no overlong check later.
    n = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 2, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 3, cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  // i + n is the place of the last continuation byte, so a sequence cut off by the end of the text
  // stops here before anything past it is read.
  if (i + static_cast<std::size_t>(n) >= s.size()) return std::nullopt;
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses forms longer than needed (E0 80 80 would give 0), values above U+10FFFF and
  // surrogates, which UTF-8 may not hold.
  if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  i += static_cast<std::size_t>(n) + 1;
  return cp;
}

bool definito_1252(unsigned char b) { return b < 0x80 || b > 0x9F || alti[b - 0x80] != 0; }

std::optional<std::string> utf8_a_1252(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> cp = carattere_utf8(utf8, i);
    if (!cp) return std::nullopt;
    std::optional<char> b = byte_1252(*cp);
    if (!b) return std::nullopt;
    out.push_back(*b);
  }
  return out;
}

std::string da_1252_a_utf8(std::string_view testo) {
  std::string out;
  for (char ch : testo) {
    const char32_t cp = punto_di(static_cast<unsigned char>(ch));
    // A 0 from punto_di means undefined unless the byte itself is 0: 0x81 becomes U+FFFD, while
    // 0x00 stays U+0000.
    aggiungi_utf8(out, cp == 0 && static_cast<unsigned char>(ch) != 0 ? 0xFFFD : cp);
  }
  return out;
}

std::string utf8_valido(std::string_view testo) {
  std::string out;
  for (std::size_t i = 0; i < testo.size();) {
    const std::size_t inizio = i;
    // On failure i is unchanged, so one byte is taken as Windows-1252 and decoding starts again at
    // the next: E2 82 41 gives the characters of E2, of 82, and then A.
    if (carattere_utf8(testo, i))
      out.append(testo.substr(inizio, i - inizio));
    else
      out += da_1252_a_utf8(testo.substr(i++, 1));
  }
  return out;
}

std::string testo_visibile(std::string_view byte_1252) {
  static constexpr char cifre[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : byte_1252) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += cifre[b >> 4];
      out += cifre[b & 0xF];
    } else {
      out += da_1252_a_utf8(std::string_view(&ch, 1));
    }
  }
  return out;
}

bool sembra_utf8(std::string_view byte) {
  bool alto = false;
  for (std::size_t i = 0; i < byte.size();) {
    // Plain ASCII is well-formed UTF-8 too, and this flag is what keeps it from counting: C3 A8
    // gives true, "abc" and a lone E8 give false.
    if (static_cast<unsigned char>(byte[i]) >= 0x80) alto = true;
    if (!carattere_utf8(byte, i)) return false;
  }
  return alto;
}

namespace {

// The characters of UTF-16 text after its mark, in the byte order the mark
// gave; nullopt for an odd number of bytes or a surrogate out of its pair,
// unless `ogni_caso`: then such a surrogate is U+FFFD and an odd last byte
// is dropped.
std::optional<std::u32string> caratteri_utf16(std::string_view byte, bool little_endian, bool ogni_caso = false) {
  if (byte.size() % 2 != 0) {
    if (!ogni_caso) return std::nullopt;
    byte.remove_suffix(1);
  }
  const auto unita = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(byte[i]), b = static_cast<unsigned char>(byte[i + 1]);
    return static_cast<char32_t>(little_endian ? a | (b << 8) : (a << 8) | b);
  };
  std::u32string c;
  c.reserve(byte.size() / 2);
  for (std::size_t i = 0; i < byte.size(); i += 2) {
    const char32_t u = unita(i);
    if (u < 0xD800 || u > 0xDFFF) {
      c.push_back(u);
      continue;
    }
    // v is 0 when u is a low surrogate or the last unit; 0 lies outside the low range, so the test
    // below catches both along with a wrong second unit.
    const char32_t v = u <= 0xDBFF && i + 2 < byte.size() ? unita(i + 2) : 0;
    if (v < 0xDC00 || v > 0xDFFF) {
      if (!ogni_caso) return std::nullopt;
      c.push_back(0xFFFD);
      continue;
    }
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    c.push_back(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
    i += 2;
  }
  return c;
}

// The characters of well-formed UTF-8 text; nullopt when it is not.
std::optional<std::u32string> caratteri_utf8(std::string_view byte) {
  std::u32string c;
  for (std::size_t i = 0; i < byte.size();) {
    const std::optional<char32_t> x = carattere_utf8(byte, i);
    if (!x) return std::nullopt;
    c.push_back(*x);
  }
  return c;
}

// The characters as Windows-1252 bytes into t, line ends kept, the first
// with no byte and its place noted.
void in_1252(const std::u32string& caratteri, testo_1252& t) {
  t.byte.clear();
  std::int32_t riga = 1, colonna = 1;
  bool dopo_cr = false, manca = false;
  for (const char32_t c : caratteri) {
    if (c == U'\r' || c == U'\n') {
      // The LF of a CR LF finds dopo_cr set and doesn't count again, so the pair ends one line;
      // both bytes are still copied.
      if (c == U'\r' || !dopo_cr) {
        ++riga;
        colonna = 1;
      }
      dopo_cr = c == U'\r';
      t.byte.push_back(static_cast<char>(c));
      continue;
    }
    dopo_cr = false;
    const std::optional<char> b1252 = byte_1252(c);
    if (!b1252 && !manca) {
      manca = true;
      t.riga = riga;
      t.colonna = colonna;
      t.prima = t.byte.size();
      t.carattere = c;
    }
    t.byte.push_back(b1252.value_or('?'));
    ++colonna;
  }
  t.e = manca ? testo_1252::esito::senza_byte : testo_1252::esito::convertito;
}

}  // namespace

testo_1252 leggi_come_1252(std::string_view byte) {
  testo_1252 t;
  // Either UTF-16 mark: the characters in that order, whatever they are.
  const bool utf16_le = byte.starts_with("\xFF\xFE"), utf16_be = byte.starts_with("\xFE\xFF");
  if (utf16_le || utf16_be) {
    t.codifica = utf16_le ? codifica_testo::utf16le : codifica_testo::utf16be;
    byte.remove_prefix(2);
    const std::optional<std::u32string> c = caratteri_utf16(byte, utf16_le);
    if (c) {
      in_1252(*c, t);
      return t;
    }
    // The characters that are there, for what else the file has to say.
    in_1252(*caratteri_utf16(byte, utf16_le, true), t);
    // in_1252 has just set an outcome and perhaps a place; both are overwritten, because the place
    // has a meaning for senza_byte alone.
    t.e = testo_1252::esito::bom_non_utf8;
    t.riga = t.colonna = 0;
    t.prima = 0;
    t.carattere = 0;
    return t;
  }
  const bool bom = byte.starts_with("\xEF\xBB\xBF");
  if (bom) byte.remove_prefix(3);
  // Stored before the tests, so the early returns below carry the bytes without a UTF-8 mark;
  // in_1252 clears them if the text converts.
  t.byte = std::string(byte);
  if (!bom && std::none_of(byte.begin(), byte.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return t;
  // UTF-8 only when every byte of it is.
  const std::optional<std::u32string> c = caratteri_utf8(byte);
  if (!c) {
    t.e = bom ? testo_1252::esito::bom_non_utf8 : testo_1252::esito::non_utf8;
    return t;
  }
  in_1252(*c, t);
  return t;
}

std::string testo_utf8_di(std::string_view byte) {
  const testo_1252 t = leggi_come_1252(byte);
  if (t.e == testo_1252::esito::gia_1252 || t.e == testo_1252::esito::non_utf8) return da_1252_a_utf8(byte);
  if (t.codifica == codifica_testo::utf8 || t.e == testo_1252::esito::bom_non_utf8) return utf8_valido(byte);
  std::string u;
  // Reached only when leggi_come_1252 has decoded these same bytes, so the empty fallback goes
  // unused; substr(2) drops the mark.
  for (const char32_t c : caratteri_utf16(byte.substr(2), t.codifica == codifica_testo::utf16le).value_or(U""))
    aggiungi_utf8(u, c);
  return u;
}

const char* nome_codifica(codifica_testo c) {
  switch (c) {
    case codifica_testo::utf16le:
      return "UTF-16LE";
    case codifica_testo::utf16be:
      return "UTF-16BE";
    default:
      return "UTF-8";
  }
}

std::string utf8_di(char32_t c) {
  std::string s;
  aggiungi_utf8(s, c);
  return s;
}

}  // namespace scenario
