/*
 * Reads a run's compiled files back from its folder, parses them and writes one HTML page from
 * them together with the compile's diagnostics. The route and the scenario must both parse before
 * the page is attempted, while the grid may be missing. Failures end as one diagnostic line on the
 * error stream and a false result.
 */
#include "riga_comando/pagina.h"

#include "base/nomi_file.h"
#include "description/codifica_1252.h"
#include "ispeziona/leggi_compilati.h"
#include "ispeziona/pagina.h"
#include "platform/piattaforma.h"

namespace scenario::compila {

file_compilati compilati_nella_cartella(const opzioni& o) {
  const nomi_run nomi = nomi_della_run(o.linea, o.treno);
  file_compilati f;
  f.nome_percorso = unisci_percorso(o.cartella, nomi.percorso);
  f.nome_scenario = unisci_percorso(o.cartella, nomi.scenario);
  f.nome_griglia = unisci_percorso(o.cartella, nomi.griglia);
  f.percorso = leggi_file(f.nome_percorso).value_or("");
  f.scenario = leggi_file(f.nome_scenario).value_or("");
  // Without the grid option its bytes stay empty, so a grid file already in the folder is not
  // shown; its path is filled in all the same.
  if (o.griglia) f.griglia = leggi_file(f.nome_griglia).value_or("");
  return f;
}

bool scrivi_pagina(const opzioni& o, const esito_autore& e, std::ostream& err) {
  const lingua l = o.lingua;
  const auto errore = [&](const testo_autore& m) {
    err << riga_diagnostica({livello::errore, std::nullopt, 0, 0, std::nullopt, m}, l) << "\n" << std::flush;
    return false;
  };
  const file_compilati f = compilati_nella_cartella(o);
  ispeziona::compilati c;
  // An empty file counts as absent, and a reader that returns anything non-empty has failed.
  c.con_percorso = !f.percorso.empty() && ispeziona::leggi_percorso(f.percorso, c.p).empty();
  c.con_scenario = !f.scenario.empty() && ispeziona::leggi_scenario(f.scenario, c.s).empty();
  c.con_griglia = !f.griglia.empty() && ispeziona::leggi_griglia(f.griglia, c.g).empty();
  if (!c.con_percorso || !c.con_scenario) return errore(testo(messaggio::html_senza_compilati, {*o.html}));
  try {
    const nlohmann::ordered_json diagnostica = json_diagnostiche(e.diagnostiche, l);
    sostituisci_file(*o.html, ispeziona::pagina_html(c, nullptr, &diagnostica, l));
  } catch (const std::exception& x) {
    return errore(testo(messaggio::html_non_scritta, {*o.html, da_1252_a_utf8(x.what())}));
  }
  return true;
}

}  // namespace scenario::compila
