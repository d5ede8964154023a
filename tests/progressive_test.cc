// progressive_ordina: the table of outcomes.
#include "compiler/progressive.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace scenario {
namespace {

using terna = std::array<std::int32_t, 3>;

struct caso {
  const char* nome;
  // The texts run from 81 to 83, so "tre" is the first entry and "uno" the last.
  terna tre, due, uno;  // as read: entries 81, 82, 83
  terna e81, e82, e83;  // after the ordering
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const caso& c, std::ostream* os) { *os << c.nome; }

class ProgressiveOrdina : public ::testing::TestWithParam<caso> {};

TEST_P(ProgressiveOrdina, Outcome) {
  const caso& c = GetParam();
  scenario_tabella s;
  auto metti = [&](std::int32_t e, const terna& t) {
    s(e).valore_1 = t[0];
    s(e).valore_2 = t[1];
    s(e).valore_3 = t[2];
  };
  auto leggi = [&](std::int32_t e) { return terna{s(e).valore_1, s(e).valore_2, s(e).valore_3}; };
  metti(81, c.tre);
  metti(82, c.due);
  metti(83, c.uno);
  // A marker in the entry just after the three, to show that the ordering does not write past 83.
  s(84).valore_1 = 77;
  progressive_ordina(s);
  EXPECT_EQ(leggi(81), c.e81);
  EXPECT_EQ(leggi(82), c.e82);
  EXPECT_EQ(leggi(83), c.e83);
  EXPECT_EQ(s(84).valore_1, 77);
}

constexpr terna zero{0, 0, 0};
const terna T{0, 1000, 0}, D{5000, 2000, 0}, U{12000, 3000, 0};

// The first values decide: 0, 5000, 12000 become 12000, 5000, 0. On a tie below the greatest, the
// later entry goes first; a greatest value shared by two clears all three. When the first values
// add up to zero, as -5000 + 5000 + 0 do, the second values decide, and an entry whose third value
// is 1 gains 100 in its second, 3 becoming 103. That gain does not count for the order: in the
// last such case 0 becomes 100 and still stays behind 1.
INSTANTIATE_TEST_SUITE_P(
    Tabella, ProgressiveOrdina,
    ::testing::Values(
        caso{"builtin", zero, zero, {0, 160850, 1}, {0, 160950, 1}, zero, zero}, caso{"uno_greatest", T, D, U, U, D, T},
        caso{"tre_greatest_tie_uno_first",
             {8000, 1, 0},
             {3000, 2, 0},
             {3000, 3, 0},
             {8000, 1, 0},
             {3000, 3, 0},
             {3000, 2, 0}},
        caso{"due_greatest", {100, 1, 0}, {9000, 2, 0}, {50, 3, 0}, {9000, 2, 0}, {100, 1, 0}, {50, 3, 0}},
        caso{"uno_greatest_tie_due_first", {50, 1, 0}, {50, 2, 0}, {900, 3, 0}, {900, 3, 0}, {50, 2, 0}, {50, 1, 0}},
        caso{"greatest_shared_clears", {0, 1, 1}, {5000, 2, 1}, {5000, 3, 1}, zero, zero, zero},
        caso{"sum_zero_by_value_uno", {-5000, 1, 0}, {5000, 2, 0}, {0, 3, 1}, {0, 103, 1}, {5000, 2, 0}, {-5000, 1, 0}},
        caso{"sum_zero_by_value_due", {0, 1, 0}, {0, 2, 2}, {0, 0, 0}, {0, 2, 2}, {0, 1, 0}, zero},
        caso{"sum_zero_by_value_tre", {0, 1, 0}, {0, -2, 0}, {0, 0, 1}, {0, 1, 0}, {0, -2, 0}, {0, 100, 1}},
        caso{"all_zero", zero, zero, zero, zero, zero, zero}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace scenario
