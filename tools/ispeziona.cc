// ispeziona: the compiled files of a scenario as a readable summary, as
// JSON, compared between two builds, and drawn as pictures.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/messaggi.h"
#include "comune/avvio.h"
#include "comune/motivi.h"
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

// Being [[noreturn]], it lets callers go on without a return of their own. std::exit does not
// unwind the stack, so the local objects of principale are not destroyed.
[[noreturn]] void uso(const testo_autore& m, lingua l) {
  std::cerr << "ispeziona: " << m.in(l) << "\n" << testo(messaggio::ispeziona_prova_aiuto).in(l) << "\n";
  std::exit(uscita_uso);
}

// PLACE: error: TEXT on standard error.
void errore_in(const std::string& posto, const testo_autore& t, lingua l) {
  std::cerr << posto << ": " << testo(messaggio::etichetta_errore).in(l) << ": " << t.in(l) << "\n";
}

// Reads one file into `c` by the kind its name says; false with a message.
bool carica(const std::string& percorso, compilati& c, lingua l) {
  // The kind comes from the last component of the path alone, so a file with an unfitting name is
  // refused before it is opened.
  const std::string genere = genere_file(nome_in_percorso(percorso));
  if (genere.empty()) {
    errore_in(percorso, testo(messaggio::ispeziona_nome_non_compilato), l);
    return false;
  }
  std::optional<std::string> byte = leggi_file(percorso);
  if (!byte) {
    errore_in(percorso, testo(messaggio::ispeziona_illeggibile), l);
    return false;
  }
  testo_autore errore;
  // An empty testo_autore means success. The con_ flags record which parts of `c` hold content,
  // and the summary, the JSON and the drawings go by them to decide what they can show.
  if (genere == "percorso") {
    errore = leggi_percorso(*byte, c.p);
    c.con_percorso = errore.empty();
  } else if (genere == "scenario") {
    errore = leggi_scenario(*byte, c.s);
    c.con_scenario = errore.empty();
  } else {
    // Every non-empty kind other than the two above lands here, so a new kind from genere_file
    // would need its own branch.
    errore = leggi_griglia(*byte, c.g);
    c.con_griglia = errore.empty();
  }
  if (!errore.empty()) errore_in(percorso, errore, l);
  return errore.empty();
}

// Writes a page or a picture whole; false, with a message naming the file
// and the system's reason, when it cannot be written.
bool scrivi(const std::string& percorso, std::string_view contenuto, lingua l) {
  try {
    sostituisci_file(percorso, contenuto);
    return true;
  } catch (const guasto& g) {
    errore_in("ispeziona", testo(messaggio::ispeziona_non_scritto, {percorso, motivo_sistema(g)}), l);
    return false;
  }
}

}  // namespace

int principale(int argc, char** argv) {
  bool in_json = false;
  std::optional<std::string> cartella_svg;
  std::optional<std::string> pagina;
  std::optional<std::string> file_piano;
  std::vector<std::string> file;
  bool confronto = false;
  lingua l = lingua_ambiente();
  // The first usage error is told after the whole line is read, in the
  // language that --lingua gives wherever it stands; --help and --version
  // after it do not answer.
  std::optional<testo_autore> errore;
  const auto sbagliato = [&](testo_autore t) {
    if (!errore) errore = std::move(t);
  };
  // A lone "-" names no file: ispeziona reads no standard input, and writes
  // no page or picture to standard output.
  const auto valore = [&](int& i) {
    const std::string v = argv[++i];
    if (v == "-") sbagliato(testo(messaggio::uso_trattino_solo));
    return v;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-") {
      sbagliato(testo(messaggio::uso_trattino_solo));
    } else if (a == "--help" || a == "-h") {
      if (errore) break;
      // In the language --lingua gives, wherever it stands on the line.
      for (int k = i + 1; k < argc; ++k) {
        const std::string_view v = argv[k];
        const std::string_view valore = v == "--lingua" && k + 1 < argc ? std::string_view(argv[k + 1])
                                        : v.starts_with("--lingua=")    ? v.substr(std::string_view("--lingua=").size())
                                                                        : std::string_view();
        if (valore == "it") l = lingua::italiano;
        if (valore == "en") l = lingua::inglese;
      }
      std::cout << testo(messaggio::aiuto_ispeziona).in(l);
      return 0;
    } else if (a == "--json") {
      in_json = true;
    } else if (a == "--svg") {
      if (i + 1 >= argc)
        sbagliato(testo(messaggio::ispeziona_svg_senza_cartella));
      else
        cartella_svg = valore(i);
    } else if (a == "--version") {
      if (errore) break;
      std::cout << "ispeziona " PACCHETTO_VERSIONE "\n";
      return 0;
    } else if (a == "--html") {
      if (i + 1 >= argc)
        sbagliato(testo(messaggio::ispeziona_html_senza_nome));
      else
        pagina = valore(i);
    } else if (a == "--lingua" || a.starts_with("--lingua=")) {
      std::optional<std::string> valore;
      if (a != "--lingua")
        valore = a.substr(std::string_view("--lingua=").size());
      else if (i + 1 < argc)
        valore = argv[++i];
      if (!valore)
        sbagliato(testo(messaggio::ispeziona_lingua_manca));
      else if (*valore == "it")
        l = lingua::italiano;
      else if (*valore == "en")
        l = lingua::inglese;
      else
        sbagliato(testo(messaggio::ispeziona_lingua, {*valore}));
    } else if (a == "--celle") {
      if (i + 1 >= argc)
        sbagliato(testo(messaggio::ispeziona_celle_senza_file));
      else
        file_piano = valore(i);
    } else if (a == "--confronta") {
      confronto = true;
    } else if (a.size() > 1 && a[0] == '-') {
      sbagliato(testo(messaggio::ispeziona_opzione_sconosciuta, {a}));
    } else {
      file.push_back(a);
    }
  }
  if (errore) uso(*errore, l);

  if (confronto) {
    if (file.size() != 2) uso(testo(messaggio::ispeziona_confronta_due), l);
    if (genere_file(nome_in_percorso(file[0])) != genere_file(nome_in_percorso(file[1])))
      uso(testo(messaggio::ispeziona_confronta_stesso_genere), l);
    compilati a, b;
    if (!carica(file[0], a, l) || !carica(file[1], b, l)) return 2;
    const std::vector<std::string> differenze = confronta(a, b, 50, l);
    for (const std::string& d : differenze) std::cout << d << "\n";
    if (differenze.empty()) std::cout << testo(messaggio::ispeziona_nessuna_differenza).in(l) << "\n";
    return differenze.empty() ? 0 : 1;
  }

  if (file.empty()) uso(testo(messaggio::ispeziona_nessun_file), l);
  if (file_piano && !pagina) uso(testo(messaggio::ispeziona_celle_senza_html), l);
  // The plan: compila's JSON object with its member "celle", or that member alone.
  json piano;
  if (file_piano) {
    const std::optional<std::string> testo_piano = leggi_file(*file_piano);
    if (testo_piano) piano = json::parse(*testo_piano, nullptr, false);
    if (piano.is_object() && piano.contains("celle")) piano = piano["celle"];
    if (!testo_piano || !piano.is_array()) {
      errore_in(*file_piano, testo(messaggio::ispeziona_piano_non_valido), l);
      return 2;
    }
  }
  compilati c;
  for (const std::string& f : file)
    if (!carica(f, c, l)) return 2;
  const riepilogo_compilati r = riepiloga(c);
  if (in_json) {
    json tutto = json_modello(c);
    tutto["riepilogo"] = json_riepilogo(r, l);
    std::cout << tutto.dump() << "\n";
  } else {
    std::cout << testo_riepilogo(r, l);
  }
  if (pagina) {
    if (!c.con_percorso || !c.con_scenario) {
      errore_in("ispeziona", testo(messaggio::ispeziona_html_senza_file), l);
      return 2;
    }
    if (!scrivi(*pagina, pagina_html(c, file_piano ? &piano : nullptr, nullptr, l), l)) return 2;
  }
  if (cartella_svg) {
    // The folder is made when missing; one that cannot be is named, with
    // the system's reason.
    std::error_code ec;
    const fs::path cartella = percorso_fs(*cartella_svg);
    if (!fs::is_directory(cartella, ec)) {
      fs::create_directories(cartella, ec);
      if (!ec && !fs::is_directory(cartella, ec)) ec = std::make_error_code(std::errc::not_a_directory);
      if (ec) {
        errore_in("ispeziona", testo(messaggio::ispeziona_cartella_svg, {*cartella_svg, motivo_sistema(ec)}), l);
        return 2;
      }
    }
    if (c.con_griglia && !scrivi(unisci_percorso(*cartella_svg, "pianta.svg"), svg_pianta(c, l), l)) return 2;
    if (c.con_percorso && !scrivi(unisci_percorso(*cartella_svg, "profilo.svg"), svg_profilo(c, l), l)) return 2;
  }
  return r.problemi.empty() ? 0 : 1;
}
