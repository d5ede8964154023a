/*
 * Carries one build from request to outcome: it takes the folder, clears leftovers, lets the
 * request write its inputs, then compiles, finishes and writes. The stages work on one
 * compilazione, which sits in esito_run beside the model and status it was built with, so the
 * caller can read them after a run that failed too. A guasto or an exhausted memory during these
 * stages is stored as a fermata_run instead of leaving the function.
 */
#include "run/costruzione.h"

#include <new>

#include "description/codifica_1252.h"
#include "output/passata.h"
#include "output/rifinitura.h"
#include "output/scrittore.h"
#include "platform/piattaforma.h"

namespace scenario {

std::int32_t rifinisci(compilazione& c) {
  passata_percorso(c);
  return rifinitura(c.m);
}

std::int32_t compila_e_scrivi(compilazione& c, accesso_file& disco, const std::string& cartella, const nomi_run& nomi,
                              const std::function<bool(const compilazione&)>& scrivere,
                              std::vector<std::string>* scritti) {
  memorizza_dati(c);
  if (const std::int32_t numero = rifinisci(c); numero != 0) return numero;
  if (!scrivere || scrivere(c)) scrivi_compilati(disco, c.m, c.j, cartella, nomi, scritti);
  return 0;
}

richiesta_run richiesta_nella_cartella(const std::string& nome_linea, const std::string& numero_treno,
                                       const std::string& cartella) {
  richiesta_run r;
  r.nome_linea = nome_linea;
  r.numero_treno = numero_treno;
  r.nomi = nomi_della_run(nome_linea, numero_treno);
  r.cartella = cartella;
  r.file_linea = unisci_percorso(cartella, r.nomi.linea);
  r.file_treno = unisci_percorso(cartella, r.nomi.treno);
  return r;
}

// Members are built in the order the struct declares them, whatever the order here. c is built
// from m, stato, file and the two names, so it must stay declared after them.
esito_run::esito_run(const richiesta_run& r, accesso_file& disco)
    : file{r.file_linea, r.file_treno, r.elimina_descrizioni},
      nome_linea(r.nome_linea),
      numero_treno(r.numero_treno),
      c(m, stato, file, r.j, nome_linea, numero_treno, disco) {
  m.scenario.svuota();
}

std::unique_ptr<esito_run> esegui_run(const richiesta_run& r, accesso_file& disco) {
  auto e = std::make_unique<esito_run>(r, disco);
  e->c.ascoltatore = r.ascoltatore;
  // Declared outside the try so that the hold outlasts the handlers and covers the deletions
  // below; inside, it would be released before them. Still null afterwards means the folder was
  // not obtained.
  std::unique_ptr<presa_cartella> presa;
  try {
    presa = disco.prendi_cartella(r.cartella, r.in_attesa);
    disco.rimuovi_temporanei(r.cartella, r.da_ripulire);
    if (r.prima) r.prima(disco, r);
    // Set before the call, so a compile that throws midway still counts as run and the listener is
    // not given the files again below.
    e->compilato = true;
    e->finitura = compila_e_scrivi(e->c, disco, r.cartella, r.nomi, r.scrivere, &e->scritti);
  } catch (const guasto& g) {
    e->fermata = fermata_run::di(g);
  } catch (const std::bad_alloc&) {
    e->fermata = fermata_run::memoria();
  }
  // A run stopped before its compile still tells the listener the files.
  if (!e->compilato) leggi_per_ascoltatore(e->c);
  // Whatever stops the run, no description file of its own is left: the
  // ones it wrote and any an earlier run left in its way. Without the hold,
  // the files in the folder belong to the run that has it.
  if (e->fermata && presa && r.elimina_descrizioni) {
    disco.rimuovi_se_file(r.file_linea);
    disco.rimuovi_se_file(r.file_treno);
  }
  return e;
}

std::optional<testo_autore> parole_di_genere(const fermata_run& f) {
  switch (f.genere) {
    case genere_guasto::altro_programma:
      return testo(messaggio::altro_programma, {utf8_valido(f.percorso)});
    case genere_guasto::blocco_altrui:
      return testo(messaggio::blocco_altrui, {utf8_valido(f.percorso)});
    default:
      return std::nullopt;
  }
}

// For "1250" the result is " Errore n. 1250", leading space included.
std::string testo_errore(const std::string& a) { return " Errore n. " + a; }

}  // namespace scenario
