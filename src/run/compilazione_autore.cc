// The author's compile (see compilazione_autore.h): the run with the
// authors' check listening, and the diagnostics in the order they are told.
#include "run/compilazione_autore.h"

#include <algorithm>
#include <cstdio>

#include "compiler/celle.h"
#include "compiler/controllo.h"
#include "description/codifica_1252.h"
#include "platform/piattaforma.h"
#include "run/lettura_utf8.h"
#include "run/nomi_scenario.h"
#include "run/stati.h"

namespace scenario {

namespace {

// Whether the compile itself found data it loses (an error of its own, as
// opposed to a status).
bool errori_propri(const compilazione& c) {
  return std::any_of(c.problemi.begin(), c.problemi.end(),
                     [](const problema& p) { return p.genere == genere_problema::errore; }) ||
         std::any_of(c.omessi.begin(), c.omessi.end(),
                     [](const problemi_omessi& o) { return o.quanti > 0 && o.piu_grave == genere_problema::errore; });
}

livello livello_di(genere_problema g) {
  return g == genere_problema::errore ? livello::errore : g == genere_problema::nota ? livello::nota : livello::avviso;
}

// Each diagnostic at a field of the files read ends where that field, as
// written, ends on its line.
void fine_dei_campi(esito_autore& e, const richiesta_autore& q) {
  for (diagnostica& d : e.diagnostiche.voci()) {
    if (!d.file || d.riga <= 0) continue;
    const quale_file f = *d.file == q.file_linea   ? quale_file::linea
                         : *d.file == q.file_treno ? quale_file::treno
                                                   : quale_file::nessuno;
    const file_letto* letto = file_di(e.letti, f);
    if (!letto) continue;
    if (const campo_file* c = letto->campo_a({d.riga, d.colonna})) d.colonna_fine = letto->colonna_dopo(*c);
  }
}

// Why a compile left no track, from the status it recorded.
messaggio senza_binario(std::int32_t stato) {
  switch (stato) {
    case codice::lunghezza_eccessiva:
      return messaggio::nessun_binario_lunghezza;
    case codice::manca_file_linea:
      return messaggio::nessun_binario_file_linea;
    case codice::manca_generale:
      return messaggio::nessun_binario_generale;
    default:
      return messaggio::nessun_binario;
  }
}

// The request refused before any compile: its one error.
esito_autore rifiutata(testo_autore m) {
  esito_autore e;
  e.uscita = uscita_uso;
  e.diagnostiche.aggiungi({livello::errore, std::nullopt, 0, 0, std::nullopt, std::move(m)});
  return e;
}

}  // namespace

std::optional<std::string> descrizione_di(quale_file f, const richiesta_autore& q) {
  switch (f) {
    case quale_file::linea:
      return q.file_linea;
    case quale_file::treno:
      return q.file_treno;
    default:
      return std::nullopt;
  }
}

esito_autore compila_autore(const richiesta_autore& q, accesso_file& file) {
  nomi_scenario n{q.linea.value_or(""), q.treno.value_or(""), q.linea.has_value(), q.treno.has_value()};
  if (auto e = nomi_dai_file(q.file_linea, q.file_treno, n)) return rifiutata(std::move(*e));
  // Names no compiled file can be given are refused; names a package
  // cannot be built with are compiled, and told.
  const std::optional<fuori_regola> regola = nomi_fuori_regola(n);
  if (regola && !regola->solo_pacchetto) return rifiutata(regola->messaggio);

  richiesta_run r;
  r.nome_linea = utf8_a_1252(n.linea).value_or("");
  r.numero_treno = utf8_a_1252(n.treno).value_or("");
  r.nomi = nomi_della_run(n.linea, n.treno);
  r.cartella = q.cartella;
  r.file_linea = q.file_linea;
  r.file_treno = q.file_treno;
  r.j = q.griglia ? 1 : 0;
  r.elimina_descrizioni = false;
  r.da_ripulire = r.nomi.compilati();

  // The check listens to the compile's reading of the files: what it finds
  // decides, with the compile's status, whether the compiled files are
  // written. The cell planner listens too when its records are asked for.
  controllo_descrizioni controllo(q.griglia, q.file_linea, q.file_treno);
  r.ascoltatore = &controllo;
  piano_celle piano;
  ascoltatori entrambi{&controllo, &piano};
  // The files as read, with their records' fields, for the live viewer and
  // the language server, which show lines and values as the compile read
  // them.
  registro_campi campi;
  ascoltatori con_campi{&controllo, &piano, &campi};
  if (q.piano) r.ascoltatore = &entrambi;
  if (q.campi) r.ascoltatore = &con_campi;
  // The description files read as the package build reads them: one saved
  // as UTF-8 converted, one that cannot be converted refused.
  lettura_utf8 disco(file, {r.file_linea, r.file_treno});
  r.scrivere = [&](const compilazione& c) {
    if (!q.scrivere) return false;
    return (c.stato.codice_errore == 0 && !controllo.ha_errori() && !errori_propri(c) && !disco.rifiutata()) ||
           q.scrivi_sempre;
  };

  // One run at a time writes in the folder.
  esito_autore uscito;
  uscito.run = esegui_run(r, disco);
  const esito_run* const e = uscito.run.get();
  const compilazione& c = e->c;
  const stato_build& stato = e->stato;

  // A missing file first, then every status in the order recorded, then
  // what stopped the run; the check's findings and the warnings after them.
  std::vector<diagnostica> errori;
  if (!file.esiste(q.file_treno) && file.esiste(q.file_linea))
    errori.push_back({livello::errore, q.file_treno, 0, 0, std::nullopt, testo(messaggio::file_treno_mancante)});
  const auto nome = [&](quale_file f) { return descrizione_di(f, q); };
  std::optional<std::int32_t> finitura;
  int uscita = uscita_pulita;
  std::optional<diagnostica> fermata;
  if (e->fermata) {
    // A failure that stopped the run: no track to finish, a file that
    // cannot be written. The statuses recorded before it come first.
    if (e->fermata->numero == guasto_percorso_assente)
      fermata = {livello::errore, std::nullopt, 0, 0, std::nullopt, testo(senza_binario(stato.codice_errore))};
    else if (e->fermata->genere == genere_guasto::fuori_tabella && c.m.percorso.esiste())
      // The finishing pass met a track too short for it: the internal
      // index is no words of the author's.
      fermata = {livello::errore, std::nullopt, 0, 0, std::nullopt, testo(messaggio::fermata_fuori_binario)};
    else
      fermata = {
          livello::errore,
          std::nullopt,
          0,
          0,
          std::nullopt,
          testo(messaggio::errore_esecuzione,
                {std::to_string(e->fermata->numero),
                 parole_di_genere(*e->fermata).value_or(scenario::testo_autore(utf8_valido(e->fermata->testo)))})};
    uscita = uscita_fatale;
  } else if (const std::int32_t numero = e->finitura; numero != 0) {
    // At the record that put the object on cell 1, naming it.
    finitura = numero;
    scenario::testo_autore m = scenario::testo_autore(testo_errore(std::to_string(numero)).substr(1)) +
                               testo(messaggio::finitura, {scenario::testo_autore(descrizione_errore(numero))});
    diagnostica x{livello::errore, std::nullopt, 0, 0, std::nullopt, {}};
    if (const auto a = c.autori_celle.find(1); a != c.autori_celle.end()) {
      m += testo(messaggio::finitura_oggetto, {a->second.cosa});
      // A record standing on cell 1 itself is the one the error stands at:
      // where to move it says more than its own place again.
      if (a->second.posizione && *a->second.posizione < metri_cella)
        m += testo(messaggio::finitura_sposta, {altro_di(a->second, nome).record});
      else
        m += messo_da(a->second, nome);
      x.collegato = altro_di(a->second, nome);
      x.file = nome(a->second.dove.file);
      x.riga = a->second.dove.riga;
      x.colonna = a->second.dove.colonna;
    }
    x.messaggio = std::move(m);
    fermata = std::move(x);
    uscita = uscita_fatale;
  }
  const bool errori_controllo = controllo.ha_errori() || disco.rifiutata();
  if ((stato.codice_errore != 0 || errori_controllo || errori_propri(c)) && uscita == uscita_pulita)
    uscita = uscita_con_stato;

  // The check's findings and the compile's own errors and warnings, file
  // by file and line by line.
  std::vector<diagnostica> rilievi;
  const auto rilievo = [&](const problema& p) {
    diagnostica x{livello_di(p.genere),
                  descrizione_di(p.dove.file, q),
                  p.dove.riga,
                  p.dove.colonna,
                  std::nullopt,
                  p.dettaglio,
                  p.regola};
    if (p.collegato) {
      if (!p.collegato_detto) x.messaggio += messo_da(*p.collegato, nome);
      x.collegato = altro_di(*p.collegato, nome);
    }
    x.correzione = p.correzione;
    return x;
  };
  if (regola)
    rilievi.push_back({livello::avviso, regola->del_treno ? q.file_treno : q.file_linea, 0, 0, std::nullopt,
                       testo(messaggio::nomi_fuori_pacchetto, {regola->messaggio}), messaggio::nomi_fuori_pacchetto});
  for (const nome_diverso& x : nomi_diversi(q.file_linea, q.file_treno, n))
    rilievi.push_back({livello::avviso, x.file, 0, 0, std::nullopt, x.messaggio});
  for (const lettura_utf8::lettura& l : disco.letture()) {
    using esito = testo_1252::esito;
    if (l.esito == esito::convertito)
      rilievi.push_back({livello::nota, l.percorso, 0, 0, std::nullopt,
                         testo(messaggio::file_convertito, {std::string(nome_codifica(l.codifica))}),
                         messaggio::file_convertito});
    else if (l.esito == esito::bom_non_utf8)
      rilievi.push_back({livello::errore, l.percorso, 1, 1, std::nullopt,
                         testo(messaggio::file_bom_non_utf8, {std::string(nome_codifica(l.codifica))}),
                         messaggio::file_bom_non_utf8});
    else if (l.esito == esito::senza_byte) {
      char u[16];
      std::snprintf(u, sizeof u, "%04X", static_cast<unsigned>(l.carattere));
      rilievi.push_back({livello::errore, l.percorso, l.riga, l.colonna, std::nullopt,
                         testo(messaggio::file_carattere_non_1252, {std::string(u), utf8_di(l.carattere)}),
                         messaggio::file_carattere_non_1252});
    }
  }
  for (const problema& p : controllo.problemi()) rilievi.push_back(rilievo(p));
  // The compile's own errors, in the order recorded (file by file, line by
  // line), go with its statuses.
  std::vector<diagnostica> propri;
  for (const problema& p : c.problemi)
    if (p.genere == genere_problema::avviso)
      rilievi.push_back(rilievo(p));
    else if (p.genere == genere_problema::errore)
      propri.push_back(rilievo(p));
  std::stable_sort(rilievi.begin(), rilievi.end(), [&](const diagnostica& x, const diagnostica& y) {
    const bool lx = x.file == q.file_linea, ly = y.file == q.file_linea;
    if (lx != ly) return lx;
    return x.riga < y.riga;
  });

  // A problem that explains later ones comes before them: the findings in
  // the general section, then those at a record whose value a status names
  // as its cause (the route length), open the list, and each of the compile's own errors comes before the
  // first status at its record or after it (a slowdown with no end before
  // the post-pass's status at it).
  std::vector<bool> usato(rilievi.size(), false);
  const auto causa = [&](const diagnostica& x) {
    if (x.riga <= 0) return false;
    if (x.file == q.file_linea && x.riga < c.fine_generale) return true;
    return std::any_of(c.problemi.begin(), c.problemi.end(), [&](const problema& p) {
      return p.genere == genere_problema::stato && p.collegato && nome(p.collegato->dove.file) == x.file &&
             p.collegato->dove.riga == x.riga;
    });
  };
  std::vector<diagnostica> cause;
  for (std::size_t i = 0; i < rilievi.size(); ++i)
    if (causa(rilievi[i])) {
      usato[i] = true;
      cause.push_back(rilievi[i]);
    }
  errori.insert(errori.begin(), cause.begin(), cause.end());
  const std::vector<diagnostica> stati = stati_registrati(c, nome);
  const auto non_dopo = [&](const diagnostica& x, const diagnostica& y) {
    const bool lx = x.file == q.file_linea, ly = y.file == q.file_linea;
    if (lx != ly) return lx;
    return x.riga <= y.riga;
  };
  std::size_t k = 0;
  for (const diagnostica& s : stati) {
    while (k < propri.size() && s.riga > 0 && non_dopo(propri[k], s)) errori.push_back(std::move(propri[k++]));
    errori.push_back(s);
  }
  while (k < propri.size()) errori.push_back(std::move(propri[k++]));
  if (fermata) errori.push_back(std::move(*fermata));

  elenco_diagnostiche& d = uscito.diagnostiche;
  for (diagnostica& e : errori) d.aggiungi(std::move(e));
  for (std::size_t i = 0; i < rilievi.size(); ++i)
    if (!usato[i]) d.aggiungi(std::move(rilievi[i]));

  // What each file's bounds left untold closes its list, at the level of
  // the gravest problem left out.
  for (const quale_file f : {quale_file::linea, quale_file::treno}) {
    problemi_omessi o = c.omessi[static_cast<std::size_t>(f)];
    o.aggiungi(controllo.omessi(f).piu_grave, controllo.omessi(f).quanti);
    if (o.quanti == 0) continue;
    d.aggiungi({livello_di(o.piu_grave), descrizione_di(f, q), 0, 0, std::nullopt,
                o.quanti == 1 ? testo(messaggio::problema_non_mostrato, {std::to_string(problemi_per_file)})
                              : testo(messaggio::problemi_non_mostrati,
                                      {std::to_string(o.quanti), std::to_string(problemi_per_file)})});
  }
  if (q.severo && d.avvisi() > 0 && uscita == uscita_pulita) uscita = uscita_con_stato;
  // The earlier run's files are named only where there are some.
  if (uscito.run->scritti.empty() && d.errori() > 0) {
    const std::vector<std::string> compilati = r.nomi.compilati();
    const bool precedenti = std::any_of(compilati.begin(), compilati.end(), [&](const std::string& n) {
      return file.esiste(unisci_percorso(q.cartella, n));
    });
    d.aggiungi_nota(testo(precedenti ? messaggio::nessun_file_scritto : messaggio::nessun_file_scritto_ne_presente));
  }

  uscito.linea = n.linea;
  uscito.treno = n.treno;
  uscito.codice_errore = stato.codice_errore;
  uscito.posizione_errore = stato.posizione_errore;
  uscito.finitura = finitura;
  uscito.scritti = e->scritti;
  if (q.piano || q.campi) uscito.piano = piano.records();
  if (q.campi) {
    uscito.letti = std::move(campi.file());
    fine_dei_campi(uscito, q);
  }
  uscito.uscita = uscita;
  return uscito;
}

}  // namespace scenario
