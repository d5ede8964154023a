#include "compiler/piano_celle.h"

#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/misure.h"
#include "compiler/record.h"

namespace scenario {

namespace {

uso_celle oggetti(std::string cosa, std::int64_t da, std::int64_t a, bool passata = false) {
  return {std::move(cosa), da, a, primo_metro_oggetto(da), ultimo_metro_oggetto(a), metri_uso::oggetto, passata};
}
uso_celle oggetto(std::string cosa, std::int64_t cella) { return oggetti(std::move(cosa), cella, cella); }
uso_celle da_cella(std::string cosa, std::int64_t cella) {
  return {std::move(cosa), cella, cella, primo_metro_di(cella), ultimo_metro_di(cella), metri_uso::inizio, false};
}
uso_celle tratto(std::string cosa, std::int64_t da, std::int64_t a, std::int64_t da_metri, std::int64_t a_metri) {
  return {std::move(cosa), da, a, da_metri, a_metri, metri_uso::tratto, false};
}
uso_celle finestra(std::string cosa, const celle_finestra& f) { return oggetti(std::move(cosa), f.da, f.a, true); }

// The slowdown's cells, then those the post-pass looks at around it, as the
// pass would take them with every cell free.
void usi_rallentamento(const rallentamento& r, std::optional<std::int64_t> ultima, std::vector<uso_celle>& u) {
  const celle_rallentamento k = celle_di_rallentamento(r.x, r.l);
  u.push_back(oggetto("slowdown start", k.inizio));
  u.push_back(oggetto("slowdown end", k.fine));
  if (k.con_avviso) {
    u.push_back(oggetto("advance cell", k.avviso));
    if (r.f_ta != 0)
      for (std::int64_t i = 0; i < celle_approccio; ++i)
        u.push_back(oggetto("approach cell " + std::to_string(i + 1), cella_approccio(k.primo_approccio, i)));
    const celle_finestra f = finestra_segnali_avviso(k.avviso);
    if (f.a >= f.da) u.push_back(finestra("post-pass: a signal here gets a point 1 or 2 cells before it", f));
  }
  for (const std::int64_t da : finestre_inizio)
    if (con_finestra(k.inizio, da))
      u.push_back(finestra("post-pass: a point in the first free cell of these", finestra_prima_inizio(k.inizio, da)));
  if (!con_punti_interni(basso16(r.v)) || k.fine <= k.inizio) return;
  for (std::int64_t c = k.inizio + passo_punti; c <= k.fine; c += passo_punti) {
    // The step that falls on the end cell takes the cell before it.
    const std::int64_t n = c == k.fine ? c - 1 : c;
    if (n > k.inizio) u.push_back(oggetti("post-pass: a point inside the slowdown", n, n, true));
  }
  u.push_back(finestra("post-pass: the first signal here gets a point before it",
                       finestra_dopo_fine(k.fine, ultima.value_or(k.fine + cerca_segnale))));
}

// Values of a station record as the reading loop reads them.
constexpr std::size_t stazione_posizione = 0, stazione_tipo = 1, stazione_lunghezza = 2, stazione_terzo_segno = 5;

void usi_stazione(const valori_letti& v, std::vector<uso_celle>& u) {
  const std::int64_t tipo = v[stazione_tipo];
  const zona_stazione z =
      zona_di_stazione(v[stazione_posizione], tipo, v[stazione_lunghezza], v[stazione_terzo_segno] != 0);
  const std::int64_t inizio = basso32(z.inizio), fine = basso32(z.fine);
  u.push_back(tratto("station zone", cella_di(inizio), cella_prima_di(fine), inizio, fine));
  if (!tipo_stazione::con_fermata(tipo)) return;
  const std::int64_t t = cella_fermata(fine);
  if (cella_di_fermata_valida(t)) u.push_back(oggetto("stop cell", t));
  if (tipo_stazione::breve(tipo)) return;
  for (std::int64_t k = 1; k <= segni_avvicinamento; ++k) {
    const std::int64_t s = cella_segno_fermata(fine, k);
    if (cella_di_fermata_valida(s)) u.push_back(oggetto("stop approach mark " + std::to_string(k), s));
  }
}

}  // namespace

void piano_celle::file_aperto(quale_file f, std::string_view dati, const indice_righe&) {
  file_ = f;
  dati_ = dati;
}

void piano_celle::record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                               const lettore_campi&) {
  std::vector<uso_celle> u;
  // Where a value begins: its nearest cell boundary.
  const auto inizio = [&](const char* cosa) { u.push_back(da_cella(cosa, cella_di(v[0]))); };
  switch (r.genere) {
    case genere_record::lunghezza_percorso: {
      const std::int64_t ultima = ultima_cella(static_cast<std::int32_t>(v[0]));
      ultima_ = ultima;
      if (ultima >= 0)
        u.push_back(tratto("track (the route and " + std::to_string(coda_percorso) + " m after it)", 0, ultima, 0,
                           fine_binario(ultima)));
      break;
    }
    case genere_record::pendenza:
      inizio("gradient begins");
      break;
    case genere_record::velocita:
      inizio("speed limit begins");
      break;
    case genere_record::aderenza:
      inizio("adhesion begins");
      break;
    case genere_record::abbattimento:
      inizio("\"abbattimento\" point");
      break;
    case genere_record::curva:
      u.push_back({"curve, plan points", 0, 0, v[0], v[0] + v[1], metri_uso::piano, false});
      break;
    case genere_record::montagna: {
      const montagna m = montagna::da(v);
      // Codes 11 and 12 are 1 and 2 with a mark every fourth cell; a stretch
      // that begins within 150 m of the one before (in file order) is stored
      // with code 3, marked or not as written.
      const bool segnata = m.tipo > 10;
      std::string cosa = "mountain stretch, code " + std::to_string(m.tipo);
      if (fine_montagna_ && static_cast<std::int64_t>(m.inizio) - *fine_montagna_ <= distanza_montagne)
        cosa += " stored as 3 (it begins within " + std::to_string(distanza_montagne) + " m of the stretch before)";
      fine_montagna_ = m.fine;
      const std::int64_t prima = prima_cella_montagna(m.inizio), ultima = ultima_cella_montagna(m.fine);
      if (ultima >= prima) {
        u.push_back(tratto(std::move(cosa), prima, ultima, inizio_cella(prima), inizio_cella(ultima + 1)));
        if (segnata)
          for (std::int64_t k = prima, conta = 1; k <= ultima; ++k, ++conta)
            if (conta_con_segno(conta)) u.push_back(oggetto("mountain mark (on an empty cell)", k));
      }
      break;
    }
    case genere_record::indicatori_vmax:
      u.push_back(oggetto("maximum-speed indicator board", cella_oggetto(v[0])));
      break;
    case genere_record::cartello_indicatore:
      u.push_back(oggetto("indication board", cella_oggetto(v[0])));
      break;
    case genere_record::segnale: {
      const std::int64_t c = cella_oggetto(v[0]);
      u.push_back(oggetto("signal", c));
      for (std::int64_t k = 1; k <= segni_avvicinamento; ++k)
        u.push_back(oggetto("signal approach mark " + std::to_string(k), cella_segno_segnale(c, k)));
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
  if (u.empty()) return;
  // The key as written: unquoted, without the spaces after it.
  std::string_view chiave = c.chiave.in(dati_);
  while (!c.chiave.tra_virgolette && !chiave.empty() && chiave.back() == ' ') chiave.remove_suffix(1);
  records_.push_back({file_, c.chiave.dove, std::string(chiave), r.nome, std::move(u)});
}

std::string testo_uso(const uso_celle& u) {
  std::string t = u.cosa;
  if (u.metri == metri_uso::piano)
    return t + " " + std::to_string(u.da_metri) + " to " + std::to_string(u.a_metri) + " m";
  t += u.da_cella == u.a_cella ? ", cell " + std::to_string(u.da_cella)
                               : ", cells " + std::to_string(u.da_cella) + " to " + std::to_string(u.a_cella);
  return t + ", " + std::to_string(u.da_metri) + " to " + std::to_string(u.a_metri) + " m";
}

}  // namespace scenario
