/*
 * Answers the editor's hover, completion, outline and code-action requests. Each handler builds a
 * contesto from the open document and its last compile, calls one of the plain functions of
 * lsp_funzioni.h with it, and passes the records through the *_json helpers. Places must be
 * converted with the same testo_file the records were worked out from, because characters are
 * counted on its lines. No state is kept here between requests, and a document that is not open
 * gets null or an empty array, not an error.
 */
#include "lsp/lsp_metodi.h"

#include "base/nomi_file.h"
#include "comune/percorsi.h"
#include "lsp/lsp_funzioni.h"

namespace scenario::compila::lsp {

using json = nlohmann::json;

namespace {

// The rules whose findings a code action mends.
constexpr messaggio regole_riparabili[] = {messaggio::chiave_sconosciuta, messaggio::chiave_maiuscole,
                                           messaggio::chiave_con_trattino};

// What the answers on one document read: its text as the compile reads it,
// and the problems and cells its last compile found in it.
struct contesto {
  // Kept because the edit of a code action names the document it changes by this URI.
  std::string uri;
  testo_file testo;
  std::vector<diagnostica> problemi;  // the compile's own, those in this file
  std::vector<record_piano> piano;
  // The file as its last compile read it; null before one.
  const file_letto* letto = nullptr;
};

// Judges by the file name alone; a name of neither sort gives nessuno, which contesto_di can still
// correct from the compile.
quale_file file_di_nome(const std::string& percorso) {
  switch (genere_da_nome(nome_in_percorso(percorso))) {
    case genere_nome_file::linea:
      return quale_file::linea;
    case genere_nome_file::treno:
      return quale_file::treno;
    default:
      return quale_file::nessuno;
  }
}

// The document params.textDocument names; nullopt when it is not open.
std::optional<contesto> contesto_di(server_lsp& s, const json& p) {
  const std::string uri = p.at("textDocument").at("uri").get<std::string>();
  const documento* d = s.documenti().trova(uri);
  if (!d) return std::nullopt;
  const scenario_compilato* c = s.scenario_di(uri);
  // The name is a first guess: a file that the scenario uses as its line or train file counts as
  // that, whatever it is called. The train test comes last, so it would win if one path served as
  // both.
  quale_file f = file_di_nome(d->percorso);
  if (c && c->linea == d->percorso) f = quale_file::linea;
  if (c && c->treno == d->percorso) f = quale_file::treno;
  contesto x{uri, testo_file(f, d->byte), {}, {}, nullptr};
  // With no compile yet, the text alone goes on: completion needs nothing else, and the other
  // functions get empty lists and a null letto.
  if (!c) return x;
  // Findings tied to no file are left out, since they have no place in this document.
  for (const diagnostica& v : c->esito.diagnostiche.voci())
    if (v.file && *v.file == d->percorso) x.problemi.push_back(v);
  for (const record_piano& r : c->esito.piano)
    if (r.file == f) x.piano.push_back(r);
  // A borrowed pointer, unlike the problems and cells copied above, so a contesto is made for one
  // request and must not be kept across a compile.
  x.letto = file_di(c->esito.letti, f);
  return x;
}

// Both fields are required: at() throws when either is missing.
posizione_lsp posizione_di(const json& p) {
  return {intero_lsp<std::int32_t>(p.at("line")), intero_lsp<std::int32_t>(p.at("character"))};
}

// The answers' records in the protocol's terms: places in its characters,
// its kinds' numbers, texts as they are (UTF-8).

json punto_json(const testo_file& d, punto_testo p) {
  // The byte offset can't be sent as it is: after a leading "à", one byte in Windows-1252, the
  // place is byte 1 but character 2 when the protocol counts in UTF-8.
  return {{"line", p.riga}, {"character", d.carattere_di(p.riga, p.byte)}};
}

// Both sides leave the end out of the range, so it needs no adjustment.
json tratto_json(const testo_file& d, const tratto_testo& t) {
  return {{"start", punto_json(d, t.inizio)}, {"end", punto_json(d, t.fine)}};
}

json hover_json(const testo_file& d, const scheda_record& h) {
  return {{"contents", {{"kind", "markdown"}, {"value", h.testo}}}, {"range", tratto_json(d, h.dove)}};
}

// CompletionItemKind.
int genere_voce_lsp(genere_voce g) {
  switch (g) {
    case genere_voce::record:
      return 22;  // Struct
    case genere_voce::testa:
      return 9;  // Module
  }
  // Reached only by a value outside the enum; with no default case, a compiler can warn when a new
  // kind is not handled above.
  return 1;  // Text
}

// The editor filters by the label, since the inserted text holds placeholders nobody types. Format
// 2 makes it read newText as a snippet, with those placeholders as tab stops.
json voce_json(const testo_file& d, const voce_completamento& v) {
  return {{"label", v.etichetta},
          {"kind", genere_voce_lsp(v.genere)},
          {"detail", v.dettaglio},
          {"filterText", v.etichetta},
          {"insertTextFormat", 2},  // Snippet
          {"textEdit", {{"range", tratto_json(d, v.dove)}, {"newText", v.inserto}}}};
}

// SymbolKind.
int genere_simbolo_lsp(genere_simbolo g) {
  switch (g) {
    case genere_simbolo::testa:
      return 3;  // Namespace
    case genere_simbolo::stazione:
      return 5;  // Class
    case genere_simbolo::segnale:
      return 24;  // Event
    case genere_simbolo::rallentamento:
      return 25;  // Operator
    case genere_simbolo::cartello_vmax:
    case genere_simbolo::cartello_indicatore:
      return 15;  // String
    case genere_simbolo::curva:
      return 12;  // Function
    case genere_simbolo::pendenza:
      return 16;  // Number
  }
  return 13;  // Variable
}

// A head always has its children, even none; a record has none to list.
json simbolo_json(const testo_file& d, const simbolo& s) {
  // The protocol wants selectionRange inside range, so nome_in_testo must stay within tutto.
  json x = {{"name", s.nome},
            {"kind", genere_simbolo_lsp(s.genere)},
            {"range", tratto_json(d, s.tutto)},
            {"selectionRange", tratto_json(d, s.nome_in_testo)}};
  if (!s.dettaglio.empty()) x["detail"] = s.dettaglio;
  if (s.genere == genere_simbolo::testa) {
    x["children"] = json::array();
    for (const simbolo& f : s.figli) x["children"].push_back(simbolo_json(d, f));
  }
  return x;
}

// CodeActionKind.
const char* genere_azione_lsp(genere_azione g) {
  switch (g) {
    case genere_azione::correzione:
      return "quickfix";
    case genere_azione::sorgente:
      return "source";
  }
  return "";
}

json azione_json(const testo_file& d, const std::string& uri, const azione_codice& a) {
  const json modifica = {{"range", tratto_json(d, a.modifica.dove)}, {"newText", a.modifica.testo}};
  // nlohmann turns a braced list of pairs that start with a string into an object, so the inner
  // braces make a map from the URI to its edits. The explicit json::array keeps the single edit a
  // list, as the protocol requires.
  json x = {{"title", a.titolo},
            {"kind", genere_azione_lsp(a.genere)},
            {"edit", {{"changes", {{uri, json::array({modifica})}}}}}};
  if (a.preferita) x["isPreferred"] = true;
  return x;
}

}  // namespace

void registra_funzioni(server_lsp& s) {
  s.capacita()["hoverProvider"] = true;
  // "[" opens a head line and is not a word character, so editors would not ask for completion on
  // it unless told. Items are sent complete, hence no resolve step.
  s.capacita()["completionProvider"] = {{"triggerCharacters", json::array({"["})}, {"resolveProvider", false}};
  s.capacita()["documentSymbolProvider"] = true;
  s.capacita()["codeActionProvider"] = {{"codeActionKinds", json::array({"quickfix", "source"})}};

  // The handlers capture nothing and use the server passed at each call, which hides the outer s.
  s.richiesta("textDocument/hover", [](server_lsp& s, const json& p) {
    const posizione_lsp q = posizione_di(p.at("position"));
    const std::optional<contesto> c = contesto_di(s, p);
    if (!c) return risposta_rpc::di(nullptr);
    const std::optional<scheda_record> h = hover(c->testo, q, c->letto, c->problemi, c->piano, s.lingua_messaggi());
    // The explicit json(nullptr) gives both arms of the conditional the same type.
    return risposta_rpc::di(h ? hover_json(c->testo, *h) : json(nullptr));
  });
  s.richiesta("textDocument/completion", [](server_lsp& s, const json& p) {
    const posizione_lsp q = posizione_di(p.at("position"));
    const std::optional<contesto> c = contesto_di(s, p);
    if (!c) return risposta_rpc::di(json::array());
    json voci = json::array();
    for (const voce_completamento& v : completamento(c->testo, q, s.lingua_messaggi()))
      voci.push_back(voce_json(c->testo, v));
    return risposta_rpc::di(std::move(voci));
  });
  s.richiesta("textDocument/documentSymbol", [](server_lsp& s, const json& p) {
    const std::optional<contesto> c = contesto_di(s, p);
    if (!c) return risposta_rpc::di(json::array());
    json fuori = json::array();
    for (const simbolo& x : simboli(c->testo, c->letto, s.lingua_messaggi()))
      fuori.push_back(simbolo_json(c->testo, x));
    return risposta_rpc::di(std::move(fuori));
  });
  s.richiesta("textDocument/codeAction", [](server_lsp& s, const json& p) {
    const posizione_lsp da = posizione_di(p.at("range").at("start")), a = posizione_di(p.at("range").at("end"));
    const std::optional<contesto> c = contesto_di(s, p);
    // Lines arrive signed: -1 cast to std::size_t would become a huge line number, and an end
    // before the start would hand azioni a reversed range.
    if (!c || da.riga < 0 || a.riga < da.riga) return risposta_rpc::di(json::array());
    // Each fix names the editor's diagnostics it mends: those of its line
    // from the rules it answers.
    json diagnostiche = json::array();
    // A missing or malformed context leaves the list empty; the fixes are still offered, only
    // without the diagnostics they mend.
    if (const auto x = p.find("context"); x != p.end() && x->is_object())
      if (const auto d = x->find("diagnostics"); d != x->end() && d->is_array()) diagnostiche = *d;
    json r = json::array();
    const std::vector<azione_codice> correzioni =
        azioni(c->testo, static_cast<std::size_t>(da.riga), static_cast<std::size_t>(a.riga), c->problemi,
               s.lingua_messaggi());
    for (const azione_codice& x : correzioni) {
      json azione = azione_json(c->testo, c->uri, x);
      // Held as json so that it compares by value with the editor's number, whichever integer type
      // either has. A diagnostic without a line yields null below, which equals no number.
      const json riga = x.modifica.dove.inizio.riga;
      json mende = json::array();
      for (const json& d : diagnostiche) {
        if (!d.is_object() || !d.contains("code") || !d["code"].is_string()) continue;
        if (d.value("/range/start/line"_json_pointer, json()) != riga) continue;
        for (messaggio m : regole_riparabili)
          if (d["code"] == riga_di(m).nome) mende.push_back(d);
      }
      if (!mende.empty()) azione["diagnostics"] = std::move(mende);
      r.push_back(std::move(azione));
    }
    // Offered whatever lines were asked for, because it replaces the whole text; for the same
    // reason its diagnostics are matched by code alone, not by line.
    if (const std::optional<azione_codice> v = azione_1252(c->testo, s.lingua_messaggi())) {
      json azione = azione_json(c->testo, c->uri, *v);
      json mende = json::array();
      for (const json& d : diagnostiche)
        if (d.is_object() && d.value("code", json()) == riga_di(messaggio::file_convertito).nome) mende.push_back(d);
      if (!mende.empty()) azione["diagnostics"] = std::move(mende);
      r.push_back(std::move(azione));
    }
    return risposta_rpc::di(std::move(r));
  });
}

}  // namespace scenario::compila::lsp
