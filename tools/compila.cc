// compila: the package's compile for scenario authors. It runs the same
// compile, post-pass, finishing and writer on a line description file and a
// train description file of the author's, never deleting or changing them,
// and reports the outcome as JSON on standard output and as diagnostics on
// standard error. A compile that records a status leaves the compiled files
// of an earlier run as they were, unless asked to write them anyway.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/guasti.h"
#include "base/nomi_file.h"
#include "base/stato.h"
#include "compila/compilazione.h"
#include "compila/diagnostica.h"
#include "compila/esempio.h"
#include "compila/lettura_utf8.h"
#include "compila/lsp.h"
#include "compila/opzioni.h"
#include "compila/osserva.h"
#include "compila/osserva_vista.h"
#include "compila/pacchetto_autore.h"
#include "compila/pagina.h"
#include "compila/piano.h"
#include "compila/stati.h"
#include "compiler/controllo.h"
#include "compiler/memorizza_dati.h"
#include "compiler/piano_celle.h"
#include "comune/avvio.h"
#include "comune/percorsi.h"
#include "description/codifica_1252.h"
#include "platform/piattaforma.h"
#include "run/costruzione.h"

namespace fs = std::filesystem;
using namespace scenario;
using namespace scenario::compila;

namespace {

// A command line compila cannot run: the message on standard error, and on
// standard output the JSON object of a compile that wrote nothing, with the
// message as its one diagnostic, so that a program reading the JSON is told
// too; both in language `l`.
[[noreturn]] void uso(const scenario::testo_autore& m, lingua l) {
  std::cerr << "compila: " << m.in(l) << "\n" << testo(messaggio::compila_prova_aiuto).in(l) << "\n";
  elenco_diagnostiche d;
  d.aggiungi({livello::errore, std::nullopt, 0, 0, std::nullopt, m});
  nlohmann::ordered_json esito;
  esito["codice_errore"] = 0;
  esito["posizione_errore"] = 0;
  esito["errore"] = nullptr;
  esito["files"] = nlohmann::ordered_json::array();
  esito["diagnostica"] = d.json(l);
  std::cout << esito.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n" << std::flush;
  std::exit(uscita_uso);
}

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

// The folder for the files, made when missing.
void prepara_cartella(const std::string& cartella, lingua l) {
  std::error_code ec;
  if (fs::is_directory(percorso_fs(cartella), ec)) return;
  fs::create_directories(percorso_fs(cartella), ec);
  if (ec || !fs::is_directory(percorso_fs(cartella), ec))
    uso(testo(messaggio::uso_cartella, {cartella, ec.message()}), l);
}

// The full paths of the files written, in the order written.
std::vector<std::string> percorsi_assoluti(const std::vector<std::string>& scritti) {
  std::vector<std::string> v;
  for (const std::string& s : scritti) v.push_back(percorso_assoluto(s));
  return v;
}

// Standard error's closing line: the summary where there are diagnostics or
// files written, those files' full paths at its end. `scritti` are full
// paths. `al_posto`: printed on standard output in place of the JSON object.
void esci_con(std::ostream& out, std::ostream& err, const nlohmann::ordered_json& esito, const elenco_diagnostiche& d,
              lingua l, const std::vector<std::string>& scritti,
              const std::optional<std::string>& al_posto = std::nullopt) {
  d.stampa(err, l);
  if (!d.voci().empty() || !scritti.empty()) {
    std::string chiusura = d.riepilogo(l);
    if (!scritti.empty()) {
      std::string elenco;
      for (const std::string& s : scritti) elenco.append(elenco.empty() ? "" : ", ").append(s);
      chiusura += testo(messaggio::riepilogo_scritti, {elenco}).in(l);
    }
    err << chiusura << "\n";
  }
  if (al_posto)
    out << *al_posto;
  else
    out << esito.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// The paths written, as the JSON holds them: valid UTF-8 however the
// system spelled them, as the run-time failures show them.
std::vector<std::string> utf8_validi(const std::vector<std::string>& percorsi) {
  std::vector<std::string> v;
  for (const std::string& p : percorsi) v.push_back(utf8_valido(p));
  return v;
}

int esempio(const opzioni& o) {
  prepara_cartella(*o.esempio, o.lingua);
  elenco_diagnostiche d;
  std::vector<std::string> scritti;
  const int uscita = scrivi_esempio(*o.esempio, o.linea, o.treno, d, scritti);
  const std::vector<std::string> assoluti = utf8_validi(percorsi_assoluti(scritti));
  nlohmann::ordered_json esito;
  esito["files"] = assoluti;
  esito["diagnostica"] = d.json(o.lingua);
  esci_con(std::cout, std::cerr, esito, d, o.lingua, assoluti);
  return uscita;
}

}  // namespace

namespace scenario::compila {

void controlla_richiesta(const opzioni& o) {
  // The names were checked with the options (controlla_nomi): both have
  // their Windows-1252 form.
  prepara_cartella(o.cartella, o.lingua);

  // The compiled files must never land on the author's description files.
  const nomi_run nomi = nomi_della_run(o.linea, o.treno);
  std::vector<std::string> uscite;
  if (o.griglia) uscite.push_back(unisci_percorso(o.cartella, nomi.griglia));
  uscite.push_back(unisci_percorso(o.cartella, nomi.scenario));
  uscite.push_back(unisci_percorso(o.cartella, nomi.percorso));
  for (const std::string& u : uscite) {
    std::error_code ec;
    for (const std::string* f : {&o.file_linea, &o.file_treno})
      if (fs::equivalent(percorso_fs(u), percorso_fs(*f), ec)) uso(testo(messaggio::uso_sovrascritto, {*f}), o.lingua);
  }
}

namespace {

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
  const auto nome = [&](quale_file f) { return ::nome_file(f, o); };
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
                  ::nome_file(p.dove.file, o),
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

void stampa_esito(const esito_compila& e, lingua l, std::ostream& out, std::ostream& err) {
  esci_con(out, err, e.esito, e.diagnostiche, l, e.scritti, e.al_posto);
}

}  // namespace scenario::compila

namespace {

// The language server on the standard streams, byte for byte: no line end
// translated on Windows.
int servi_lsp(const opzioni& o) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  return lsp::esegui_lsp(std::cin, std::cout, file_su_disco(), o.lingua);
}

int compila_descrizioni(const opzioni& o) {
  controlla_richiesta(o);
  const esito_compila e = compila_una_volta(o);
  stampa_esito(e, o.lingua, std::cout, std::cerr);
  // The page asked for and not written stops the command.
  if (o.html && !scrivi_pagina(o, e, std::cerr)) return uscita_fatale;
  return e.uscita;
}

}  // namespace

// The program on its arguments (without its own name): the entry points of
// both platforms hand them over as UTF-8.
int principale(const std::vector<std::string>& argomenti) {
  // The modes the package build asks for an author's scenario.
  if (!argomenti.empty() && (argomenti[0] == "--pacchetto-nomi" || argomenti[0] == "--pacchetto-autore")) {
    const std::vector<std::string> resto(argomenti.begin() + 1, argomenti.end());
    return argomenti[0] == "--pacchetto-nomi" ? pacchetto_nomi(resto, std::cout, std::cerr)
                                              : pacchetto_autore(resto, std::cout, std::cerr);
  }
  opzioni o;
  try {
    o = leggi_opzioni(argomenti);
  } catch (const errore_uso& e) {
    // Told in the language --lingua gives even when it stands after the
    // error.
    uso(e.testo_uso(), lingua_degli_argomenti(argomenti));
  }
  if (o.aiuto) {
    std::cout << testo_aiuto;
    return 0;
  }
  if (o.versione) {
    std::cout << "compila " PACCHETTO_VERSIONE "\n";
    return 0;
  }
  if (o.esempio) return esempio(o);
  if (o.lsp) return servi_lsp(o);
  if (o.osserva) return o.porta ? osserva_e_servi(o) : osserva(o);
  return compila_descrizioni(o);
}

int principale(int argc, char** argv) { return principale(std::vector<std::string>(argv + 1, argv + argc)); }
