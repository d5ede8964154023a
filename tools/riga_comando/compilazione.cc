// compila's request of the author's compile and the renderings of its
// result (see compilazione.h).
#include "riga_comando/compilazione.h"

#include <filesystem>
#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

#include "comune/motivi.h"
#include "comune/percorsi.h"
#include "description/codifica_1252.h"
#include "platform/piattaforma.h"
#include "riga_comando/piano.h"

namespace fs = std::filesystem;

namespace scenario::compila {

// `linea` and `treno` are copied on the flags, not on the text: nomi_dai_file fills o.linea and
// o.treno even where the option was not given, and a name taken from a file must not pass for one
// the author gave.
richiesta_autore richiesta_di(const opzioni& o) {
  richiesta_autore r;
  r.file_linea = o.file_linea;
  r.file_treno = o.file_treno;
  if (o.con_linea) r.linea = o.linea;
  if (o.con_treno) r.treno = o.treno;
  r.cartella = o.cartella;
  r.griglia = o.griglia;
  r.severo = o.severo;
  r.scrivi_sempre = o.scrivi_sempre;
  // Presence decides, not the number: --porta 0 asks for the plan as --porta 8080 does.
  r.piano = o.celle || o.porta.has_value();
  // The live viewer shows the files' lines as the compile read them.
  r.campi = o.porta.has_value();
  return r;
}

std::optional<testo_autore> prepara_cartella(const std::string& cartella) {
  std::error_code ec;
  const fs::path p = percorso_fs(cartella);
  if (!fs::is_directory(p, ec)) {
    // On success this clears what the first is_directory left in `ec`, so the failure reported
    // below comes from the making or from the second check.
    fs::create_directories(p, ec);
    // A file in the folder's place is made nothing of, and says nothing.
    if (!ec && !fs::is_directory(p, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) return testo(messaggio::cartella_non_creata, {cartella, motivo_sistema(ec)});
  }
#ifndef _WIN32
  // Asked of the system for the user running: root writes anywhere.
  if (::access(p.c_str(), W_OK | X_OK) != 0)
    return testo(messaggio::cartella_non_scrivibile,
                 {cartella, motivo_sistema(std::error_code(errno, std::generic_category()))});
#endif
  return std::nullopt;
}

// Needs `linea` and `treno` already filled in `o`: the names compared are built from them.
std::optional<testo_autore> controlla_cartella(const opzioni& o) {
  std::error_code ec;
  // The compiled files must never land on the author's description files.
  const nomi_run nomi = nomi_della_run(o.linea, o.treno);
  std::vector<std::string> uscite;
  if (o.griglia) uscite.push_back(unisci_percorso(o.cartella, nomi.griglia));
  uscite.push_back(unisci_percorso(o.cartella, nomi.scenario));
  uscite.push_back(unisci_percorso(o.cartella, nomi.percorso));
  // fs::equivalent compares the files themselves, not the spelling of their paths, so a relative
  // path or a link to a description file matches too. An output not yet on the disk gives false,
  // with the reason left unread in `ec`, so a first compile passes.
  for (const std::string& u : uscite)
    for (const std::string* f : {&o.file_linea, &o.file_treno})
      if (fs::equivalent(percorso_fs(u), percorso_fs(*f), ec)) return testo(messaggio::uso_sovrascritto, {*f});
  return std::nullopt;
}

std::vector<std::string> scritti_assoluti(const std::vector<std::string>& scritti) {
  std::vector<std::string> v;
  for (const std::string& s : scritti) v.push_back(utf8_valido(percorso_assoluto(s)));
  return v;
}

nlohmann::ordered_json json_celle(const esito_autore& e, const opzioni& o) {
  const richiesta_autore q = richiesta_di(o);
  return json_piano(e.piano, [&](quale_file f) { return descrizione_di(f, q); });
}

nlohmann::ordered_json json_esito(const esito_autore& e, const opzioni& o) {
  // ordered_json keeps its members as inserted: the order of these lines is the order in the
  // output.
  nlohmann::ordered_json esito;
  esito["codice_errore"] = e.codice_errore;
  esito["posizione_errore"] = e.posizione_errore;
  // A string, not a number: 7 comes out as "7", and null where `finitura` is unset.
  esito["errore"] = e.finitura ? nlohmann::ordered_json(std::to_string(*e.finitura)) : nlohmann::ordered_json(nullptr);
  esito["files"] = scritti_assoluti(e.scritti);
  esito["diagnostica"] = json_diagnostiche(e.diagnostiche, o.lingua);
  if (o.celle && o.json) esito["celle"] = json_celle(e, o);
  return esito;
}

void stampa_chiusura(const elenco_diagnostiche& d, const std::vector<std::string>& assoluti, lingua l,
                     std::ostream& err) {
  // No diagnostics and no files print nothing; files without diagnostics still get their line.
  if (d.voci().empty() && assoluti.empty()) return;
  std::string chiusura = riepilogo(d, l);
  if (!assoluti.empty()) {
    std::string elenco;
    for (const std::string& s : assoluti) elenco.append(elenco.empty() ? "" : ", ").append(s);
    chiusura += testo(messaggio::riepilogo_scritti, {elenco}).in(l);
  }
  err << chiusura << "\n";
}

void stampa_esito(const esito_autore& e, const opzioni& o, std::ostream& out, std::ostream& err) {
  stampa_diagnostiche(e.diagnostiche, err, o.lingua);
  stampa_chiusura(e.diagnostiche, scritti_assoluti(e.scritti), o.lingua, err);
  // One of the two forms reaches `out`, not both. The object takes a single line (indent -1), and
  // `replace` puts U+FFFD for bytes that are not UTF-8, where dump would otherwise throw with the
  // diagnostics already printed.
  if (o.celle && !o.json)
    out << testo_piano(
        e.piano, [&, q = richiesta_di(o)](quale_file f) { return descrizione_di(f, q); }, o.lingua);
  else
    out << json_esito(e, o).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace scenario::compila
