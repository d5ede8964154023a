/*
 * Builds the track record structs from values already read, picking each by its index in the
 * file's order. Only the board's text is checked here, by testo_memorizzabile; the numbers are
 * just narrowed to 32 bits.
 */
#include "compiler/record.h"

#include "base/guasti.h"
#include "compiler/misure.h"

namespace scenario {

namespace {

// Value i of a record, a 32-bit field as its row says, so it fits.
std::int32_t n(const valori_letti& v, std::size_t i) { return static_cast<std::int32_t>(v[i]); }

}  // namespace

pendenza pendenza::da(const valori_letti& v) { return {.posizione = n(v, 0), .valore = n(v, 1)}; }

curva curva::da(const valori_letti& v) { return {.posizione = n(v, 0), .lunghezza = n(v, 1)}; }

// piano_celle::record_letto builds its stretches here too, so a change of index also moves the
// planned cells.
montagna montagna::da(const valori_letti& v) { return {.inizio = n(v, 0), .fine = n(v, 1), .tipo = n(v, 2)}; }

// Values 1 to 4 are the left side, 5 to 8 the right. Designated initializers must follow the order
// of declaration, so members reordered in the struct must be reordered here.
indicatori_v_max indicatori_v_max::da(const valori_letti& v) {
  return {.posizione = n(v, 0),
          .vas = n(v, 1),
          .vbs = n(v, 2),
          .vcs = n(v, 3),
          .strisces = n(v, 4),
          .vad = n(v, 5),
          .vbd = n(v, 6),
          .vcd = n(v, 7),
          .strisced = n(v, 8)};
}

// The text comes from v.testo, not from a numbered value.
cartello_indicatore cartello_indicatore::da(const valori_letti& v) {
  return {.posizione = n(v, 0), .testo = testo_memorizzabile(v.testo)};
}

velocita velocita::da(const valori_letti& v) { return {.posizione = n(v, 0), .limite = n(v, 1)}; }

aderenza aderenza::da(const valori_letti& v) { return {.posizione = n(v, 0), .valore = n(v, 1)}; }

segnale segnale::da(const valori_letti& v) {
  return {.posizione = n(v, 0),
          .sx = n(v, 1),
          .s1 = n(v, 2),
          .s2 = n(v, 3),
          .s3 = n(v, 4),
          .rapp = n(v, 5),
          .dx = n(v, 6),
          .d1 = n(v, 7),
          .d2 = n(v, 8),
          .d3 = n(v, 9),
          .tempo = n(v, 10)};
}

rallentamento rallentamento::da(const valori_letti& v) {
  return {.x = n(v, 0), .v = n(v, 1), .l = n(v, 2), .f_tt = n(v, 3), .f_ta = n(v, 4), .d_v = n(v, 5)};
}

abbattimento abbattimento::da(const valori_letti& v) { return {.posizione = n(v, 0), .valore = n(v, 1)}; }

// The size counts bytes, not characters; a text of exactly testo_massimo bytes passes and comes
// back unchanged.
std::string testo_memorizzabile(std::string testo) {
  if (testo.size() > testo_massimo)
    throw guasto_compilazione(genere_guasto::testo_lungo, "testo di " + std::to_string(testo.size()) +
                                                              " byte: oltre i 32767 che la lunghezza a 16 bit conta");
  return testo;
}

}  // namespace scenario
