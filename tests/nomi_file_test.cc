// The file names of a run, built and read back.
#include "base/nomi_file.h"

#include <gtest/gtest.h>

#include <ostream>

namespace scenario {
namespace {

// Checks the file names of a run in both directions. For a table of names, each with an expected
// kind and sometimes a route name, the parser must either refuse the name or return its route and
// train parts, and the builder must turn those parts back into the same name. Two plain tests
// beside the table check the builders against literal names and the kind deduced from an ending
// alone.
struct caso_nome {
  const char* nome;
  genere_nome_file genere;
  // No value and an empty string are different inputs. Without a value the parser finds the split
  // itself, while an empty string is a route that has to match, so Rt_77-.txt is refused with it.
  std::optional<std::string> linea_data;  // the route name the caller knows
  bool buono;
  const char* linea;
  const char* treno;
};

// Indexed by the numeric value of the kind, so the order here must follow the enumerators. A kind
// added there needs its label here at the same position.
const char* const nomi_genere[] = {"nessuno", "linea",   "treno",    "note",    "rallentamenti",
                                   "scheda",  "griglia", "scenario", "percorso"};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const caso_nome& c, std::ostream* os) {
  *os << '"' << c.nome << "\" as " << nomi_genere[static_cast<int>(c.genere)];
  if (c.linea_data) *os << " of \"" << *c.linea_data << '"';
}

constexpr auto L = genere_nome_file::linea;
constexpr auto T = genere_nome_file::treno;
constexpr auto G = genere_nome_file::griglia;
constexpr auto S = genere_nome_file::scenario;
constexpr auto P = genere_nome_file::percorso;
constexpr auto N = genere_nome_file::note;
constexpr auto R = genere_nome_file::rallentamenti;
constexpr auto K = genere_nome_file::scheda;

// An underscore can belong to either part, so the known route decides the split. A_B_C-.txt gives
// train B_C for route A and train C for route A_B; with no route the last underscore separates
// them, giving A_B and C.
const caso_nome casi_nome[] = {
    // Good names: the names that build them.
    {"Velmorano_RocchedorianaC_linea.txt", L, {}, true, "Velmorano_RocchedorianaC", ""},
    {"Velmorano_RocchedorianaC_4471-.txt", T, {}, true, "Velmorano_RocchedorianaC", "4471"},
    {"Velmorano_RocchedorianaC_4471-.txt", T, "Velmorano_RocchedorianaC", true, "Velmorano_RocchedorianaC", "4471"},
    {"A_B_C-.txt", T, "A", true, "A", "B_C"},
    {"A_B_C-.txt", T, "A_B", true, "A_B", "C"},
    {"A_B_C-.txt", T, {}, true, "A_B", "C"},
    {"Rt_linea.txt", L, "Rt", true, "Rt", ""},
    {"Rt_77_note.txt", N, {}, true, "Rt", "77"},
    {"Rt_77_rallentamenti.txt", R, {}, true, "Rt", "77"},
    {"Rt_77_scheda_treno.txt", K, {}, true, "Rt", "77"},
    {"Rt_linea.dat", G, {}, true, "Rt", ""},
    {"Rt_77.sim", S, {}, true, "Rt", "77"},
    {"Rt_77.dat", P, {}, true, "Rt", "77"},
    {"Citt\xE0 _7.dat", P, {}, true, "Citt\xE0 ", "7"},
    {"R\x7Ft_7-.txt", T, {}, true, "R\x7Ft", "7"},
    {"R\x7Ft_linea.txt", L, "R\x7Ft", true, "R\x7Ft", ""},
    // Bad names: a wrong or missing ending, an empty name or number, or a
    // route name other than the caller's.
    {"_linea.txt", L, {}, false, "", ""},
    {"Rt_linea.TXT", L, {}, false, "", ""},
    {"Rt_linea.txt.bak", L, {}, false, "", ""},
    {"Rt-linea.txt", L, {}, false, "", ""},
    {"Rt_linea.txt", L, "Ru", false, "", ""},
    {"Rt_77.txt", T, {}, false, "", ""},
    {"-.txt", T, {}, false, "", ""},
    {"Rt-.txt", T, {}, false, "", ""},
    {"Rt_-.txt", T, {}, false, "", ""},
    {"_77-.txt", T, {}, false, "", ""},
    {"Rt_77-.txt", T, "Ru", false, "", ""},
    {"Rt_77-.txt", T, "Rt_77", false, "", ""},
    {"Rtx77-.txt", T, "Rt", false, "", ""},
    {"Rt_77-.txt", T, "", false, "", ""},
    {"Rt.sim", S, {}, false, "", ""},
    {"Rt_77.sim", P, {}, false, "", ""},
    {".dat", P, {}, false, "", ""},
    {"Rt_77_note.txt", genere_nome_file::nessuno, {}, false, "", ""},
};

class NomiFile : public ::testing::TestWithParam<caso_nome> {};

TEST_P(NomiFile, ReadBackIntoTheNamesThatBuildIt) {
  const caso_nome& c = GetParam();
  std::optional<std::string_view> data;
  // The view points into the string held by the test parameter, which outlives the call.
  if (c.linea_data) data = *c.linea_data;
  const std::optional<nomi_letti> n = leggi_nome_file(c.nome, c.genere, data);
  ASSERT_EQ(n.has_value(), c.buono);
  // A refused name has no parts to compare, so its row ends here.
  if (!n) return;
  EXPECT_EQ(n->linea, c.linea);
  EXPECT_EQ(n->treno, c.treno);
  // Builds from the parsed parts, not from the table's, so the round trip itself is tested.
  EXPECT_EQ(nome_file(c.genere, n->linea, n->treno), c.nome) << "the builder is the parser's inverse";
}

// The prefix names this suite Tabella/NomiFile, which keeps it apart from the plain NomiFile tests
// below.
INSTANTIATE_TEST_SUITE_P(Tabella, NomiFile, ::testing::ValuesIn(casi_nome));

TEST(NomiFile, BuildersOfTheRun) {
  const std::string l = "Velmorano_RocchedorianaC", t = "4471";
  EXPECT_EQ(nome_file_linea(l), "Velmorano_RocchedorianaC_linea.txt");
  EXPECT_EQ(nome_file_treno(l, t), "Velmorano_RocchedorianaC_4471-.txt");
  EXPECT_EQ(nome_file_note(l, t), "Velmorano_RocchedorianaC_4471_note.txt");
  EXPECT_EQ(nome_file_rallentamenti(l, t), "Velmorano_RocchedorianaC_4471_rallentamenti.txt");
  EXPECT_EQ(nome_file_scheda(l, t), "Velmorano_RocchedorianaC_4471_scheda_treno.txt");
  EXPECT_EQ(nome_file_griglia(l), "Velmorano_RocchedorianaC_linea.dat");
  EXPECT_EQ(nome_file_scenario(l, t), "Velmorano_RocchedorianaC_4471.sim");
  EXPECT_EQ(nome_file_percorso(l, t), "Velmorano_RocchedorianaC_4471.dat");
  EXPECT_EQ(nome_file(genere_nome_file::nessuno, l, t), "");
}

// The more specific ending wins: X_linea.dat is a grid although it also ends in .dat, while
// X_linea.sim is an ordinary scenario. Case counts, and altro.dat gets a kind although it has no
// train number.
TEST(NomiFile, KindFromTheEnding) {
  const struct {
    const char* nome;
    genere_nome_file genere;
  } casi[] = {
      {"X_linea.txt", genere_nome_file::linea},
      {"X_1-.txt", genere_nome_file::treno},
      {"X_1_note.txt", genere_nome_file::note},
      {"X_1_rallentamenti.txt", genere_nome_file::rallentamenti},
      {"X_1_scheda_treno.txt", genere_nome_file::scheda},
      {"X_linea.dat", genere_nome_file::griglia},
      {"altro.sim", genere_nome_file::scenario},
      {"altro.dat", genere_nome_file::percorso},
      {"X_linea.sim", genere_nome_file::scenario},
      {"X_1.txt", genere_nome_file::nessuno},
      {"X_1.DAT", genere_nome_file::nessuno},
      {"", genere_nome_file::nessuno},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(genere_da_nome(c.nome), c.genere);
  }
}

}  // namespace
}  // namespace scenario
