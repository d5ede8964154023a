// Number helpers shared by every step: the one rounding rule, the narrowing
// rules and minimo.
#pragma once

#include <cstdint>

#include "base/guasti.h"

namespace scenario {

// Nearest whole number, halves to the even neighbour, on the real value.
// Every position-to-cell rule goes through here, after its correction:
// arrotonda(p / 50.0 + 1), never arrotonda(p / 50.0) + 1.
// Worked out by hand, so that it holds in a constant expression too: the
// truncated whole part and the remainder (exact for every double), then the
// step away from zero past a half, or at a half towards the even neighbour.
constexpr std::int64_t arrotonda(double x) {
  if (!(x > -9.2e18 && x < 9.2e18)) throw guasto_compilazione(genere_guasto::fuori_scala, "numero fuori scala");
  // From 2^52 on every double is a whole number.
  if (x >= 4503599627370496.0 || x <= -4503599627370496.0) return static_cast<std::int64_t>(x);
  const auto intero = static_cast<std::int64_t>(x);
  const double resto = x - static_cast<double>(intero);
  const bool dispari = (intero & 1) != 0;
  if (resto > 0.5 || (resto == 0.5 && dispari)) return intero + 1;
  if (resto < -0.5 || (resto == -0.5 && dispari)) return intero - 1;
  return intero;
}

// Narrowing that keeps the low bits without a report.
constexpr std::uint8_t basso8(std::int64_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
constexpr std::int16_t basso16(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}
constexpr std::int32_t basso32(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v & 0xFFFFFFFF));
}

// Narrowing that checks: a value outside the width is a run-time failure.
constexpr std::int16_t controlla16(std::int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) throw guasto_compilazione(genere_guasto::fuori_scala, "valore fuori dai 16 bit");
  return static_cast<std::int16_t>(v);
}

// The smaller of two values; on a tie, the first.
template <typename T>
T minimo(const T& x, const T& y) {
  return x > y ? y : x;
}

}  // namespace scenario
