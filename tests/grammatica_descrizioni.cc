// The editors' TextMate grammars of the two description files, made from the
// reader's tables of records, so that an editor colours a key as the record
// the compile reads from it. The grammars in editors/vscode/syntaxes are this
// program's output, kept in the sources (the extension is packaged from
// them); a test compares them with what it prints now.
//
//   grammatica_descrizioni linea    the line file's grammar
//   grammatica_descrizioni treno    the train file's grammar
//   grammatica_descrizioni tabella  the tables themselves, for the tests
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "compiler/chiavi_record.h"

using nlohmann::ordered_json;
using namespace scenario;

namespace {

// A word of a key as a regular expression: every character that is not a
// letter, a digit or an underscore escaped; in a (?i:...) group where the
// record ignores letter case.
std::string parola_regex(std::string_view parola, maiuscole regola) {
  std::string r;
  for (char c : parola) {
    const bool semplice = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!semplice) r.push_back('\\');
    r.push_back(c);
  }
  return regola == maiuscole::ignorate ? "(?i:" + r + ")" : r;
}

// A record's name as one part of a scope name (one scope for every key of a
// row, so a curve's is the word its keys hold).
std::string nome_scope(std::string_view nome) {
  std::string s(nome);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// A key field (spaces before it are passed over, a field ends at a comma or
// the line's end) that holds every word of the record.
std::string chiave_regex(const forma_record& r) {
  std::string k;
  for (std::string_view p : r.parole)
    if (!p.empty()) k += "(?=[^,\\r\\n]*" + parola_regex(p, r.regola) + ")";
  return k + "[^,\\r\\n]+";
}

// A number field: spaces, a sign and digits; what follows up to a space or a
// comma is dropped; then the spaces and one comma.
constexpr std::string_view campo_numero = " *([-+]?[0-9]+)?[^ ,\\r\\n]* *,?";

// One record: its key coloured as the record, its numbers and its text as
// such. A record with a text after its numbers reads the numbers in its
// first match, so that the text is told by its place; when the line holds
// fewer fields, the key is still coloured by the rule after it.
void aggiungi_record(const forma_record& r, std::string_view linguaggio, ordered_json& regole,
                     ordered_json& repertorio) {
  const std::string nome = nome_scope(nome_generico(r));
  const std::string scope_chiave = "keyword.other.record." + nome + "." + std::string(linguaggio);
  std::size_t numeri = 0;
  while (numeri < r.valori.size() && r.valori[numeri].larghezza != 't') ++numeri;
  const bool con_testo = numeri < r.valori.size();

  ordered_json valori = ordered_json::array({{{"include", "#valori"}}});
  if (con_testo) {
    std::string inizio = "^ *(" + chiave_regex(r) + ")(,)";
    ordered_json catture = {{"1", {{"name", scope_chiave}}}, {"2", {{"name", "punctuation.separator.comma"}}}};
    for (std::size_t i = 0; i < numeri; ++i) {
      inizio += campo_numero;
      catture[std::to_string(3 + i)] = {{"name", "constant.numeric.integer." + std::string(linguaggio)}};
    }
    inizio += " *";
    ordered_json testo = {
        {"name", "meta.record." + nome + "." + std::string(linguaggio)},
        {"begin", inizio},
        {"beginCaptures", catture},
        {"end", "$"},
        {"patterns", ordered_json::array({{{"include", "#testo_tra_virgolette"}},
                                          {{"match", "\\G[^\",\\r\\n][^,\\r\\n]*"},
                                           {"name", "string.unquoted." + std::string(linguaggio)}}})}};
    repertorio["record_" + nome + "_testo"] = testo;
    regole.push_back({{"include", "#record_" + nome + "_testo"}});
  }
  repertorio["record_" + nome] = {{"name", "meta.record." + nome + "." + std::string(linguaggio)},
                                  {"begin", "^ *(" + chiave_regex(r) + ")"},
                                  {"beginCaptures", {{"1", {{"name", scope_chiave}}}}},
                                  {"end", "$"},
                                  {"patterns", valori}};
  regole.push_back({{"include", "#record_" + nome}});
}

template <typename R>
ordered_json regole_record(std::span<const R> tabella, std::string_view linguaggio, ordered_json& repertorio) {
  ordered_json regole = ordered_json::array();
  for (const R& r : tabella) aggiungi_record(r, linguaggio, regole, repertorio);
  return regole;
}

// What both grammars share: head lines, hyphen keys, numbers and texts.
void comuni(std::string_view linguaggio, ordered_json& repertorio) {
  const std::string l(linguaggio);
  // A key holding "[" and "]" and not beginning with a hyphen: a head line.
  repertorio["testa"] = {{"match", "^ *((?!-)[^,\\r\\n]*(?:\\[[^,\\r\\n]*\\]|\\][^,\\r\\n]*\\[)[^,\\r\\n]*)"},
                         {"captures", {{"1", {{"name", "entity.name.section." + l}}}}}};
  // A key holding a hyphen is passed over: a line of hyphens, or a remark.
  repertorio["trattini"] = {{"match", "^ *([^,\\r\\n]*-[^,\\r\\n]*)"},
                            {"captures", {{"1", {{"name", "comment.line.hyphen." + l}}}}}};
  repertorio["valori"] = {
      {"patterns", ordered_json::array({{{"match", "[-+]?[0-9]+"}, {"name", "constant.numeric.integer." + l}},
                                        {{"match", ","}, {"name", "punctuation.separator.comma"}}})}};
  // A quoted text runs to the next double quote, across commas and lines;
  // what follows it up to the next comma is dropped.
  repertorio["testo_tra_virgolette"] = {
      {"name", "string.quoted.double." + l}, {"begin", "\\G\""}, {"end", "\"[^,\\r\\n]*"}};
}

ordered_json grammatica_linea() {
  const std::string l = "descrizione-linea";
  ordered_json repertorio = ordered_json::object();
  comuni(l, repertorio);
  ordered_json generali = ordered_json::array({{{"include", "#trattini"}}});
  for (auto& r : regole_record(righe_generali, l, repertorio)) generali.push_back(r);
  // The general section: from the field that holds "[generale]" to the first
  // head line after it; its records are read only there.
  repertorio["sezione_generale"] = {{"begin", "^ *([^,\\r\\n]*(?i:\\[generale\\])[^,\\r\\n]*)"},
                                    {"beginCaptures", {{"1", {{"name", "entity.name.section." + l}}}}},
                                    {"end", "^(?= *(?!-)[^,\\r\\n]*(?:\\[[^,\\r\\n]*\\]|\\][^,\\r\\n]*\\[))"},
                                    {"patterns", generali}};
  ordered_json regole =
      ordered_json::array({{{"include", "#sezione_generale"}}, {{"include", "#testa"}}, {{"include", "#trattini"}}});
  for (auto& r : regole_record(righe_percorso, l, repertorio)) regole.push_back(r);
  return {{"name", "Line description file"},
          {"scopeName", "source.descrizione.linea"},
          {"patterns", regole},
          {"repository", repertorio}};
}

ordered_json grammatica_treno() {
  const std::string l = "descrizione-treno";
  ordered_json repertorio = ordered_json::object();
  comuni(l, repertorio);
  ordered_json regole = ordered_json::array({{{"include", "#testa"}}, {{"include", "#trattini"}}});
  for (auto& r : regole_record(righe_treno, l, repertorio)) regole.push_back(r);
  return {{"name", "Train description file"},
          {"scopeName", "source.descrizione.treno"},
          {"patterns", regole},
          {"repository", repertorio}};
}

template <typename R>
ordered_json tabella(std::span<const R> righe) {
  ordered_json t = ordered_json::array();
  for (const R& r : righe) {
    ordered_json valori = ordered_json::array();
    for (const valore_record& v : r.valori)
      valori.push_back({{"nome", v.nome}, {"larghezza", std::string(1, v.larghezza)}});
    ordered_json parole = ordered_json::array();
    for (std::string_view p : r.parole)
      if (!p.empty()) parole.push_back(p);
    t.push_back({{"nome", r.nome},
                 {"scope", nome_scope(nome_generico(r))},
                 {"parole", parole},
                 {"maiuscole", r.regola == maiuscole::ignorate ? "ignorate" : "esatte"},
                 {"valori", valori}});
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cosa = argc == 2 ? argv[1] : "";
  ordered_json j;
  if (cosa == "linea") {
    j = grammatica_linea();
  } else if (cosa == "treno") {
    j = grammatica_treno();
  } else if (cosa == "tabella") {
    j = {{"generale", tabella(righe_generali)}, {"percorso", tabella(righe_percorso)}, {"treno", tabella(righe_treno)}};
  } else {
    std::cerr << "usage: grammatica_descrizioni linea|treno|tabella\n";
    return 2;
  }
  std::cout << j.dump(2) << '\n';
  return 0;
}
