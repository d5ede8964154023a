/*
 * Lays signals and slowdowns on the track's cells, returning a status when a needed cell is taken.
 * The caller's signal may be changed, while a slowdown is only read.
 */
#include "compiler/procedure_treno.h"

#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/misure.h"

namespace scenario {

std::int32_t memo_segnale(percorso& p, segnale& r) {
  const std::int64_t c = cella_oggetto(r.posizione);
  cella& s = p(c);
  if (!libera(s)) {
    return codice::segnale_occupato;
  }
  const std::int64_t tipi = tipi_segnale(r.sx, r.dx);
  s.tipo = tipo_cella::segnale;
  s.valore_d = coppia(r.rapp, tipi);
  s.valore_a = coppia(r.s1, r.d1);
  s.valore_b = coppia(r.s2, r.d2);
  s.valore_c = coppia(r.s3, r.d3);
  // Must run before the time is stored, so that the cell gets the raised value: 40 becomes 101,
  // while 0 stays 0.
  if (r.tempo >= 1 && r.tempo <= 100) r.tempo = 101;
  s.tempo_segnale = r.sx == 2 ? basso8(r.tempo) : 0;
  // The approach marks are laid without a test, over whatever mark was there.
  for (std::int64_t k = 1; k <= segni_avvicinamento; ++k)
    p(cella_segno_segnale(c, k)).segno_avvicinamento = segno_segnale(tipi, k);
  return codice::nessuno;
}

std::int32_t memo_rallentamento(percorso& p, const rallentamento& r) {
  const std::int32_t x = r.x;
  const std::int32_t v = r.v;
  const std::int32_t f_tt = r.f_tt;
  const std::int32_t d_v = r.d_v;
  const celle_rallentamento celle = celle_di_rallentamento(x, r.l);
  const std::int64_t s = celle.inizio;
  const std::int64_t e = celle.fine;
  const std::int64_t a = celle.avviso;
  const std::int64_t h = celle.primo_approccio;
  const bool avviso = celle.con_avviso;
  const std::int32_t f_ta = avviso ? r.f_ta : 0;
  // The advance, start and end cells are all tested before the first write, so these three
  // statuses leave the track unchanged. If several are taken, the first in this order gives the
  // status.
  if (avviso && !libera(p(a))) {
    return codice::avviso_occupato;
  }
  if (!libera(p(s))) {
    return codice::inizio_occupato;
  }
  if (!libera(p(e))) {
    return codice::fine_occupata;
  }
  // The end is written before the start: if both fall on one cell, it stays a start cell.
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
    // Every approach cell is tested before the first is written, so this status leaves none of
    // them laid; the start, end and advance cells written above remain.
    for (std::int64_t i = 0; i < celle_approccio; ++i) {
      if (!libera(p(cella_approccio(h, i)))) {
        return codice::approccio_occupato;
      }
    }
    for (std::int64_t i = 0; i < celle_approccio; ++i) {
      cella& c = p(cella_approccio(h, i));
      c.tipo = tipo_cella::approccio_rallentamento;
      c.valore_a = numero_approccio(i);
      // Here valore_b takes the approach number, not d_v as on the other cells; d_v only decides
      // whether it is written.
      if (d_v != 0) c.valore_b = numero_approccio(i);
    }
  }
  return codice::nessuno;
}

}  // namespace scenario
