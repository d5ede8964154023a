// The train half of memorizza_dati: the train description file adds the
// composition, the clock, stations, signals, slowdowns, "abbattimento"
// points, speed limits and adhesion to the model.
#include <optional>

#include "compiler/memorizza_dati_interno.h"
#include "compiler/procedure_treno.h"
#include "platform/piattaforma.h"
#include "run/numeri.h"

namespace scenario {

namespace {

constexpr auto file_treno = quale_file::treno;

// How one record ended.
enum class dopo_record { avanti, fine_lettura, ritorna };

class lettura_treno {
 public:
  lettura_treno(compilazione& c, lettore_campi& l, std::int32_t voce_cartello)
      : c_(c), l_(l), m_(c.m), voce_cartello_(voce_cartello) {}

  void esegui();

 private:
  dopo_record record(const std::string& chiave);
  dopo_record stazione();
  // The failure exit: delete the file, record the status, return at once.
  dopo_record uscita(std::int32_t codice) {
    elimina_descrizione(c_, c_.file.file_treno);
    registra(c_, file_treno, chiave_, codice);
    return dopo_record::ritorna;
  }
  dopo_record uscita(std::int32_t codice, std::int32_t posizione) {
    uscita(codice);
    c_.stato.posizione_errore = posizione;
    return dopo_record::ritorna;
  }
  dopo_record fuori_percorso(std::int32_t posizione) {
    registra(c_, file_treno, chiave_, 15, posizione);
    return dopo_record::fine_lettura;
  }
  bool entro(std::int64_t posizione) const { return entro_percorso(m_.percorso, posizione, 100); }

  // The speed limit in force, in fifths, checked when it is written.
  void scrivi_velocita() {
    const std::int64_t quinti = arrotonda(velocita_corrente_ / 5.0);
    if (quinti < 0 || quinti > 255) throw guasto_compilazione("limite di velocita fuori dagli 8 bit");
    m_.percorso(cella_velocita_).limite_velocita = static_cast<std::uint8_t>(quinti);
    ++cella_velocita_;
  }
  void scrivi_aderenza() {
    m_.percorso(cella_aderenza_).aderenza = basso8(aderenza_corrente_);
    ++cella_aderenza_;
  }

  // Warns when a record's position does not come after the last of its kind.
  void non_cresce(std::optional<std::int32_t>& ultima, std::int32_t posizione, const char* cosa) {
    if (ultima && posizione <= *ultima)
      avvisa(c_, file_treno, chiave_,
             std::string(cosa) + " at " + std::to_string(posizione) + " m does not come after the one at " +
                 std::to_string(*ultima) + " m");
    ultima = posizione;
  }

  compilazione& c_;
  lettore_campi& l_;
  modello& m_;
  punto_file chiave_;  // where the key of the record being read began
  std::int32_t voce_cartello_;
  std::int32_t indice_stazione_ = voce::prima_stazione;
  std::int32_t cella_velocita_ = 0;
  std::int32_t velocita_corrente_ = 0;
  std::int32_t cella_aderenza_ = 0;
  std::int32_t aderenza_corrente_ = 0;
  std::optional<std::int32_t> ultima_velocita_, ultima_aderenza_;
};

dopo_record lettura_treno::stazione() {
  percorso& p = m_.percorso;
  const std::int32_t e = indice_stazione_;
  voce_scenario& st = m_.scenario(e);
  const std::int32_t posizione = l_.numero32();
  st.valore_3 = posizione;
  if (!entro_percorso(p, posizione, 800)) return fuori_percorso(posizione);
  if (posizione % 50 != 0) return uscita(8, posizione);
  st.tipo = l_.numero8();
  const std::int32_t lunghezza = l_.numero32();
  if (lunghezza % 100 != 0) return uscita(9, posizione);
  st.segno_1 = l_.numero8();
  st.segno_5 = l_.numero8();
  st.segno_4 = l_.numero8();
  st.numero_1 = l_.numero16();
  st.numero_2 = l_.numero16();
  st.segno_2 = l_.numero8();
  st.numero_3 = l_.numero16();
  st.numero_4 = l_.numero16();
  st.numero_5 = l_.numero16();
  st.segno_3 = l_.numero8();
  const std::int64_t ore = l_.numero32();
  const std::int64_t minuti = l_.numero32();
  const std::int64_t secondi = l_.numero32();
  st.valore_4 = basso32((ore * 60 + minuti) * 60 + secondi);
  st.testo = testo_memorizzabile(l_.testo());
  avvisa_spazi_finali(c_, file_treno, l_, st.testo);
  if (e > voce::prima_stazione && st.valore_4 < m_.scenario(e - 1).valore_4)
    avvisa(c_, file_treno, chiave_,
           "station time " + std::to_string(st.valore_4) + " s is earlier than the station's before it");

  const std::int64_t tipo = st.tipo;
  std::int64_t inizio;
  std::int64_t fine;
  if (tipo == 5 || tipo == 6) {
    inizio = static_cast<std::int64_t>(posizione) - lunghezza;
    fine = static_cast<std::int64_t>(posizione) + 150;
    st.segno_4 = 0;
  } else if (tipo == 7 || tipo == 8) {
    inizio = static_cast<std::int64_t>(posizione) - lunghezza;
    fine = static_cast<std::int64_t>(posizione) + lunghezza;
    st.segno_4 = 0;
  } else {
    inizio = static_cast<std::int64_t>(posizione) - lunghezza / 2;
    fine = static_cast<std::int64_t>(posizione) + lunghezza / 2 + (st.segno_4 != 0 ? 50 : 0);
  }
  st.valore_1 = basso32(inizio);
  st.valore_2 = basso32(fine);
  if (lunghezza < 600) st.segno_5 = 0;
  if (e == voce::prima_stazione) {
    st.segno_4 = 0;
    st.segno_5 = 0;
  }
  if (tipo < 25 && tipo != 5 && tipo != 6) {
    for (std::int64_t k = 1; k <= 4; ++k) {
      const std::int64_t t = arrotonda(st.valore_2 / 50.0 - k - 1);
      if (t > 1) p(t).segno_avvicinamento = basso8(80 + k);
    }
  }
  if (tipo < 25) {
    const std::int64_t t = arrotonda(st.valore_2 / 50.0 - 1);
    if (t <= 1) return uscita(24);
    // The stop cell is written over whatever the cell held.
    cella& fermata = p(t);
    fermata.tipo = tipo_cella::fermata;
    fermata.valore_a = basso16(e);
  }
  if (e > voce::prima_stazione && static_cast<std::int64_t>(st.valore_1) - 350 < m_.scenario(e - 1).valore_2)
    return uscita(22, posizione);
  ++indice_stazione_;
  if (indice_stazione_ >= voce_cartello_) return uscita(10);
  return dopo_record::avanti;
}

dopo_record lettura_treno::record(const std::string& chiave) {
  scenario_tabella& s = m_.scenario;
  percorso& p = m_.percorso;
  if (contiene_ic(chiave, "frenata") && contiene_ic(chiave, "massa")) s(voce::treno).valore_1 = l_.numero32();
  if (contiene_ic(chiave, "vetture")) s(voce::treno).valore_3 = l_.numero32();
  if (contiene_ic(chiave, "velocit")) {
    const std::int32_t posizione = l_.numero32();
    const std::int32_t velocita = l_.numero32();
    if (!entro(posizione)) return fuori_percorso(posizione);
    non_cresce(ultima_velocita_, posizione, "speed limit");
    if (velocita % 5 != 0)
      avvisa(c_, file_treno, chiave_,
             "speed limit " + std::to_string(velocita) + " km/h is not a multiple of 5: it is stored in fifths");
    const std::int64_t n = arrotonda(posizione / 50.0);
    if (n > 0) {
      // Stops at the last cell, tested before every write.
      do {
        if (cella_velocita_ >= p.ultima()) break;
        scrivi_velocita();
      } while (cella_velocita_ < n);
    }
    velocita_corrente_ = velocita;
  }
  if (contiene_ic(chiave, "aderenza")) {
    const std::int32_t posizione = l_.numero32();
    const std::int32_t aderenza = l_.numero32();
    if (!entro(posizione)) return fuori_percorso(posizione);
    non_cresce(ultima_aderenza_, posizione, "adhesion");
    const std::int64_t n = arrotonda(posizione / 50.0);
    if (n > 0) {
      do scrivi_aderenza();
      while (cella_aderenza_ < n);
    }
    aderenza_corrente_ = aderenza;
  }
  if (contiene_ic(chiave, "orologio")) {
    voce_scenario& g = s(voce::generale_treno);
    g.numero_3 = l_.numero16();
    g.numero_4 = l_.numero16();
    g.numero_5 = l_.numero16();
  }
  if (contiene_ic(chiave, "sabbia")) s(voce::generale_treno).numero_1 = l_.numero16();
  if (contiene_ic(chiave, "segnale")) {
    std::int32_t v[11];
    for (std::int32_t& x : v) x = l_.numero32();
    if (!entro(v[0])) return fuori_percorso(v[0]);
    if (v[0] < 350)
      avvisa(c_, file_treno, chiave_,
             "signal at " + std::to_string(v[0]) +
                 " m lies within the first 350 m: its approach marks fall before the route");
    memo_segnale(p, c_.stato, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
    // The test is on the status itself: a 15 left by the line half ends here.
    if (c_.stato.codice_errore > 0) return uscita(c_.stato.codice_errore, v[0]);
  }
  if (contiene_ic(chiave, "rallentamento")) {
    std::int32_t v[6];
    for (std::int32_t& x : v) x = l_.numero32();
    if (!entro(v[0])) return fuori_percorso(v[0]);
    memo_rallentamento(p, c_.stato, v[0], v[1], v[2], v[3], v[4], v[5]);
    if (c_.stato.codice_errore > 0) return uscita(c_.stato.codice_errore, v[0]);
  }
  if (contiene_ic(chiave, "abbattimento")) {
    const std::int32_t posizione = l_.numero32();
    const std::int32_t valore = l_.numero32();
    if (!entro(posizione)) return fuori_percorso(posizione);
    cella& c = p(arrotonda(posizione / 50.0));
    if (!libera(c)) return uscita(7, posizione);
    if (valore > 0) {
      c.tipo = tipo_cella::abbattimento;
      c.valore_a = basso16(valore);
    } else {
      c.tipo = tipo_cella::abbattimento_senza_valore;
    }
  }
  if (contiene_ic(chiave, "stazione")) return stazione();
  return dopo_record::avanti;
}

void lettura_treno::esegui() {
  // Find "[generale]"; a file without it yields no record.
  bool fine_lettura = false;
  for (;;) {
    std::string campo = l_.testo();
    if (l_.fine()) {
      fine_lettura = true;
      break;
    }
    if (contiene_ic(campo, "[generale]")) break;
  }
  while (!fine_lettura) {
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
    dopo_record esito = record(chiave);
    if (esito == dopo_record::ritorna) return;
    if (esito == dopo_record::fine_lettura) break;
  }

  // End of reading: delete the file, the two tails, the progressive check.
  elimina_descrizione(c_, c_.file.file_treno);
  const std::int32_t ultima = m_.percorso.ultima();
  do scrivi_velocita();
  while (cella_velocita_ < ultima - 2);
  do scrivi_aderenza();
  while (cella_aderenza_ < ultima - 2);
  for (std::int32_t e : {voce::progressiva_tre, voce::progressiva_due, voce::progressiva_uno}) {
    const voce_scenario& v = m_.scenario(e);
    if (v.valore_1 % 50 != 0 || v.valore_2 % 50 != 0) {
      c_.stato.codice_errore = 2;
      c_.origine = {quale_file::linea, 0, 0};
    }
  }
}

}  // namespace

void meta_treno(compilazione& c, std::int32_t voce_cartello) {
  std::optional<std::string> dati = leggi_file(c.file.file_treno);
  if (!dati) throw guasto_compilazione("impossibile aprire " + c.file.file_treno);
  lettore_campi l(*dati);
  lettura_treno lettura(c, l, voce_cartello);
  try {
    lettura.esegui();
  } catch (const guasto_compilazione&) {
    c.origine = {file_treno, l.ultimo().riga, l.ultimo().colonna};
    throw;
  }
}

}  // namespace scenario
