/*
 * Turns the statuses recorded by a compile into error diagnostics. stati_registrati walks
 * c.problemi in order, remembering the last status that was not a consequence of another, and
 * di_stato words each one with its record, position, occupied cell and remedy where it has them. A
 * consequence is pointed back to the remembered cause.
 */
#include "compila/stati.h"

#include "base/stato.h"
#include "description/codifica_1252.h"

namespace scenario::compila {

namespace {

// A record of blanks alone becomes empty here, so di_stato falls back to the position and does not
// quote blanks as a key.
std::string senza_spazi_finali(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string posto(const std::optional<std::string>& file, std::int32_t riga, std::int32_t colonna) {
  std::string p = file.value_or("compila");
  if (riga > 0) p.append(":").append(std::to_string(riga)).append(":").append(std::to_string(colonna));
  return p;
}

// What stands on a cell, by its kind, when no record of the files put it
// there.
std::string per_tipo(std::uint8_t tipo) {
  switch (tipo) {
    case tipo_cella::segnale:
      return "a signal";
    case tipo_cella::fine_rallentamento:
      return "a slowdown's end";
    case tipo_cella::inizio_rallentamento:
      return "a slowdown's start";
    case tipo_cella::avviso_rallentamento:
      return "a slowdown's advance mark";
    case tipo_cella::approccio_rallentamento:
      return "a slowdown's approach mark";
    case tipo_cella::indicatori_v_max:
      return "a maximum-speed indicator board";
    case tipo_cella::fermata:
      return "a station's stop cell";
    case tipo_cella::abbattimento:
    case tipo_cella::abbattimento_senza_valore:
      return "an \"abbattimento\" point";
    case tipo_cella::cartello:
      return "an indication board";
    default:
      return "an object of kind " + std::to_string(tipo);
  }
}

// The most precise source wins: the record registered for the cell, then the kind held in the
// grid, then plain words. The range check, ultima() included, must come before the grid is
// indexed.
std::string occupante(const compilazione& c, std::int64_t cella, const nome_di& nome) {
  const std::string t = "cell " + std::to_string(cella) + " already holds ";
  const auto a = c.autori_celle.find(cella);
  if (a != c.autori_celle.end())
    return t + a->second.cosa + ", put there by the record at " +
           posto(nome(a->second.dove.file), a->second.dove.riga, a->second.dove.colonna);
  if (c.m.percorso.esiste() && cella >= 0 && cella <= c.m.percorso.ultima())
    return t + per_tipo(c.m.percorso(cella).tipo);
  return t + "an object";
}

diagnostica di_stato(const compilazione& c, const problema& a, const nome_di& nome, const problema* causa) {
  std::string m;
  const std::int32_t numero = a.codice.value_or(0);
  const std::string chiave = da_1252_a_utf8(senza_spazi_finali(a.record));
  if (!chiave.empty()) {
    m = "\"" + chiave + "\"";
    if (a.posizione) m += " at " + std::to_string(*a.posizione) + " m";
    m += ": ";
  } else if (a.posizione) {
    m = "at " + std::to_string(*a.posizione) + " m: ";
  }
  // A consequence with no earlier cause to point to gets the ordinary wording below.
  if (a.conseguenza && causa) {
    m += "reading of the train file stopped at this record, a consequence of the status " + std::to_string(numero) +
         " recorded at " + posto(nome(causa->dove.file), causa->dove.riga, causa->dove.colonna) +
         " (posizione_errore is now " + std::to_string(a.posizione.value_or(0)) + "); fix that one first";
    return {livello::errore, nome(a.dove.file), a.dove.riga, a.dove.colonna, numero, m};
  }
  const std::string dettaglio = a.dettaglio.inglese();
  // A detail takes the lead and moves the code's description into the parentheses: status 7 with
  // detail X and description Y gives "X (status 7, Y)", without the detail "Y (status 7)".
  m += dettaglio.empty() ? descrizione_codice(numero).inglese() : dettaglio;
  if (a.cella) m += ": " + da_1252_a_utf8(occupante(c, *a.cella, nome));
  m += " (status " + std::to_string(numero) + (dettaglio.empty() ? "" : ", " + descrizione_codice(numero).inglese()) +
       ")";
  // A run-time failure's own words say what to change; the table's
  // sentence is for the failures that have none.
  const std::string rimedio = rimedio_codice(numero).inglese();
  if (!rimedio.empty() && !(numero == codice::guasto_esecuzione && !dettaglio.empty())) m += "; " + rimedio;
  return {livello::errore, nome(a.dove.file), a.dove.riga, a.dove.colonna, numero, m};
}

}  // namespace

std::vector<diagnostica> stati_registrati(const compilazione& c, const nome_di& nome) {
  std::vector<diagnostica> d;
  const problema* ultimo_proprio = nullptr;
  const problema* ultimo = nullptr;
  for (const problema& a : c.problemi) {
    if (a.genere != genere_problema::stato) continue;
    // The cause is passed before it is updated, so no status is its own cause. With A followed by
    // consequences B and C, both point to A.
    d.push_back(di_stato(c, a, nome, ultimo_proprio));
    if (!a.conseguenza) ultimo_proprio = &a;
    ultimo = &a;
  }
  // A status recorded after the compile, by the post-pass: no record of the
  // files set it, only its position tells where.
  const std::int32_t finale = c.stato.codice_errore;
  // The comparison is with the last status listed, consequences included: if that was 5, a final 5
  // adds nothing and a final 7 adds one more diagnostic.
  if (finale != 0 && (!ultimo || ultimo->codice != finale)) {
    problema a;
    a.genere = genere_problema::stato;
    a.codice = finale;
    // For other codes the position stays unset, so the message names no place.
    if (codice_con_posizione(finale)) a.posizione = c.stato.posizione_errore;
    d.push_back(di_stato(c, a, nome, nullptr));
  }
  return d;
}

}  // namespace scenario::compila
