#include "run/nomi_scenario.h"

#include <algorithm>
#include <string_view>

#include "base/nomi_file.h"
#include "description/codifica_1252.h"

namespace scenario {

namespace {

bool separatore(char c) { return c == '_' || c == '-' || c == ' ' || c == '.'; }

bool finisce_con(std::string_view s, std::string_view fine) {
  if (s.size() < fine.size()) return false;
  return std::equal(fine.begin(), fine.end(), s.end() - static_cast<std::ptrdiff_t>(fine.size()),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; });
}

// A file name without its ending ("-.txt", else its last extension) and
// without the separators left at its end.
std::string radice_di(std::string_view nome) {
  if (nome.ends_with("-.txt"))
    nome.remove_suffix(5);
  else if (const std::size_t punto = nome.rfind('.'); punto != std::string_view::npos && punto > 0)
    nome = nome.substr(0, punto);
  while (!nome.empty() && separatore(nome.back())) nome.remove_suffix(1);
  return std::string(nome);
}

// Whether a name guessed from a file's name is one to offer: one the rule
// takes whole.
bool proponibile(const std::string& nome, bool treno) { return !nome_fuori_regola(nome, treno); }

// The route name a line file's name that does not end in "_linea.txt" was
// meant to give: its name without the ending and a misspelt "linea" before
// it ("Rt_line.txt", "Rt-linea.txt", "Rt_linea.TXT", "Rt.txt").
std::optional<std::string> linea_voluta(const std::string& nome) {
  // A train file's name in its place: the route name it holds.
  if (const auto t = leggi_nome_file(nome, genere_nome_file::treno))
    return proponibile(t->linea, false) ? std::optional(t->linea) : std::nullopt;
  std::string r = radice_di(nome);
  for (const std::string_view f : {"linea", "line"})
    if (finisce_con(r, f)) {
      if (r.size() == f.size()) return std::nullopt;
      if (!separatore(r[r.size() - f.size() - 1])) continue;
      r.resize(r.size() - f.size());
      while (!r.empty() && separatore(r.back())) r.pop_back();
      break;
    }
  if (!proponibile(r, false)) return std::nullopt;
  return r;
}

// The train number a train file's name that does not read was meant to
// give: what follows the route name in it, else what follows its last
// separator ("Rt_77.txt", "Altro_77-.txt", "Rt-77-.txt"). Only a guess with
// a digit in it is offered.
std::optional<std::string> numero_voluto(const std::string& nome, const std::string& linea) {
  std::string r = radice_di(nome);
  if (r.size() > linea.size() && r.starts_with(linea) && separatore(r[linea.size()]))
    r = r.substr(linea.size() + 1);
  else if (const std::size_t s = r.find_last_of("_- "); s != std::string::npos)
    r = r.substr(s + 1);
  while (!r.empty() && separatore(r.front())) r.erase(r.begin());
  if (std::none_of(r.begin(), r.end(), [](char c) { return c >= '0' && c <= '9'; }) || !proponibile(r, true))
    return std::nullopt;
  return r;
}

// Whether the line file's place holds a train file's name and the train
// file's a line file's.
bool scambiati(const std::string& linea, const std::string& treno) {
  return genere_da_nome(linea) == genere_nome_file::treno && genere_da_nome(treno) == genere_nome_file::linea;
}

// The rule of line files' names, with the name expected when one is known.
testo_autore regola_linea(const std::optional<std::string>& linea) {
  if (!linea) return testo(messaggio::regola_nome_linea_generica);
  return testo(messaggio::regola_nome_linea, {nome_file_linea(*linea)});
}

// The rule of train files' names after route name `linea`, with the name
// expected when the number is known.
testo_autore regola_treno(const std::string& linea, const std::optional<std::string>& treno) {
  if (!treno) return testo(messaggio::regola_nome_treno_generica, {linea});
  return testo(messaggio::regola_nome_treno, {nome_file_treno(linea, *treno)});
}

// The longest of `nomi` with its temporary name too long to be made: the
// breach, else nothing.
std::optional<fuori_regola> troppo_lunghi(const std::vector<std::string>& nomi, bool solo_pacchetto) {
  const auto piu_lungo = std::max_element(
      nomi.begin(), nomi.end(), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  if (piu_lungo == nomi.end() || piu_lungo->size() + lunghezza_in_piu_temporanei <= nome_file_massimo)
    return std::nullopt;
  return fuori_regola{testo(messaggio::autore_nomi_lunghi,
                            {*piu_lungo, std::to_string(piu_lungo->size()), std::to_string(lunghezza_in_piu_temporanei),
                             std::to_string(nome_file_massimo)}),
                      true, solo_pacchetto};
}

}  // namespace

std::optional<testo_autore> nomi_dai_file(const std::string& file_linea, const std::string& file_treno,
                                          nomi_scenario& n) {
  const std::string linea = nome_in_percorso(file_linea), treno = nome_in_percorso(file_treno);
  if (!n.con_linea) {
    const auto nomi = leggi_nome_file(linea, genere_nome_file::linea);
    if (!nomi) {
      if (scambiati(linea, treno))
        return testo(messaggio::uso_nome_linea_ignoto, {file_linea, testo(messaggio::regola_scambiati)});
      // The route name the train file's name gives, when the line file's
      // gives none.
      std::optional<std::string> voluta = linea_voluta(linea);
      if (!voluta)
        if (const auto t = leggi_nome_file(treno, genere_nome_file::treno); t && proponibile(t->linea, false))
          voluta = t->linea;
      return testo(messaggio::uso_nome_linea_ignoto, {file_linea, regola_linea(voluta)});
    }
    n.linea = nomi->linea;
  }
  if (!n.con_treno) {
    const auto nomi = leggi_nome_file(treno, genere_nome_file::treno, n.linea);
    if (!nomi) {
      if (scambiati(linea, treno))
        return testo(messaggio::uso_numero_treno_ignoto, {file_treno, testo(messaggio::regola_scambiati)});
      return testo(messaggio::uso_numero_treno_ignoto,
                   {file_treno, regola_treno(n.linea, numero_voluto(treno, n.linea))});
    }
    n.treno = nomi->treno;
  }
  return std::nullopt;
}

std::optional<fuori_regola> nome_fuori_regola(const std::string& nome, bool treno) {
  const auto e = [&](testo_autore m, bool solo_pacchetto) { return fuori_regola{std::move(m), treno, solo_pacchetto}; };
  const auto caratteri = [&] {
    return testo(treno ? messaggio::autore_numero_treno : messaggio::autore_nome_linea,
                 {nome, testo(messaggio::autore_caratteri_ammessi)});
  };
  // An empty name is told by the characters it must have.
  if (nome.empty()) return e(caratteri(), false);
  if (nome.find('/') != std::string::npos || nome.find('\0') != std::string::npos || nome == "." || nome == "..")
    return e(testo(messaggio::uso_nome_non_file, {nome}), false);
#ifdef _WIN32
  // What Windows takes for a folder, a drive, a stream or a wildcard, and the
  // control characters it refuses in a file name.
  if (nome.find_first_of("\\:*?\"<>|") != std::string::npos ||
      std::any_of(nome.begin(), nome.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
    return e(testo(messaggio::uso_nome_non_file, {nome}), false);
#endif
  if (!utf8_a_1252(nome))
    return e(testo(treno ? messaggio::uso_treno_non_1252 : messaggio::uso_linea_non_1252, {nome}), false);
  if (!std::all_of(nome.begin(), nome.end(), carattere_di_nome)) return e(caratteri(), true);
  return std::nullopt;
}

std::optional<fuori_regola> nomi_fuori_regola(const nomi_scenario& n) {
  const std::optional<fuori_regola> linea = nome_fuori_regola(n.linea, false);
  const std::optional<fuori_regola> treno = nome_fuori_regola(n.treno, true);
  for (const std::optional<fuori_regola>* f : {&linea, &treno})
    if (*f && !(*f)->solo_pacchetto) return *f;
  const nomi_run nomi = nomi_della_run(n.linea, n.treno);
  if (auto e = troppo_lunghi(nomi.compilati(), false)) return e;
  if (linea) return linea;
  if (treno) return treno;
  return troppo_lunghi(nomi.tutti(), true);
}

std::vector<nome_diverso> nomi_diversi(const std::string& file_linea, const std::string& file_treno,
                                       const nomi_scenario& n) {
  std::vector<nome_diverso> v;
  const auto diverso = [&](const std::string& file, messaggio m, const std::string& dato, const std::string& letto) {
    v.push_back({file, testo(m, {dato, letto})});
  };
  // A file a package's build would not find by its name, the compile going
  // on with the names given.
  const auto fuori = [&](const std::string& file, testo_autore regola) {
    v.push_back({file, testo(messaggio::nome_file_fuori_regola, {std::move(regola)})});
  };
  const std::string linea = nome_in_percorso(file_linea), treno = nome_in_percorso(file_treno);
  if (scambiati(linea, treno)) {
    fuori(file_linea, testo(messaggio::regola_scambiati));
    return v;
  }
  const auto da_linea = leggi_nome_file(linea, genere_nome_file::linea);
  if (n.con_linea && da_linea && da_linea->linea != n.linea)
    diverso(file_linea, messaggio::linea_diversa_dal_nome_file, n.linea, da_linea->linea);
  if (!da_linea) fuori(file_linea, regola_linea(n.linea));
  // The train file's name read after the route name given, else after the
  // line file's, else at its last "_".
  std::optional<nomi_letti> da_treno = leggi_nome_file(treno, genere_nome_file::treno, n.linea);
  if (!da_treno && da_linea) da_treno = leggi_nome_file(treno, genere_nome_file::treno, da_linea->linea);
  if (!da_treno) da_treno = leggi_nome_file(treno, genere_nome_file::treno);
  if (!da_treno) {
    fuori(file_treno, regola_treno(n.linea, n.treno));
    return v;
  }
  // The same other route name in both files' names is told once.
  if (n.con_linea && da_treno->linea != n.linea && !(da_linea && da_linea->linea == da_treno->linea))
    diverso(file_treno, messaggio::linea_diversa_dal_nome_file, n.linea, da_treno->linea);
  // A train file after another route than the line file's, the number given.
  if (!n.con_linea && da_treno->linea != n.linea) fuori(file_treno, regola_treno(n.linea, n.treno));
  if (n.con_treno && da_treno->treno != n.treno)
    diverso(file_treno, messaggio::treno_diverso_dal_nome_file, n.treno, da_treno->treno);
  return v;
}

}  // namespace scenario
