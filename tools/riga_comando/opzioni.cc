#include "riga_comando/opzioni.h"

#include <algorithm>

#include "base/nomi_file.h"
#include "comune/percorsi.h"
#include "description/codifica_1252.h"
#include "run/nomi_scenario.h"

namespace scenario::compila {

const char* const testo_aiuto =
    "usage: compila [--linea NAME] [--treno NUMBER] [--cartella DIR] [--senza-griglia] [--severo]\n"
    "               [--scrivi-sempre] [--celle [--json]] [--html PAGE] [--lingua it|en] [--] LINE_FILE TRAIN_FILE\n"
    "       compila --osserva [--porta N] [--html PAGE] [options] [--] LINE_FILE TRAIN_FILE\n"
    "       compila --esempio DIR [--linea NAME] [--treno NUMBER]\n"
    "       compila --lsp [--lingua it|en]\n"
    "       compila --version | -h | --help\n"
    "\n"
    "Compiles a line description file and a train description file into the\n"
    "simulator's three compiled files, as the package does with its own.\n"
    "The description files are only read, never changed or deleted.\n"
    "\n"
    "  --linea NAME      the route name (default: LINE_FILE's name without \"_linea.txt\")\n"
    "  --treno NUMBER    the train number (default: from TRAIN_FILE named NAME_NUMBER-.txt)\n"
    "  --cartella DIR    where the compiled files go (default: the current folder;\n"
    "                    created when missing)\n"
    "  --senza-griglia   no plan grid: curves are not read and no grid file is written\n"
    "  --severo          any warning makes the exit status non-zero (1)\n"
    "  --scrivi-sempre   write the compiled files even when the compile recorded a\n"
    "                    status, as the package does (without it a failed compile\n"
    "                    leaves the compiled files of an earlier run as they were)\n"
    "  --celle           the cell planner: compile as usual, but print on standard\n"
    "                    output, in place of the JSON object, one line per cell a\n"
    "                    record takes: FILE:LINE: KEY: what, cell(s), metres (a\n"
    "                    station's zone, stop cell and stop marks, a signal's cell\n"
    "                    and approach marks, a slowdown's start, end, advance and\n"
    "                    approach cells and the post-pass's windows, boards,\n"
    "                    mountain stretches and marks, where gradients, speed\n"
    "                    limits and adhesion begin)\n"
    "  --json            with --celle: print the JSON object as usual, with the\n"
    "                    plan in its member \"celle\" (for ispeziona --celle)\n"
    "  --lingua it|en    the language of the messages (default: Italian when the\n"
    "                    locale, LC_ALL, LC_MESSAGES or LANG, is Italian, else English)\n"
    "  --html PAGE       also write the route viewer PAGE (as ispeziona --html writes\n"
    "                    it) of the compiled files now in the folder, with the\n"
    "                    compile's diagnostics; none to show is an error (2)\n"
    "  --osserva         watch both files and compile again after each save (in\n"
    "                    place or by renaming a new file over the old), until\n"
    "                    Ctrl-C: each compile's diagnostics on standard error under\n"
    "                    a line \"[TIME] compile N: N errors, M warnings\", its JSON\n"
    "                    object as one line on standard output; a failed compile\n"
    "                    keeps the last good build; exit status 0 when ended by\n"
    "                    Ctrl-C or SIGTERM; not with --celle\n"
    "  --porta N         with --osserva, also serve the live route viewer at\n"
    "                    http://127.0.0.1:N/ (0: a free port; the address is printed),\n"
    "                    redrawn after each compile with its diagnostics; a port in\n"
    "                    use is an error (2)\n"
    "  --lsp             the language server for editors, on standard input and\n"
    "                    output: each change to an open description file compiles\n"
    "                    its scenario in memory and the editor shows the\n"
    "                    diagnostics of both files; nothing is written\n"
    "  --esempio DIR     write the built-in scenario's two description files and three\n"
    "                    crew documents into DIR (created when missing): a scenario to\n"
    "                    start from, and a folder to build a package from; an existing\n"
    "                    file is never overwritten\n"
    "  --version         the version of compila\n"
    "  -h, --help        this text\n"
    "\n"
    "An option's value may also be given as --option=VALUE; after \"--\" every\n"
    "argument is a file name.\n"
    "\n"
    "Standard output: one JSON object\n"
    "  {\"codice_errore\": N, \"posizione_errore\": P, \"errore\": null|\"1250\"|\"1251\",\n"
    "   \"files\": [FULL_PATH, ...], \"diagnostica\": [{\"livello\": \"error\"|\"warning\"|\"note\", \"file\",\n"
    "   \"riga\", \"colonna\", \"codice\": N|null, \"regola\": NAME|null, \"messaggio\",\n"
    "   \"collegato\": {\"file\", \"riga\", \"colonna\", \"record\"} where two records meet}, ...]}\n"
    "Standard error: every problem as FILE:LINE:COLUMN: error|warning|note: MESSAGE,\n"
    "the root cause first, then one line \"N errors, M warnings\" (\", K notes\" when\n"
    "there are some), ending \"; files written: FULL_PATH, ...\" when files were\n"
    "written (\"files\" gives the same paths, in the order written; --esempio too).\n"
    "Exit status: 0 clean compile (notes never change it); 1 the compile recorded a\n"
    "status or found an error (no compiled file written, unless --scrivi-sempre) or,\n"
    "with --severo, gave a warning; 2 stopped:\n"
    "a finishing check failed, there was no track to finish, a file could not be\n"
    "written, the folder to write in could not be made or written, or --esempio\n"
    "found a file already there; 64 bad usage.\n";

namespace {

// The options that take a value, and the flags.
struct opzione {
  const char* nome;
  bool con_valore;
};
constexpr opzione tutte[] = {
    {"--linea", true},          {"--treno", true},          {"--cartella", true},
    {"--esempio", true},        {"--senza-griglia", false}, {"--severo", false},
    {"--scrivi-sempre", false}, {"--help", false},          {"-h", false},
    {"--version", false},       {"--celle", false},         {"--json", false},
    {"--lingua", true},         {"--osserva", false},       {"--html", true},
    {"--porta", true},          {"--lsp", false},
};

const opzione* trova(const std::string& nome) {
  for (const opzione& o : tutte)
    if (nome == o.nome) return &o;
  return nullptr;
}

}  // namespace

lingua lingua_degli_argomenti(const std::vector<std::string>& argomenti) {
  lingua l = lingua_ambiente();
  for (std::size_t i = 0; i < argomenti.size() && argomenti[i] != "--"; ++i) {
    const std::string& a = argomenti[i];
    std::string valore;
    if (a == "--lingua" && i + 1 < argomenti.size())
      valore = argomenti[i + 1];
    else if (a.starts_with("--lingua="))
      valore = a.substr(std::string_view("--lingua=").size());
    if (valore == "it")
      l = lingua::italiano;
    else if (valore == "en")
      l = lingua::inglese;
  }
  return l;
}

opzioni leggi_opzioni(const std::vector<std::string>& argomenti) {
  opzioni o;
  std::vector<std::string> posizionali;
  bool solo_file = false;
  for (std::size_t i = 0; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    // A lone "-" is no file here: compila reads no standard input.
    if (a == "-" && !solo_file) throw errore_uso(testo(messaggio::uso_trattino_solo));
    if (solo_file || a.size() < 2 || a[0] != '-') {
      posizionali.push_back(a);
      continue;
    }
    if (a == "--") {
      solo_file = true;
      continue;
    }
    const std::size_t uguale = a.starts_with("--") ? a.find('=') : std::string::npos;
    const std::string nome = a.substr(0, uguale);
    const opzione* op = trova(nome);
    if (!op) throw errore_uso(testo(messaggio::uso_opzione_sconosciuta, {nome}));
    std::string valore;
    if (!op->con_valore) {
      if (uguale != std::string::npos) throw errore_uso(testo(messaggio::uso_senza_valore, {nome}));
    } else if (uguale != std::string::npos) {
      valore = a.substr(uguale + 1);
      if (valore.empty()) throw errore_uso(testo(messaggio::uso_manca_valore, {nome}));
    } else {
      // A following option is not taken for the value: "--cartella --severo"
      // is a forgotten folder (a folder named so is given as --cartella=...).
      if (i + 1 >= argomenti.size() || (argomenti[i + 1].size() > 1 && argomenti[i + 1][0] == '-') ||
          argomenti[i + 1].empty())
        throw errore_uso(testo(messaggio::uso_manca_valore, {nome}));
      valore = argomenti[++i];
    }
    // Nor is it a folder or a page to write: no output goes to standard
    // output in their place.
    if (valore == "-" && (nome == "--cartella" || nome == "--esempio" || nome == "--html"))
      throw errore_uso(testo(messaggio::uso_trattino_solo));
    if (nome == "--help" || nome == "-h") {
      o.aiuto = true;
    } else if (nome == "--version") {
      o.versione = true;
    } else if (nome == "--linea") {
      o.linea = valore;
      o.con_linea = true;
    } else if (nome == "--treno") {
      o.treno = valore;
      o.con_treno = true;
    } else if (nome == "--cartella") {
      o.cartella = valore;
    } else if (nome == "--esempio") {
      o.esempio = valore;
    } else if (nome == "--senza-griglia") {
      o.griglia = false;
    } else if (nome == "--severo") {
      o.severo = true;
    } else if (nome == "--scrivi-sempre") {
      o.scrivi_sempre = true;
    } else if (nome == "--lingua") {
      if (valore == "it")
        o.lingua = lingua::italiano;
      else if (valore == "en")
        o.lingua = lingua::inglese;
      else
        throw errore_uso(testo(messaggio::uso_lingua, {valore}));
    } else if (nome == "--celle") {
      o.celle = true;
    } else if (nome == "--json") {
      o.json = true;
    } else if (nome == "--osserva") {
      o.osserva = true;
    } else if (nome == "--lsp") {
      o.lsp = true;
    } else if (nome == "--html") {
      o.html = valore;
    } else if (nome == "--porta") {
      std::int32_t n = -1;
      if (!valore.empty() && valore.size() <= 5 && valore.find_first_not_of("0123456789") == std::string::npos)
        n = std::stoi(valore);
      if (n < 0 || n > 65535) throw errore_uso(testo(messaggio::uso_porta, {valore}));
      o.porta = n;
    }
    // --help and --version answer at once, whatever else the line holds.
    if (o.aiuto || o.versione) return o;
  }
  if (o.esempio) {
    if (!posizionali.empty()) throw errore_uso(testo(messaggio::uso_esempio_con_file));
    if (!o.con_linea) o.linea = "Velmorano_RocchedorianaC";
    if (!o.con_treno) o.treno = "4471";
    // The example is a folder to build a package from.
    controlla_nomi(o, true);
    return o;
  }
  if (o.lsp) {
    if (!posizionali.empty() || o.osserva || o.celle || o.html || o.porta || o.esempio)
      throw errore_uso(testo(messaggio::uso_lsp_da_solo));
    return o;
  }
  if (o.json && !o.celle) throw errore_uso(testo(messaggio::uso_json_senza_celle));
  // The loop prints one JSON object per compile: the planner's text has no
  // place there.
  if (o.osserva && o.celle) throw errore_uso(testo(messaggio::uso_osserva_con_celle));
  if (o.porta && !o.osserva) throw errore_uso(testo(messaggio::uso_porta_senza_osserva));
  if (posizionali.size() != 2) throw errore_uso(testo(messaggio::uso_due_file));
  o.file_linea = posizionali[0];
  o.file_treno = posizionali[1];
  nomi_dai_file(o);
  controlla_nomi(o, false);
  return o;
}

namespace {

nomi_scenario nomi_di(const opzioni& o) { return {o.linea, o.treno, o.con_linea, o.con_treno}; }

void se_errore(const std::optional<testo_autore>& e) {
  if (e) throw errore_uso(*e);
}

}  // namespace

void nomi_dai_file(opzioni& o) {
  nomi_scenario n = nomi_di(o);
  se_errore(scenario::nomi_dai_file(o.file_linea, o.file_treno, n));
  o.linea = n.linea;
  o.treno = n.treno;
}

void controlla_nomi(const opzioni& o, bool pacchetto) {
  const std::optional<fuori_regola> e = nomi_fuori_regola(nomi_di(o));
  if (e && (pacchetto || !e->solo_pacchetto)) throw errore_uso(e->messaggio);
}

}  // namespace scenario::compila
