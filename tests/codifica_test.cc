// UTF-8 and Windows-1252.
#include <gtest/gtest.h>

#include "description/codifica_1252.h"

namespace scenario {
namespace {

TEST(Codifica1252, BothWaysAndWhatCannotBeHeld) {
  EXPECT_EQ(utf8_a_1252("Citt\xC3\xA0 \xE2\x82\xAC \xC5\xA0"), std::string("Citt\xE0 \x80 \x8A"));
  EXPECT_EQ(da_1252_a_utf8("Citt\xE0 \x80 \x8A \x81"), "Citt\xC3\xA0 \xE2\x82\xAC \xC5\xA0 \xEF\xBF\xBD");
  EXPECT_EQ(utf8_a_1252("\xC5\x81"), std::nullopt) << "not in Windows-1252";
  EXPECT_EQ(utf8_a_1252("\xE0"), std::nullopt) << "not UTF-8";
  EXPECT_EQ(utf8_a_1252("\xC3"), std::nullopt) << "cut short";
  EXPECT_EQ(utf8_a_1252("\xC0\x80"), std::nullopt) << "overlong";
  EXPECT_TRUE(sembra_utf8("Citt\xC3\xA0"));
  EXPECT_FALSE(sembra_utf8("Citt\xE0"));
  EXPECT_FALSE(sembra_utf8("ascii only"));
}

// DEL (0x7F) is the last ASCII byte: it is neither a sign of UTF-8 nor a
// break in it, and both conversions keep it.
TEST(Codifica1252, TheDelByteIsAscii) {
  EXPECT_FALSE(sembra_utf8("\x7F"));
  EXPECT_FALSE(sembra_utf8("x\x7Fz"));
  EXPECT_TRUE(sembra_utf8("\x7F Citt\xC3\xA0"));
  EXPECT_TRUE(sembra_utf8("Citt\xC3\xA0\x7F"));
  EXPECT_FALSE(sembra_utf8("Citt\xE0\x7F"));
  EXPECT_EQ(utf8_a_1252("x\x7Fz"), std::string("x\x7Fz"));
  EXPECT_EQ(da_1252_a_utf8("x\x7Fz"), "x\x7Fz");
}

// An author's text quoted in a message: a tab as \t, every other control
// byte (and DEL) as \x with two digits, the rest as UTF-8.
TEST(Codifica1252, TextShownVisibly) {
  const struct {
    std::string testo, visibile;
  } casi[] = {
      {"Citt\xE0", "Citt\xC3\xA0"},
      {"a\tb", "a\\tb"},
      {std::string("\x01x\x1F\x7F", 4), "\\x01x\\x1F\\x7F"},
      {std::string("\0", 1), "\\x00"},
      {"\r\n", "\\x0D\\x0A"},
      {"back\\slash \"q\"", "back\\slash \"q\""},
      {"", ""},
  };
  for (const auto& c : casi) EXPECT_EQ(testo_visibile(c.testo), c.visibile) << c.visibile;
}

// Text meant as UTF-8 (a path, a system's reason) made valid UTF-8: the
// well-formed sequences kept, every other byte as its Windows-1252
// character.
TEST(Codifica1252, TextMeantAsUtf8IsAlwaysValidUtf8) {
  const struct {
    std::string testo, valido;
  } casi[] = {
      {"Acc\xC3\xA8s refus\xC3\xA9: /tmp/uscita \xC3\xA8/\xD1\x84",
       "Acc\xC3\xA8s refus\xC3\xA9: /tmp/uscita \xC3\xA8/\xD1\x84"},
      {"/tmp/uscita \xE8", "/tmp/uscita \xC3\xA8"},
      {"\xE8\xC3\xA8\x80", "\xC3\xA8\xC3\xA8\xE2\x82\xAC"},
      {"cut \xC3", "cut \xC3\x83"},
      {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"\x81", "\xEF\xBF\xBD"},
      {"ascii", "ascii"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(utf8_valido(c.testo), c.valido) << c.valido;
    const std::string v = utf8_valido(c.testo);
    for (std::size_t i = 0; i < v.size();) ASSERT_TRUE(carattere_utf8(v, i)) << c.valido << " at " << i;
  }
}

}  // namespace
}  // namespace scenario
