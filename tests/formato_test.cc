// The compiled files' record layout and byte helpers, byte by byte.
#include "output/formato.h"

#include <gtest/gtest.h>

#include "output/scrittore.h"

namespace scenario {
namespace {

// Pins the byte image of cells, scenario entries and single numbers: what the put functions append
// is compared with bytes written out by hand, and the get functions must turn the same bytes back
// into the values. The cell and entry tests also place their record in a whole table, so that the
// record helper and the table output cannot drift apart. Expected bytes are passed as ints because
// 0xFE in a braced list of signed chars would be a narrowing error.
std::string byte_di(std::initializer_list<int> v) {
  std::string b;
  for (int x : v) b.push_back(static_cast<char>(x));
  return b;
}

TEST(Formato, CellMembersAtTheirOffsets) {
  // Every member distinct, so that each byte says which member it came from.
  const cella c{0x01, 0x0302, 0x0504, 0x0706, 0x0908, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
  std::string b;
  put_cella(b, c);
  // get_cella receives a bare pointer with no length, so a short buffer has to stop the test here.
  // The 15 bytes are 1 for tipo, 4 * 2 for the values and 6 single ones.
  ASSERT_EQ(b.size(), 15u);
  EXPECT_EQ(b, byte_di({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}));
  EXPECT_EQ(byte_cella, 15u);

  cella letta;
  get_cella(b.data(), letta);
  EXPECT_EQ(letta.tipo, 0x01);
  EXPECT_EQ(letta.valore_a, 0x0302);
  EXPECT_EQ(letta.valore_b, 0x0504);
  EXPECT_EQ(letta.valore_c, 0x0706);
  EXPECT_EQ(letta.valore_d, 0x0908);
  EXPECT_EQ(letta.tempo_segnale, 0x0A);
  EXPECT_EQ(letta.segno_avvicinamento, 0x0B);
  EXPECT_EQ(letta.montagna, 0x0C);
  EXPECT_EQ(letta.limite_velocita, 0x0D);
  EXPECT_EQ(letta.pendenza, 0x0E);
  EXPECT_EQ(letta.aderenza, 0x0F);

  // The writer lays out every cell the same way.
  percorso p;
  // The argument is the last cell's number, not a count: cells 0 and 1 exist, and the untouched
  // cell 0 gives the 15 zero bytes expected ahead of b.
  p.crea(1);
  p(1) = c;
  EXPECT_EQ(byte_percorso(p), std::string(15, '\0') + b);
}

TEST(Formato, EntryMembersAtTheirOffsetsAroundTheText) {
  voce_scenario v;
  v.tipo = 0x01;
  v.valore_1 = 0x05040302;
  v.valore_2 = 0x09080706;
  v.valore_3 = 0x0D0C0B0A;
  v.segno_1 = 0x0E;
  // 0xE0 is a single byte, not UTF-8, so the text's length is 3. The escape ends before z, which
  // is no hex digit.
  v.testo = "A\xE0z";
  v.numero_1 = 0x1110;
  v.numero_2 = 0x1312;
  v.numero_3 = 0x1514;
  v.numero_4 = 0x1716;
  v.numero_5 = 0x1918;
  v.segno_2 = 0x1A;
  v.segno_3 = 0x1B;
  v.segno_4 = 0x1C;
  v.segno_5 = 0x1D;
  v.valore_4 = 0x21201F1E;
  std::string b;
  put_voce(b, v);
  ASSERT_EQ(b.size(), 37u) << "34 bytes and the 3 of the text";
  // The length, 03 00, stands at offset 1 + 3 * 4 + 1 = 14. Members behind the text shift with it:
  // numero_1 starts at 16 + 3 = 19.
  EXPECT_EQ(b, byte_di({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                        0x0E, 0x03, 0x00, 'A',  0xE0, 'z',  0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                        0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21}));
  EXPECT_EQ(byte_voce(3), 37u);
  EXPECT_EQ(posizione_lunghezza_testo, 14u);

  voce_scenario letta;
  get_voce(b.data(), letta);
  EXPECT_EQ(letta.tipo, 0x01);
  EXPECT_EQ(letta.valore_1, 0x05040302);
  EXPECT_EQ(letta.valore_2, 0x09080706);
  EXPECT_EQ(letta.valore_3, 0x0D0C0B0A);
  EXPECT_EQ(letta.segno_1, 0x0E);
  EXPECT_EQ(letta.testo, "A\xE0z");
  EXPECT_EQ(letta.numero_1, 0x1110);
  EXPECT_EQ(letta.numero_2, 0x1312);
  EXPECT_EQ(letta.numero_3, 0x1514);
  EXPECT_EQ(letta.numero_4, 0x1716);
  EXPECT_EQ(letta.numero_5, 0x1918);
  EXPECT_EQ(letta.segno_2, 0x1A);
  EXPECT_EQ(letta.segno_3, 0x1B);
  EXPECT_EQ(letta.segno_4, 0x1C);
  EXPECT_EQ(letta.segno_5, 0x1D);
  EXPECT_EQ(letta.valore_4, 0x21201F1E);

  // The writer's entry 0 is empty (34 zero bytes), entry 1 the one above.
  scenario_tabella s;
  s(1) = v;
  // The table goes on after entry 1, so only its first 71 bytes are compared.
  EXPECT_EQ(byte_scenario(s).substr(0, 34 + 37), std::string(34, '\0') + b);
}

TEST(Formato, PutGetPairsLeastSignificantByteFirst) {
  struct caso {
    const char* nome;
    std::string byte;
    void (*scrivi)(std::string&);
  };
  const caso casi[] = {
      {"u8 0xFE", byte_di({0xFE}), [](std::string& b) { put_u8(b, 0xFE); }},
      {"i16 -2", byte_di({0xFE, 0xFF}), [](std::string& b) { put_i16(b, -2); }},
      {"i16 -32768", byte_di({0x00, 0x80}), [](std::string& b) { put_i16(b, -32768); }},
      {"i32 -2", byte_di({0xFE, 0xFF, 0xFF, 0xFF}), [](std::string& b) { put_i32(b, -2); }},
      {"i32 0x01020304", byte_di({0x04, 0x03, 0x02, 0x01}), [](std::string& b) { put_i32(b, 0x01020304); }},
      {"f64 1.5", byte_di({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), [](std::string& b) { put_f64(b, 1.5); }},
      {"f64 -0.25", byte_di({0, 0, 0, 0, 0, 0, 0xD0, 0xBF}), [](std::string& b) { put_f64(b, -0.25); }},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // The buffer starts non-empty so that a put which cleared or overwrote it would fail.
    std::string b = "x";
    c.scrivi(b);
    EXPECT_EQ(b, "x" + c.byte) << "appended after what the buffer holds";
  }
  EXPECT_EQ(get_u8(byte_di({0xFE}).data()), 0xFE);
  EXPECT_EQ(get_i16(byte_di({0xFE, 0xFF}).data()), -2);
  EXPECT_EQ(get_i16(byte_di({0x00, 0x80}).data()), -32768);
  EXPECT_EQ(get_i32(byte_di({0xFE, 0xFF, 0xFF, 0xFF}).data()), -2);
  EXPECT_EQ(get_i32(byte_di({0x04, 0x03, 0x02, 0x01}).data()), 0x01020304);
  EXPECT_EQ(get_f64(byte_di({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}).data()), 1.5);
  EXPECT_EQ(get_f64(byte_di({0, 0, 0, 0, 0, 0, 0xD0, 0xBF}).data()), -0.25);

  // The buffer forms write the same bytes and return the byte after them.
  char t[10] = {};
  char* p = put_i16(t, 5);
  p = put_f64(p, 1.5);
  ASSERT_EQ(p, t + 10);
  EXPECT_EQ(std::string(t, 10), byte_di({0x05, 0x00, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
}

TEST(Formato, GridKindsAndTheirValueWidths) {
  // Kind 0 has width 0, while -1 marks a kind that has none. 256 is listed because its low byte is
  // 0: a kind cut to eight bits would pass for kind 0.
  const struct {
    std::int16_t genere;
    int byte;
  } casi[] = {{0, 0}, {2, 2}, {5, 8}, {1, -1}, {3, -1}, {4, -1}, {6, -1}, {-1, -1}, {256, -1}};
  for (const auto& c : casi) {
    SCOPED_TRACE("kind " + std::to_string(c.genere));
    EXPECT_EQ(byte_valore(c.genere), c.byte);
  }
  EXPECT_EQ(massimo_byte_valore_griglia, 10u);
}

}  // namespace
}  // namespace scenario
