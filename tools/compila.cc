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
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "base/guasti.h"
#include "base/nomi_file.h"
#include "base/stato.h"
#include "compiler/controllo.h"
#include "compiler/memorizza_dati.h"
#include "compiler/piano_celle.h"
#include "comune/avvio.h"
#include "comune/percorsi.h"
#include "description/codifica_1252.h"
#include "lsp/servi.h"
#include "osserva/osserva.h"
#include "osserva/osserva_vista.h"
#include "platform/piattaforma.h"
#include "riga_comando/compilazione.h"
#include "riga_comando/esempio.h"
#include "riga_comando/opzioni.h"
#include "riga_comando/pacchetto_autore.h"
#include "riga_comando/pagina.h"
#include "riga_comando/piano.h"
#include "riga_comando/testo_diagnostiche.h"
#include "run/costruzione.h"
#include "run/lettura_utf8.h"
#include "run/stati.h"

namespace fs = std::filesystem;
using namespace scenario;
using namespace scenario::compila;

namespace {

// The JSON object of a compile that wrote nothing, with `m` as its one
// diagnostic (in `d`), in language `l`.
nlohmann::ordered_json senza_file(const scenario::testo_autore& m, elenco_diagnostiche& d, lingua l) {
  d.aggiungi({livello::errore, std::nullopt, 0, 0, std::nullopt, m});
  nlohmann::ordered_json esito;
  esito["codice_errore"] = 0;
  esito["posizione_errore"] = 0;
  esito["errore"] = nullptr;
  esito["files"] = nlohmann::ordered_json::array();
  esito["diagnostica"] = json_diagnostiche(d, l);
  return esito;
}

// A command line compila cannot run: the message on standard error, and on
// standard output the JSON object of a compile that wrote nothing, with the
// message as its one diagnostic, so that a program reading the JSON is told
// too; both in language `l`.
[[noreturn]] void uso(const scenario::testo_autore& m, lingua l) {
  std::cerr << "compila: " << m.in(l) << "\n" << testo(messaggio::compila_prova_aiuto).in(l) << "\n";
  elenco_diagnostiche d;
  const nlohmann::ordered_json esito = senza_file(m, d, l);
  std::cout << esito.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n" << std::flush;
  std::exit(uscita_uso);
}

// The diagnostics and their closing line on `err`, the JSON object on
// `out`. `scritti` are full paths.
void esci_con(std::ostream& out, std::ostream& err, const nlohmann::ordered_json& esito, const elenco_diagnostiche& d,
              lingua l, const std::vector<std::string>& scritti) {
  stampa_diagnostiche(d, err, l);
  stampa_chiusura(d, scritti, l, err);
  out << esito.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// A folder to write in that cannot be made or written: a run-time failure,
// told as one error and its closing line, with the JSON object of a
// compile that wrote nothing.
[[noreturn]] void cartella_fallita(const scenario::testo_autore& m, lingua l) {
  elenco_diagnostiche d;
  const nlohmann::ordered_json esito = senza_file(m, d, l);
  esci_con(std::cout, std::cerr, esito, d, l, {});
  std::cout << std::flush;
  std::exit(uscita_fatale);
}

int esempio(const opzioni& o) {
  if (const auto errore = prepara_cartella(*o.esempio)) cartella_fallita(*errore, o.lingua);
  elenco_diagnostiche d;
  std::vector<std::string> scritti;
  const int uscita = scrivi_esempio(*o.esempio, o.linea, o.treno, d, scritti);
  const std::vector<std::string> assoluti = scritti_assoluti(scritti);
  nlohmann::ordered_json esito;
  esito["files"] = assoluti;
  esito["diagnostica"] = json_diagnostiche(d, o.lingua);
  esci_con(std::cout, std::cerr, esito, d, o.lingua, assoluti);
  return uscita;
}

}  // namespace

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
  esito_autore e = compila_autore(richiesta_di(o), file_su_disco());
  // The page is written first, so that the files written name it; its
  // error, if any, is told after the compile's diagnostics.
  std::ostringstream errore_pagina;
  const bool pagina = !o.html || scrivi_pagina(o, e, errore_pagina);
  if (o.html && pagina) e.scritti.push_back(*o.html);
  stampa_esito(e, o, std::cout, std::cerr);
  // The page asked for and not written stops the command.
  if (!pagina) {
    std::cerr << errore_pagina.str() << std::flush;
    return uscita_fatale;
  }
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
    std::cout << testo(messaggio::aiuto_compila).in(lingua_degli_argomenti(argomenti));
    return 0;
  }
  if (o.versione) {
    std::cout << "compila " PACCHETTO_VERSIONE "\n";
    return 0;
  }
  if (o.esempio) return esempio(o);
  if (o.lsp) return servi_lsp(o);
  // The folder of the compiled files, for a compile on the disk.
  if (const auto errore = prepara_cartella(o.cartella)) cartella_fallita(*errore, o.lingua);
  if (const auto errore = controlla_cartella(o)) uso(*errore, o.lingua);
  if (o.osserva) return o.porta ? osserva_e_servi(o) : osserva(o);
  return compila_descrizioni(o);
}

int principale(int argc, char** argv) { return principale(std::vector<std::string>(argv + 1, argv + argc)); }
