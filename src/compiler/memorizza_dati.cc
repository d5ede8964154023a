/*
 * Runs the whole scenario compile, from the line file to the train file, and keeps the list of
 * problems found on the way. Both halves work on one compilazione: statuses, errors and warnings
 * all pass through registra_problema, and the lettura methods add the place of the record being
 * read. A run-time failure is recorded once, by the first step that can name its place, and then
 * travels as guasto_compilazione up to memorizza_dati, which deletes what is left of the
 * description files and sets the failure status. With a listener attached, the train file is still
 * read for it when the compile stops early.
 */
#include "compiler/memorizza_dati.h"

#include "base/guasti.h"
#include "compiler/celle.h"
#include "compiler/memorizza_dati_interno.h"
#include "compiler/misure.h"
#include "description/codifica_1252.h"

namespace scenario {

problema annotato(std::int32_t codice, quale_file f, punto_file dove) {
  problema a;
  a.genere = genere_problema::stato;
  a.codice = codice;
  a.dove = {f, dove.riga, dove.colonna};
  return a;
}

// A status is kept whatever the count, while errors and warnings are only counted in omessi once
// their file has problemi_per_file of them. The result lets the caller fill in further fields. It
// refers either into c.problemi, where the next push_back may move the entries, or to c.scartato,
// which the next omitted problem overwrites, so it must be used before another problem is
// recorded.
problema& registra_problema(compilazione& c, problema p) {
  if (p.genere != genere_problema::stato) {
    const std::size_t f = static_cast<std::size_t>(p.dove.file);
    if (c.tenuti[f] >= problemi_per_file) {
      c.omessi[f].aggiungi(p.genere);
      c.scartato = std::move(p);
      return c.scartato;
    }
    ++c.tenuti[f];
  }
  c.problemi.push_back(std::move(p));
  return c.problemi.back();
}

// The build status holds one code, so each call replaces the one before, while c.problemi gains an
// entry per call. The record's key is filled in only when the place is the one where that key
// began.
problema& registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice) {
  c.stato.codice_errore = codice;
  c.origine = {f, dove.riga, dove.colonna};
  problema a = annotato(codice, f, dove);
  if (f != quale_file::nessuno && dove.riga == c.dove_chiave.riga && dove.colonna == c.dove_chiave.colonna)
    a.record = c.chiave_in_lettura;
  return registra_problema(c, std::move(a));
}

problema& registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice, std::int32_t posizione) {
  problema& a = registra(c, f, dove, codice);
  c.stato.posizione_errore = posizione;
  a.posizione = posizione;
  return a;
}

riferimento riferimento_a(const compilazione& c, quale_file f, punto_file dove, testo_autore cosa) {
  return {{f, dove.riga, dove.colonna}, c.chiave_in_lettura, std::move(cosa), std::nullopt};
}

void nota_cella(compilazione& c, std::int64_t cella, quale_file f, punto_file dove, testo_autore cosa,
                std::optional<std::int32_t> posizione) {
  riferimento r = riferimento_a(c, f, dove, std::move(cosa));
  r.posizione = posizione;
  c.autori_celle[cella] = std::move(r);
}

namespace {

// Names a field's width from the limits the reader applied: 0 to 255 gives the 8-bit wording, a
// maximum of 32767 the 16-bit one, and other limits the 32-bit one.
testo_autore larghezza(std::int64_t minimo, std::int64_t massimo) {
  if (minimo == 0 && massimo == 255) return testo(messaggio::campo_8_bit);
  if (massimo == INT16_MAX) return testo(messaggio::campo_16_bit);
  return testo(messaggio::campo_32_bit);
}

}  // namespace

testo_autore spiega_guasto(const compilazione& c, const guasto& g) {
  switch (g.genere()) {
    case genere_guasto::oltre_la_fine:
      return testo(messaggio::guasto_fine_file);
    case genere_guasto::troppi_cartelli:
      return testo(messaggio::guasto_troppi_cartelli);
    case genere_guasto::troppe_montagne:
      return testo(messaggio::guasto_troppe_montagne);
    case genere_guasto::testo_lungo:
      return testo(messaggio::guasto_testo_lungo);
    case genere_guasto::senza_percorso:
    case genere_guasto::senza_griglia:
      return testo(messaggio::guasto_senza_lunghezza);
    case genere_guasto::fuori_tabella:
      // Without a track there is no last element or end to quote, so the wording without numbers
      // is chosen before ultima() is used.
      if (!c.m.percorso.esiste()) return testo(messaggio::guasto_fuori_binario_senza);
      return testo(messaggio::guasto_fuori_binario,
                   {std::to_string(c.m.percorso.ultima()), std::to_string(fine_binario(c.m.percorso.ultima()))});
    case genere_guasto::descrizione:
    case genere_guasto::sistema:
      return testo(messaggio::guasto_descrizione, {utf8_valido(g.what())});
    case genere_guasto::fuori_scala:
      return testo(messaggio::guasto_numero_enorme);
    case genere_guasto::memoria:
      return testo(messaggio::guasto_memoria);
    default:
      return testo(messaggio::guasto_altro, {utf8_valido(g.what())});
  }
}

namespace {

// The run-time failure in the author's words, from its kind and the field
// reader's last field.
testo_autore spiega_guasto(const compilazione& c, const guasto& g, const lettore_campi& l) {
  // This kind needs the field's text and limits, which only the reader holds; the other kinds are
  // worded from the failure and the model alone.
  if (g.genere() == genere_guasto::numero_largo)
    return testo(messaggio::guasto_numero_largo,
                 {testo_visibile(std::string(l.campo())), larghezza(l.minimo(), l.massimo())});
  return spiega_guasto(c, g);
}

}  // namespace

// The first failure recorded wins, since later calls return at once. This sets c.origine but
// leaves the code in c.stato alone: the handler in memorizza_dati sets that.
void registra_guasto(compilazione& c, problema p) {
  if (c.guasto_fissato) return;
  c.origine = p.dove;
  registra_problema(c, std::move(p));
  c.guasto_fissato = true;
}

void registra_guasto(compilazione& c, quale_file f, const lettore_campi& l, const guasto& g) {
  if (c.guasto_fissato) return;
  // A record that reaches outside the track is told at its key, with the
  // route length that made the track; a field the reader cannot deliver
  // at the field.
  const bool fuori = g.genere() == genere_guasto::fuori_tabella && c.m.percorso.esiste();
  problema a = annotato(codice::guasto_esecuzione, f, fuori ? c.dove_chiave : l.ultimo());
  // Past the file's end while looking for a key: the hyphen lines the
  // general section passes over without looking for the end, not the
  // record before them.
  const bool dopo_trattini = c.tra_record && g.genere() == genere_guasto::oltre_la_fine;
  // Between records chiave_in_lettura still holds the previous key, because the reading loop
  // replaces it only after finding a new one. Using it here would blame a record that was already
  // finished.
  a.record = dopo_trattini ? std::string() : c.chiave_in_lettura;
  a.dettaglio = dopo_trattini ? testo(messaggio::guasto_fine_dopo_trattini) : spiega_guasto(c, g, l);
  if (fuori) {
    a.dettaglio += lunghezza_percorso(c, f);
    a.collegato = c.record_lunghezza;
  }
  registra_guasto(c, std::move(a));
}

namespace {

// Unlike registra, this leaves the build status and c.origine untouched, so an error or warning
// noted here does not change the code that dopo_procedura tests.
problema& rileva(compilazione& c, genere_problema g, quale_file f, punto_file dove, messaggio regola,
                 testo_autore testo) {
  problema a;
  a.genere = g;
  a.dove = {f, dove.riga, dove.colonna};
  a.dettaglio = std::move(testo);
  a.regola = regola;
  if (f != quale_file::nessuno && dove.riga == c.dove_chiave.riga && dove.colonna == c.dove_chiave.colonna)
    a.record = c.chiave_in_lettura;
  return registra_problema(c, std::move(a));
}

}  // namespace

problema& avvisa(compilazione& c, quale_file f, punto_file dove, messaggio regola, testo_autore testo) {
  return rileva(c, genere_problema::avviso, f, dove, regola, std::move(testo));
}

problema& segnala_errore(compilazione& c, quale_file f, punto_file dove, messaggio regola, testo_autore testo) {
  return rileva(c, genere_problema::errore, f, dove, regola, std::move(testo));
}

void avvisa_spazi_finali(compilazione& c, quale_file f, const lettore_campi& l, const std::string& testo_letto) {
  if (!l.spazi_finali()) return;
  // Counts the spaces after the last other character: "Roma" with two spaces has size 6 and its
  // last letter at 3, so 6 - 3 - 1 = 2. For a text of spaces only, the search gives npos and the
  // unsigned arithmetic wraps round to the full size.
  const std::size_t n = testo_letto.size() - testo_letto.find_last_not_of(' ') - 1;
  const std::string visto = testo_visibile(testo_letto);
  if (n == 1)
    avvisa(c, f, l.ultimo(), messaggio::spazi_finali_uno, testo(messaggio::spazi_finali_uno, {visto}));
  else
    avvisa(c, f, l.ultimo(), messaggio::spazi_finali, testo(messaggio::spazi_finali, {visto, std::to_string(n)}));
}

const std::string& percorso_di(const compilazione& c, quale_file f) {
  return f == quale_file::linea ? c.file.file_linea : c.file.file_treno;
}

void elimina_descrizione(const compilazione& c, quale_file f) {
  if (!c.file.elimina) return;
  motivo_file perche;
  if (!c.accesso.elimina(percorso_di(c, f), perche))
    throw guasto_compilazione(genere_guasto::descrizione, perche.testo);
}

std::string leggi_descrizione(compilazione& c, quale_file f) {
  motivo_file perche;
  std::optional<std::string> dati = c.accesso.leggi(percorso_di(c, f), perche);
  if (!dati) {
    // Recorded before the throw, with the file but no line, so that the handler in memorizza_dati
    // finds the failure already fixed and does not add a more general entry. The system's reason
    // travels in the exception.
    problema a = annotato(codice::guasto_esecuzione, f, {});
    a.dettaglio = testo(messaggio::descrizione_illeggibile);
    registra_guasto(c, std::move(a));
    throw guasto_compilazione(genere_guasto::descrizione, perche.testo);
  }
  return std::move(*dati);
}

testo_autore lunghezza_percorso(const compilazione& c, quale_file f) {
  if (!c.record_lunghezza) return {};
  const std::string lunghezza = std::to_string(c.lunghezza_letta);
  const std::string riga = std::to_string(c.record_lunghezza->dove.riga);
  // The line number belongs to the line file, so a problem in another file takes the wording meant
  // for that case.
  return testo(f == quale_file::linea ? messaggio::percorso_lungo : messaggio::percorso_lungo_linea, {lunghezza, riga});
}

bool entro_percorso(const percorso& p, std::int64_t posizione, std::int64_t margine) {
  // The sum is made in 64 bits, so a position near the 32-bit limit cannot overflow. With a track
  // end of 1000 and a margin of 50, position 950 passes and 951 does not.
  return posizione + margine <= fine_binario(p.ultima());
}

bool lettura::trova_generale() {
  const bool trovato = scenario::trova_generale(l_);
  // Set even when the section is not found, so that a problem recorded before the first key still
  // has a place in the file.
  dove_ = l_.ultimo();
  if (!trovato && a_) a_->senza_generale(f_);
  return trovato;
}

void lettura::registra_guasto_qui(const guasto& g) { registra_guasto(c_, f_, lettore_compilazione(), g); }

// The deletion comes first because it can throw: the run-time failure then takes the place of this
// status, which is never recorded.
dopo_record lettura::uscita(std::int32_t codice, testo_autore dettaglio, std::optional<std::int64_t> cella) {
  elimina_descrizione(c_, f_);
  problema& a = registra(c_, f_, dove_, codice);
  a.dettaglio = std::move(dettaglio);
  a.cella = cella;
  return dopo_record::ritorna;
}

dopo_record lettura::uscita(std::int32_t codice, std::int32_t posizione, testo_autore dettaglio,
                            std::optional<std::int64_t> cella) {
  uscita(codice, std::move(dettaglio), cella);
  c_.stato.posizione_errore = posizione;
  // The last entry is the one just added by the other uscita, because statuses are kept even when
  // the file's bound on problems has been reached.
  c_.problemi.back().posizione = posizione;
  return dopo_record::ritorna;
}

dopo_record lettura::fuori_percorso(std::int32_t posizione) {
  problema& a = registra(c_, f_, dove_, codice::fuori_percorso, posizione);
  const std::int64_t fine = fine_binario(c_.m.percorso.ultima());
  // The margin only serves the message, which gives the furthest position allowed as the track end
  // less the margin. It must agree with the margin the caller used in its range test.
  const std::int32_t margine = c_.chiave_in_lettura.empty() || !contiene_ic(c_.chiave_in_lettura, "stazione")
                                   ? margine_record
                                   : margine_stazione;
  a.dettaglio = scenario::testo(messaggio::oltre_binario,
                                {std::to_string(posizione), std::to_string(fine), std::to_string(fine - margine)}) +
                lunghezza_percorso(c_, f_);
  a.collegato = c_.record_lunghezza;
  return dopo_record::fine_lettura;
}

// A status found by this record comes first. Otherwise a positive code still in c.stato is
// recorded again at this record and marked as a consequence, and zero or a negative code lets
// reading go on.
dopo_record lettura::dopo_procedura(std::int32_t posizione, std::int32_t trovato, std::optional<std::int64_t> cella) {
  if (trovato != codice::nessuno) return uscita(trovato, posizione, {}, cella);
  const std::int32_t lasciato = c_.stato.codice_errore;
  if (lasciato <= 0) return dopo_record::avanti;
  // Nothing of this record's own: the status an earlier half left ends
  // reading here, and this record's position replaces its position.
  uscita(lasciato, posizione);
  c_.problemi.back().conseguenza = true;
  return dopo_record::ritorna;
}

void lettura::nota(std::int64_t cella, testo_autore cosa, std::int32_t posizione) {
  nota_cella(c_, cella, f_, dove_, std::move(cosa), posizione);
}

problema& lettura::avvisa(messaggio regola, testo_autore testo) {
  return scenario::avvisa(c_, f_, dove_, regola, std::move(testo));
}

// The value's own place is used only if it has been read, a listener is attached, since only then
// are the fields kept, and it lies on the same line as the key. Otherwise the warning goes to the
// key.
problema& lettura::avvisa_valore(std::size_t i, messaggio regola, testo_autore testo) {
  punto_file dove = dove_;
  if (a_ && i < letti_.letti && i < campi_.valori.size() && campi_.valori[i].dove.riga == dove_.riga)
    dove = campi_.valori[i].dove;
  return scenario::avvisa(c_, f_, dove, regola, std::move(testo));
}

problema& lettura::errore(messaggio regola, testo_autore testo) {
  return segnala_errore(c_, f_, dove_, regola, std::move(testo));
}

void apri_per_ascoltatore(compilazione& c, quale_file f, std::string_view dati) {
  if (c.ascoltatore) c.ascoltatore->file_aperto(f, dati, indice_righe(dati));
}

void leggi_per_ascoltatore(compilazione& c) {
  if (!c.ascoltatore) return;
  meta_linea_per_ascoltatore(c);
  meta_treno_per_ascoltatore(c);
}

void memorizza_dati(compilazione& c) {
  // Whether the train file has been read, by the compile or for the
  // listener alone.
  bool treno_letto = false;
  // Must run before the train file is deleted. The flag makes a second call harmless, as when the
  // deletion after an early return throws and the handler calls this again.
  const auto treno_per_ascoltatore = [&] {
    if (c.ascoltatore && !treno_letto) meta_treno_per_ascoltatore(c);
    treno_letto = true;
  };
  try {
    std::int32_t voce_cartello = voce::primo_cartello;
    if (meta_linea(c, voce_cartello) == esito_linea::ritorna) {
      treno_per_ascoltatore();
      // The train file is not compiled after an early return, but it is no
      // more use than the line file: no description file is left behind.
      if (c.file.elimina && c.accesso.esiste(c.file.file_treno)) elimina_descrizione(c, quale_file::treno);
      return;
    }
    // Set before meta_treno runs, so that a failure thrown from it does not make the handler read
    // the train file again for the listener.
    treno_letto = true;
    meta_treno(c, voce_cartello);
  } catch (const guasto_compilazione& g) {
    treno_per_ascoltatore();
    // The failure handler: nothing is open (each file is read whole), so it
    // deletes what is left of the description files and records 25. A file
    // it cannot delete is noted for the caller to report.
    c.motivo_guasto = g.what();
    problema a = annotato(codice::guasto_esecuzione, c.origine.file, {c.origine.riga, c.origine.colonna});
    a.dettaglio = spiega_guasto(c, g);
    // Does nothing when a step nearer the failure has already recorded it; the place in c.origine
    // is then the one that step set.
    registra_guasto(c, std::move(a));
    if (c.file.elimina) {
      // Deletes through c.accesso directly, because elimina_descrizione throws on failure and
      // would leave the handler before the second file. A file that an earlier step already
      // deleted is passed over, not reported.
      for (const std::string* f : {&c.file.file_linea, &c.file.file_treno}) {
        motivo_file perche;
        if (c.accesso.esiste(*f) && !c.accesso.elimina(*f, perche)) c.non_eliminati.push_back(perche.testo);
      }
    }
    // Set on every path through the handler, since registra_guasto does not touch the build
    // status, and it replaces a code left by an earlier record.
    c.stato.codice_errore = codice::guasto_esecuzione;
  }
}

}  // namespace scenario
