#include "run/costruzione.h"

#include "output/passata.h"
#include "output/rifinitura.h"

namespace scenario {

std::int32_t rifinisci(compilazione& c) {
  passata_percorso(c.m.percorso, c.stato);
  return rifinitura(c.m);
}

std::int32_t compila_e_rifinisci(compilazione& c) {
  memorizza_dati(c);
  return rifinisci(c);
}

std::string testo_errore(const std::string& a) { return " Errore n. " + a; }

}  // namespace scenario
