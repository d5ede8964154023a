#include "lsp/lavoro.h"

#include <algorithm>

#include "base/nomi_file.h"
#include "comune/percorsi.h"
#include "description/codifica_1252.h"

namespace scenario::compila::lsp {

void documento::imposta(std::string utf8) {
  testo = std::move(utf8);
  std::optional<std::string> b = utf8_a_1252(testo);
  byte = b ? std::move(*b) : testo;
  righe = indice_righe(testo);
}

namespace {

int cifra_esadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `s` begins with `inizio` (lower-case ASCII), ignoring the case of
// the ASCII letters.
bool inizia_ic(std::string_view s, std::string_view inizio) {
  if (s.size() < inizio.size()) return false;
  for (std::size_t i = 0; i < inizio.size(); ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != inizio[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> percorso_da_uri(std::string_view uri) {
  constexpr std::string_view inizio = "file://";
  if (uri.size() < inizio.size() || uri.substr(0, inizio.size()) != inizio) return std::nullopt;
  uri.remove_prefix(inizio.size());
  // No host but the local one, in any case.
  constexpr std::string_view locale = "localhost";
  if (inizia_ic(uri, locale)) uri.remove_prefix(locale.size());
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
  // "/C:/folder" (or "/c:/folder") is the drive's folder, its letter in
  // upper case whatever the editor's spelling, so that one file has one path.
  if (p.size() >= 3 && p[0] == '/' && p[2] == ':') {
    p.erase(0, 1);
    if (p[0] >= 'a' && p[0] <= 'z') p[0] = static_cast<char>(p[0] - 'a' + 'A');
  }
  std::replace(p.begin(), p.end(), '/', '\\');
#endif
  return p;
}

std::string uri_accanto(std::string_view uri, std::string_view nome) {
  const std::size_t fine = std::min(uri.find_first_of("?#"), uri.size());
  const std::size_t barra = uri.substr(0, fine).rfind('/');
  std::string u(uri.substr(0, barra == std::string_view::npos ? 0 : barra + 1));
  constexpr char cifre[] = "0123456789ABCDEF";
  for (const char c : nome) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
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

namespace {

std::string cartella_di(const std::string& percorso) {
  const std::string nome = nome_in_percorso(percorso);
  return percorso.substr(0, percorso.size() - nome.size());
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

const scenario_compilato* lavoro_lsp::scenario_di(const std::string& uri) const {
  const documento* d = documenti_.trova(uri);
  if (!d) return nullptr;
  const auto i = scenari_.find(d->percorso);
  return i == scenari_.end() ? nullptr : i->second.get();
}

const documento* scenario_compilato::documento_di(const std::optional<std::string>& percorso) const {
  if (!percorso) return nullptr;
  const auto i = documenti.find(*percorso);
  return i == documenti.end() ? nullptr : &i->second;
}

std::optional<std::string> lavoro_lsp::compagno(const std::string& percorso) const {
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

std::vector<std::string> lavoro_lsp::cancella(const std::string& uri, const std::string& percorso,
                                              std::vector<pubblicazione>& fuori) {
  fuori.push_back({uri, std::nullopt, nullptr, nullptr, {}});
  std::vector<std::string> cancellati;
  for (auto i = da_disco_.begin(); i != da_disco_.end();) {
    if (i->second != percorso) {
      ++i;
      continue;
    }
    fuori.push_back({i->first, std::nullopt, nullptr, nullptr, {}});
    if (const std::optional<std::string> p = percorso_da_uri(i->first)) cancellati.push_back(*p);
    i = da_disco_.erase(i);
  }
  return cancellati;
}

void lavoro_lsp::compila_coppia(const std::string& linea, const std::string& treno, const std::string& richiesto,
                                bool pubblica_linea, std::vector<pubblicazione>& fuori) {
  // The document whose change compiles: a file read from the disk is named
  // by a URI spelled as the editor spells this one's folder.
  const documento* chi = documenti_.trova_percorso(richiesto);
  if (!chi) return;
  auto s = std::make_shared<scenario_compilato>();
  s->linea = linea;
  s->treno = treno;
  // Each file from its open buffer, else from the disk as it is there.
  file_in_memoria memoria;
  for (const std::string* p : {&linea, &treno}) {
    documento& d = s->documenti[*p];
    if (const documento* aperto = documenti_.trova_percorso(*p)) {
      d = *aperto;
    } else {
      d.uri = uri_accanto(chi->uri, nome_in_percorso(*p));
      d.percorso = *p;
      motivo_file perche;
      const std::optional<std::string> b = disco_.leggi(*p, perche);
      if (!b) {
        d.imposta("");
        continue;
      }
      d.imposta(testo_utf8_di(*b));
      d.byte = *b;
    }
    memoria.metti(*p, d.byte);
  }

  // Names the compiled files could not hold are refused as compila refuses
  // them: one error of the whole run, told on the document changed.
  s->esito = compila_autore(richiesta_del_server(linea, treno), memoria);
  const auto quale = [&](const std::optional<std::string>& f) -> int {
    if (f == linea) return 0;
    if (f == treno) return 1;
    return richiesto == treno ? 1 : 0;
  };
  std::vector<diagnostica_del_file> per_file[2];
  for (const diagnostica& x : s->esito.diagnostiche.voci()) {
    int f = quale(x.file);
    // A file that is not there (the train file missing) is told on the
    // document the editor changed, as is the whole run's.
    std::int32_t riga = x.file ? x.riga : 0;
    if (x.file && !memoria.presente(*x.file)) {
      f = quale(richiesto);
      riga = 0;
    }
    per_file[f].push_back({&x, riga});
  }
  scenari_[treno] = s;
  if (pubblica_linea) scenari_[linea] = s;
  for (int f = 0; f < 2; ++f) {
    if (f == 0 && !pubblica_linea) continue;
    const documento& d = s->documenti.at(f == 0 ? linea : treno);
    // An open document at its version; the partner read from the disk
    // too, so that no problem of the scenario goes untold (a file that is
    // not there has none of its own: its absence is told on the other).
    const documento* aperto = documenti_.trova_percorso(d.percorso);
    if (!aperto && !memoria.presente(d.percorso)) continue;
    pubblicazione p{aperto ? aperto->uri : d.uri, std::nullopt, s, &d, std::move(per_file[f])};
    if (aperto)
      p.versione = aperto->versione;
    else
      da_disco_[d.uri] = richiesto;
    fuori.push_back(std::move(p));
  }
}

void lavoro_lsp::aggiorna(const std::string& uri, std::vector<pubblicazione>& fuori) {
  const documento* d = documenti_.trova(uri);
  if (!d) return;
  const std::string percorso = d->percorso;
  const genere_nome_file g = genere_da_nome(nome_in_percorso(percorso));
  if (g != genere_nome_file::linea && g != genere_nome_file::treno) return;
  const std::optional<std::string> altro = compagno(percorso);
  if (g == genere_nome_file::treno) {
    if (altro) compila_coppia(*altro, percorso, percorso, true, fuori);
    return;
  }
  // A line file with no train file beside it: compiled with a train file
  // that is not there, as compila would tell.
  const std::string cartella = cartella_di(percorso);
  const std::optional<nomi_letti> n = leggi_nome_file(nome_in_percorso(percorso), genere_nome_file::linea);
  if (!n) return;
  const std::string treno = altro ? *altro : cartella + nome_file_treno(n->linea, "0");
  compila_coppia(percorso, treno, percorso, true, fuori);
  // Every other open train file of the route changes with its line file.
  std::vector<std::string> altri;
  for (const auto& [u, t] : documenti_.tutti()) {
    const std::string nome = nome_in_percorso(t.percorso);
    if (t.percorso != treno && cartella_di(t.percorso) == cartella && genere_da_nome(nome) == genere_nome_file::treno &&
        leggi_nome_file(nome, genere_nome_file::treno, n->linea))
      altri.push_back(t.percorso);
  }
  for (const std::string& t : altri) compila_coppia(percorso, t, t, false, fuori);
}

std::vector<pubblicazione> lavoro_lsp::apri(const std::string& uri, std::string lingua, std::int64_t versione,
                                            std::string testo) {
  std::vector<pubblicazione> fuori;
  const documento* d = documenti_.apri(uri, std::move(lingua), versione, std::move(testo));
  if (!d) return fuori;
  // Told from its buffer from now on; what was told of it from the disk
  // under another spelling of its URI is cleared, so that the editor does
  // not hold the file twice.
  for (auto i = da_disco_.begin(); i != da_disco_.end();) {
    if (i->first != uri && percorso_da_uri(i->first) == d->percorso) {
      fuori.push_back({i->first, std::nullopt, nullptr, nullptr, {}});
      i = da_disco_.erase(i);
    } else {
      ++i;
    }
  }
  da_disco_.erase(uri);
  aggiorna(uri, fuori);
  return fuori;
}

std::vector<pubblicazione> lavoro_lsp::cambia(const std::string& uri, std::int64_t versione, std::string testo) {
  std::vector<pubblicazione> fuori;
  if (documenti_.cambia(uri, versione, std::move(testo))) aggiorna(uri, fuori);
  return fuori;
}

std::vector<pubblicazione> lavoro_lsp::salva(const std::string& uri, std::optional<std::string> testo) {
  std::vector<pubblicazione> fuori;
  const documento* d = documenti_.trova(uri);
  if (!d) return fuori;
  if (testo) documenti_.cambia(uri, d->versione, std::move(*testo));
  aggiorna(uri, fuori);
  return fuori;
}

std::vector<pubblicazione> lavoro_lsp::chiudi(const std::string& uri) {
  std::vector<pubblicazione> fuori;
  const documento* d = documenti_.trova(uri);
  if (!d) return fuori;
  const std::string percorso = d->percorso;
  const std::optional<std::string> altro = compagno(percorso);
  documenti_.chiudi(uri);
  scenari_.erase(percorso);
  const std::vector<std::string> cancellati = cancella(uri, percorso, fuori);
  // The partner, if open, now reads this file from the disk; an open file
  // whose partner on the disk was told by this one's compile tells it
  // again.
  std::vector<std::string> di_nuovo;
  if (altro)
    if (const documento* a = documenti_.trova_percorso(*altro)) di_nuovo.push_back(a->uri);
  for (const auto& [u, x] : documenti_.tutti()) {
    const std::optional<std::string> c = compagno(x.percorso);
    if (c && std::find(cancellati.begin(), cancellati.end(), *c) != cancellati.end() &&
        std::find(di_nuovo.begin(), di_nuovo.end(), u) == di_nuovo.end())
      di_nuovo.push_back(u);
  }
  for (const std::string& u : di_nuovo) aggiorna(u, fuori);
  return fuori;
}

}  // namespace scenario::compila::lsp
