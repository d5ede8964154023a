/*
 * Builds and reads back file names from one table of endings, so that both directions follow the
 * same rule. nome_file joins the route, the train number where the row asks for it, and the
 * ending; leggi_nome_file strips the ending and splits what is left. genere_da_nome needs only the
 * ending and takes the first row that fits, which makes the order of the rows matter.
 */
#include "base/nomi_file.h"

namespace scenario {

namespace {

struct forma_nome {
  genere_nome_file genere;
  std::string_view finale;
  bool con_treno;
};

// In the order genere_da_nome tries them: the grid's ending before the
// track's, which it ends with.
constexpr forma_nome forme[] = {
    {genere_nome_file::linea, "_linea.txt", false},
    {genere_nome_file::treno, "-.txt", true},
    {genere_nome_file::note, "_note.txt", true},
    {genere_nome_file::rallentamenti, "_rallentamenti.txt", true},
    {genere_nome_file::scheda, "_scheda_treno.txt", true},
    {genere_nome_file::griglia, "_linea.dat", false},
    {genere_nome_file::scenario, ".sim", true},
    {genere_nome_file::percorso, ".dat", true},
};

const forma_nome* forma_di(genere_nome_file g) {
  for (const forma_nome& f : forme)
    if (f.genere == g) return &f;
  return nullptr;
}

}  // namespace

std::string nome_file(genere_nome_file g, const std::string& nome_linea, const std::string& numero_treno) {
  const forma_nome* f = forma_di(g);
  // nessuno has no row, hence the empty name.
  if (!f) return "";
  std::string nome = nome_linea;
  if (f->con_treno) nome += "_" + numero_treno;
  nome += f->finale;
  return nome;
}

genere_nome_file genere_da_nome(std::string_view nome) {
  for (const forma_nome& f : forme)
    if (nome.ends_with(f.finale)) return f.genere;
  return genere_nome_file::nessuno;
}

std::optional<nomi_letti> leggi_nome_file(std::string_view nome, genere_nome_file g,
                                          std::optional<std::string_view> nome_linea) {
  const forma_nome* f = forma_di(g);
  if (!f || !nome.ends_with(f->finale)) return std::nullopt;
  const std::string_view base = nome.substr(0, nome.size() - f->finale.size());
  if (base.empty()) return std::nullopt;
  if (!f->con_treno) {
    if (nome_linea && base != *nome_linea) return std::nullopt;
    return nomi_letti{std::string(base), ""};
  }
  // Position of the "_" between route and train number. For "A_B_12.sim" it is 3, giving "A_B" and
  // "12"; with the route given as "A" it is 1, and the train number is "B_12".
  std::size_t taglio;
  if (nome_linea) {
    // The size test must come before the index, which would otherwise reach past the end when the
    // base is the route alone.
    if (nome_linea->empty() || !base.starts_with(*nome_linea) || base.size() <= nome_linea->size() ||
        base[nome_linea->size()] != '_')
      return std::nullopt;
    taglio = nome_linea->size();
  } else {
    taglio = base.rfind('_');
    // A "_" in first place would leave the route name empty.
    if (taglio == std::string_view::npos || taglio == 0) return std::nullopt;
  }
  // Nothing after the "_" means an empty train number, as in "A_.sim".
  if (taglio + 1 >= base.size()) return std::nullopt;
  return nomi_letti{std::string(base.substr(0, taglio)), std::string(base.substr(taglio + 1))};
}

nomi_run nomi_della_run(const std::string& l, const std::string& t) {
  using g = genere_nome_file;
  // Filled by position: the order must stay that of nomi_run's fields, which are all strings, so a
  // swap would still compile.
  return {nome_file(g::linea, l),       nome_file(g::treno, l, t),
          nome_file(g::note, l, t),     nome_file(g::rallentamenti, l, t),
          nome_file(g::scheda, l, t),   nome_file(g::griglia, l),
          nome_file(g::scenario, l, t), nome_file(g::percorso, l, t)};
}

}  // namespace scenario
