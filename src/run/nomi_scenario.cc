#include "run/nomi_scenario.h"

#include <algorithm>

#include "base/nomi_file.h"
#include "description/codifica_1252.h"

namespace scenario {

std::optional<testo_autore> nomi_dai_file(const std::string& file_linea, const std::string& file_treno,
                                          nomi_scenario& n) {
  if (!n.con_linea) {
    const auto nomi = leggi_nome_file(nome_in_percorso(file_linea), genere_nome_file::linea);
    if (!nomi) return testo(messaggio::uso_nome_linea_ignoto, {file_linea});
    n.linea = nomi->linea;
  }
  if (!n.con_treno) {
    const auto nomi = leggi_nome_file(nome_in_percorso(file_treno), genere_nome_file::treno, n.linea);
    if (!nomi) return testo(messaggio::uso_numero_treno_ignoto, {file_treno});
    n.treno = nomi->treno;
  }
  return std::nullopt;
}

std::optional<testo_autore> nome_non_valido(const std::string& nome) {
  if (nome.empty()) return testo(messaggio::uso_nome_vuoto);
  if (nome.find('/') != std::string::npos || nome.find('\0') != std::string::npos || nome == "." || nome == "..")
    return testo(messaggio::uso_nome_non_file, {nome});
#ifdef _WIN32
  // What Windows takes for a folder, a drive, a stream or a wildcard, and the
  // control characters it refuses in a file name.
  if (nome.find_first_of("\\:*?\"<>|") != std::string::npos ||
      std::any_of(nome.begin(), nome.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return testo(messaggio::uso_nome_non_file, {nome});
#endif
  return std::nullopt;
}

std::optional<testo_autore> nomi_non_validi(const nomi_scenario& n) {
  if (auto e = nome_non_valido(n.linea)) return e;
  if (auto e = nome_non_valido(n.treno)) return e;
  if (!utf8_a_1252(n.linea)) return testo(messaggio::uso_linea_non_1252, {n.linea});
  if (!utf8_a_1252(n.treno)) return testo(messaggio::uso_treno_non_1252, {n.treno});
  return std::nullopt;
}

std::vector<nome_diverso> nomi_diversi(const std::string& file_linea, const std::string& file_treno,
                                       const nomi_scenario& n) {
  std::vector<nome_diverso> v;
  const auto diverso = [&](const std::string& file, messaggio m, const std::string& dato, const std::string& letto) {
    v.push_back({file, testo(m, {dato, letto})});
  };
  const auto da_linea = leggi_nome_file(nome_in_percorso(file_linea), genere_nome_file::linea);
  if (n.con_linea && da_linea && da_linea->linea != n.linea)
    diverso(file_linea, messaggio::linea_diversa_dal_nome_file, n.linea, da_linea->linea);
  // The train file's name read after the route name given, else after the
  // line file's, else at its last "_".
  const std::string treno = nome_in_percorso(file_treno);
  std::optional<nomi_letti> da_treno = leggi_nome_file(treno, genere_nome_file::treno, n.linea);
  if (!da_treno && da_linea) da_treno = leggi_nome_file(treno, genere_nome_file::treno, da_linea->linea);
  if (!da_treno) da_treno = leggi_nome_file(treno, genere_nome_file::treno);
  if (!da_treno) return v;
  // The same other route name in both files' names is told once.
  if (n.con_linea && da_treno->linea != n.linea && !(da_linea && da_linea->linea == da_treno->linea))
    diverso(file_treno, messaggio::linea_diversa_dal_nome_file, n.linea, da_treno->linea);
  if (n.con_treno && da_treno->treno != n.treno)
    diverso(file_treno, messaggio::treno_diverso_dal_nome_file, n.treno, da_treno->treno);
  return v;
}

}  // namespace scenario
