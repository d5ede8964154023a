/*
 * Turns the statuses held in a finished compile into diagnostics, in the order they were recorded.
 * stati_registrati walks the recorded problems and hands each status to di_stato, together with
 * the latest status that was not itself a consequence. di_stato builds one message by appending
 * pieces in reading order: the record and position, what happened, the other record or the
 * occupied cell, the code, the remedy. A status found only in the compile's final state takes the
 * same path through a problem made on the spot. The compile is only read, and file names come from
 * the caller's function.
 */
#include "run/stati.h"

#include "base/stato.h"
#include "description/codifica_1252.h"

namespace scenario {

namespace {

// Works on its own copy. A record of nothing but spaces and tabs comes back empty, which the
// callers take as having no key to quote.
std::string senza_spazi_finali(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string posto(const std::optional<std::string>& file, std::int32_t riga, std::int32_t colonna) {
  std::string p = file.value_or("compila");
  if (riga > 0) p.append(":").append(std::to_string(riga)).append(":").append(std::to_string(colonna));
  return p;
}

// The code table's words for a status, in both languages.
testo_autore descrizione(std::int32_t numero) { return descrizione_codice(numero); }
testo_autore rimedio(std::int32_t numero) { return rimedio_codice(numero); }

// What stands on a cell, by its kind, when no record of the files put it
// there.
testo_autore per_tipo(std::uint8_t tipo) {
  switch (tipo) {
    case tipo_cella::segnale:
      return testo(messaggio::tipo_segnale);
    case tipo_cella::fine_rallentamento:
      return testo(messaggio::tipo_fine_rallentamento);
    case tipo_cella::inizio_rallentamento:
      return testo(messaggio::tipo_inizio_rallentamento);
    case tipo_cella::avviso_rallentamento:
      return testo(messaggio::tipo_avviso_rallentamento);
    case tipo_cella::approccio_rallentamento:
      return testo(messaggio::tipo_approccio_rallentamento);
    case tipo_cella::indicatori_v_max:
      return testo(messaggio::tipo_indicatori);
    case tipo_cella::fermata:
      return testo(messaggio::tipo_fermata);
    case tipo_cella::abbattimento:
    case tipo_cella::abbattimento_senza_valore:
      return testo(messaggio::tipo_abbattimento);
    case tipo_cella::cartello:
      return testo(messaggio::tipo_cartello);
    default:
      // A kind with no words of its own is told by its number.
      return testo(messaggio::cosa_oggetto, {std::to_string(tipo)});
  }
}

// Falls back from the most to the least exact answer: the record that put the object there, then
// the kind stored in the cell, then just "an object".
testo_autore occupante(const compilazione& c, std::int64_t cella, const percorso_descrizione& nome) {
  const std::string n = std::to_string(cella);
  const auto a = c.autori_celle.find(cella);
  if (a != c.autori_celle.end())
    return testo(messaggio::cella_occupata, {n, a->second.cosa}) + messo_da(a->second, nome);
  // The order of the tests matters: the grid must exist before its last cell is asked for, and the
  // number must lie within it before the cell is read.
  if (c.m.percorso.esiste() && cella >= 0 && cella <= c.m.percorso.ultima())
    return testo(messaggio::cella_occupata, {n, per_tipo(c.m.percorso(cella).tipo)});
  return testo(messaggio::cella_occupata, {n, testo(messaggio::un_oggetto)});
}

// `causa` may be null; a consequence without a cause is then told like an ordinary status.
diagnostica di_stato(const compilazione& c, const problema& a, const percorso_descrizione& nome,
                     const problema* causa) {
  testo_autore m;
  const std::int32_t numero = a.codice.value_or(0);
  const std::string n = std::to_string(numero);
  const std::string chiave = testo_visibile(senza_spazi_finali(a.record));
  // The position is tested for being present, not for its value, so a position of 0 is still told.
  // With neither key nor position the message starts empty.
  if (!chiave.empty() && a.posizione)
    m = testo(messaggio::stato_record_posizione, {chiave, std::to_string(*a.posizione)});
  else if (!chiave.empty())
    m = testo(messaggio::stato_record, {chiave});
  else if (a.posizione)
    m = testo(messaggio::stato_posizione, {std::to_string(*a.posizione)});
  // A consequence only points back to its cause and returns here, without description, cell or
  // remedy. A missing position is written as 0.
  if (a.conseguenza && causa) {
    m += testo(messaggio::stato_conseguenza, {n, posto(nome(causa->dove.file), causa->dove.riga, causa->dove.colonna),
                                              std::to_string(a.posizione.value_or(0))});
    return {livello::errore, nome(a.dove.file), a.dove.riga, a.dove.colonna, numero, m};
  }
  const bool con_dettaglio = !a.dettaglio.empty();
  m += con_dettaglio                         ? a.dettaglio
       : numero == codice::guasto_esecuzione ? testo(messaggio::stato_guasto_descrizione)
                                             : descrizione(numero);
  // The post-pass's statuses name the other record they concern.
  if (a.collegato && (numero == codice::punto_segnale_mancante || numero == codice::punto_rallentamento_mancante))
    m += testo(messaggio::record_a,
               {testo_visibile(senza_spazi_finali(a.collegato->record)),
                posto(nome(a.collegato->dove.file), a.collegato->dove.riga, a.collegato->dove.colonna)});
  if (a.cella) m += testo(messaggio::due_punti) + occupante(c, *a.cella, nome);
  // A run-time failure's detail says what failed; the table's words for it
  // are the program's, not the author's.
  const testo_autore d =
      numero == codice::guasto_esecuzione ? testo(messaggio::stato_guasto_descrizione) : descrizione(numero);
  // The table's description stands beside the code only when a detail took its place above;
  // otherwise it has already been said and the code goes alone.
  m += con_dettaglio ? testo(messaggio::stato_numero_descrizione, {n, d}) : testo(messaggio::stato_numero, {n});
  // A run-time failure's own words say what to change; the table's
  // sentence is for the failures that have none.
  const testo_autore r = rimedio(numero);
  if (!r.empty() && !a.rimedio_detto && !(numero == codice::guasto_esecuzione && con_dettaglio))
    m += testo(messaggio::rimedio, {r});
  diagnostica x{livello::errore, nome(a.dove.file), a.dove.riga, a.dove.colonna, numero, m};
  // An occupied cell's other record is the one that put its object there.
  if (a.cella)
    if (const auto o = c.autori_celle.find(*a.cella); o != c.autori_celle.end())
      x.collegato = altro_di(o->second, nome);
  return x;
}

}  // namespace

testo_autore messo_da(const riferimento& r, const percorso_descrizione& nome) {
  const std::string dove = posto(nome(r.dove.file), r.dove.riga, r.dove.colonna);
  const std::string chiave = testo_visibile(senza_spazi_finali(r.record));
  if (chiave.empty()) return testo(messaggio::messo_da_record, {dove});
  return testo(messaggio::messo_da, {chiave, dove});
}

diagnostica::altro_record altro_di(const riferimento& r, const percorso_descrizione& nome) {
  return {nome(r.dove.file), r.dove.riga, r.dove.colonna, testo_visibile(senza_spazi_finali(r.record))};
}

std::vector<diagnostica> stati_registrati(const compilazione& c, const percorso_descrizione& nome) {
  std::vector<diagnostica> d;
  const problema* ultimo_proprio = nullptr;
  const problema* ultimo = nullptr;
  for (const problema& a : c.problemi) {
    if (a.genere != genere_problema::stato) continue;
    // The cause is updated only after this call, so a status is never its own cause. With own
    // status A followed by consequences B and C, both B and C point to A.
    d.push_back(di_stato(c, a, nome, ultimo_proprio));
    // Comes after di_stato so that a record named by the status itself replaces the one taken from
    // the occupied cell.
    if (a.collegato) d.back().collegato = altro_di(*a.collegato, nome);
    if (!a.conseguenza) ultimo_proprio = &a;
    ultimo = &a;
  }
  // A status left after the compile that no record of the files set: only
  // its position tells where.
  const std::int32_t finale = c.stato.codice_errore;
  // Only the last recorded status is compared: after a last code of 3, a final 3 adds nothing and
  // a final 5 adds one entry.
  if (finale != 0 && (!ultimo || ultimo->codice != finale)) {
    problema a;
    a.genere = genere_problema::stato;
    a.codice = finale;
    // The stored position is not reset between runs, so it is taken only for codes that go with
    // one; otherwise an old position could be told.
    if (codice_con_posizione(finale)) a.posizione = c.stato.posizione_errore;
    d.push_back(di_stato(c, a, nome, nullptr));
  }
  return d;
}

}  // namespace scenario
