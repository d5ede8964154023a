#include "output/scrittore.h"

#include "output/formato.h"
#include "platform/piattaforma.h"
#include "run/guasti.h"
#include "run/nomi_file.h"

namespace scenario {

std::string byte_percorso(const percorso& p) {
  std::string b;
  b.reserve(p.celle().size() * byte_cella);
  for (const cella& c : p.celle()) put_cella(b, c);
  return b;
}

std::string byte_scenario(const scenario_tabella& s) {
  std::string b;
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n) {
    const voce_scenario& v = s(n);
    // The text's length is counted in 16 bits; a longer text has no layout.
    if (v.testo.size() > massimo_testo)
      throw guasto_non_gestito(guasto_accesso, "testo della voce " + std::to_string(n) + " troppo lungo");
    put_voce(b, v);
  }
  return b;
}

pezzi_griglia::pezzi_griglia(const griglia_linea& g, std::size_t dimensione)
    : g_(g), dimensione_(dimensione < 16 ? 16 : dimensione) {}

std::string_view pezzi_griglia::prossimo() {
  const std::span<const std::uint8_t> tipi = g_.tipi();
  const std::span<const double> valori = g_.valori();
  // Each value takes at most massimo_byte_valore_griglia bytes: the piece is
  // sized once and reused.
  buffer_.resize(dimensione_ + massimo_byte_valore_griglia);
  char* inizio = buffer_.data();
  char* p = inizio;
  for (; indice_ < tipi.size() && static_cast<std::size_t>(p - inizio) < dimensione_; ++indice_) {
    const auto k = static_cast<griglia_linea::genere>(tipi[indice_]);
    p = put_i16(p, static_cast<std::int16_t>(tipi[indice_]));
    if (k == griglia_linea::genere::intero)
      p = put_i16(p, static_cast<std::int16_t>(valori[indice_]));
    else if (k == griglia_linea::genere::reale)
      p = put_f64(p, valori[indice_]);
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
