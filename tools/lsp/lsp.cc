/*
 * Takes one JSON-RPC message at a time, hands it to the handler registered under its method, and
 * writes answers and diagnostics to the output stream. gestisci checks the message's shape and the
 * server's stage before it looks a handler up. registra_base supplies the handlers that move that
 * stage from initialize to shutdown and those that feed document changes to lavoro_, whose records
 * pubblica turns into notifications. Positions are converted here between two counts: the
 * protocol's lines from 0 and UTF-16 units, and the compile's lines and columns from 1 in
 * characters.
 */
#include "lsp/lsp.h"

#include <algorithm>
#include <exception>
#include <istream>
#include <new>
#include <ostream>

#include "description/codifica_1252.h"
#include "lsp/lsp_messaggi.h"

namespace scenario::compila::lsp {

using json = nlohmann::json;

namespace {

// The UTF-16 code units of one character.
std::int32_t unita_utf16(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// The line's bytes in `testo` (without its end).
std::string_view testo_riga(const documento& d, std::size_t r) { return d.righe.riga(d.testo, r); }

// The next character of valid UTF-8 (the store holds only valid text).
char32_t prossimo(std::string_view s, std::size_t& i) {
  // carattere_utf8 moves i past the character it reads; when it reads none, the step below still
  // moves one byte on, so that the loops over a line end.
  if (const std::optional<char32_t> c = carattere_utf8(s, i)) return *c;
  ++i;
  return U'\uFFFD';
}

}  // namespace

// Walks the line adding up UTF-16 units until the asked offset is reached, counting one column per
// character. In "a😀b" character 3 is column 3: the "a" takes 1 unit and the emoji 2. A line past
// the end becomes the last one, a character past the line's end the column after its last. Missing
// or wrongly typed members throw, which gestisci catches.
posizione_testo posizione_compila(const documento& d, const json& posizione) {
  const std::int64_t riga = intero_lsp<std::int32_t>(posizione.at("line"));
  const std::int64_t carattere = intero_lsp<std::int32_t>(posizione.at("character"));
  const std::size_t r =
      static_cast<std::size_t>(std::clamp<std::int64_t>(riga, 0, static_cast<std::int64_t>(d.righe.righe()) - 1));
  const std::string_view s = testo_riga(d, r);
  std::int64_t unita = 0;
  std::int32_t colonna = 1;
  for (std::size_t i = 0; i < s.size() && unita < carattere;) {
    // An offset that falls between the two units of one character ends up after that character, as
    // the whole of it is added at once.
    unita += unita_utf16(prossimo(s, i));
    ++colonna;
  }
  return {static_cast<std::int32_t>(r + 1), colonna};
}

json posizione_protocollo(const documento& d, posizione_testo p) {
  const std::size_t r = static_cast<std::size_t>(
      std::clamp<std::int64_t>(std::int64_t{p.riga} - 1, 0, static_cast<std::int64_t>(d.righe.righe()) - 1));
  const std::string_view s = testo_riga(d, r);
  std::int64_t unita = 0;
  std::size_t i = 0;
  for (std::int32_t c = 1; c < p.colonna && i < s.size(); ++c) unita += unita_utf16(prossimo(s, i));
  return {{"line", r}, {"character", unita}};
}

// lavoro_ keeps a reference to `disco`, which must outlive the server.
server_lsp::server_lsp(std::ostream& uscita, accesso_file& disco, lingua l)
    : uscita_(uscita), lavoro_(disco), lingua_(l) {}

// A method registered twice keeps the later handler.
void server_lsp::richiesta(const std::string& metodo, gestore_richiesta g) { richieste_[metodo] = std::move(g); }
void server_lsp::notifica(const std::string& metodo, gestore_notifica g) { notifiche_[metodo] = std::move(g); }

void server_lsp::invia(const std::string& metodo, json params) {
  scrivi_messaggio(uscita_, {{"jsonrpc", "2.0"}, {"method", metodo}, {"params", std::move(params)}});
}

// An answer holds either "error" or "result", not both. A null result is still written as a
// member, as JSON-RPC wants one in every successful answer; shutdown depends on this.
void server_lsp::rispondi(const json& id, const risposta_rpc& r) {
  json m = {{"jsonrpc", "2.0"}, {"id", id}};
  if (r.codice_errore)
    m["error"] = {{"code", *r.codice_errore}, {"message", r.messaggio_errore}};
  else
    m["result"] = r.risultato;
  scrivi_messaggio(uscita_, m);
}

// The id is null because no body was read to take one from.
void server_lsp::intestazione_errata() {
  rispondi(nullptr, risposta_rpc::errore(codice_rpc::errore_analisi, "the message's header could not be read"));
}

void server_lsp::gestisci(std::string_view corpo) {
  json m;
  // A value nested deeper than any message of the protocol is read but not
  // kept (the parser reads without recursion; copying or walking a value a
  // hundred thousand levels deep would not be): the message is refused.
  bool troppo_profondo = false;
  // The parser gives the outermost value level 0, so profondita_massima nested levels are kept and
  // the next is dropped. Only the start of an object or array is tested, since other values add no
  // depth. Dropping a value does not make the parse fail, hence the separate flag.
  const json::parser_callback_t profondita = [&](int livello, json::parse_event_t e, json&) {
    if ((e != json::parse_event_t::object_start && e != json::parse_event_t::array_start) ||
        livello < profondita_massima)
      return true;
    troppo_profondo = true;
    return false;
  };
  try {
    m = json::parse(corpo, profondita);
  } catch (const json::exception&) {
    rispondi(nullptr, risposta_rpc::errore(codice_rpc::errore_analisi, "the message is not JSON"));
    return;
  }
  const auto id_valido = [](const json& id) { return id.is_string() || id.is_number_integer(); };
  if (troppo_profondo) {
    // The outer levels survive the drop, so the id can usually still be given back. contains comes
    // before the index because [] on a non-const object would insert a missing key.
    const json id = m.is_object() && m.contains("id") && id_valido(m["id"]) ? m["id"] : json(nullptr);
    rispondi(id,
             risposta_rpc::errore(codice_rpc::richiesta_non_valida,
                                  "the message nests deeper than " + std::to_string(profondita_massima) + " levels"));
    return;
  }
  if (!m.is_object() || !m.contains("method") || !m["method"].is_string()) {
    // An answer of the editor's to a request of ours needs nothing.
    if (m.is_object() && !m.contains("method") && m.contains("id") && (m.contains("result") || m.contains("error")))
      return;
    const json id = m.is_object() && m.contains("id") && id_valido(m["id"]) ? m["id"] : json(nullptr);
    rispondi(id, risposta_rpc::errore(codice_rpc::richiesta_non_valida, "not a JSON-RPC request or notification"));
    return;
  }
  const std::string metodo = m["method"].get<std::string>();
  // Absent parameters reach the handler as null; its checked access then throws as for wrong ones.
  const json params = m.contains("params") ? m["params"] : json(nullptr);
  // The presence of the id, not its value, tells a request from a notification: an id of null is a
  // request, refused below.
  if (!m.contains("id")) {
    // A notification: before initialize only exit counts; one unknown or
    // with wrong parameters is dropped, as the protocol has no answer.
    if (metodo == "exit") {
      uscito_ = true;
      return;
    }
    if (!inizializzato_ || spento_) return;
    const auto g = notifiche_.find(metodo);
    if (g == notifiche_.end()) return;
    try {
      g->second(*this, params);
    } catch (const std::exception&) {
      // Wrong parameters (the JSON library's checked access) or memory
      // running out: the notification has no answer to carry it.
    }
    return;
  }
  const json id = m["id"];
  if (!id_valido(id)) {
    rispondi(nullptr, risposta_rpc::errore(codice_rpc::richiesta_non_valida, "the request's id is not valid"));
    return;
  }
  // This stands before the test for shutdown, so a second initialize gets this answer even after
  // one.
  if (metodo == "initialize" && inizializzato_) {
    rispondi(id, risposta_rpc::errore(codice_rpc::richiesta_non_valida, "the server is initialized already"));
    return;
  }
  if (metodo != "initialize" && !inizializzato_) {
    rispondi(id, risposta_rpc::errore(codice_rpc::non_inizializzato, "the server is not initialized"));
    return;
  }
  if (spento_) {
    rispondi(id, risposta_rpc::errore(codice_rpc::richiesta_non_valida, "the server is shut down"));
    return;
  }
  const auto g = richieste_.find(metodo);
  if (g == richieste_.end()) {
    rispondi(id, risposta_rpc::errore(codice_rpc::metodo_ignoto, "no method " + metodo));
    return;
  }
  // The handler's outcome is gathered first and written once after the try, so each request that
  // gets here has a single answer. json::exception and bad_alloc are caught ahead of
  // std::exception, their base, which would otherwise take them and lose the distinct error codes.
  risposta_rpc r;
  try {
    r = g->second(*this, params);
  } catch (const json::exception& e) {
    r = risposta_rpc::errore(codice_rpc::parametri_non_validi, std::string("the parameters do not fit: ") + e.what());
  } catch (const numero_fuori& e) {
    r = risposta_rpc::errore(codice_rpc::parametri_non_validi, std::string("the parameters do not fit: ") + e.what());
  } catch (const std::bad_alloc&) {
    r = risposta_rpc::errore(codice_rpc::errore_interno, "out of memory");
  } catch (const std::exception& e) {
    r = risposta_rpc::errore(codice_rpc::errore_interno, e.what());
  }
  rispondi(id, r);
}

namespace {

// The diagnostic's range: from its column to the end of the field the
// compile read there, or else of the value there (the next comma, or the
// line's end, without the spaces before them).
json intervallo(const documento& d, std::int32_t riga, std::int32_t colonna, std::int32_t colonna_fine = 0) {
  // A diagnostic of the whole file or run has no line: it gets an empty range at the document's
  // start.
  if (riga <= 0) return {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}};
  const json inizio = posizione_protocollo(d, {riga, std::max(colonna, 1)});
  const std::size_t r = inizio["line"].get<std::size_t>();
  const std::string_view s = testo_riga(d, r);
  // Columns count characters: find the byte where the column's begins.
  std::size_t i = 0;
  for (std::int32_t c = 1; c < colonna && i < s.size(); ++c) prossimo(s, i);
  std::size_t fine = i;
  if (colonna_fine > colonna) {
    // The end of the field the compile read there.
    for (std::int32_t c = colonna; c < colonna_fine && fine < s.size(); ++c) prossimo(s, fine);
  } else {
    // A column that stands on a comma looks for the next one, or the range would be empty. In "12,
    // ab ,7" column 1 covers "12", while column 3, the first comma, covers ", ab": the comma found
    // is at byte 7 and the space before it is trimmed. At the line's end the range is empty.
    fine = s.find(',', i == s.size() || s[i] != ',' ? i : i + 1);
    if (fine == std::string_view::npos) fine = s.size();
    while (fine > i && (s[fine - 1] == ' ' || s[fine - 1] == '\t')) --fine;
  }
  std::int64_t unita = inizio["character"].get<std::int64_t>();
  for (std::size_t k = i; k < fine;) unita += unita_utf16(prossimo(s, k));
  return {{"start", inizio}, {"end", {{"line", r}, {"character", unita}}}};
}

}  // namespace

// Sends the records in their order, which matters when a file is cleared and then told again in
// one list. A clearing record has a null document, never read because its diagnostics are empty;
// the empty array is what makes the editor drop the old ones.
void server_lsp::pubblica(const std::vector<pubblicazione>& v) {
  for (const pubblicazione& p : v) {
    json diagnostiche = json::array();
    for (const diagnostica_del_file& f : p.diagnostiche) {
      const diagnostica& x = *f.d;
      // The protocol's severities: 1 is an error, 2 a warning, 3 information.
      json d = {{"range", intervallo(*p.documento_file, f.riga, x.colonna, x.colonna_fine)},
                {"severity", x.grado == livello::errore   ? 1
                             : x.grado == livello::avviso ? 2
                                                          : 3},
                {"source", "compila"},
                {"message", x.messaggio.in(lingua_)}};
      if (x.codice)
        d["code"] = *x.codice;
      else if (x.regola)
        d["code"] = riga_di(*x.regola).nome;
      // The related place may be in the partner file. Its range is measured on the text that was
      // compiled, kept in the scenario, rather than on the present buffer. A place with no line,
      // or in a file outside the scenario, is left out.
      if (x.collegato && x.collegato->riga > 0)
        if (const documento* a = p.scenario->documento_di(x.collegato->file))
          d["relatedInformation"] = json::array(
              {{{"location", {{"uri", a->uri}, {"range", intervallo(*a, x.collegato->riga, x.collegato->colonna)}}},
                {"message", x.collegato->record}}});
      diagnostiche.push_back(std::move(d));
    }
    json params = {{"uri", p.uri}, {"diagnostics", std::move(diagnostiche)}};
    if (p.versione) params["version"] = *p.versione;
    invia("textDocument/publishDiagnostics", std::move(params));
  }
}

// Call this before anything that adds capabilities: the assignment replaces the whole object.
// initialize reads it only when the request comes, so later additions are still announced.
void registra_base(server_lsp& s) {
  s.capacita() = {{"positionEncoding", "utf-16"},
                  {"textDocumentSync", {{"openClose", true}, {"change", 1}, {"save", {{"includeText", true}}}}}};
  s.richiesta("initialize", [](server_lsp& s, const json& p) {
    if (!p.is_object()) return risposta_rpc::errore(codice_rpc::parametri_non_validi, "initialize takes an object");
    // The messages in the editor's language where it is one of ours.
    if (const auto l = p.find("locale"); l != p.end() && l->is_string()) {
      const std::string v = l->get<std::string>();
      // Only the beginning is compared, so "it-IT" selects Italian and "en-US" English; with any
      // other locale the constructor's language stays.
      if (v.rfind("it", 0) == 0) s.lingua_ = lingua::italiano;
      if (v.rfind("en", 0) == 0) s.lingua_ = lingua::inglese;
    }
    // Set only once the parameters are accepted, so an initialize refused above can be sent again.
    s.inizializzato_ = true;
    return risposta_rpc::di(
        {{"capabilities", s.capacita()}, {"serverInfo", {{"name", "compila"}, {"version", PACCHETTO_VERSIONE}}}});
  });
  s.notifica("initialized", [](server_lsp&, const json&) {});
  s.richiesta("shutdown", [](server_lsp& s, const json&) {
    // From here gestisci refuses requests and drops notifications, except exit, which sets
    // uscito_.
    s.spento_ = true;
    return risposta_rpc::di(nullptr);
  });
  s.notifica("textDocument/didOpen", [](server_lsp& s, const json& p) {
    const json& t = p.at("textDocument");
    // Each member is read before apri is entered, so a missing one throws with the store
    // untouched.
    s.pubblica(s.lavoro_.apri(t.at("uri").get<std::string>(), t.at("languageId").get<std::string>(),
                              intero_lsp<std::int32_t>(t.at("version")), t.at("text").get<std::string>()));
  });
  s.notifica("textDocument/didChange", [](server_lsp& s, const json& p) {
    const json& t = p.at("textDocument");
    const json& cambi = p.at("contentChanges");
    // Full synchronisation: the last change holds the whole text.
    if (!cambi.is_array() || cambi.empty()) return;
    const json& ultimo = cambi.back();
    // A change with a range carries just a fragment; taken as the whole text it would replace the
    // document.
    if (ultimo.contains("range")) return;
    s.pubblica(s.lavoro_.cambia(t.at("uri").get<std::string>(), intero_lsp<std::int32_t>(t.at("version")),
                                ultimo.at("text").get<std::string>()));
  });
  s.notifica("textDocument/didSave", [](server_lsp& s, const json& p) {
    std::optional<std::string> testo;
    if (const auto t = p.find("text"); t != p.end()) testo = t->get<std::string>();
    // Without a text the held buffer is compiled again, which also rereads a partner that is not
    // open from the disk.
    s.pubblica(s.lavoro_.salva(p.at("textDocument").at("uri").get<std::string>(), std::move(testo)));
  });
  s.notifica("textDocument/didClose", [](server_lsp& s, const json& p) {
    // The answer may go beyond clearing this file: open documents paired with it are compiled
    // again, now with its content on the disk.
    s.pubblica(s.lavoro_.chiudi(p.at("textDocument").at("uri").get<std::string>()));
  });
}

}  // namespace scenario::compila::lsp
