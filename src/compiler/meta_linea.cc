// The line half of memorizza_dati: the line description file becomes the
// track, the general entries, the board entries and the plan grid.
#include <optional>

#include "compiler/memorizza_dati_interno.h"
#include "compiler/procedure_linea.h"
#include "compiler/progressive.h"
#include "platform/piattaforma.h"
#include "run/numeri.h"

namespace scenario {

namespace {

constexpr auto file_linea = quale_file::linea;

// The plan: each point continues the last step; a curve point turns it by
// `curvatura` radians (first order, not renormalised). The last two points
// are kept at hand, exactly as stored in the grid.
class piano {
 public:
  explicit piano(griglia_linea& g) : g_(g) {}
  void punto(std::int64_t c, double curvatura, bool curva) {
    const double dx = x1_ - x2_;
    const double dy = y1_ - y2_;
    double x, y;
    if (curva) {
      const double px = curvatura * dy;
      const double py = curvatura * dx;
      x = x1_ + (dx + px);
      y = y1_ + (dy - py);
    } else {
      x = x1_ + dx;
      y = y1_ + dy;
    }
    g_.imposta_reale(c, griglia_linea::ascissa, x);
    g_.imposta_reale(c, griglia_linea::ordinata, y);
    x2_ = x1_, y2_ = y1_, x1_ = x, y1_ = y;
  }

 private:
  griglia_linea& g_;
  // Points 1 and 0: (0, 1) and (0, 0).
  double x1_ = 0, y1_ = 1, x2_ = 0, y2_ = 0;
};

double curvatura_di(const std::string& chiave) {
  static constexpr struct {
    char cifra;
    double curvatura;
  } classi[] = {{'1', 0.0001}, {'2', 0.0002}, {'3', 0.0004}, {'4', 0.001}, {'5', 0.002}, {'6', 0.003}};
  for (const auto& k : classi)
    if (chiave.find(k.cifra) != std::string::npos) return k.curvatura;
  return 0.0;
}

class lettura_linea {
 public:
  lettura_linea(compilazione& c, lettore_campi& l) : c_(c), l_(l), m_(c.m), piano_(c.m.griglia_linea) {}

  esito_linea esegui(std::int32_t& voce_cartello);

 private:
  // Close (nothing is held open), delete, record the status: the compile ends.
  esito_linea chiudi_e_ritorna(std::int32_t codice) {
    elimina_descrizione(c_, c_.file.file_linea);
    registra(c_, file_linea, chiave_, codice);
    return esito_linea::ritorna;
  }
  esito_linea chiudi_e_ritorna(std::int32_t codice, std::int32_t posizione) {
    chiudi_e_ritorna(codice);
    c_.stato.posizione_errore = posizione;
    return esito_linea::ritorna;
  }

  std::optional<esito_linea> sezione_generale();
  // One track record; nullopt to go on, prosegui to end reading (status
  // 15), ritorna to end the compile.
  std::optional<esito_linea> record_percorso(const std::string& chiave);
  void fuori_percorso(std::int32_t posizione) { registra(c_, file_linea, chiave_, 15, posizione); }

  compilazione& c_;
  lettore_campi& l_;
  modello& m_;
  punto_file chiave_;  // where the key of the record being read began
  std::int32_t pendenza_corrente_ = 0;
  std::int32_t cella_pendenza_ = 0;
  std::int64_t punto_piano_ = 2;
  std::optional<std::int32_t> ultima_pendenza_;
  std::int32_t voce_cartello_ = voce::primo_cartello;
  std::int32_t lunghezza_ = 0;
  stato_montagne montagne_;
  piano piano_;
};

std::optional<esito_linea> lettura_linea::sezione_generale() {
  scenario_tabella& s = m_.scenario;
  for (;;) {
    if (l_.fine()) return std::nullopt;
    std::string chiave = l_.testo();
    if (l_.fine()) return std::nullopt;
    for (int i = 0; i < 10 && contiene(chiave, "-"); ++i) chiave = l_.testo();
    chiave_ = l_.ultimo();

    if (contiene_ic(chiave, "percorso") && contiene_ic(chiave, "lunghezza")) {
      lunghezza_ = l_.numero32();
      s(voce::treno).valore_2 = lunghezza_;
      if (lunghezza_ > 1'000'000) return chiudi_e_ritorna(1);
      const std::int64_t ultima = arrotonda((static_cast<std::int64_t>(lunghezza_) + 7000) / 50.0);
      m_.percorso.crea(ultima);
      if (c_.j != 0) m_.griglia_linea.crea(static_cast<std::int64_t>(lunghezza_) + 7000);
    }
    auto progressiva = [&](const char* parola, std::int32_t e) {
      if (!(contiene(chiave, parola) && contiene(chiave, "progressiva"))) return;
      s(e).valore_1 = l_.numero32();
      s(e).valore_2 = l_.numero32();
      s(e).valore_3 = l_.numero32();
    };
    progressiva("tre", voce::progressiva_tre);
    progressiva("due", voce::progressiva_due);
    progressiva("uno", voce::progressiva_uno);
    if (contiene(chiave, "sfondo") && contiene(chiave, "uno")) s(voce::linea).valore_1 = l_.numero32();
    if (contiene(chiave, "sfondo") && contiene(chiave, "due")) s(voce::linea).valore_3 = l_.numero32();
    if (contiene(chiave, "sfondo") && contiene(chiave, "tre")) s(voce::linea).valore_2 = l_.numero32();
    if (contiene(chiave, "segnali") && contiene(chiave, "ripetizione")) {
      voce_scenario& e = s(voce::generale_treno);
      e.valore_1 = l_.numero32();
      e.valore_2 = l_.numero32();
      if (e.valore_1 % 50 != 0) return chiudi_e_ritorna(3);
      if (e.valore_2 % 50 != 0) return chiudi_e_ritorna(4);
      if (contiene(chiave, "4"))
        e.valore_3 = 4;
      else if (contiene(chiave, "9"))
        e.valore_3 = 9;
      else
        return chiudi_e_ritorna(5);
      if (e.valore_2 == 0) e.valore_3 = 0;
    }
    if (contiene(chiave, "[") && contiene(chiave, "]") && !chiave.starts_with('-')) return std::nullopt;
  }
}

std::optional<esito_linea> lettura_linea::record_percorso(const std::string& chiave) {
  percorso& p = m_.percorso;
  if (contiene_ic(chiave, "pendenza")) {
    const std::int32_t posizione = l_.numero32();
    const std::int32_t pendenza = l_.numero32();
    if (!entro_percorso(p, posizione, 100)) {
      fuori_percorso(posizione);
      return esito_linea::prosegui;
    }
    if (ultima_pendenza_ && posizione <= *ultima_pendenza_)
      avvisa(c_, file_linea, chiave_,
             "gradient at " + std::to_string(posizione) + " m does not come after the one at " +
                 std::to_string(*ultima_pendenza_) + " m: the gradients after it start one cell later");
    ultima_pendenza_ = posizione;
    const std::int64_t n = arrotonda(posizione / 50.0);
    if (n > 0) {
      do {
        p(cella_pendenza_).pendenza = basso8(static_cast<std::int64_t>(pendenza_corrente_) + 100);
        ++cella_pendenza_;
      } while (cella_pendenza_ < n);
    }
    pendenza_corrente_ = pendenza;
  }
  if (c_.j != 0 && contiene_ic(chiave, "curva")) {
    const std::int32_t posizione = l_.numero32();
    const std::int32_t lunghezza = l_.numero32();
    if (!entro_percorso(p, posizione, 100)) {
      fuori_percorso(posizione);
      return esito_linea::prosegui;
    }
    double curvatura = curvatura_di(chiave);
    if (curvatura == 0.0) return chiudi_e_ritorna(103);
    if (contiene_ic(chiave, "s")) curvatura = -curvatura;
    if (punto_piano_ > static_cast<std::int64_t>(posizione) + 1)
      avvisa(c_, file_linea, chiave_,
             "curve at " + std::to_string(posizione) + " m starts behind the plan drawn so far (to " +
                 std::to_string(punto_piano_ - 1) + " m): out of order or overlapping, it loses metres");
    piano& pn = piano_;
    const std::int64_t fine_curva = static_cast<std::int64_t>(posizione) + lunghezza;
    for (int tratto = 0; tratto < 2; ++tratto) {
      const bool curva = tratto == 1;
      const std::int64_t fino = curva ? fine_curva : posizione;
      while (punto_piano_ <= fino) {
        pn.punto(punto_piano_, curvatura, curva);
        ++punto_piano_;
        if (punto_piano_ > 1'000'000) return chiudi_e_ritorna(103);
      }
    }
  }
  if (contiene_ic(chiave, "montagna")) {
    const std::int32_t inizio = l_.numero32();
    const std::int32_t fine = l_.numero32();
    const std::int32_t tipo = l_.numero32();
    if (!entro_percorso(p, inizio, 100)) {
      fuori_percorso(inizio);
      return esito_linea::prosegui;
    }
    memo_montagna(p, montagne_, inizio, fine, tipo);
  }
  if (contiene_ic(chiave, "indicatori_v")) {
    std::int32_t v[9];
    for (std::int32_t& x : v) x = l_.numero32();
    if (!entro_percorso(p, v[0], 100)) {
      fuori_percorso(v[0]);
      return esito_linea::prosegui;
    }
    memo_indicatori_v_max(p, c_.stato, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    if (c_.stato.codice_errore > 0) return chiudi_e_ritorna(c_.stato.codice_errore, v[0]);
  }
  if (contiene_ic(chiave, "indicat") && contiene_ic(chiave, "cartello")) {
    const std::int32_t posizione = l_.numero32();
    std::string testo = testo_memorizzabile(l_.testo());
    avvisa_spazi_finali(c_, file_linea, l_, testo);
    if (!entro_percorso(p, posizione, 100)) {
      fuori_percorso(posizione);
      return esito_linea::prosegui;
    }
    cella& c = p(arrotonda(posizione / 50.0 + 1));
    if (!libera(c)) return chiudi_e_ritorna(6, posizione);
    c.tipo = tipo_cella::cartello;
    c.valore_a = basso16(voce_cartello_);
    // Boards take the entries 80 down to 1; entry 0 is no board's.
    if (voce_cartello_ < 1) throw guasto_compilazione("oltre 80 cartelli indicatori");
    m_.scenario(voce_cartello_).testo = std::move(testo);
    --voce_cartello_;
  }
  return std::nullopt;
}

esito_linea lettura_linea::esegui(std::int32_t& voce_cartello) {
  scenario_tabella& s = m_.scenario;
  // Find "[generale]": the end test comes before the word test.
  for (;;) {
    std::string campo = l_.testo();
    chiave_ = l_.ultimo();
    if (l_.fine()) return chiudi_e_ritorna(102);
    if (contiene_ic(campo, "[generale]")) break;
  }

  if (auto esito = sezione_generale()) return *esito;

  progressive_ordina(s);
  montagne_.numero_montagne = 0;
  voce_cartello_ = voce::primo_cartello;
  cella_pendenza_ = 0;
  punto_piano_ = 2;
  griglia_linea& g = m_.griglia_linea;
  if (c_.j != 0) {
    g.imposta_intero(0, griglia_linea::ascissa, 0);
    g.imposta_intero(0, griglia_linea::ordinata, 0);
    g.imposta_intero(1, griglia_linea::ascissa, 0);
    g.imposta_intero(1, griglia_linea::ordinata, 1);
  }

  // The track part: up to two hyphenated keys passed over, each followed by
  // the end test; reading ends at the file's end or at a status 15.
  for (;;) {
    if (l_.fine()) break;
    std::string chiave = l_.testo();
    if (l_.fine()) break;
    if (contiene(chiave, "-")) {
      chiave = l_.testo();
      if (l_.fine()) break;
      if (contiene(chiave, "-")) {
        chiave = l_.testo();
        if (l_.fine()) break;
      }
    }
    chiave_ = l_.ultimo();
    std::optional<esito_linea> esito = record_percorso(chiave);
    if (esito == esito_linea::ritorna) return esito_linea::ritorna;
    if (esito == esito_linea::prosegui) break;
  }

  // End of line reading: delete the file, then the tails.
  elimina_descrizione(c_, c_.file.file_linea);
  percorso& p = m_.percorso;
  const std::int32_t ultima = p.ultima();
  do {
    p(cella_pendenza_).pendenza = basso8(static_cast<std::int64_t>(pendenza_corrente_) + 100);
    ++cella_pendenza_;
  } while (cella_pendenza_ < ultima - 2);
  if (c_.j != 0) {
    piano& pn = piano_;
    while (punto_piano_ <= static_cast<std::int64_t>(lunghezza_) + 6998) {
      pn.punto(punto_piano_, 0.0, false);
      ++punto_piano_;
    }
  }
  voce_cartello = voce_cartello_;
  return esito_linea::prosegui;
}

}  // namespace

esito_linea meta_linea(compilazione& c, std::int32_t& voce_cartello) {
  // The name entries are filled first, whatever follows.
  c.m.scenario(voce::linea).testo = c.nome_linea;
  c.m.scenario(voce::generale_treno).testo = c.numero_treno;
  if (!esiste_file(c.file.file_linea)) {
    c.stato.codice_errore = 101;
    c.origine = {file_linea, 0, 0};
    return esito_linea::ritorna;
  }
  std::optional<std::string> dati = leggi_file(c.file.file_linea);
  if (!dati) throw guasto_compilazione("impossibile aprire " + c.file.file_linea);
  lettore_campi l(*dati);
  lettura_linea lettura(c, l);
  try {
    return lettura.esegui(voce_cartello);
  } catch (const guasto_compilazione&) {
    c.origine = {file_linea, l.ultimo().riga, l.ultimo().colonna};
    throw;
  }
}

}  // namespace scenario
