// ispeziona: the compiled files of a scenario as a readable summary, as
// JSON, compared between two builds, and drawn as pictures.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "comune/avvio.h"
#include "comune/percorsi.h"
#include "ispeziona/analisi.h"
#include "ispeziona/confronto.h"
#include "ispeziona/leggi_compilati.h"
#include "ispeziona/pagina.h"
#include "ispeziona/svg.h"
#include "platform/piattaforma.h"
#include "run/costruzione.h"

namespace fs = std::filesystem;
using namespace scenario;
using namespace scenario::ispeziona;

namespace {

constexpr const char* aiuto =
    "usage: ispeziona [--json] [--svg DIR] [--html PAGE [--celle PLAN]] FILE...\n"
    "       ispeziona --confronta A B\n"
    "       ispeziona --version\n"
    "\n"
    "Reads compiled files of a scenario (the track NAME_TRAIN.dat, the scenario table\n"
    "NAME_TRAIN.sim and, when given, the plan grid NAME_linea.dat), checks their\n"
    "layout, the stamps and the competition codes, and prints what they hold.\n"
    "\n"
    "  --json          the whole content as JSON: every cell, every entry, the grid,\n"
    "                  and the summary (texts in UTF-8)\n"
    "  --svg DIR       also draw pianta.svg (the ground plan, needs the grid) and\n"
    "                  profilo.svg (the profile, needs the track) into DIR\n"
    "  --html PAGE     also write the route viewer PAGE, one self-contained HTML page\n"
    "                  (ground plan, profile and tables; needs the track and the\n"
    "                  scenario table, the grid adds the ground plan)\n"
    "  --celle PLAN    with --html: the cell planner's output of the same compile\n"
    "                  (compila --celle --json > PLAN); hovering an object of the\n"
    "                  drawings shows the FILE:LINE of its record and its cells\n"
    "  --confronta A B compare two builds of the same kind of file, member by member\n"
    "  --version       the package's version\n"
    "\n"
    "Exit status: 0 all well (or, with --confronta, no difference); 1 a check failed\n"
    "(or the files differ); 2 a file cannot be read or does not fit its layout; 64 bad usage.\n";

[[noreturn]] void uso(const std::string& m) {
  std::cerr << "ispeziona: " << m << "\nTry 'ispeziona --help'.\n";
  std::exit(uscita_uso);
}

// Reads one file into `c` by the kind its name says; false with a message.
bool carica(const std::string& percorso, compilati& c) {
  const std::string genere = genere_file(nome_in_percorso(percorso));
  if (genere.empty()) {
    std::cerr << percorso << ": error: not a compiled file name (NAME_TRAIN.dat, NAME_TRAIN.sim, NAME_linea.dat)\n";
    return false;
  }
  std::optional<std::string> byte = leggi_file(percorso);
  if (!byte) {
    std::cerr << percorso << ": error: cannot be read\n";
    return false;
  }
  std::string errore;
  if (genere == "percorso") {
    errore = leggi_percorso(*byte, c.p);
    c.con_percorso = errore.empty();
  } else if (genere == "scenario") {
    errore = leggi_scenario(*byte, c.s);
    c.con_scenario = errore.empty();
  } else {
    errore = leggi_griglia(*byte, c.g);
    c.con_griglia = errore.empty();
  }
  if (!errore.empty()) std::cerr << percorso << ": error: " << errore << "\n";
  return errore.empty();
}

}  // namespace

int principale(int argc, char** argv) {
  bool in_json = false;
  std::optional<std::string> cartella_svg;
  std::optional<std::string> pagina;
  std::optional<std::string> file_piano;
  std::vector<std::string> file;
  bool confronto = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << aiuto;
      return 0;
    } else if (a == "--json") {
      in_json = true;
    } else if (a == "--svg") {
      if (i + 1 >= argc) uso("--svg needs a folder");
      cartella_svg = argv[++i];
    } else if (a == "--version") {
      std::cout << "ispeziona " PACCHETTO_VERSIONE "\n";
      return 0;
    } else if (a == "--html") {
      if (i + 1 >= argc) uso("--html needs a file name");
      pagina = argv[++i];
    } else if (a == "--celle") {
      if (i + 1 >= argc) uso("--celle needs the planner's file");
      file_piano = argv[++i];
    } else if (a == "--confronta") {
      confronto = true;
    } else if (a.size() > 1 && a[0] == '-') {
      uso("unknown option " + a);
    } else {
      file.push_back(a);
    }
  }

  if (confronto) {
    if (file.size() != 2) uso("--confronta takes two files");
    if (genere_file(nome_in_percorso(file[0])) != genere_file(nome_in_percorso(file[1])))
      uso("--confronta takes two files of the same kind");
    compilati a, b;
    if (!carica(file[0], a) || !carica(file[1], b)) return 2;
    const std::vector<std::string> differenze = confronta(a, b);
    for (const std::string& d : differenze) std::cout << d << "\n";
    if (differenze.empty()) std::cout << "no difference\n";
    return differenze.empty() ? 0 : 1;
  }

  if (file.empty()) uso("no file given");
  if (file_piano && !pagina) uso("--celle goes with --html");
  // The plan: compila's JSON object with its member "celle", or that member alone.
  json piano;
  if (file_piano) {
    const std::optional<std::string> testo = leggi_file(*file_piano);
    if (testo) piano = json::parse(*testo, nullptr, false);
    if (piano.is_object() && piano.contains("celle")) piano = piano["celle"];
    if (!testo || !piano.is_array()) {
      std::cerr << *file_piano << ": error: not the output of compila --celle --json\n";
      return 2;
    }
  }
  compilati c;
  for (const std::string& f : file)
    if (!carica(f, c)) return 2;
  const json r = riepilogo(c);
  if (in_json) {
    json tutto = json_modello(c);
    tutto["riepilogo"] = r;
    std::cout << tutto.dump() << "\n";
  } else {
    std::cout << testo_riepilogo(r);
  }
  if (pagina) {
    if (!c.con_percorso || !c.con_scenario) {
      std::cerr << "ispeziona: error: --html needs the track NAME_TRAIN.dat and the scenario table NAME_TRAIN.sim\n";
      return 2;
    }
    try {
      sostituisci_file(*pagina, pagina_html(c, file_piano ? &piano : nullptr));
    } catch (const std::exception& e) {
      std::cerr << "ispeziona: error: " << e.what() << "\n";
      return 2;
    }
  }
  if (cartella_svg) {
    std::error_code ec;
    fs::create_directories(percorso_fs(*cartella_svg), ec);
    try {
      if (c.con_griglia) sostituisci_file(unisci_percorso(*cartella_svg, "pianta.svg"), svg_pianta(c));
      if (c.con_percorso) sostituisci_file(unisci_percorso(*cartella_svg, "profilo.svg"), svg_profilo(c));
    } catch (const std::exception& e) {
      std::cerr << "ispeziona: error: " << e.what() << "\n";
      return 2;
    }
  }
  return r["problemi"].empty() ? 0 : 1;
}
