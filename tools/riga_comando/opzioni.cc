/*
 * Turns the argument list into an `opzioni`, or throws errore_uso at the first thing it cannot
 * accept. One pass reads the options through the table `tutte` and sets the file names aside; the
 * checks on combinations come after it, since options may stand in different orders. The route
 * name and train number are then taken from the files' names where not given, and checked last.
 * lingua_degli_argomenti scans the same arguments on its own and refuses none, so that the
 * language of a usage error is known even when the full reading fails.
 */
#include "riga_comando/opzioni.h"

#include <algorithm>

#include "base/nomi_file.h"
#include "comune/percorsi.h"
#include "description/codifica_1252.h"
#include "run/nomi_scenario.h"

namespace scenario::compila {

namespace {

// The options that take a value, and the flags.
struct opzione {
  const char* nome;
  bool con_valore;
};
// An option needs both an entry here and a branch in leggi_opzioni: without the entry it is
// unknown, without the branch it would be accepted and do nothing.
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
  // Each valid value replaces the one before: "--lingua it --lingua=xx" stays Italian, and the bad
  // value is left for leggi_opzioni to refuse.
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
    // Empty and one-character arguments count as file names; the size test also comes before a[0]
    // is looked at.
    if (solo_file || a.size() < 2 || a[0] != '-') {
      posizionali.push_back(a);
      continue;
    }
    if (a == "--") {
      solo_file = true;
      continue;
    }
    // Just the long form splits at "=": --porta=80 gives the name --porta and the value 80.
    // Without a split, npos makes substr take the whole argument, so -h=1 is looked up as it
    // stands and is unknown.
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
    // The early return below skips the checks after the loop and leaves the file names unset; an
    // error standing before --help is still thrown.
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
      // At most five digits reach stoi, so it cannot overflow: 99999 is converted and then refused
      // by the range, while "80a" or "123456" leaves -1 and is refused too.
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
    // With no files to take names from, built-in ones fill in: --treno 12 alone keeps this route
    // name beside 12.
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
  // Comes after the file names are set, which it reads, and before the check, which needs both
  // names filled.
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
  // Worked on a copy, so a throw leaves `o` as it was. `con_linea` and `con_treno` are not
  // touched: richiesta_di can still tell a given name from a derived one.
  nomi_scenario n = nomi_di(o);
  se_errore(scenario::nomi_dai_file(o.file_linea, o.file_treno, n));
  o.linea = n.linea;
  o.treno = n.treno;
}

void controlla_nomi(const opzioni& o, bool pacchetto) {
  const std::optional<fuori_regola> e = nomi_fuori_regola(nomi_di(o));
  // A breach marked `solo_pacchetto` passes when `pacchetto` is false and throws when it is true;
  // other breaches throw either way.
  if (e && (pacchetto || !e->solo_pacchetto)) throw errore_uso(e->messaggio);
}

}  // namespace scenario::compila
