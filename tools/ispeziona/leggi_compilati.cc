#include "leggi_compilati.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace scenario::ispeziona {

namespace {

// A cursor over the bytes that never reads past their end.
class cursore {
 public:
  explicit cursore(std::string_view b) : b_(b) {}
  bool resta(std::size_t n) const { return b_.size() - pos_ >= n; }
  std::size_t posizione() const { return pos_; }
  std::size_t fine() const { return b_.size(); }
  std::uint64_t le(int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b_[pos_ + static_cast<std::size_t>(i)]);
    pos_ += static_cast<std::size_t>(n);
    return v;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(le(1)); }
  std::int16_t i16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(le(2))); }
  std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(le(4))); }
  double f64() { return std::bit_cast<double>(le(8)); }
  std::string testo(std::size_t n) {
    std::string t(b_.substr(pos_, n));
    pos_ += n;
    return t;
  }

 private:
  std::string_view b_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string leggi_percorso(std::string_view byte, percorso& p) {
  if (byte.empty()) return "the track file is empty";
  if (byte.size() % 15 != 0)
    return "the track file's length " + std::to_string(byte.size()) + " is not a multiple of the 15 bytes of a cell";
  const std::size_t celle = byte.size() / 15;
  if (celle > 1'000'000)
    return "the track file holds " + std::to_string(celle) + " cells, more than any route can have";
  p.crea(static_cast<std::int64_t>(celle) - 1);
  cursore c(byte);
  for (std::size_t n = 0; n < celle; ++n) {
    cella& k = p(static_cast<std::int64_t>(n));
    k.tipo = c.u8();
    k.valore_a = c.i16();
    k.valore_b = c.i16();
    k.valore_c = c.i16();
    k.valore_d = c.i16();
    k.tempo_segnale = c.u8();
    k.segno_avvicinamento = c.u8();
    k.montagna = c.u8();
    k.limite_velocita = c.u8();
    k.pendenza = c.u8();
    k.aderenza = c.u8();
  }
  return "";
}

std::string leggi_scenario(std::string_view byte, scenario_tabella& s) {
  cursore c(byte);
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) {
    const std::size_t inizio = c.posizione();
    if (!c.resta(34))
      return "the scenario file ends inside entry " + std::to_string(n) + " (byte " + std::to_string(inizio) + " of " +
             std::to_string(c.fine()) + ")";
    voce_scenario& v = s(n);
    v.tipo = c.u8();
    v.valore_1 = c.i32();
    v.valore_2 = c.i32();
    v.valore_3 = c.i32();
    v.segno_1 = c.u8();
    const std::int16_t t = c.i16();
    if (t < 0) return "entry " + std::to_string(n) + " has a negative text length " + std::to_string(t);
    if (!c.resta(static_cast<std::size_t>(t) + 18))
      return "the scenario file ends inside entry " + std::to_string(n) + ", whose text is " + std::to_string(t) +
             " bytes long";
    v.testo = c.testo(static_cast<std::size_t>(t));
    v.numero_1 = c.i16();
    v.numero_2 = c.i16();
    v.numero_3 = c.i16();
    v.numero_4 = c.i16();
    v.numero_5 = c.i16();
    v.segno_2 = c.u8();
    v.segno_3 = c.u8();
    v.segno_4 = c.u8();
    v.segno_5 = c.u8();
    v.valore_4 = c.i32();
  }
  if (c.resta(1))
    return "the scenario file has " + std::to_string(c.fine() - c.posizione()) + " bytes after its 87 entries";
  return "";
}

std::string leggi_griglia(std::string_view byte, griglia_linea& g) {
  // First count the values and check their kinds, then fill the grid.
  cursore c(byte);
  std::size_t valori = 0;
  while (c.resta(1)) {
    if (!c.resta(2)) return "the grid file ends inside the kind code of value " + std::to_string(valori);
    const std::int16_t k = c.i16();
    const std::size_t n = k == 0 ? 0 : k == 2 ? 2 : k == 5 ? 8 : SIZE_MAX;
    if (n == SIZE_MAX)
      return "value " + std::to_string(valori) + " of the grid file has the kind code " + std::to_string(k) +
             " (only 0, 2 and 5 are written)";
    if (!c.resta(n)) return "the grid file ends inside value " + std::to_string(valori);
    c.testo(n);
    ++valori;
  }
  if (valori == 0) return "the grid file is empty";
  if (valori % 2 != 0) return "the grid file holds an odd number of values (" + std::to_string(valori) + ")";
  const std::size_t punti = valori / 2;
  g.crea(static_cast<std::int64_t>(punti) - 1);
  cursore d(byte);
  for (std::size_t i = 0; i < valori; ++i) {
    const int coordinata = i < punti ? griglia_linea::ascissa : griglia_linea::ordinata;
    const auto punto = static_cast<std::int64_t>(i < punti ? i : i - punti);
    const std::int16_t k = d.i16();
    if (k == 2) g.imposta_intero(punto, coordinata, d.i16());
    if (k == 5) g.imposta_reale(punto, coordinata, d.f64());
  }
  return "";
}

std::string genere_file(const std::string& nome) {
  auto finisce = [&](const std::string& s) {
    return nome.size() >= s.size() && nome.compare(nome.size() - s.size(), s.size(), s) == 0;
  };
  if (finisce("_linea.dat")) return "griglia";
  if (finisce(".sim")) return "scenario";
  if (finisce(".dat")) return "percorso";
  return "";
}

}  // namespace scenario::ispeziona
