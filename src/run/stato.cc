/*
 * Keeps the status codes in one table, with their wording and whether a position goes with them,
 * and answers three questions from it. Each public function goes through trova, which hands back a
 * table entry or null, and turns null into a harmless answer: empty text or false. A code added to
 * the table is therefore known to all three at once.
 */
#include "run/stato.h"

namespace scenario {

namespace {

struct voce_codice {
  std::int32_t codice;
  bool posizione;
  const char* descrizione;
};

// The numbering has gaps, such as 14 and 23, so an entry's place in the table is not its code.
constexpr voce_codice codici[] = {
    {1, false, "route length above 1 000 000 m"},
    {2, false, "a kilometre progressive not a multiple of 50"},
    {3, false, "first signal-repetition value not a multiple of 50"},
    {4, false, "second signal-repetition value not a multiple of 50"},
    {5, false, "signal-repetition key with neither \"4\" nor \"9\""},
    {6, true, "indication board on an occupied cell"},
    {7, true, "\"abbattimento\" point on an occupied cell"},
    {8, true, "station position not a multiple of 50"},
    {9, true, "station length not a multiple of 100"},
    {10, false, "too many stations for the entries left by the boards"},
    {11, true, "no cell for a point before a signal near a slowdown's advance cell"},
    {12, true, "no free cell in a window before a slowdown start"},
    {13, true, "no free cell for a point inside a slowdown or before the next signal"},
    {15, true, "a record's position beyond the track"},
    {16, true, "signal cell occupied"},
    {17, true, "slowdown advance cell occupied"},
    {18, true, "slowdown start cell occupied"},
    {19, true, "slowdown end cell occupied"},
    {20, true, "slowdown approach cells occupied"},
    {21, true, "maximum-speed indicator board on an occupied cell"},
    {22, true, "stations less than 350 m apart"},
    {24, false, "station zone ending at 100 m or less"},
    {25, false, "run-time failure inside the compiler"},
    {101, false, "no line description file"},
    {102, false, "no \"[generale]\" section in the line description file"},
    {103, false, "curve key without class digit, or plan too long"},
};

const voce_codice* trova(std::int32_t codice) {
  // Zero is the status of a compile without a fault and has no entry.
  if (codice == 0) return nullptr;
  // Compares values one by one: 6 stops at the indication board entry, while 14 passes them all
  // and ends in null. With a repeated code the first entry would win.
  for (const auto& v : codici)
    if (v.codice == codice) return &v;
  return nullptr;
}

}  // namespace

std::string descrizione_codice(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v ? v->descrizione : "";
}

bool codice_con_posizione(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v && v->posizione;
}

bool codice_noto(std::int32_t codice) { return trova(codice) != nullptr; }

}  // namespace scenario
