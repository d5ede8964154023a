// libFuzzer target: the inspector's readers of the three compiled files on
// arbitrary bytes, and everything the inspector shows of what they read
// (the JSON, the summary and its text, the plan and the profile, the page).
//
// The first byte says which files of a small scenario's compile stand beside
// the input (bit 0 its track, bit 1 its scenario table), so that what is
// read is also shown against real files, and bit 2 whether the page is made
// (it holds everything, and takes most of the time); the rest is read as
// each of the three kinds. A file read without an error must write back to the same
// bytes, a file refused must say why, and nothing shown may fail.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "base/nomi_file.h"
#include "ispeziona/analisi.h"
#include "ispeziona/leggi_compilati.h"
#include "ispeziona/pagina.h"
#include "ispeziona/svg.h"
#include "output/scrittore.h"
#include "platform/accesso_file.h"
#include "platform/piattaforma.h"
#include "run/costruzione.h"

namespace {

using namespace scenario;
using ispeziona::compilati;

[[noreturn]] void ferma(const char* cosa, const std::string& dettaglio = "") {
  std::fprintf(stderr, "%s %s\n", cosa, dettaglio.c_str());
  std::abort();
}

// The track and scenario files of a small scenario (a station, a signal, a
// slowdown, a board), compiled once in memory: a small route keeps every
// input quick to show.
struct accanto {
  std::string traccia, tabella;
};

const accanto& file_accanto() {
  static const accanto f = [] {
    file_in_memoria disco;
    richiesta_run r = richiesta_nella_cartella("F", "1", "f");
    r.j = 0;
    disco.metti(r.file_linea,
                "[generale]\r\nlunghezza percorso, 9000\r\n[curve]\r\n"
                "cartello_indicatore, 2000, (Km 1+000)\r\n[fine]\r\n");
    disco.metti(r.file_treno,
                "[generale]\r\nsegnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\nrallentamento, 3000, 60, 1000, 3, 1, 9\r\n"
                "stazione, 7000, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, Citt\xE0\r\n[fine]\r\n");
    const std::unique_ptr<esito_run> e = esegui_run(r, disco);
    if (e->fermata || e->scritti.size() != 2 || e->stato.codice_errore != 0)
      ferma("the small scenario does not compile");
    return accanto{disco.contenuto(unisci_percorso(r.cartella, r.nomi.percorso)),
                   disco.contenuto(unisci_percorso(r.cartella, r.nomi.scenario))};
  }();
  return f;
}

// Reads `byte` with `leggi`; read without an error, it must write back to
// the same bytes.
template <typename T, typename L, typename S>
bool leggi_e_riscrivi(std::string_view byte, T& t, L leggi, S scrivi, const char* genere) {
  const auto errore = leggi(byte, t);
  if (!errore.empty()) return false;
  if (scrivi(t) != byte) ferma("read without an error but written back otherwise:", genere);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  if (n == 0) return 0;
  const auto scelta = static_cast<unsigned char>(dati[0]);
  const std::string_view byte(reinterpret_cast<const char*>(dati) + 1, n - 1);
  const accanto& base = file_accanto();

  compilati c;
  if ((scelta & 1) != 0) c.con_percorso = ispeziona::leggi_percorso(base.traccia, c.p).empty();
  if ((scelta & 2) != 0) c.con_scenario = ispeziona::leggi_scenario(base.tabella, c.s).empty();
  if (((scelta & 1) != 0 && !c.con_percorso) || ((scelta & 2) != 0 && !c.con_scenario))
    ferma("the small scenario's files do not read back");

  {
    percorso p;
    if (leggi_e_riscrivi(byte, p, ispeziona::leggi_percorso, byte_percorso, "track")) {
      c.p = std::move(p);
      c.con_percorso = true;
    }
  }
  {
    scenario_tabella s;
    if (leggi_e_riscrivi(byte, s, ispeziona::leggi_scenario, byte_scenario, "scenario")) {
      c.s = std::move(s);
      c.con_scenario = true;
    }
  }
  c.con_griglia = leggi_e_riscrivi(byte, c.g, ispeziona::leggi_griglia, byte_griglia, "grid");

  // What the inspector shows of what it read: never a failure.
  const ispeziona::riepilogo_compilati r = ispeziona::riepiloga(c);
  ispeziona::testo_riepilogo(r);
  ispeziona::json_riepilogo(r).dump();
  ispeziona::json_modello(c).dump();
  if (c.con_griglia) ispeziona::svg_pianta(c);
  if (c.con_percorso) ispeziona::svg_profilo(c);
  if ((scelta & 4) != 0 && c.con_percorso && c.con_scenario) ispeziona::pagina_html(c);
  return 0;
}
