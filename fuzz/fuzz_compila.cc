// libFuzzer target: the package's whole run (both halves of the compile,
// post-pass, finishing and the writer) on arbitrary bytes, through the run
// the package and compila use, on files held in memory: nothing touches the
// disk. The input is split at its first NUL byte into a line description
// file and a train description file.
//
// After each input it checks that no description file, no file under way
// and no hold on the folder is left, that the status is 0 or a code the
// package knows, that a second run of the same input gives the same status
// and the same bytes of every compiled file, and that the inspector's reader
// reads each compiled file back without an error into the same cells,
// entries and grid points as the model. The author's compile of the same
// bytes (told to write whatever it finds) gives the same status and the
// same compiled files, where the author's reading leaves the bytes as they
// are (a file saved as UTF-8 is converted first).
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/nomi_file.h"
#include "base/stato.h"
#include "description/codifica_1252.h"
#include "ispeziona/leggi_compilati.h"
#include "platform/accesso_file.h"
#include "platform/piattaforma.h"
#include "run/compilazione_autore.h"
#include "run/costruzione.h"

namespace {

using namespace scenario;

[[noreturn]] void ferma(const char* cosa, long long n = -1) {
  std::fprintf(stderr, "%s (%lld)\n", cosa, n);
  std::abort();
}

// What one run of an input gives.
struct esito {
  std::int32_t codice = 0;
  std::int32_t posizione = 0;
  bool fermata = false;     // a failure no step handles stopped the run
  std::int32_t errore = 0;  // the failed finishing check, or 0
  bool scritti = false;     // every compiled file was put in place
  std::string griglia, tabella, traccia;
  std::unique_ptr<esito_run> run;
};

esito compila_una_volta(std::string_view linea, std::string_view treno, std::int32_t j) {
  richiesta_run r = richiesta_nella_cartella("f", "t", "c");
  r.j = j;
  file_in_memoria disco;
  disco.metti(r.file_linea, std::string(linea));
  disco.metti(r.file_treno, std::string(treno));

  esito e;
  e.run = esegui_run(r, disco);
  const esito_run& u = *e.run;
  if (disco.presente(r.file_linea) || disco.presente(r.file_treno))
    ferma("a description file was left behind, status", u.stato.codice_errore);
  if (disco.in_sospeso() != 0) ferma("a new file was left under way");
  if (disco.prese() != 0) ferma("the folder is still held");
  if (u.stato.codice_errore != codice::nessuno && !codice_noto(u.stato.codice_errore))
    ferma("unknown status", u.stato.codice_errore);
  // No track (the compile stopped early), a track too short to hold cell 1,
  // or a text too long to write: the package reports these, and the files
  // put in place before it stay whole.
  e.fermata = u.fermata.has_value();
  e.errore = u.finitura;
  if (e.errore != 0 && !u.scritti.empty()) ferma("a failed finishing check wrote a file", e.errore);
  e.scritti = u.scritti.size() == (j != 0 ? 3u : 2u);
  if (e.scritti) {
    if (j != 0) e.griglia = disco.contenuto(unisci_percorso(r.cartella, r.nomi.griglia));
    e.tabella = disco.contenuto(unisci_percorso(r.cartella, r.nomi.scenario));
    e.traccia = disco.contenuto(unisci_percorso(r.cartella, r.nomi.percorso));
  }
  e.codice = u.stato.codice_errore;
  e.posizione = u.stato.posizione_errore;
  return e;
}

// The author's compile of the same two files, compared with the package's
// run `e`.
void compila_come_autore(std::string_view linea, std::string_view treno, std::int32_t j, const esito& e) {
  for (const std::string_view f : {linea, treno}) {
    const testo_1252::esito letto = leggi_come_1252(std::string(f)).e;
    if (letto != testo_1252::esito::gia_1252 && letto != testo_1252::esito::non_utf8) return;
  }
  const nomi_run nomi = nomi_della_run("f", "t");
  richiesta_autore q;
  q.cartella = "c";
  q.file_linea = unisci_percorso(q.cartella, nomi.linea);
  q.file_treno = unisci_percorso(q.cartella, nomi.treno);
  q.griglia = j != 0;
  q.scrivi_sempre = true;
  file_in_memoria disco;
  disco.metti(q.file_linea, std::string(linea));
  disco.metti(q.file_treno, std::string(treno));
  const esito_autore a = compila_autore(q, disco);
  if (disco.in_sospeso() != 0) ferma("the author's compile left a new file under way");
  if (disco.prese() != 0) ferma("the author's compile left the folder held");
  if (!disco.presente(q.file_linea) || !disco.presente(q.file_treno))
    ferma("the author's compile removed a description file");
  if (a.codice_errore != e.codice || a.posizione_errore != e.posizione)
    ferma("the author's compile gives another status", a.codice_errore);
  if (a.finitura.value_or(0) != e.errore) ferma("the author's compile ends otherwise", a.finitura.value_or(0));
  if (!e.scritti) return;
  if (a.scritti.size() != (j != 0 ? 3u : 2u)) ferma("the author's compile wrote another number of files");
  if (j != 0 && disco.contenuto(unisci_percorso(q.cartella, nomi.griglia)) != e.griglia)
    ferma("the author's compile gives another grid file");
  if (disco.contenuto(unisci_percorso(q.cartella, nomi.scenario)) != e.tabella)
    ferma("the author's compile gives another scenario file");
  if (disco.contenuto(unisci_percorso(q.cartella, nomi.percorso)) != e.traccia)
    ferma("the author's compile gives another track file");
}

bool uguali(const cella& a, const cella& b) {
  return a.tipo == b.tipo && a.valore_a == b.valore_a && a.valore_b == b.valore_b && a.valore_c == b.valore_c &&
         a.valore_d == b.valore_d && a.tempo_segnale == b.tempo_segnale &&
         a.segno_avvicinamento == b.segno_avvicinamento && a.montagna == b.montagna &&
         a.limite_velocita == b.limite_velocita && a.pendenza == b.pendenza && a.aderenza == b.aderenza;
}

bool uguali(const voce_scenario& a, const voce_scenario& b) {
  return a.tipo == b.tipo && a.valore_1 == b.valore_1 && a.valore_2 == b.valore_2 && a.valore_3 == b.valore_3 &&
         a.segno_1 == b.segno_1 && a.testo == b.testo && a.numero_1 == b.numero_1 && a.numero_2 == b.numero_2 &&
         a.numero_3 == b.numero_3 && a.numero_4 == b.numero_4 && a.numero_5 == b.numero_5 && a.segno_2 == b.segno_2 &&
         a.segno_3 == b.segno_3 && a.segno_4 == b.segno_4 && a.segno_5 == b.segno_5 && a.valore_4 == b.valore_4;
}

// Reads each written file back and compares it with the model.
void rileggi(const modello& m, const esito& e, std::int32_t j) {
  percorso p;
  if (!ispeziona::leggi_percorso(e.traccia, p).empty()) ferma("the track file does not read back");
  const auto& celle = m.percorso.celle();
  if (p.celle().size() != celle.size()) ferma("the track read back has another number of cells", p.ultima());
  for (std::size_t n = 0; n < celle.size(); ++n)
    if (!uguali(p.celle()[n], celle[n])) ferma("a cell reads back different", static_cast<long long>(n));

  scenario_tabella s;
  if (!ispeziona::leggi_scenario(e.tabella, s).empty()) ferma("the scenario file does not read back");
  for (std::int32_t n = 0; n < scenario_tabella::voci; ++n)
    if (!uguali(s(n), m.scenario(n))) ferma("an entry reads back different", n);

  if (j == 0) return;
  griglia_linea g;
  if (!ispeziona::leggi_griglia(e.griglia, g).empty()) ferma("the grid file does not read back");
  const griglia_linea& mg = m.griglia_linea;
  if (g.ultimo() != mg.ultimo()) ferma("the grid read back has another number of points", g.ultimo());
  for (std::int64_t punto = 0; punto <= mg.ultimo(); ++punto)
    for (const int k : {griglia_linea::ascissa, griglia_linea::ordinata})
      if (g.tipo(punto, k) != mg.tipo(punto, k) ||
          std::bit_cast<std::uint64_t>(g.valore(punto, k)) != std::bit_cast<std::uint64_t>(mg.valore(punto, k)))
        ferma("a grid point reads back different", punto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::string_view tutto(reinterpret_cast<const char*>(dati), n);
  const std::size_t taglio = tutto.find('\0');
  const std::string_view linea = tutto.substr(0, taglio);
  const std::string_view treno = taglio == std::string_view::npos ? std::string_view() : tutto.substr(taglio + 1);
  // The first byte after the split chooses whether the plan grid is built;
  // the build for the fast jobs (SENZA_GRIGLIA) never builds it, since the
  // grid of a long route is nearly all the time an input takes.
#ifdef SENZA_GRIGLIA
  const std::int32_t j = 0;
#else
  const std::int32_t j = treno.empty() || (static_cast<unsigned char>(treno[0]) & 1) == 0 ? 1 : 0;
#endif

  const esito primo = compila_una_volta(linea, treno, j);
  if (primo.scritti) rileggi(primo.run->m, primo, j);
  const esito secondo = compila_una_volta(linea, treno, j);
  if (secondo.codice != primo.codice || secondo.posizione != primo.posizione)
    ferma("a second compile gives another status", secondo.codice);
  if (secondo.fermata != primo.fermata || secondo.errore != primo.errore || secondo.scritti != primo.scritti)
    ferma("a second compile ends otherwise", secondo.errore);
  if (secondo.griglia != primo.griglia) ferma("a second compile gives another grid file");
  if (secondo.tabella != primo.tabella) ferma("a second compile gives another scenario file");
  if (secondo.traccia != primo.traccia) ferma("a second compile gives another track file");
  compila_come_autore(linea, treno, j, primo);
  return 0;
}
