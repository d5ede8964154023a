// compila: the package's compile for scenario authors. It runs the same
// compile, post-pass, finishing and writer on a line description file and a
// train description file of the author's, never deleting or changing them,
// and reports the outcome as JSON on standard output and as readable
// messages on standard error.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "compiler/memorizza_dati.h"
#include "description/codifica_1252.h"
#include "output/scrittore.h"
#include "platform/piattaforma.h"
#include "run/form1.h"
#include "run/guasti.h"
#include "run/nomi_file.h"
#include "run/stato.h"

namespace fs = std::filesystem;
using namespace scenario;

namespace {

constexpr int uscita_uso = 64;

constexpr const char* aiuto =
    "usage: compila LINE_FILE TRAIN_FILE [--linea NAME] [--treno NUMBER] [--cartella DIR] [--senza-griglia]\n"
    "\n"
    "Compiles a line description file and a train description file into the\n"
    "simulator's three compiled files, as the package does with its own.\n"
    "The description files are only read, never changed or deleted.\n"
    "\n"
    "  --linea NAME      the route name (default: LINE_FILE's name without \"_linea.txt\")\n"
    "  --treno NUMBER    the train number (default: from TRAIN_FILE named NAME_NUMBER-.txt)\n"
    "  --cartella DIR    where the compiled files go (default: the current folder)\n"
    "  --senza-griglia   no plan grid: curves are not read and no grid file is written\n"
    "  --severo          any warning makes the exit status non-zero (1)\n"
    "  --help            this text\n"
    "\n"
    "Standard output: one JSON object\n"
    "  {\"codice_errore\": N, \"posizione_errore\": P, \"errore\": null|\"1250\"|\"1251\", \"files\": [...]}\n"
    "Warnings (what the format accepts but an author rarely means) go to standard error.\n"
    "Exit status: 0 clean compile; 1 compiled files written with a status (or, with\n"
    "--severo, with a warning); 2 stopped, with no (or not every) compiled file written;\n"
    "64 bad usage.\n";

struct opzioni {
  std::string file_linea, file_treno;
  std::string linea, treno;  // UTF-8, as given
  std::string cartella = ".";
  bool griglia = true;
  bool severo = false;
};

[[noreturn]] void uso(const std::string& messaggio) {
  std::cerr << "compila: " << messaggio << "\n"
            << "Try 'compila --help'.\n";
  std::exit(uscita_uso);
}

opzioni leggi_opzioni(int argc, char** argv) {
  opzioni o;
  std::vector<std::string> posizionali;
  bool con_linea = false, con_treno = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto valore = [&]() -> std::string {
      if (i + 1 >= argc) uso("option " + a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << aiuto;
      std::exit(0);
    } else if (a == "--linea") {
      o.linea = valore();
      con_linea = true;
    } else if (a == "--treno") {
      o.treno = valore();
      con_treno = true;
    } else if (a == "--cartella") {
      o.cartella = valore();
    } else if (a == "--senza-griglia") {
      o.griglia = false;
    } else if (a == "--severo") {
      o.severo = true;
    } else if (a.size() > 1 && a[0] == '-') {
      uso("unknown option " + a);
    } else {
      posizionali.push_back(a);
    }
  }
  if (posizionali.size() != 2) uso("expected LINE_FILE and TRAIN_FILE");
  o.file_linea = posizionali[0];
  o.file_treno = posizionali[1];
  if (!con_linea) {
    const auto nomi = leggi_nome_file(fs::path(o.file_linea).filename().string(), genere_nome_file::linea);
    if (!nomi) uso("cannot tell the route name from " + o.file_linea + ": give --linea");
    o.linea = nomi->linea;
  }
  if (!con_treno) {
    const auto nomi = leggi_nome_file(fs::path(o.file_treno).filename().string(), genere_nome_file::treno, o.linea);
    if (!nomi) uso("cannot tell the train number from " + o.file_treno + ": give --treno");
    o.treno = nomi->treno;
  }
  for (const std::string* n : {&o.linea, &o.treno}) {
    if (n->empty()) uso("names may not be empty");
    if (n->find('/') != std::string::npos || n->find('\0') != std::string::npos || *n == "." || *n == "..")
      uso("\"" + *n + "\" cannot be part of a file name");
  }
  std::error_code ec;
  if (!fs::is_directory(o.cartella, ec)) uso("no such folder: " + o.cartella);
  return o;
}

const char* nome_file(quale_file f, const opzioni& o) {
  switch (f) {
    case quale_file::linea:
      return o.file_linea.c_str();
    case quale_file::treno:
      return o.file_treno.c_str();
    default:
      return "compila";
  }
}

void spiega_stato(const compilazione& c, const opzioni& o) {
  const std::int32_t codice = c.stato.codice_errore;
  std::string dove = nome_file(c.origine.file, o);
  if (c.origine.riga > 0) dove += ":" + std::to_string(c.origine.riga) + ":" + std::to_string(c.origine.colonna);
  std::string msg = dove + ": error: status " + std::to_string(codice) + ": " + descrizione_codice(codice);
  if (codice_con_posizione(codice)) msg += ", at position " + std::to_string(c.stato.posizione_errore) + " m";
  if (codice == 25 && !c.motivo_guasto.empty()) msg += " (" + da_1252_a_utf8(c.motivo_guasto) + ")";
  std::cerr << msg << "\n";
}

bool avvisa_codifica(const std::string& percorso) {
  std::optional<std::string> dati = leggi_file(percorso);
  if (!dati || !sembra_utf8(*dati)) return false;
  std::cerr << percorso << ": warning: the file looks like UTF-8, not Windows-1252; its bytes are stored as they are\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const opzioni o = leggi_opzioni(argc, argv);
  const std::optional<std::string> linea = utf8_a_1252(o.linea);
  const std::optional<std::string> treno = utf8_a_1252(o.treno);
  if (!linea) uso("the route name \"" + o.linea + "\" has a character Windows-1252 cannot hold");
  if (!treno) uso("the train number \"" + o.treno + "\" has a character Windows-1252 cannot hold");

  // The compiled files must never land on the author's description files.
  const std::string cartella = o.cartella;
  std::vector<std::string> uscite;
  if (o.griglia) uscite.push_back(unisci_percorso(cartella, nome_file_griglia(o.linea)));
  uscite.push_back(unisci_percorso(cartella, nome_file_scenario(o.linea, o.treno)));
  uscite.push_back(unisci_percorso(cartella, nome_file_percorso(o.linea, o.treno)));
  for (const std::string& u : uscite) {
    std::error_code ec;
    for (const std::string* f : {&o.file_linea, &o.file_treno})
      if (fs::equivalent(u, *f, ec)) uso(*f + " would be overwritten by a compiled file");
  }
  std::size_t avvisi = 0;
  for (const std::string* f : {&o.file_linea, &o.file_treno}) avvisi += avvisa_codifica(*f);

  modello m;
  m.scenario.svuota();
  stato_build stato;
  const descrizioni file{o.file_linea, o.file_treno, false};
  compilazione c(m, stato, file, o.griglia ? 1 : 0, *linea, *treno);

  nlohmann::ordered_json errore = nullptr;
  std::vector<std::string> scritti;
  int uscita = uscita_pulita;
  std::optional<blocco_cartella> blocco;  // one run at a time writes in the folder
  try {
    blocco.emplace(cartella);
    rimuovi_temporanei(cartella, {nome_file_griglia(o.linea), nome_file_scenario(o.linea, o.treno),
                                  nome_file_percorso(o.linea, o.treno)});
    const std::int32_t numero = compila_e_rifinisci(c);
    if (numero != 0) {
      errore = std::to_string(numero);
      std::cerr << "compila: error:" << testo_errore(std::to_string(numero))
                << (numero == 1250 ? " (an object stands on cell 1, whose first value is reserved)"
                                   : " (cell 1's second value is taken)")
                << "; no compiled file written\n";
      uscita = uscita_fatale;
    } else {
      scrivi_compilati(m, c.j, cartella, o.linea, o.treno, &scritti);
    }
  } catch (const guasto_non_gestito& g) {
    std::cerr << "compila: error: " << g.what() << "\n";
    uscita = uscita_fatale;
  } catch (const guasto_compilazione& g) {
    std::cerr << "compila: error: " << g.what() << "\n";
    uscita = uscita_fatale;
  }
  blocco.reset();
  for (const avviso& a : c.avvisi) {
    std::cerr << nome_file(a.file, o) << ":" << a.riga << ":" << a.colonna << ": warning: " << a.testo << "\n";
    ++avvisi;
  }
  if (stato.codice_errore != 0) {
    spiega_stato(c, o);
    if (uscita == uscita_pulita) uscita = uscita_con_stato;
  }
  if (o.severo && avvisi > 0 && uscita == uscita_pulita) uscita = uscita_con_stato;
  nlohmann::ordered_json esito;
  esito["codice_errore"] = stato.codice_errore;
  esito["posizione_errore"] = stato.posizione_errore;
  esito["errore"] = errore;
  esito["files"] = scritti;
  std::cout << esito.dump() << "\n";
  return uscita;
}
