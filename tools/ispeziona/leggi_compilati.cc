/*
 * Decodes the bytes of the three compiled files into the model's track, scenario table and grid.
 * Each reader checks the remaining length before it takes a value, and reports the first mismatch
 * as a message. The track has cells of one fixed size, the scenario a fixed number of entries of
 * varying length, and the grid a run of values that each carry their kind. On an error the target
 * may already be partly or wholly filled, so callers must look at the returned text before using
 * it.
 */
#include "leggi_compilati.h"

#include <cstdint>

#include "base/nomi_file.h"
#include "output/formato.h"

namespace scenario::ispeziona {

testo_autore leggi_percorso(std::string_view byte, percorso& p) {
  if (byte.empty()) return testo(messaggio::compilato_percorso_vuoto);
  if (byte.size() % byte_cella != 0)
    return testo(messaggio::compilato_percorso_lunghezza, {std::to_string(byte.size()), std::to_string(byte_cella)});
  const std::size_t celle = byte.size() / byte_cella;
  // The limit is checked before crea, so an oversized file is turned away before the track is
  // sized for it.
  if (celle > 1'000'000) return testo(messaggio::compilato_percorso_troppe_celle, {std::to_string(celle)});
  // crea takes the last index, not the count: 10 cells give crea(9).
  p.crea(static_cast<std::int64_t>(celle) - 1);
  for (std::size_t n = 0; n < celle; ++n) get_cella(byte.data() + n * byte_cella, p(static_cast<std::int64_t>(n)));
  return {};
}

testo_autore leggi_scenario(std::string_view byte, scenario_tabella& s) {
  std::size_t pos = 0;
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) {
    // `pos` moves on only after the whole entry was found to fit, so it never passes the size and
    // this unsigned subtraction cannot wrap.
    const std::size_t resta = byte.size() - pos;
    if (resta < byte_voce_fissi)
      return testo(messaggio::compilato_scenario_finisce_in_voce,
                   {std::to_string(n), std::to_string(pos), std::to_string(byte.size())});
    const std::int16_t t = get_i16(byte.data() + pos + posizione_lunghezza_testo);
    // This must come before the cast to size_t below, which would turn -1 into a huge length.
    if (t < 0) return testo(messaggio::compilato_scenario_testo_negativo, {std::to_string(n), std::to_string(t)});
    if (resta < byte_voce(static_cast<std::size_t>(t)))
      return testo(messaggio::compilato_scenario_finisce_in_testo, {std::to_string(n), std::to_string(t)});
    get_voce(byte.data() + pos, s(n));
    pos += byte_voce(static_cast<std::size_t>(t));
  }
  // The table has a fixed number of entries, so bytes left after the last one mean the file does
  // not fit the layout.
  if (pos < byte.size()) return testo(messaggio::compilato_scenario_byte_dopo, {std::to_string(byte.size() - pos)});
  return {};
}

testo_autore leggi_griglia(std::string_view byte, griglia_linea& g) {
  // First count the values and check their kinds, then fill the grid.
  std::size_t valori = 0;
  // The number of points is known only at the end, because values differ in size by kind; this
  // pass also lets the second one read without length checks.
  for (std::size_t pos = 0; pos < byte.size(); ++valori) {
    if (byte.size() - pos < byte_genere)
      return testo(messaggio::compilato_griglia_finisce_in_genere, {std::to_string(valori)});
    const std::int16_t k = get_i16(byte.data() + pos);
    const int n = byte_valore(k);
    if (n < 0) return testo(messaggio::compilato_griglia_genere, {std::to_string(valori), std::to_string(k)});
    pos += byte_genere;
    if (byte.size() - pos < static_cast<std::size_t>(n))
      return testo(messaggio::compilato_griglia_finisce_in_valore, {std::to_string(valori)});
    pos += static_cast<std::size_t>(n);
  }
  if (valori == 0) return testo(messaggio::compilato_griglia_vuota);
  if (valori % 2 != 0) return testo(messaggio::compilato_griglia_dispari, {std::to_string(valori)});
  // All abscissae come first, then all ordinates: with 6 values there are 3 points, values 0 to 2
  // being abscissae and 3 to 5 the ordinates of the same points.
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
    // A value of neither kind above sets nothing, but its bytes are still stepped over to stay
    // aligned with the next kind.
    p += byte_valore(k);
  }
  // The compile starts both halves with the plan's first two points, whole
  // numbers: (0, 0) and (0, 1). A grid whose abscissae begin so and whose
  // ordinates do not is a cut file (its second half read from inside the
  // first) or two halves of different grids; other grids are shown as they
  // are.
  const auto inizio_piano = [&](int coordinata) {
    for (std::int64_t n = 0; n < 2; ++n)
      if (g.tipo(n, coordinata) != griglia_linea::genere::intero ||
          g.valore(n, coordinata) != (coordinata == griglia_linea::ordinata ? static_cast<double>(n) : 0.0))
        return false;
    return true;
  };
  // inizio_piano reads points 0 and 1, so the count has to be tested first.
  if (punti >= 2 && inizio_piano(griglia_linea::ascissa) && !inizio_piano(griglia_linea::ordinata))
    return testo(messaggio::compilato_griglia_tagliata, {std::to_string(punti)});
  return {};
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
