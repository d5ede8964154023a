#include "output/scrittore.h"

#include <bit>
#include <cstring>

#include "platform/piattaforma.h"
#include "run/guasti.h"
#include "run/nomi_file.h"

namespace scenario {

void put_u8(std::string& b, std::uint8_t v) { b.push_back(static_cast<char>(v)); }

void put_i16(std::string& b, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  b.push_back(static_cast<char>(u & 0xFF));
  b.push_back(static_cast<char>(u >> 8));
}

void put_i32(std::string& b, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::string byte_percorso(const percorso& p) {
  std::string b;
  b.reserve(p.celle().size() * 15);
  for (const cella& c : p.celle()) {
    put_u8(b, c.tipo);
    put_i16(b, c.valore_a);
    put_i16(b, c.valore_b);
    put_i16(b, c.valore_c);
    put_i16(b, c.valore_d);
    put_u8(b, c.tempo_segnale);
    put_u8(b, c.segno_avvicinamento);
    put_u8(b, c.montagna);
    put_u8(b, c.limite_velocita);
    put_u8(b, c.pendenza);
    put_u8(b, c.aderenza);
  }
  return b;
}

std::string byte_scenario(const scenario_tabella& s) {
  std::string b;
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) {
    const voce_scenario& v = s(n);
    // The text's length is counted in 16 bits; a longer text has no layout.
    if (v.testo.size() > 32767)
      throw guasto_non_gestito(guasto_accesso, "testo della voce " + std::to_string(n) + " troppo lungo");
    put_u8(b, v.tipo);
    put_i32(b, v.valore_1);
    put_i32(b, v.valore_2);
    put_i32(b, v.valore_3);
    put_u8(b, v.segno_1);
    put_i16(b, static_cast<std::int16_t>(v.testo.size()));
    b += v.testo;
    put_i16(b, v.numero_1);
    put_i16(b, v.numero_2);
    put_i16(b, v.numero_3);
    put_i16(b, v.numero_4);
    put_i16(b, v.numero_5);
    put_u8(b, v.segno_2);
    put_u8(b, v.segno_3);
    put_u8(b, v.segno_4);
    put_u8(b, v.segno_5);
    put_i32(b, v.valore_4);
  }
  return b;
}

pezzi_griglia::pezzi_griglia(const griglia_linea& g, std::size_t dimensione)
    : g_(g), dimensione_(dimensione < 16 ? 16 : dimensione) {}

std::string_view pezzi_griglia::prossimo() {
  const std::span<const std::uint8_t> tipi = g_.tipi();
  const std::span<const double> valori = g_.valori();
  // Each value takes at most 10 bytes: the piece is sized once and reused.
  buffer_.resize(dimensione_ + 10);
  char* inizio = buffer_.data();
  char* p = inizio;
  auto metti = [&p](std::uint64_t v, int n) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p, &v, static_cast<std::size_t>(n));
      p += n;
    } else {
      for (int i = 0; i < n; ++i) *p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  };
  for (; indice_ < tipi.size() && static_cast<std::size_t>(p - inizio) < dimensione_; ++indice_) {
    const auto k = static_cast<griglia_linea::genere>(tipi[indice_]);
    metti(tipi[indice_], 2);
    if (k == griglia_linea::genere::intero)
      metti(static_cast<std::uint16_t>(static_cast<std::int16_t>(valori[indice_])), 2);
    else if (k == griglia_linea::genere::reale)
      metti(std::bit_cast<std::uint64_t>(valori[indice_]), 8);
  }
  return {inizio, static_cast<std::size_t>(p - inizio)};
}

std::string byte_griglia(const griglia_linea& g) {
  std::string b;
  pezzi_griglia pezzi(g);
  for (std::string_view v = pezzi.prossimo(); !v.empty(); v = pezzi.prossimo()) b += v;
  return b;
}

void scrivi_compilati(const modello& m, std::int32_t j, const std::string& cartella, const std::string& nome_linea,
                      const std::string& numero_treno, std::vector<std::string>* scritti) {
  auto scrivi = [&](const std::string& nome, const std::string& byte) {
    const std::string percorso = unisci_percorso(cartella, nome);
    sostituisci_file(percorso, byte);
    if (scritti) scritti->push_back(percorso);
  };
  if (j != 0) {
    // The grid, by far the largest file, goes out in pieces.
    const std::string percorso = unisci_percorso(cartella, nome_file_griglia(nome_linea));
    pezzi_griglia pezzi(m.griglia_linea);
    sostituisci_file(percorso, [&] { return pezzi.prossimo(); });
    if (scritti) scritti->push_back(percorso);
  }
  scrivi(nome_file_scenario(nome_linea, numero_treno), byte_scenario(m.scenario));
  scrivi(nome_file_percorso(nome_linea, numero_treno), byte_percorso(m.percorso));
}

}  // namespace scenario
