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

// The folder for the files, made when missing.
void prepara_cartella(const std::string& cartella, lingua l) {
  std::error_code ec;
  if (fs::is_directory(percorso_fs(cartella), ec)) return;
  fs::create_directories(percorso_fs(cartella), ec);
  if (ec || !fs::is_directory(percorso_fs(cartella), ec))
    uso(testo(messaggio::uso_cartella, {cartella, ec.message()}), l);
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
