// Number helpers shared by every step: the one rounding rule, the narrowing
// rules and minimo.
#pragma once

#include <cmath>
#include <cstdint>

#include "base/guasti.h"

namespace scenario {

// Nearest whole number, halves to the even neighbour, on the real value.
// Every position-to-cell rule goes through here, after its correction:
// arrotonda(p / 50.0 + 1), never arrotonda(p / 50.0) + 1.
inline std::int64_t arrotonda(double x) {
  if (!(x > -9.2e18 && x < 9.2e18)) throw guasto_compilazione(genere_guasto::fuori_scala, "numero fuori scala");
  return static_cast<std::int64_t>(std::nearbyint(x));  // default mode: to nearest, ties to even
}

// Narrowing that keeps the low bits without a report.
inline std::uint8_t basso8(std::int64_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
inline std::int16_t basso16(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}
inline std::int32_t basso32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFF));
}

// Narrowing that checks: a value outside the width is a run-time failure.
inline std::int16_t controlla16(std::int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) throw guasto_compilazione(genere_guasto::fuori_scala, "valore fuori dai 16 bit");
  return static_cast<std::int16_t>(v);
}

// The smaller of two values; on a tie, the first.
template <typename T>
T minimo(const T& x, const T& y) {
  return x > y ? y : x;
}

}  // namespace scenario
