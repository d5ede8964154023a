#include "lsp/lsp_messaggi.h"

#include <charconv>
#include <optional>

namespace scenario::compila::lsp {

namespace {

// One header line without its CR LF (a lone LF is taken too); nullopt at
// the end of the stream before any byte; `lunga` when its bytes before the
// CR LF are over the bound (the rest of the line skipped). One byte more
// than the bound is held, for the CR.
std::optional<std::string> riga(std::istream& in, bool& lunga) {
  std::string r;
  lunga = false;
  bool letto = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    letto = true;
    if (c == '\n') {
      if (!r.empty() && r.back() == '\r') r.pop_back();
      if (r.size() > riga_intestazione_massima) lunga = true;
      return r;
    }
    if (r.size() <= riga_intestazione_massima)
      r.push_back(static_cast<char>(c));
    else
      lunga = true;
  }
  if (!letto) return std::nullopt;
  if (r.size() > riga_intestazione_massima) lunga = true;
  return r;
}

bool uguali_senza_maiuscole(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto minuscola = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (minuscola(a[i]) != minuscola(b[i])) return false;
  }
  return true;
}

std::string_view spogliato(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

messaggio_letto lettore_messaggi::prossimo() {
  using esito = messaggio_letto::esito;
  std::optional<std::size_t> lunghezza;
  bool valida = true;
  std::size_t righe = 0;
  for (;;) {
    bool lunga = false;
    const std::optional<std::string> r = riga(in_, lunga);
    if (!r) return {righe == 0 ? esito::fine : esito::troncato, {}};
    if (r->empty()) {
      // Empty lines before a header block are no message.
      if (righe == 0) continue;
      break;
    }
    ++righe;
    if (lunga || righe > intestazioni_massime) {
      valida = false;
      continue;
    }
    const std::size_t due = r->find(':');
    if (due == std::string::npos) {
      valida = false;
      continue;
    }
    const std::string_view nome = spogliato(std::string_view(*r).substr(0, due));
    const std::string_view valore = spogliato(std::string_view(*r).substr(due + 1));
    if (!uguali_senza_maiuscole(nome, "Content-Length")) continue;
    std::size_t n = 0;
    const auto [fine, ec] = std::from_chars(valore.data(), valore.data() + valore.size(), n);
    if (ec != std::errc{} || fine != valore.data() + valore.size() || lunghezza) {
      valida = false;
      continue;
    }
    lunghezza = n;
  }
  if (!valida || !lunghezza || *lunghezza > salto_massimo) return {esito::intestazione, {}};
  if (*lunghezza > corpo_massimo) {
    in_.ignore(static_cast<std::streamsize>(*lunghezza));
    return {in_.gcount() == static_cast<std::streamsize>(*lunghezza) ? esito::troppo_grande : esito::troncato, {}};
  }
  messaggio_letto m{esito::corpo, std::string(*lunghezza, '\0')};
  in_.read(m.corpo.data(), static_cast<std::streamsize>(*lunghezza));
  if (in_.gcount() != static_cast<std::streamsize>(*lunghezza)) return {esito::troncato, {}};
  return m;
}

void scrivi_messaggio(std::ostream& out, const nlohmann::json& m) {
  const std::string corpo = m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  out << "Content-Length: " << corpo.size() << "\r\n\r\n" << corpo << std::flush;
}

}  // namespace scenario::compila::lsp
