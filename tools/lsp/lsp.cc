#include "lsp/lsp.h"

#include <algorithm>
#include <exception>
#include <istream>
#include <new>
#include <ostream>

#include "base/nomi_file.h"
#include "comune/percorsi.h"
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
  if (const std::optional<char32_t> c = carattere_utf8(s, i)) return *c;
  ++i;
  return U'\uFFFD';
}

}  // namespace

void documento::imposta(std::string utf8) {
  testo = std::move(utf8);
  std::optional<std::string> b = utf8_a_1252(testo);
  byte = b ? std::move(*b) : testo;
  righe = indice_righe(testo);
}

posizione_testo posizione_compila(const documento& d, const json& posizione) {
  const std::int64_t riga = intero_lsp<std::int32_t>(posizione.at("line"));
  const std::int64_t carattere = intero_lsp<std::int32_t>(posizione.at("character"));
  const std::size_t r =
      static_cast<std::size_t>(std::clamp<std::int64_t>(riga, 0, static_cast<std::int64_t>(d.righe.righe()) - 1));
  const std::string_view s = testo_riga(d, r);
  std::int64_t unita = 0;
  std::int32_t colonna = 1;
  for (std::size_t i = 0; i < s.size() && unita < carattere;) {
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

namespace {

int cifra_esadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> percorso_da_uri(std::string_view uri) {
  constexpr std::string_view inizio = "file://";
  if (uri.size() < inizio.size() || uri.substr(0, inizio.size()) != inizio) return std::nullopt;
  uri.remove_prefix(inizio.size());
  // No host but the local one.
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  if (uri.empty() || uri.front() != '/') return std::nullopt;
  std::string p;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '?' || uri[i] == '#') break;
    if (uri[i] == '%') {
      const int a = i + 2 < uri.size() ? cifra_esadecimale(uri[i + 1]) : -1;
      const int b = i + 2 < uri.size() ? cifra_esadecimale(uri[i + 2]) : -1;
      if (a < 0 || b < 0) return std::nullopt;
      p.push_back(static_cast<char>(a * 16 + b));
      i += 2;
    } else {
      p.push_back(uri[i]);
    }
  }
  if (p.find('\0') != std::string::npos) return std::nullopt;
  // The path is UTF-8 text, as every path of the tools.
  for (std::size_t j = 0; j < p.size();)
    if (!carattere_utf8(p, j)) return std::nullopt;
#ifdef _WIN32
  // "/C:/folder" is the drive's folder.
  if (p.size() >= 3 && p[0] == '/' && p[2] == ':') p.erase(0, 1);
  std::replace(p.begin(), p.end(), '/', '\\');
#endif
  return p;
}

std::string uri_da_percorso(std::string_view percorso) {
  std::string u = "file://";
  std::string p;
#ifdef _WIN32
  // "C:\folder" is "/C:/folder".
  if (percorso.size() >= 2 && percorso[1] == ':') p.push_back('/');
  p.append(percorso);
  std::replace(p.begin(), p.end(), '\\', '/');
#else
  p.assign(percorso);
#endif
  constexpr char cifre[] = "0123456789ABCDEF";
  for (const char c : p) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '/' || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      u.push_back(c);
    } else {
      u.push_back('%');
      u.push_back(cifre[b >> 4]);
      u.push_back(cifre[b & 15]);
    }
  }
  return u;
}

const documento* documenti_aperti::trova(const std::string& uri) const {
  const auto i = per_uri_.find(uri);
  return i == per_uri_.end() ? nullptr : &i->second;
}

const documento* documenti_aperti::trova_percorso(const std::string& percorso) const {
  for (const auto& [uri, d] : per_uri_)
    if (d.percorso == percorso) return &d;
  return nullptr;
}

const documento* documenti_aperti::apri(const std::string& uri, std::string lingua, std::int64_t versione,
                                        std::string testo) {
  const std::optional<std::string> p = percorso_da_uri(uri);
  if (!p) return nullptr;
  documento& d = per_uri_[uri];
  d.uri = uri;
  d.percorso = *p;
  d.lingua = std::move(lingua);
  d.versione = versione;
  d.imposta(std::move(testo));
  return &d;
}

const documento* documenti_aperti::cambia(const std::string& uri, std::int64_t versione, std::string testo) {
  const auto i = per_uri_.find(uri);
  if (i == per_uri_.end()) return nullptr;
  i->second.versione = versione;
  i->second.imposta(std::move(testo));
  return &i->second;
}

bool documenti_aperti::chiudi(const std::string& uri) { return per_uri_.erase(uri) > 0; }

server_lsp::server_lsp(std::ostream& uscita, accesso_file& disco, lingua l)
    : uscita_(uscita), disco_(disco), lingua_(l) {}

void server_lsp::richiesta(const std::string& metodo, gestore_richiesta g) { richieste_[metodo] = std::move(g); }
void server_lsp::notifica(const std::string& metodo, gestore_notifica g) { notifiche_[metodo] = std::move(g); }

void server_lsp::invia(const std::string& metodo, json params) {
  scrivi_messaggio(uscita_, {{"jsonrpc", "2.0"}, {"method", metodo}, {"params", std::move(params)}});
}

void server_lsp::rispondi(const json& id, const risposta_rpc& r) {
  json m = {{"jsonrpc", "2.0"}, {"id", id}};
  if (r.codice_errore)
    m["error"] = {{"code", *r.codice_errore}, {"message", r.messaggio_errore}};
  else
    m["result"] = r.risultato;
  scrivi_messaggio(uscita_, m);
}

void server_lsp::intestazione_errata() {
  rispondi(nullptr, risposta_rpc::errore(codice_rpc::errore_analisi, "the message's header could not be read"));
}

void server_lsp::gestisci(std::string_view corpo) {
  json m;
  // A value nested deeper than any message of the protocol is read but not
  // kept (the parser reads without recursion; copying or walking a value a
  // hundred thousand levels deep would not be): the message is refused.
  bool troppo_profondo = false;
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
  const json params = m.contains("params") ? m["params"] : json(nullptr);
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

const scenario_compilato* server_lsp::scenario_di(const std::string& uri) const {
  const documento* d = documenti_.trova(uri);
  if (!d) return nullptr;
  const auto i = scenari_.find(d->percorso);
  return i == scenari_.end() ? nullptr : i->second.get();
}

namespace {

std::string cartella_di(const std::string& percorso) {
  const std::string nome = nome_in_percorso(percorso);
  return percorso.substr(0, percorso.size() - nome.size());
}

// The diagnostic's range: from its column to the end of the value there
// (the next comma, or the line's end, without the spaces before them).
json intervallo(const documento& d, std::int32_t riga, std::int32_t colonna, std::int32_t colonna_fine = 0) {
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
    fine = s.find(',', i == s.size() || s[i] != ',' ? i : i + 1);
    if (fine == std::string_view::npos) fine = s.size();
    while (fine > i && (s[fine - 1] == ' ' || s[fine - 1] == '\t')) --fine;
  }
  std::int64_t unita = inizio["character"].get<std::int64_t>();
  for (std::size_t k = i; k < fine;) unita += unita_utf16(prossimo(s, k));
  return {{"start", inizio}, {"end", {{"line", r}, {"character", unita}}}};
}

}  // namespace

richiesta_autore richiesta_del_server(const std::string& linea, const std::string& treno) {
  richiesta_autore q;
  q.file_linea = linea;
  q.file_treno = treno;
  q.cartella = cartella_di(linea).empty() ? "." : cartella_di(linea);
  q.scrivere = false;
  q.campi = true;
  return q;
}

std::optional<std::string> server_lsp::compagno(const std::string& percorso) const {
  const std::string nome = nome_in_percorso(percorso);
  const std::string cartella = cartella_di(percorso);
  switch (genere_da_nome(nome)) {
    case genere_nome_file::treno: {
      const std::optional<nomi_letti> n = leggi_nome_file(nome, genere_nome_file::treno);
      if (!n) return std::nullopt;
      // A route name with "_" in it: an open line file whose route begins
      // the train file's name is taken before the reading at the last "_".
      for (const auto& [uri, d] : documenti_.tutti()) {
        const std::string altro = nome_in_percorso(d.percorso);
        if (cartella_di(d.percorso) != cartella || genere_da_nome(altro) != genere_nome_file::linea) continue;
        const std::optional<nomi_letti> l = leggi_nome_file(altro, genere_nome_file::linea);
        if (l && leggi_nome_file(nome, genere_nome_file::treno, l->linea)) return d.percorso;
      }
      return cartella + nome_file_linea(n->linea);
    }
    case genere_nome_file::linea: {
      const std::optional<nomi_letti> n = leggi_nome_file(nome, genere_nome_file::linea);
      if (!n) return std::nullopt;
      const auto del_percorso = [&](const std::string& altro) {
        return genere_da_nome(altro) == genere_nome_file::treno &&
               leggi_nome_file(altro, genere_nome_file::treno, n->linea).has_value();
      };
      // An open train file of the route first, else the first on the disk.
      for (const auto& [uri, d] : documenti_.tutti())
        if (cartella_di(d.percorso) == cartella && del_percorso(nome_in_percorso(d.percorso))) return d.percorso;
      std::vector<std::string> trovati;
      for (const std::string& altro : disco_.nomi_in(cartella))
        if (del_percorso(altro)) trovati.push_back(cartella + altro);
      if (trovati.empty()) return std::nullopt;
      return *std::min_element(trovati.begin(), trovati.end());
    }
    default:
      return std::nullopt;
  }
}

std::vector<std::string> server_lsp::cancella_diagnostiche(const std::string& uri, const std::string& percorso) {
  invia("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
  std::vector<std::string> cancellati;
  for (auto i = da_disco_.begin(); i != da_disco_.end();) {
    if (i->second != percorso) {
      ++i;
      continue;
    }
    invia("textDocument/publishDiagnostics", {{"uri", i->first}, {"diagnostics", json::array()}});
    cancellati.push_back(i->first);
    i = da_disco_.erase(i);
  }
  return cancellati;
}

void server_lsp::compila_coppia(const std::string& linea, const std::string& treno, const std::string& richiesto,
                                bool pubblica_linea) {
  // Each file from its open buffer, else from the disk as it is there.
  file_in_memoria memoria;
  std::map<std::string, documento> letti;
  for (const std::string* p : {&linea, &treno}) {
    documento& d = letti[*p];
    if (const documento* aperto = documenti_.trova_percorso(*p)) {
      d = *aperto;
    } else {
      d.uri = uri_da_percorso(*p);
      d.percorso = *p;
      motivo_file perche;
      const std::optional<std::string> b = disco_.leggi(*p, perche);
      if (!b) {
        d.imposta("");
        continue;
      }
      testo_1252 t = leggi_come_1252(*b);
      d.imposta(t.e == testo_1252::esito::non_utf8 || t.e == testo_1252::esito::gia_1252 ? da_1252_a_utf8(*b)
                                                                                         : utf8_valido(*b));
      d.byte = *b;
    }
    memoria.metti(*p, d.byte);
  }

  const richiesta_autore q = richiesta_del_server(linea, treno);
  std::vector<json> per_file[2];
  const auto quale = [&](const std::optional<std::string>& f) -> int {
    if (f == linea) return 0;
    if (f == treno) return 1;
    return richiesto == treno ? 1 : 0;
  };
  auto s = std::make_shared<scenario_compilato>();
  s->linea = linea;
  s->treno = treno;
  // Names the compiled files could not hold are refused as compila refuses
  // them: one error of the whole run, told on the document changed.
  s->esito = compila_autore(q, memoria);
  for (const diagnostica& x : s->esito.diagnostiche.voci()) {
    int f = quale(x.file);
    // A file that is not there (the train file missing) is told on the
    // document the editor changed, as is the whole run's.
    std::int32_t riga = x.file ? x.riga : 0;
    if (x.file && !memoria.presente(*x.file)) {
      f = quale(richiesto);
      riga = 0;
    }
    const documento& d = letti[f == 0 ? linea : treno];
    json v = {{"range", intervallo(d, riga, x.colonna, x.colonna_fine)},
              {"severity", x.grado == livello::errore   ? 1
                           : x.grado == livello::avviso ? 2
                                                        : 3},
              {"source", "compila"},
              {"message", x.messaggio.in(lingua_)}};
    if (x.codice)
      v["code"] = *x.codice;
    else if (x.regola)
      v["code"] = riga_di(*x.regola).nome;
    if (x.collegato && x.collegato->riga > 0) {
      const documento& a = letti[quale(x.collegato->file) == 0 ? linea : treno];
      v["relatedInformation"] = json::array(
          {{{"location", {{"uri", a.uri}, {"range", intervallo(a, x.collegato->riga, x.collegato->colonna)}}},
            {"message", x.collegato->record}}});
    }
    per_file[f].push_back(std::move(v));
  }
  scenari_[treno] = s;
  if (pubblica_linea) scenari_[linea] = s;
  for (int f = 0; f < 2; ++f) {
    if (f == 0 && !pubblica_linea) continue;
    const documento& d = letti[f == 0 ? linea : treno];
    // An open document at its version; the partner read from the disk
    // too, so that no problem of the scenario goes untold (a file that is
    // not there has none of its own: its absence is told on the other).
    const documento* aperto = documenti_.trova_percorso(d.percorso);
    if (!aperto && !memoria.presente(d.percorso)) continue;
    json p = {{"uri", aperto ? aperto->uri : d.uri}, {"diagnostics", per_file[f]}};
    if (aperto) {
      p["version"] = aperto->versione;
    } else {
      da_disco_[d.uri] = richiesto;
    }
    invia("textDocument/publishDiagnostics", std::move(p));
  }
}

void server_lsp::aggiorna(const std::string& uri) {
  const documento* d = documenti_.trova(uri);
  if (!d) return;
  const std::string percorso = d->percorso;
  const genere_nome_file g = genere_da_nome(nome_in_percorso(percorso));
  if (g != genere_nome_file::linea && g != genere_nome_file::treno) return;
  const std::optional<std::string> altro = compagno(percorso);
  if (g == genere_nome_file::treno) {
    if (altro) compila_coppia(*altro, percorso, percorso, true);
    return;
  }
  // A line file with no train file beside it: compiled with a train file
  // that is not there, as compila would tell.
  const std::string cartella = cartella_di(percorso);
  const std::optional<nomi_letti> n = leggi_nome_file(nome_in_percorso(percorso), genere_nome_file::linea);
  if (!n) return;
  const std::string treno = altro ? *altro : cartella + nome_file_treno(n->linea, "0");
  compila_coppia(percorso, treno, percorso, true);
  // Every other open train file of the route changes with its line file.
  std::vector<std::string> altri;
  for (const auto& [u, t] : documenti_.tutti()) {
    const std::string nome = nome_in_percorso(t.percorso);
    if (t.percorso != treno && cartella_di(t.percorso) == cartella && genere_da_nome(nome) == genere_nome_file::treno &&
        leggi_nome_file(nome, genere_nome_file::treno, n->linea))
      altri.push_back(t.percorso);
  }
  for (const std::string& t : altri) compila_coppia(percorso, t, t, false);
}

void registra_base(server_lsp& s) {
  s.capacita() = {{"positionEncoding", "utf-16"},
                  {"textDocumentSync", {{"openClose", true}, {"change", 1}, {"save", {{"includeText", true}}}}}};
  s.richiesta("initialize", [](server_lsp& s, const json& p) {
    if (!p.is_object()) return risposta_rpc::errore(codice_rpc::parametri_non_validi, "initialize takes an object");
    // The messages in the editor's language where it is one of ours.
    if (const auto l = p.find("locale"); l != p.end() && l->is_string()) {
      const std::string v = l->get<std::string>();
      if (v.rfind("it", 0) == 0) s.lingua_ = lingua::italiano;
      if (v.rfind("en", 0) == 0) s.lingua_ = lingua::inglese;
    }
    s.inizializzato_ = true;
    return risposta_rpc::di(
        {{"capabilities", s.capacita()}, {"serverInfo", {{"name", "compila"}, {"version", PACCHETTO_VERSIONE}}}});
  });
  s.notifica("initialized", [](server_lsp&, const json&) {});
  s.richiesta("shutdown", [](server_lsp& s, const json&) {
    s.spento_ = true;
    return risposta_rpc::di(nullptr);
  });
  s.notifica("textDocument/didOpen", [](server_lsp& s, const json& p) {
    const json& t = p.at("textDocument");
    const std::string uri = t.at("uri").get<std::string>();
    if (s.documenti().apri(uri, t.at("languageId").get<std::string>(), intero_lsp<std::int32_t>(t.at("version")),
                           t.at("text").get<std::string>())) {
      // Told from its buffer from now on.
      s.da_disco_.erase(uri);
      s.aggiorna(uri);
    }
  });
  s.notifica("textDocument/didChange", [](server_lsp& s, const json& p) {
    const json& t = p.at("textDocument");
    const std::string uri = t.at("uri").get<std::string>();
    const json& cambi = p.at("contentChanges");
    // Full synchronisation: the last change holds the whole text.
    if (!cambi.is_array() || cambi.empty()) return;
    const json& ultimo = cambi.back();
    if (ultimo.contains("range")) return;
    if (s.documenti().cambia(uri, intero_lsp<std::int32_t>(t.at("version")), ultimo.at("text").get<std::string>()))
      s.aggiorna(uri);
  });
  s.notifica("textDocument/didSave", [](server_lsp& s, const json& p) {
    const std::string uri = p.at("textDocument").at("uri").get<std::string>();
    const documento* d = s.documenti().trova(uri);
    if (!d) return;
    if (const auto t = p.find("text"); t != p.end()) s.documenti().cambia(uri, d->versione, t->get<std::string>());
    s.aggiorna(uri);
  });
  s.notifica("textDocument/didClose", [](server_lsp& s, const json& p) {
    const std::string uri = p.at("textDocument").at("uri").get<std::string>();
    const documento* d = s.documenti().trova(uri);
    if (!d) return;
    const std::string percorso = d->percorso;
    const std::optional<std::string> altro = s.compagno(percorso);
    s.documenti().chiudi(uri);
    s.scenari_.erase(percorso);
    const std::vector<std::string> cancellati = s.cancella_diagnostiche(uri, percorso);
    // The partner, if open, now reads this file from the disk; an open file
    // whose partner on the disk was told by this one's compile tells it
    // again.
    std::vector<std::string> di_nuovo;
    if (altro)
      if (const documento* a = s.documenti().trova_percorso(*altro)) di_nuovo.push_back(a->uri);
    for (const auto& [u, d] : s.documenti().tutti()) {
      const std::optional<std::string> c = s.compagno(d.percorso);
      if (c && std::find(cancellati.begin(), cancellati.end(), uri_da_percorso(*c)) != cancellati.end() &&
          std::find(di_nuovo.begin(), di_nuovo.end(), u) == di_nuovo.end())
        di_nuovo.push_back(u);
    }
    for (const std::string& u : di_nuovo) s.aggiorna(u);
  });
}

}  // namespace scenario::compila::lsp
