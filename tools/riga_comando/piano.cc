/*
 * Turns the planner's records into either plain text lines or a JSON array, both walking records
 * and their uses in the order given. Keys are converted from Windows-1252 to UTF-8 in both forms.
 * The text follows the caller's language, while the JSON has fixed words.
 */
#include "riga_comando/piano.h"

#include "description/codifica_1252.h"

namespace scenario::compila {

namespace {

const char* nome_metri(metri_uso m) {
  switch (m) {
    case metri_uso::oggetto:
      return "oggetto";
    case metri_uso::inizio:
      return "inizio";
    case metri_uso::tratto:
      return "tratto";
    case metri_uso::piano:
      return "piano";
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return "";
}

}  // namespace

// The plan's lines are told in the tools' language; the JSON's "cosa" and
// "testo" keep the English words for the programs that read the file.
std::string testo_piano(const std::vector<record_piano>& r, const nome_descrizione& nome, lingua l) {
  std::string o;
  for (const record_piano& x : r) {
    // Built once per record and repeated before each of its uses, so a record without uses adds no
    // line here, though json_piano still lists it with an empty "usi".
    const std::string testa =
        nome(x.file).value_or("") + ":" + std::to_string(x.dove.riga) + ": " + da_1252_a_utf8(x.chiave) + ": ";
    for (const uso_celle& u : x.usi) o += testa + testo_uso(u).in(l) + "\n";
  }
  return o;
}

nlohmann::ordered_json json_piano(const std::vector<record_piano>& r, const nome_descrizione& nome) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const record_piano& x : r) {
    nlohmann::ordered_json usi = nlohmann::ordered_json::array();
    for (const uso_celle& u : x.usi) {
      // With metri_uso::piano both cell members are written as null but stay present, and the
      // metres are still given, so a program finds the same members in each use.
      const bool celle = u.metri != metri_uso::piano;
      usi.push_back({{"cosa", testo_cosa(u).inglese()},
                     {"da_cella", celle ? nlohmann::ordered_json(u.da_cella) : nullptr},
                     {"a_cella", celle ? nlohmann::ordered_json(u.a_cella) : nullptr},
                     {"da_metri", u.da_metri},
                     {"a_metri", u.a_metri},
                     {"metri", nome_metri(u.metri)},
                     {"passata", u.passata()},
                     {"testo", testo_uso(u).inglese()}});
    }
    out.push_back({{"file", nome(x.file).value_or("")},
                   {"riga", x.dove.riga},
                   {"colonna", x.dove.colonna},
                   {"chiave", da_1252_a_utf8(x.chiave)},
                   {"record", std::string(x.nome)},
                   {"usi", std::move(usi)}});
  }
  return out;
}

}  // namespace scenario::compila
