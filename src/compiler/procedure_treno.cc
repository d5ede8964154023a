#include "compiler/procedure_treno.h"

#include "run/numeri.h"

namespace scenario {

namespace {
std::int64_t cella_di(std::int64_t posizione) { return arrotonda(posizione / 50.0 + 1); }
}  // namespace

void memo_segnale(percorso& p, stato_build& stato, std::int32_t posizione, std::int32_t sx, std::int32_t s1,
                  std::int32_t s2, std::int32_t s3, std::int32_t rapp, std::int32_t dx, std::int32_t d1,
                  std::int32_t d2, std::int32_t d3, std::int32_t& tempo) {
  const std::int64_t c = cella_di(posizione);
  cella& segnale = p(c);
  if (!libera(segnale)) {
    stato.codice_errore = 16;
    return;
  }
  const std::int64_t tipi = 3 * static_cast<std::int64_t>(sx) + dx;
  segnale.tipo = tipo_cella::segnale;
  segnale.valore_d = basso16(10 * static_cast<std::int64_t>(rapp) + tipi);
  segnale.valore_a = basso16(10 * static_cast<std::int64_t>(s1) + d1);
  segnale.valore_b = basso16(10 * static_cast<std::int64_t>(s2) + d2);
  segnale.valore_c = basso16(10 * static_cast<std::int64_t>(s3) + d3);
  if (tempo >= 1 && tempo <= 100) tempo = 101;
  segnale.tempo_segnale = sx == 2 ? basso8(tempo) : 0;
  // The approach marks are laid without a test, over whatever mark was there.
  for (std::int64_t k = 1; k <= 4; ++k) p(c - 2 * k).segno_avvicinamento = basso8(10 * tipi + k);
}

void memo_rallentamento(percorso& p, stato_build& stato, std::int32_t x, std::int32_t v, std::int32_t l,
                        std::int32_t f_tt, std::int32_t f_ta, std::int32_t d_v) {
  const std::int64_t s = cella_di(x);
  const std::int64_t e = cella_di(static_cast<std::int64_t>(x) + l);
  const std::int64_t a = cella_di(static_cast<std::int64_t>(x) - 1200);
  const std::int64_t h = arrotonda((static_cast<std::int64_t>(x) - 1200) / 50.0);
  const bool avviso = x > 1500;
  if (!avviso) f_ta = 0;
  if (avviso && !libera(p(a))) {
    stato.codice_errore = 17;
    return;
  }
  if (!libera(p(s))) {
    stato.codice_errore = 18;
    return;
  }
  if (!libera(p(e))) {
    stato.codice_errore = 19;
    return;
  }
  p(e).tipo = tipo_cella::fine_rallentamento;
  if (d_v != 0) p(e).valore_b = basso16(d_v);
  p(s).tipo = tipo_cella::inizio_rallentamento;
  if (d_v != 0) p(s).valore_b = basso16(d_v);
  if (avviso) {
    p(a).tipo = tipo_cella::avviso_rallentamento;
    if (d_v != 0) p(a).valore_b = basso16(d_v);
    p(a).valore_a = basso16(v);
  }
  p(s).valore_a = basso16(v);
  p(e).valore_a = basso16(v);
  p(s).valore_c = basso16(f_tt);
  p(e).valore_c = basso16(f_tt);
  if (f_ta != 0) {
    for (std::int64_t i = 0; i < 4; ++i) {
      if (!libera(p(h - i))) {
        stato.codice_errore = 20;
        return;
      }
    }
    for (std::int64_t i = 0; i < 4; ++i) {
      cella& c = p(h - i);
      c.tipo = tipo_cella::approccio_rallentamento;
      c.valore_a = basso16(i + 1);
      if (d_v != 0) c.valore_b = basso16(i + 1);
    }
  }
}

}  // namespace scenario
