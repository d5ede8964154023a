// compila's compile on the options read, on the disk or on files held in
// memory, and the diagnostics it tells (see compilazione.h).
#include "compila/compilazione.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "compila/lettura_utf8.h"
#include "compila/piano.h"
#include "compila/stati.h"
#include "compiler/controllo.h"
#include "compiler/piano_celle.h"
#include "comune/percorsi.h"
#include "description/codifica_1252.h"

namespace fs = std::filesystem;

namespace scenario::compila {

// The full paths of the files written, in the order written.
std::vector<std::string> percorsi_assoluti(const std::vector<std::string>& scritti) {
  std::vector<std::string> v;
  for (const std::string& s : scritti) v.push_back(percorso_assoluto(s));
  return v;
}

// The paths written, as the JSON holds them: valid UTF-8 however the
// system spelled them, as the run-time failures show them.
std::vector<std::string> utf8_validi(const std::vector<std::string>& percorsi) {
  std::vector<std::string> v;
  for (const std::string& p : percorsi) v.push_back(utf8_valido(p));
  return v;
}

namespace {

std::optional<std::string> nome_file(quale_file f, const opzioni& o) {
  switch (f) {
    case quale_file::linea:
      return o.file_linea;
    case quale_file::treno:
      return o.file_treno;
    default:
      return std::nullopt;
  }
}

// Whether the compile itself found data it loses (an error of its own, as
// opposed to a status).
bool errori_propri(const compilazione& c) {
  return std::any_of(c.problemi.begin(), c.problemi.end(),
                     [](const problema& p) { return p.genere == genere_problema::errore; });
}

// The compile on the files of `file`, whose description files `esiste`
// tells are there; the compiled files written only when `scrivere_file`.
esito_compila compila_su(const opzioni& o, accesso_file& file, const std::function<bool(const std::string&)>& esiste,
                         bool scrivere_file) {
  richiesta_run r;
  r.nome_linea = utf8_a_1252(o.linea).value_or("");
  r.numero_treno = utf8_a_1252(o.treno).value_or("");
  r.nomi = nomi_della_run(o.linea, o.treno);
  r.cartella = o.cartella;
  r.file_linea = o.file_linea;
  r.file_treno = o.file_treno;
  r.j = o.griglia ? 1 : 0;
  r.elimina_descrizioni = false;
  r.da_ripulire = r.nomi.compilati();

  // The check listens to the compile's reading of the files: what it finds
  // decides, with the compile's status, whether the compiled files are
  // written.
  controllo_descrizioni controllo(o.griglia, o.file_linea, o.file_treno);
  r.ascoltatore = &controllo;
  // With --celle the cell planner listens too, and for the live viewer,
  // which places records and diagnostics on the route, and the language
  // server, whose hover names each record's cells.
  piano_celle piano;
  ascoltatori entrambi{&controllo, &piano};
  if (o.celle || o.porta || o.lsp) r.ascoltatore = &entrambi;
  // The live viewer and the language server show the files' lines and the
  // records' fields as the compile read them.
  registro_campi campi;
  ascoltatori tutti{&controllo, &piano, &campi};
  if (o.porta || o.lsp) r.ascoltatore = &tutti;
  // The description files read as the package build reads them: one saved
  // as UTF-8 converted, one that cannot be converted refused.
  lettura_utf8 disco(file, {r.file_linea, r.file_treno});
  r.scrivere = [&](const compilazione& c) {
    if (!scrivere_file) return false;
    return (c.stato.codice_errore == 0 && !controllo.ha_errori() && !errori_propri(c) && !disco.rifiutata()) ||
           o.scrivi_sempre;
  };

  // One run at a time writes in the folder.
  esito_compila uscito;
  uscito.run = esegui_run(r, disco);
  const esito_run* const e = uscito.run.get();
  const compilazione& c = e->c;
  const stato_build& stato = e->stato;

  // A missing file first, then every status in the order recorded, then
  // what stopped the run; the check's findings and the warnings after them.
  std::vector<diagnostica> errori;
  if (!esiste(o.file_treno) && esiste(o.file_linea))
    errori.push_back({livello::errore, o.file_treno, 0, 0, std::nullopt, testo(messaggio::file_treno_mancante)});
  const auto nome = [&](quale_file f) { return nome_file(f, o); };
  nlohmann::ordered_json errore = nullptr;
  const std::vector<std::string>& scritti = e->scritti;
  int uscita = uscita_pulita;
  std::optional<diagnostica> fermata;
  if (e->fermata) {
    // A failure that stopped the run: no track to finish, a file that
    // cannot be written. The statuses recorded before it come first.
    if (e->fermata->numero == guasto_percorso_assente)
      fermata = {livello::errore, std::nullopt, 0, 0, std::nullopt, testo(messaggio::nessun_binario)};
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
    errore = std::to_string(numero);
    scenario::testo_autore m = scenario::testo_autore(testo_errore(std::to_string(numero)).substr(1)) +
                               testo(messaggio::finitura, {scenario::testo_autore(descrizione_errore(numero))});
    diagnostica x{livello::errore, std::nullopt, 0, 0, std::nullopt, {}};
    if (const auto a = c.autori_celle.find(1); a != c.autori_celle.end()) {
      m += testo(messaggio::finitura_oggetto, {a->second.cosa}) + messo_da(a->second, nome);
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
    diagnostica x{p.genere == genere_problema::errore ? livello::errore
                  : p.genere == genere_problema::nota ? livello::nota
                                                      : livello::avviso,
                  nome_file(p.dove.file, o),
                  p.dove.riga,
                  p.dove.colonna,
                  std::nullopt,
                  p.dettaglio,
                  p.regola};
    if (p.collegato) {
      x.messaggio += messo_da(*p.collegato, nome);
      x.collegato = altro_di(*p.collegato, nome);
    }
    return x;
  };
  for (const nome_diverso& n : nomi_diversi(o))
    rilievi.push_back({livello::avviso, n.file, 0, 0, std::nullopt, n.messaggio});
  for (const lettura_utf8::lettura& l : disco.letture()) {
    using esito = testo_1252::esito;
    if (l.esito == esito::convertito)
      rilievi.push_back({livello::nota, l.percorso, 0, 0, std::nullopt, testo(messaggio::file_convertito),
                         messaggio::file_convertito});
    else if (l.esito == esito::bom_non_utf8)
      rilievi.push_back({livello::errore, l.percorso, 1, 1, std::nullopt, testo(messaggio::file_bom_non_utf8),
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
    const bool lx = x.file == o.file_linea, ly = y.file == o.file_linea;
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
    if (x.file == o.file_linea && x.riga < c.fine_generale) return true;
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
    const bool lx = x.file == o.file_linea, ly = y.file == o.file_linea;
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
  if (o.severo && d.avvisi() > 0 && uscita == uscita_pulita) uscita = uscita_con_stato;

  nlohmann::ordered_json& esito = uscito.esito;
  esito["codice_errore"] = stato.codice_errore;
  esito["posizione_errore"] = stato.posizione_errore;
  esito["errore"] = errore;
  const std::vector<std::string> assoluti = utf8_validi(percorsi_assoluti(scritti));
  esito["files"] = assoluti;
  esito["diagnostica"] = d.json(o.lingua);
  if (scritti.empty() && d.errori() > 0) d.aggiungi_nota(testo(messaggio::nessun_file_scritto));
  if (o.celle && o.json) esito["celle"] = json_piano(piano.records(), nome);
  uscito.scritti = assoluti;
  if (o.celle && !o.json) uscito.al_posto = testo_piano(piano.records(), nome);
  if (o.porta) uscito.celle = json_piano(piano.records(), nome);
  if (o.lsp) uscito.piano = piano.records();
  uscito.letti = std::move(campi.file());
  uscito.uscita = uscita;
  return uscito;
}

}  // namespace

esito_compila compila_una_volta(const opzioni& o) {
  return compila_su(
      o, file_su_disco(), [](const std::string& p) { return fs::exists(p); }, true);
}

esito_compila compila_in_memoria(const opzioni& o, file_in_memoria& file) {
  return compila_su(
      o, file, [&](const std::string& p) { return file.presente(p); }, false);
}

}  // namespace scenario::compila
