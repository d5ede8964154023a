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
  std::string uri;
  testo_file testo;
  std::vector<diagnostica> problemi;  // the compile's own, those in this file
  std::vector<record_piano> piano;
  // The file as its last compile read it; null before one.
  const file_letto* letto = nullptr;
};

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
  quale_file f = file_di_nome(d->percorso);
  if (c && c->linea == d->percorso) f = quale_file::linea;
  if (c && c->treno == d->percorso) f = quale_file::treno;
  contesto x{uri, testo_file(f, d->byte), {}, {}, nullptr};
  if (!c) return x;
  for (const diagnostica& v : c->esito.diagnostiche.voci())
    if (v.file && *v.file == d->percorso) x.problemi.push_back(v);
  for (const record_piano& r : c->esito.piano)
    if (r.file == f) x.piano.push_back(r);
  x.letto = file_di(c->esito.letti, f);
  return x;
}

posizione_lsp posizione_di(const json& p) {
  return {intero_lsp<std::int32_t>(p.at("line")), intero_lsp<std::int32_t>(p.at("character"))};
}

}  // namespace

void registra_funzioni(server_lsp& s) {
  s.capacita()["hoverProvider"] = true;
  s.capacita()["completionProvider"] = {{"triggerCharacters", json::array({"["})}, {"resolveProvider", false}};
  s.capacita()["documentSymbolProvider"] = true;
  s.capacita()["codeActionProvider"] = {{"codeActionKinds", json::array({"quickfix", "source"})}};

  s.richiesta("textDocument/hover", [](server_lsp& s, const json& p) {
    const posizione_lsp q = posizione_di(p.at("position"));
    const std::optional<contesto> c = contesto_di(s, p);
    if (!c) return risposta_rpc::di(nullptr);
    return risposta_rpc::di(hover(c->testo, q, c->letto, c->problemi, c->piano, s.lingua_messaggi()));
  });
  s.richiesta("textDocument/completion", [](server_lsp& s, const json& p) {
    const posizione_lsp q = posizione_di(p.at("position"));
    const std::optional<contesto> c = contesto_di(s, p);
    if (!c) return risposta_rpc::di(json::array());
    return risposta_rpc::di(completamento(c->testo, q));
  });
  s.richiesta("textDocument/documentSymbol", [](server_lsp& s, const json& p) {
    const std::optional<contesto> c = contesto_di(s, p);
    if (!c) return risposta_rpc::di(json::array());
    return risposta_rpc::di(simboli(c->testo, c->letto));
  });
  s.richiesta("textDocument/codeAction", [](server_lsp& s, const json& p) {
    const posizione_lsp da = posizione_di(p.at("range").at("start")), a = posizione_di(p.at("range").at("end"));
    const std::optional<contesto> c = contesto_di(s, p);
    if (!c || da.riga < 0 || a.riga < da.riga) return risposta_rpc::di(json::array());
    json r = azioni(c->testo, c->uri, static_cast<std::size_t>(da.riga), static_cast<std::size_t>(a.riga), c->problemi,
                    s.lingua_messaggi());
    // Each fix names the editor's diagnostics it mends: those of its line
    // from the rules it answers.
    json diagnostiche = json::array();
    if (const auto x = p.find("context"); x != p.end() && x->is_object())
      if (const auto d = x->find("diagnostics"); d != x->end() && d->is_array()) diagnostiche = *d;
    for (json& azione : r) {
      const json& modifica = azione["edit"]["changes"][c->uri][0];
      json mende = json::array();
      for (const json& d : diagnostiche) {
        if (!d.is_object() || !d.contains("code") || !d["code"].is_string()) continue;
        const json inizio = d.value("/range/start/line"_json_pointer, json());
        if (inizio != modifica["range"]["start"]["line"]) continue;
        for (messaggio m : regole_riparabili)
          if (d["code"] == riga_di(m).nome) mende.push_back(d);
      }
      if (!mende.empty()) azione["diagnostics"] = std::move(mende);
    }
    if (json v = azione_1252(c->testo, c->uri, s.lingua_messaggi()); !v.is_null()) {
      json mende = json::array();
      for (const json& d : diagnostiche)
        if (d.is_object() && d.value("code", json()) == riga_di(messaggio::file_convertito).nome) mende.push_back(d);
      if (!mende.empty()) v["diagnostics"] = std::move(mende);
      r.push_back(std::move(v));
    }
    return risposta_rpc::di(std::move(r));
  });
}

}  // namespace scenario::compila::lsp
