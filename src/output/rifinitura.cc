/*
 * Finishes a compiled model by stamping it and storing two sums taken over the same 25-byte text,
 * built from two texts of the scenario table. Those texts must be final beforehand, since a later
 * change would leave the stored codes stale.
 */
#include "output/rifinitura.h"

#include "base/stato.h"

namespace scenario {

std::string minuscolo_1252(std::string_view testo) {
  std::string out(testo);
  for (char& ch : out) {
    // Unsigned, because a signed char would make bytes from 0x80 up negative and miss the ranges
    // below.
    const auto b = static_cast<unsigned char>(ch);
    unsigned char r = b;
    if (b >= 'A' && b <= 'Z')
      r = static_cast<unsigned char>(b + 32);
    else if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
      r = static_cast<unsigned char>(b + 32);
    else if (b == 0x8A || b == 0x8C || b == 0x8E)
      r = static_cast<unsigned char>(b + 0x10);
    else if (b == 0x9F)
      r = 0xFF;
    ch = static_cast<char>(r);
  }
  return out;
}

std::string testo_codici(const std::string& numero_treno, const std::string& nome_linea) {
  std::string t = minuscolo_1252(numero_treno + nome_linea);
  t += testo_riempimento;
  // The fill text has 26 bytes, so even two empty names give a full 25.
  return t.substr(0, 25);
}

namespace {
std::string testo_da(const scenario_tabella& s) {
  return testo_codici(s(voce::generale_treno).testo, s(voce::linea).testo);
}
}  // namespace

std::int16_t codice_gara_og(const scenario_tabella& s) {
  std::int32_t somma = 0;
  for (unsigned char b : testo_da(s)) somma += b;
  // At most 25 * 255 = 6375, so the narrowing loses nothing.
  return static_cast<std::int16_t>(somma);
}

std::int32_t codice_gara_st(const scenario_tabella& s) {
  std::int32_t somma = 0;
  std::int32_t p = 1;
  for (unsigned char b : testo_da(s)) somma += p++ * b;
  // Can reach 325 * 255 = 82875, too large for 16 bits.
  return somma;
}

std::int32_t rifinitura(modello& m) {
  voce_scenario& linea = m.scenario(voce::linea);
  cella& prima = m.percorso(1);
  if (linea.numero_1 != 0 || prima.valore_a != 0) return numero_errore::timbro_occupato;
  linea.numero_1 = timbro_scenario;
  prima.valore_a = timbro_percorso;
  // The stamps are already written here, so this return leaves them in place.
  if (linea.valore_4 != 0 || prima.valore_b != 0) return numero_errore::codici_occupati;
  linea.valore_4 = codice_gara_st(m.scenario);
  prima.valore_b = codice_gara_og(m.scenario);
  return 0;
}

}  // namespace scenario
