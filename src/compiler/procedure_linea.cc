#include "compiler/procedure_linea.h"

#include "run/numeri.h"

namespace scenario {

void memo_montagna(percorso& p, stato_montagne& s, std::int32_t inizio, std::int32_t fine, std::int32_t tipo) {
  bool marcatura = false;
  if (tipo > 10) {
    tipo -= 10;
    marcatura = true;
  }
  std::int32_t n = ++s.numero_montagne;
  if (n < 1 || n >= static_cast<std::int32_t>(s.inizi_montagna.size()))
    throw guasto_compilazione("oltre 80 tratti di montagna");
  s.inizi_montagna[static_cast<std::size_t>(n)] = inizio;
  s.fini_montagna[static_cast<std::size_t>(n)] = fine;
  // The distance is taken from the previous record in file order.
  if (n > 1 && static_cast<std::int64_t>(inizio) - s.fini_montagna[static_cast<std::size_t>(n - 1)] <= 150) tipo = 3;

  std::int64_t prima = arrotonda(inizio / 50.0);
  std::int64_t ultima = arrotonda(fine / 50.0 - 1);
  std::int64_t conta = 0;
  for (std::int64_t k = prima; k <= ultima; ++k) {
    cella& c = p(k);
    ++conta;
    c.montagna = basso8(tipo);
    if (marcatura && conta % 4 == 0 && c.tipo == tipo_cella::vuota) c.tipo = tipo_cella::segno_montagna;
  }
}

void memo_indicatori_v_max(percorso& p, stato_build& stato, std::int32_t posizione, std::int32_t vas, std::int32_t vbs,
                           std::int32_t vcs, std::int32_t strisces, std::int32_t vad, std::int32_t vbd,
                           std::int32_t vcd, std::int32_t strisced) {
  cella& c = p(arrotonda(posizione / 50.0 + 1));
  if (!libera(c)) {
    stato.codice_errore = 21;
    return;
  }
  c.tipo = tipo_cella::indicatori_v_max;
  // Left speed × 20 plus right speed / 5, on the real value, rounded.
  auto impacca = [](std::int32_t destra, std::int32_t sinistra) {
    return controlla16(arrotonda(destra / 5.0 + sinistra * 20.0));
  };
  c.valore_a = impacca(vad, vas);
  c.valore_b = impacca(vbd, vbs);
  c.valore_c = impacca(vcd, vcs);
  c.valore_d = basso16(static_cast<std::int64_t>(strisces) * 10 + strisced);
}

}  // namespace scenario
