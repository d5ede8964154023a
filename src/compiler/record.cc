#include "compiler/record.h"

#include "base/guasti.h"
#include "compiler/misure.h"

namespace scenario {

// The initializers of a braced list run in their written order, which is
// the order of the record's values in the file.

pendenza pendenza::leggi(lettore_campi& l) { return {.posizione = l.numero32(), .valore = l.numero32()}; }

curva curva::leggi(lettore_campi& l) { return {.posizione = l.numero32(), .lunghezza = l.numero32()}; }

montagna montagna::leggi(lettore_campi& l) {
  return {.inizio = l.numero32(), .fine = l.numero32(), .tipo = l.numero32()};
}

indicatori_v_max indicatori_v_max::leggi(lettore_campi& l) {
  return {.posizione = l.numero32(),
          .vas = l.numero32(),
          .vbs = l.numero32(),
          .vcs = l.numero32(),
          .strisces = l.numero32(),
          .vad = l.numero32(),
          .vbd = l.numero32(),
          .vcd = l.numero32(),
          .strisced = l.numero32()};
}

cartello_indicatore cartello_indicatore::leggi(lettore_campi& l) {
  return {.posizione = l.numero32(), .testo = testo_memorizzabile(l.testo())};
}

velocita velocita::leggi(lettore_campi& l) { return {.posizione = l.numero32(), .limite = l.numero32()}; }

aderenza aderenza::leggi(lettore_campi& l) { return {.posizione = l.numero32(), .valore = l.numero32()}; }

segnale segnale::leggi(lettore_campi& l) {
  return {.posizione = l.numero32(),
          .sx = l.numero32(),
          .s1 = l.numero32(),
          .s2 = l.numero32(),
          .s3 = l.numero32(),
          .rapp = l.numero32(),
          .dx = l.numero32(),
          .d1 = l.numero32(),
          .d2 = l.numero32(),
          .d3 = l.numero32(),
          .tempo = l.numero32()};
}

rallentamento rallentamento::leggi(lettore_campi& l) {
  return {.x = l.numero32(),
          .v = l.numero32(),
          .l = l.numero32(),
          .f_tt = l.numero32(),
          .f_ta = l.numero32(),
          .d_v = l.numero32()};
}

abbattimento abbattimento::leggi(lettore_campi& l) { return {.posizione = l.numero32(), .valore = l.numero32()}; }

std::string testo_memorizzabile(std::string testo) {
  if (testo.size() > testo_massimo)
    throw guasto_compilazione(genere_guasto::testo_lungo, "testo di " + std::to_string(testo.size()) +
                                                              " byte: oltre i 32767 che la lunghezza a 16 bit conta");
  return testo;
}

}  // namespace scenario
