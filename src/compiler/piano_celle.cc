/*
 * Turns each record the reading loop hands over into a list of cell uses, and words those uses as
 * messages. A record's values go through the shared cell arithmetic to cells, and each use also
 * keeps the metres that lead to them, since the texts name both. Some results depend on earlier
 * records: the gradient, speed and adhesion fills, the end of the last mountain stretch and the
 * track's last cell carry over from record to record and from one file to the next. Records must
 * therefore arrive in reading order, after their file has been opened.
 */
#include "compiler/piano_celle.h"

#include <algorithm>

#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/misure.h"
#include "compiler/record.h"

namespace scenario {

namespace {

// The same list also expands into the enum, so a new row gives its kind and its table entry
// together.
constexpr riga_uso righe_usi[] = {
#define USO(nome, passata, riga) {genere_uso::nome, #nome, passata, messaggio::riga},
#include "compiler/usi_celle.def"
#undef USO
};

// The rows stand in the order of their kinds, so a kind finds its row by
// its value.
static_assert(std::ranges::all_of(righe_usi, [i = std::size_t{0}](const riga_uso& r) mutable {
  return static_cast<std::size_t>(r.genere) == i++;
}));

// The metres run from the first position that lays an object on `da` to the last that lays one on
// `a`. `n` is the first number for the message; the second stays 0.
uso_celle oggetti(genere_uso g, std::int64_t da, std::int64_t a, std::int64_t n = 0) {
  return {g, da, a, primo_metro_oggetto(da), ultimo_metro_oggetto(a), metri_uso::oggetto, {n, 0}};
}
uso_celle oggetto(genere_uso g, std::int64_t cella, std::int64_t n = 0) { return oggetti(g, cella, cella, n); }
uso_celle da_cella(genere_uso g, std::int64_t cella) {
  return {g, cella, cella, primo_metro_di(cella), ultimo_metro_di(cella), metri_uso::inizio, {}};
}
uso_celle tratto(genere_uso g, std::int64_t da, std::int64_t a, std::int64_t da_metri, std::int64_t a_metri,
                 std::array<std::int64_t, 2> n = {}) {
  return {g, da, a, da_metri, a_metri, metri_uso::tratto, n};
}
uso_celle finestra(genere_uso g, const celle_finestra& f) { return oggetti(g, f.da, f.a); }

// The slowdown's cells, then those the post-pass looks at around it, as the
// pass would take them with every cell free.
void usi_rallentamento(const rallentamento& r, std::optional<std::int64_t> ultima, std::vector<uso_celle>& u) {
  const celle_rallentamento k = celle_di_rallentamento(r.x, r.l);
  u.push_back(oggetto(genere_uso::inizio_rallentamento, k.inizio));
  u.push_back(oggetto(genere_uso::fine_rallentamento, k.fine));
  // Approach cells need both the advance cell and a nonzero `f_ta`; their numbers start at 1. The
  // signal window before the advance cell can come out empty, with its end before its start, and
  // is then left out.
  if (k.con_avviso) {
    u.push_back(oggetto(genere_uso::cella_avviso, k.avviso));
    if (r.f_ta != 0)
      for (std::int64_t i = 0; i < celle_approccio; ++i)
        u.push_back(oggetto(genere_uso::cella_approccio, cella_approccio(k.primo_approccio, i), i + 1));
    const celle_finestra f = finestra_segnali_avviso(k.avviso);
    if (f.a >= f.da) u.push_back(finestra(genere_uso::passata_avviso, f));
  }
  for (const std::int64_t da : finestre_inizio)
    if (con_finestra(k.inizio, da))
      u.push_back(finestra(genere_uso::passata_inizio, finestra_prima_inizio(k.inizio, da)));
  // A slowdown whose end cell is not past its start has no interior points, and the window after
  // its end is dropped with them.
  if (!con_punti_interni(basso16(r.v)) || k.fine <= k.inizio) return;
  for (std::int64_t c = k.inizio + passo_punti; c <= k.fine; c += passo_punti) {
    // The step that falls on the end cell takes the cell before it.
    const std::int64_t n = c == k.fine ? c - 1 : c;
    // Stepping back from the end cell can land on the start cell, which the slowdown itself
    // already takes.
    if (n > k.inizio) u.push_back(oggetto(genere_uso::passata_interno, n));
  }
  // Until the route length has been read, the search's reach past the end cell stands in for the
  // track's last cell.
  u.push_back(finestra(genere_uso::passata_fine, finestra_dopo_fine(k.fine, ultima.value_or(k.fine + cerca_segnale))));
}

// Values of a station record as the reading loop reads them.
constexpr std::size_t stazione_posizione = 0, stazione_tipo = 1, stazione_lunghezza = 2, stazione_terzo_segno = 5;

void usi_stazione(const valori_letti& v, std::vector<uso_celle>& u) {
  const std::int64_t tipo = v[stazione_tipo];
  const zona_stazione z =
      zona_di_stazione(v[stazione_posizione], tipo, v[stazione_lunghezza], v[stazione_terzo_segno] != 0);
  // Both edges are cut to 32 bits before they become cells, and the stop cell and its marks are
  // derived from this same cut end.
  const std::int64_t inizio = basso32(z.inizio), fine = basso32(z.fine);
  u.push_back(tratto(genere_uso::zona_stazione, cella_di(inizio), cella_prima_di(fine), inizio, fine));
  // The kind decides how far this goes: 25 gets its zone alone, 5 the zone and a stop cell, 1 also
  // the four approach marks. A stop or mark cell that fails the validity test is left out singly,
  // the others stay.
  if (!tipo_stazione::con_fermata(tipo)) return;
  const std::int64_t t = cella_fermata(fine);
  if (cella_di_fermata_valida(t)) u.push_back(oggetto(genere_uso::cella_fermata, t));
  if (tipo_stazione::breve(tipo)) return;
  for (std::int64_t k = 1; k <= segni_avvicinamento; ++k) {
    const std::int64_t s = cella_segno_fermata(fine, k);
    if (cella_di_fermata_valida(s)) u.push_back(oggetto(genere_uso::segno_fermata, s, k));
  }
}

}  // namespace

// Only a view of the bytes is kept, so they must stay alive while this file's records are read.
// The fills and the mountain end are not reset here.
void piano_celle::file_aperto(quale_file f, std::string_view dati, const indice_righe&) {
  file_ = f;
  dati_ = dati;
}

void piano_celle::record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                               const lettore_campi&) {
  std::vector<uso_celle> u;
  // Where a fill's value begins: the cell after those the record writes with
  // the value before it, from the next cell not yet written up to the
  // record's own (at least one); the speed fill stops at the last cell.
  const auto riempimento = [&](genere_uso g, std::size_t k, bool fino_ultima) {
    // From a fresh count, records at cells 10, 10 and 4 begin at 10, 11 and 12. With a last cell
    // of 11 the speed fill gives 10, 11 and 11. The outer max keeps the count from moving back
    // when the last cell lies below it. A record at cell 0 or before leaves the count as it is.
    std::int64_t& c = riempita_.at(k);
    const std::int64_t n = cella_di(v[0]);
    if (n > 0) {
      const std::int64_t dopo = std::max(c + 1, n);
      c = fino_ultima && ultima_ ? std::max(c, std::min(dopo, *ultima_)) : dopo;
    }
    u.push_back(da_cella(g, c));
  };
  const auto inizio = [&](genere_uso g) { u.push_back(da_cella(g, cella_di(v[0]))); };
  switch (r.genere) {
    case genere_record::lunghezza_percorso: {
      const std::int64_t ultima = ultima_cella(static_cast<std::int32_t>(v[0]));
      // Kept even when negative: no track use is noted then, and the speed fill stays where it
      // stands.
      ultima_ = ultima;
      if (ultima >= 0)
        u.push_back(tratto(genere_uso::percorso, 0, ultima, 0, fine_binario(ultima), {coda_percorso, 0}));
      break;
    }
    case genere_record::pendenza:
      riempimento(genere_uso::pendenza, 0, false);
      break;
    case genere_record::velocita:
      riempimento(genere_uso::velocita, 1, true);
      break;
    case genere_record::aderenza:
      riempimento(genere_uso::aderenza, 2, false);
      break;
    case genere_record::abbattimento:
      inizio(genere_uso::abbattimento);
      break;
    case genere_record::curva:
      // A curve bends the plan, so its cells stay 0 and the text gives only metres, from its start
      // to its start plus length.
      u.push_back({genere_uso::curva, 0, 0, v[0], v[0] + v[1], metri_uso::piano, {}});
      break;
    case genere_record::montagna: {
      const montagna m = montagna::da(v);
      // Codes 11 and 12 are 1 and 2 with a mark every fourth cell; a stretch
      // that begins within 150 m of the one before (in file order) is stored
      // with code 3, marked or not as written.
      const bool segnata = m.tipo > 10;
      // After a stretch ending at 2000 m, one beginning at 2150 m becomes code 3 and one at 2151 m
      // keeps its own. One that begins before that end also joins, the difference being negative.
      // The first stretch has nothing to join.
      const genere_uso g = fine_montagna_ && static_cast<std::int64_t>(m.inizio) - *fine_montagna_ <= distanza_montagne
                               ? genere_uso::montagna_come_tre
                               : genere_uso::montagna;
      // Updated even if the stretch covers no cell, because the next one is measured from the
      // record before it.
      fine_montagna_ = m.fine;
      const std::int64_t prima = prima_cella_montagna(m.inizio), ultima = ultima_cella_montagna(m.fine);
      if (ultima >= prima) {
        // The metres end where the cell after the last one starts, so the last cell is covered
        // whole.
        u.push_back(
            tratto(g, prima, ultima, inizio_cella(prima), inizio_cella(ultima + 1), {m.tipo, distanza_montagne}));
        if (segnata)
          for (std::int64_t k = prima, conta = 1; k <= ultima; ++k, ++conta)
            if (conta_con_segno(conta)) u.push_back(oggetto(genere_uso::segno_montagna, k));
      }
      break;
    }
    case genere_record::indicatori_vmax:
      u.push_back(oggetto(genere_uso::indicatore_vmax, cella_oggetto(v[0])));
      break;
    case genere_record::cartello_indicatore:
      u.push_back(oggetto(genere_uso::cartello_indicatore, cella_oggetto(v[0])));
      break;
    case genere_record::segnale: {
      const std::int64_t c = cella_oggetto(v[0]);
      u.push_back(oggetto(genere_uso::segnale, c));
      for (std::int64_t k = 1; k <= segni_avvicinamento; ++k)
        u.push_back(oggetto(genere_uso::segno_segnale, cella_segno_segnale(c, k), k));
      break;
    }
    case genere_record::rallentamento:
      usi_rallentamento(rallentamento::da(v), ultima_, u);
      break;
    case genere_record::stazione:
      usi_stazione(v, u);
      break;
    default:
      // The other records take no cell.
      break;
  }
  // A record that gave no use is not listed, so `records()` holds only those with at least one.
  if (u.empty()) return;
  // The key as written: unquoted, without the spaces after it.
  std::string_view chiave = c.chiave.in(dati_);
  while (!c.chiave.tra_virgolette && !chiave.empty() && chiave.back() == ' ') chiave.remove_suffix(1);
  // The key is copied because the view into the file's bytes does not outlast the reading.
  records_.push_back({file_, c.chiave.dove, std::string(chiave), r.nome, std::move(u)});
}

// Indexing by the kind's value relies on the row order asserted above.
const riga_uso& riga_di(genere_uso g) { return righe_usi[static_cast<std::size_t>(g)]; }

testo_autore testo_cosa(const uso_celle& u) {
  // Both numbers are passed for every kind; the row's message picks those it names.
  return testo(riga_di(u.genere).cosa, {std::to_string(u.numeri[0]), std::to_string(u.numeri[1])});
}

testo_autore testo_uso(const uso_celle& u) {
  const auto n = [](std::int64_t x) { return testo_autore(std::to_string(x)); };
  if (u.metri == metri_uso::piano)
    return testo_cosa(u) + testo(messaggio::uso_metri_piano, {n(u.da_metri), n(u.a_metri)});
  const testo_autore celle = u.da_cella == u.a_cella ? testo(messaggio::uso_in_cella, {n(u.da_cella)})
                                                     : testo(messaggio::uso_in_celle, {n(u.da_cella), n(u.a_cella)});
  return testo_cosa(u) + celle + testo(messaggio::uso_metri, {n(u.da_metri), n(u.a_metri)});
}

}  // namespace scenario
