/*
 * Lays mountain stretches and maximum-speed boards on the track's cells. memo_montagna stores each
 * stretch's bounds in s so that the next call can measure its distance from them, which is why the
 * calls must follow file order.
 */
#include "compiler/procedure_linea.h"

#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/misure.h"

namespace scenario {

void memo_montagna(percorso& p, stato_montagne& s, const montagna& r) {
  const std::int32_t inizio = r.inizio;
  const std::int32_t fine = r.fine;
  std::int32_t tipo = r.tipo;
  bool marcatura = false;
  if (tipo > 10) {
    tipo -= 10;
    marcatura = true;
  }
  // Raised before use, so the first stretch takes slot 1 and slot 0 stays unused.
  std::int32_t n = ++s.numero_montagne;
  if (n < 1 || n >= static_cast<std::int32_t>(s.inizi_montagna.size()))
    throw guasto_compilazione(genere_guasto::troppe_montagne, "oltre 80 tratti di montagna");
  s.inizi_montagna[static_cast<std::size_t>(n)] = inizio;
  s.fini_montagna[static_cast<std::size_t>(n)] = fine;
  // The distance is taken from the previous record in file order.
  if (n > 1 &&
      static_cast<std::int64_t>(inizio) - s.fini_montagna[static_cast<std::size_t>(n - 1)] <= distanza_montagne)
    tipo = 3;

  // If ultima comes before prima no cell is marked, but the stored bounds still count for the next
  // stretch.
  std::int64_t prima = prima_cella_montagna(inizio);
  std::int64_t ultima = ultima_cella_montagna(fine);
  std::int64_t conta = 0;
  for (std::int64_t k = prima; k <= ultima; ++k) {
    cella& c = p(k);
    ++conta;
    c.montagna = basso8(tipo);
    // The code goes on taken cells too; only the mark needs an empty one. conta advances either
    // way, so a taken cell loses its mark without shifting the later ones.
    if (marcatura && conta_con_segno(conta) && c.tipo == tipo_cella::vuota) c.tipo = tipo_cella::segno_montagna;
  }
}

std::int32_t memo_indicatori_v_max(percorso& p, const indicatori_v_max& r) {
  cella& c = p(cella_oggetto(r.posizione));
  if (!libera(c)) {
    return codice::indicatori_occupato;
  }
  c.tipo = tipo_cella::indicatori_v_max;
  // The speeds are packed right side first, the strips below left side first.
  c.valore_a = impacca_indicatore(r.vad, r.vas);
  c.valore_b = impacca_indicatore(r.vbd, r.vbs);
  c.valore_c = impacca_indicatore(r.vcd, r.vcs);
  c.valore_d = coppia(r.strisces, r.strisced);
  return codice::nessuno;
}

}  // namespace scenario
