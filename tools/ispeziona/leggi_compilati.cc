#include "leggi_compilati.h"

#include <cstdint>

#include "base/nomi_file.h"
#include "output/formato.h"

namespace scenario::ispeziona {

std::string leggi_percorso(std::string_view byte, percorso& p) {
  if (byte.empty()) return "the track file is empty";
  if (byte.size() % byte_cella != 0)
    return "the track file's length " + std::to_string(byte.size()) + " is not a multiple of the " +
           std::to_string(byte_cella) + " bytes of a cell";
  const std::size_t celle = byte.size() / byte_cella;
  if (celle > 1'000'000)
    return "the track file holds " + std::to_string(celle) + " cells, more than any route can have";
  p.crea(static_cast<std::int64_t>(celle) - 1);
  for (std::size_t n = 0; n < celle; ++n) get_cella(byte.data() + n * byte_cella, p(static_cast<std::int64_t>(n)));
  return "";
}

std::string leggi_scenario(std::string_view byte, scenario_tabella& s) {
  std::size_t pos = 0;
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) {
    const std::size_t resta = byte.size() - pos;
    if (resta < byte_voce_fissi)
      return "the scenario file ends inside entry " + std::to_string(n) + " (byte " + std::to_string(pos) + " of " +
             std::to_string(byte.size()) + ")";
    const std::int16_t t = get_i16(byte.data() + pos + posizione_lunghezza_testo);
    if (t < 0) return "entry " + std::to_string(n) + " has a negative text length " + std::to_string(t);
    if (resta < byte_voce(static_cast<std::size_t>(t)))
      return "the scenario file ends inside entry " + std::to_string(n) + ", whose text is " + std::to_string(t) +
             " bytes long";
    get_voce(byte.data() + pos, s(n));
    pos += byte_voce(static_cast<std::size_t>(t));
  }
  if (pos < byte.size())
    return "the scenario file has " + std::to_string(byte.size() - pos) + " bytes after its 87 entries";
  return "";
}

std::string leggi_griglia(std::string_view byte, griglia_linea& g) {
  // First count the values and check their kinds, then fill the grid.
  std::size_t valori = 0;
  for (std::size_t pos = 0; pos < byte.size(); ++valori) {
    if (byte.size() - pos < byte_genere)
      return "the grid file ends inside the kind code of value " + std::to_string(valori);
    const std::int16_t k = get_i16(byte.data() + pos);
    const int n = byte_valore(k);
    if (n < 0)
      return "value " + std::to_string(valori) + " of the grid file has the kind code " + std::to_string(k) +
             " (only 0, 2 and 5 are written)";
    pos += byte_genere;
    if (byte.size() - pos < static_cast<std::size_t>(n))
      return "the grid file ends inside value " + std::to_string(valori);
    pos += static_cast<std::size_t>(n);
  }
  if (valori == 0) return "the grid file is empty";
  if (valori % 2 != 0) return "the grid file holds an odd number of values (" + std::to_string(valori) + ")";
  const std::size_t punti = valori / 2;
  g.crea(static_cast<std::int64_t>(punti) - 1);
  const char* p = byte.data();
  for (std::size_t i = 0; i < valori; ++i) {
    const int coordinata = i < punti ? griglia_linea::ascissa : griglia_linea::ordinata;
    const auto punto = static_cast<std::int64_t>(i < punti ? i : i - punti);
    const std::int16_t k = get_i16(p);
    p += byte_genere;
    if (k == genere_intero) g.imposta_intero(punto, coordinata, get_i16(p));
    if (k == genere_reale) g.imposta_reale(punto, coordinata, get_f64(p));
    p += byte_valore(k);
  }
  return "";
}

std::string genere_file(const std::string& nome) {
  switch (genere_da_nome(nome)) {
    case genere_nome_file::griglia:
      return "griglia";
    case genere_nome_file::scenario:
      return "scenario";
    case genere_nome_file::percorso:
      return "percorso";
    default:
      return "";
  }
}

}  // namespace scenario::ispeziona
