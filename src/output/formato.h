// The byte layout of the three compiled files, in one place for the writer,
// the inspector's reader and the tests.
//
// - whole numbers are two's complement (16 and 32 bits) or unsigned (8 bits),
//   least significant byte first; reals are IEEE 754 doubles, least
//   significant byte first;
// - a record's members are written one after the other in the order of the
//   struct, each in its own width, with no filler between members or records;
// - a text is a 16-bit length n and then its n bytes, with no terminator;
// - the track file is its cells, 15 bytes each; the scenario file is its 87
//   entries, 34 bytes each plus the bytes of the entry's text;
// - the grid file is every ascissa, then every ordinata, each value a 16-bit
//   kind code and then the value: kind 0 (empty) has no value bytes, kind 2
//   a 16-bit whole number, kind 5 a double.
// The files have no header, count or trailer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "compiler/modello.h"

namespace scenario {

// ---- Little-endian put/get pairs ------------------------------------------

namespace formato_interno {
inline char* metti_le(char* p, std::uint64_t v, int n) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, static_cast<std::size_t>(n));
  } else {
    for (int i = 0; i < n; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return p + n;
}
inline std::uint64_t prendi_le(const char* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
}  // namespace formato_interno

// Into a buffer with room for the value: each returns the byte after it.
inline char* put_u8(char* p, std::uint8_t v) { return formato_interno::metti_le(p, v, 1); }
inline char* put_i16(char* p, std::int16_t v) { return formato_interno::metti_le(p, static_cast<std::uint16_t>(v), 2); }
inline char* put_i32(char* p, std::int32_t v) { return formato_interno::metti_le(p, static_cast<std::uint32_t>(v), 4); }
inline char* put_f64(char* p, double v) { return formato_interno::metti_le(p, std::bit_cast<std::uint64_t>(v), 8); }

// At the end of a growing buffer.
inline void put_u8(std::string& b, std::uint8_t v) { b.push_back(static_cast<char>(v)); }
inline void put_i16(std::string& b, std::int16_t v) {
  char t[2];
  b.append(t, put_i16(t, v));
}
inline void put_i32(std::string& b, std::int32_t v) {
  char t[4];
  b.append(t, put_i32(t, v));
}
inline void put_f64(std::string& b, double v) {
  char t[8];
  b.append(t, put_f64(t, v));
}

// From bytes the caller knows to be there.
inline std::uint8_t get_u8(const char* p) { return static_cast<std::uint8_t>(formato_interno::prendi_le(p, 1)); }
inline std::int16_t get_i16(const char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(formato_interno::prendi_le(p, 2)));
}
inline std::int32_t get_i32(const char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(formato_interno::prendi_le(p, 4)));
}
inline double get_f64(const char* p) { return std::bit_cast<double>(formato_interno::prendi_le(p, 8)); }

// ---- Track file: one record per cell --------------------------------------

inline constexpr std::size_t byte_cella = 15;

// Into a buffer with room for byte_cella bytes: returns the byte after them.
inline char* put_cella(char* p, const cella& c) {
  p = put_u8(p, c.tipo);
  p = put_i16(p, c.valore_a);
  p = put_i16(p, c.valore_b);
  p = put_i16(p, c.valore_c);
  p = put_i16(p, c.valore_d);
  p = put_u8(p, c.tempo_segnale);
  p = put_u8(p, c.segno_avvicinamento);
  p = put_u8(p, c.montagna);
  p = put_u8(p, c.limite_velocita);
  p = put_u8(p, c.pendenza);
  return put_u8(p, c.aderenza);
}
inline void put_cella(std::string& b, const cella& c) {
  char t[byte_cella];
  b.append(t, put_cella(t, c));
}

// Reads the byte_cella bytes at p.
inline void get_cella(const char* p, cella& c) {
  c.tipo = get_u8(p + 0);
  c.valore_a = get_i16(p + 1);
  c.valore_b = get_i16(p + 3);
  c.valore_c = get_i16(p + 5);
  c.valore_d = get_i16(p + 7);
  c.tempo_segnale = get_u8(p + 9);
  c.segno_avvicinamento = get_u8(p + 10);
  c.montagna = get_u8(p + 11);
  c.limite_velocita = get_u8(p + 12);
  c.pendenza = get_u8(p + 13);
  c.aderenza = get_u8(p + 14);
}

// ---- Scenario file: one record per entry, 34 bytes and the text -----------

// The members before the text end with the text's length, at this offset.
inline constexpr std::size_t posizione_lunghezza_testo = 14;
inline constexpr std::size_t byte_voce_prima_del_testo = 16;
inline constexpr std::size_t byte_voce_dopo_il_testo = 18;
inline constexpr std::size_t byte_voce_fissi = byte_voce_prima_del_testo + byte_voce_dopo_il_testo;
// The longest text the 16-bit length can count.
inline constexpr std::size_t massimo_testo = 32767;

inline constexpr std::size_t byte_voce(std::size_t lunghezza_testo) { return byte_voce_fissi + lunghezza_testo; }

// The entry's text must be at most massimo_testo bytes long.
inline void put_voce(std::string& b, const voce_scenario& v) {
  put_u8(b, v.tipo);
  put_i32(b, v.valore_1);
  put_i32(b, v.valore_2);
  put_i32(b, v.valore_3);
  put_u8(b, v.segno_1);
  put_i16(b, static_cast<std::int16_t>(v.testo.size()));
  b += v.testo;
  put_i16(b, v.numero_1);
  put_i16(b, v.numero_2);
  put_i16(b, v.numero_3);
  put_i16(b, v.numero_4);
  put_i16(b, v.numero_5);
  put_u8(b, v.segno_2);
  put_u8(b, v.segno_3);
  put_u8(b, v.segno_4);
  put_u8(b, v.segno_5);
  put_i32(b, v.valore_4);
}

// Reads the entry at p, whose text length t (at posizione_lunghezza_testo)
// the caller has checked to be non-negative with byte_voce(t) bytes there.
inline void get_voce(const char* p, voce_scenario& v) {
  v.tipo = get_u8(p + 0);
  v.valore_1 = get_i32(p + 1);
  v.valore_2 = get_i32(p + 5);
  v.valore_3 = get_i32(p + 9);
  v.segno_1 = get_u8(p + 13);
  const auto t = static_cast<std::size_t>(get_i16(p + posizione_lunghezza_testo));
  v.testo.assign(p + byte_voce_prima_del_testo, t);
  const char* q = p + byte_voce_prima_del_testo + t;
  v.numero_1 = get_i16(q + 0);
  v.numero_2 = get_i16(q + 2);
  v.numero_3 = get_i16(q + 4);
  v.numero_4 = get_i16(q + 6);
  v.numero_5 = get_i16(q + 8);
  v.segno_2 = get_u8(q + 10);
  v.segno_3 = get_u8(q + 11);
  v.segno_4 = get_u8(q + 12);
  v.segno_5 = get_u8(q + 13);
  v.valore_4 = get_i32(q + 14);
}

// ---- Grid file: tagged values ---------------------------------------------

inline constexpr std::int16_t genere_vuoto = 0;
inline constexpr std::int16_t genere_intero = 2;
inline constexpr std::int16_t genere_reale = 5;
static_assert(genere_vuoto == static_cast<std::int16_t>(griglia_linea::genere::vuoto));
static_assert(genere_intero == static_cast<std::int16_t>(griglia_linea::genere::intero));
static_assert(genere_reale == static_cast<std::int16_t>(griglia_linea::genere::reale));

inline constexpr std::size_t byte_genere = 2;
// The value bytes after a kind code; -1 for a code that is never written.
inline constexpr int byte_valore(std::int16_t genere) {
  return genere == genere_vuoto ? 0 : genere == genere_intero ? 2 : genere == genere_reale ? 8 : -1;
}
// The most one value of the grid takes: the code and a double.
inline constexpr std::size_t massimo_byte_valore_griglia = byte_genere + 8;

}  // namespace scenario
