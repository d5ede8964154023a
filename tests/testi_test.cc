// The five text files, byte for byte, as the writers put them on disk.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "aiuti.h"
#include "base/nomi_file.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"
#include "documents/documenti.h"

namespace scenario::test {
namespace {

// Both names go into the file names and the writers' arguments. They have static storage, so the
// lambdas below can use them without a capture.
const std::string linea = "Velmorano_RocchedorianaC";
const std::string treno = "4471";

// The file's lines; every line must end in CR LF.
std::vector<std::string> righe_di(const std::string& dati) {
  std::vector<std::string> out;
  std::size_t i = 0;
  // Each CR LF closes one line, so "a\r\n\r\n" gives "a" and an empty line, and the final CR LF
  // adds no further element. Empty data gives no lines.
  while (i < dati.size()) {
    std::size_t crlf = dati.find("\r\n", i);
    EXPECT_NE(crlf, std::string::npos) << "last line without CR LF";
    // EXPECT_NE records the failure but does not leave the function. Without this break, npos + 2
    // would wrap round to 1 and the scan would start again near the beginning. The unfinished last
    // line is left out of the result.
    if (crlf == std::string::npos) break;
    out.push_back(dati.substr(i, crlf - i));
    i = crlf + 2;
  }
  return out;
}

struct file_testo {
  const char* quale;
  std::string nome;
  // Takes the folder to write into. It is a plain function pointer, so only lambdas without
  // captures convert to it.
  void (*scrivi)(const std::string&);
  std::size_t righe;
  std::size_t byte;  // 0 when the size is not fixed
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const file_testo& f, std::ostream* os) { *os << f.quale << " " << f.nome; }

class FileTesto : public ::testing::TestWithParam<file_testo> {};

// Runs once for each row of the suite below, in a temporary folder of its own. The 20000 bytes
// written first are longer than any fixed size in the table, so a writer that overwrote without
// truncating would leave x's behind and fail the size or line checks.
TEST_P(FileTesto, SizeLineEndsNoMarkerAndReplacedWhole) {
  const file_testo& f = GetParam();
  cartella_temporanea dir;
  // A longer file of that name left before is replaced whole.
  scrivi(dir.file(f.nome), std::string(20000, 'x'));
  f.scrivi(dir.percorso());
  const std::string dati = leggi(dir.file(f.nome));
  if (f.byte) {
    EXPECT_EQ(dati.size(), f.byte);
  }
  const auto r = righe_di(dati);
  EXPECT_EQ(r.size(), f.righe);
  EXPECT_EQ(dati.find(fine_del_file), std::string::npos);
  // The first LF must be the one in the first CR LF. A bare LF further on is caught below, because
  // it would remain inside one of the split lines.
  EXPECT_EQ(dati.find('\n'), dati.find("\r\n") + 1);
  EXPECT_NE(dati.substr(0, 3), "\xEF\xBB\xBF");
  for (const std::string& l : r) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
  // Writing again gives the same bytes.
  f.scrivi(dir.percorso());
  EXPECT_EQ(leggi(dir.file(f.nome)), dati);
}

// The last two values of a row are the line count and the byte count, so a change to a built-in
// text usually means changing both. The name generator turns quale into the test name, which must
// therefore be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cinque, FileTesto,
    ::testing::Values(file_testo{"linea", nome_file_linea(linea),
                                 [](const std::string& d) { dati_linea(file_su_disco(), d, linea); }, 222, 6001},
                      file_testo{"treno", nome_file_treno(linea, treno),
                                 [](const std::string& d) { dati_treno(file_su_disco(), d, linea, treno); }, 51, 1689},
                      file_testo{"note", nome_file_note(linea, treno),
                                 [](const std::string& d) { dati_note(file_su_disco(), d, linea, treno); }, 22, 0},
                      file_testo{"rallentamenti", nome_file_rallentamenti(linea, treno),
                                 [](const std::string& d) { dati_rallentamenti(file_su_disco(), d, linea, treno); }, 46,
                                 3298},
                      file_testo{"scheda", nome_file_scheda(linea, treno),
                                 [](const std::string& d) { dati_scheda(file_su_disco(), d, linea, treno); }, 26,
                                 2253}),
    [](const auto& info) { return std::string(info.param.quale); });

// With the marker in the first slot nothing is written, not even a CR LF. In the second case a
// line with an ending like the marker's words is still ordinary text, and the empty line after it
// gets its own CR LF.
TEST(Righe, EndMarkerFirstGivesEmptyFileAndMarkerIsWholeText) {
  righe r;
  r.voce[0] = std::string(fine_del_file);
  EXPECT_EQ(testo_di(r), "");
  r = riempi_righe({"a", "riferimento fine del file.", ""});
  EXPECT_EQ(testo_di(r), "a\r\nriferimento fine del file.\r\n\r\n");
}

// Runs one writer in a fresh folder and returns the lines read back from disk, so the tests see
// the bytes as written and not the writer's internal rows.
std::vector<std::string> righe_file(void (*f)(const std::string&), const std::string& nome) {
  cartella_temporanea dir;
  f(dir.percorso());
  return righe_di(leggi(dir.file(nome)));
}

std::vector<std::string> righe_linea() {
  return righe_file([](const std::string& d) { dati_linea(file_su_disco(), d, linea); }, nome_file_linea(linea));
}

// Spaces stay in the fields: "curvad5,  400,  200" gives "curvad5", "  400" and "  200". The
// callers rely on this to check the two spaces after each comma.
std::vector<std::string> campi(const std::string& riga) {
  std::vector<std::string> out;
  std::stringstream s(riga);
  std::string c;
  while (std::getline(s, c, ',')) out.push_back(c);
  return out;
}

TEST(FileLinea, SectionsAndShownLines) {
  const auto r = righe_linea();
  ASSERT_EQ(r.size(), 222u);
  // Indexes count from 0 and fix the section sizes: curves fill 10 to 97, which is 88 lines, and
  // gradients 99 to 182, which is 84. The loops in the next two tests use these same bounds.
  const std::map<std::size_t, std::string> teste{{0, "[generale]"},   {9, "[curve]"},      {98, "[pendenze]"},
                                                 {183, "[montagne]"}, {189, "[cartelli]"}, {193, "[indicazioni]"},
                                                 {221, "[fine]"}};
  for (const auto& [i, t] : teste) EXPECT_EQ(r[i], t);
  EXPECT_EQ(r[8], "ripetizione segnali 4 codici,    0    ,0");
  EXPECT_EQ(r[10], "curvad5,  400,  200");
  EXPECT_EQ(r[16], "curvad4,  2700,  150");
  // Written as the section header's index plus the place within the section: the 51st curve is at
  // index 60.
  EXPECT_EQ(r[9 + 51], "curvad4,  17350,  400");
  EXPECT_EQ(r[9 + 59], "curvad4,  19050,  550");
  EXPECT_EQ(r[9 + 85], "curvas5,  28200,  150");
  EXPECT_EQ(r[97], "curvad5,  30000,  300");
  EXPECT_EQ(r[99], "pendenza,  0,   -1");
  EXPECT_EQ(r[106], "pendenza,  2350,   20");
  EXPECT_EQ(r[98 + 47], "pendenza,  13850,   10");
  EXPECT_EQ(r[98 + 51], "pendenza,  15000,   -22");
  EXPECT_EQ(r[98 + 54], "pendenza,  17000,   -5");
  EXPECT_EQ(r[98 + 80], "pendenza,  28050,   10");
  EXPECT_EQ(r[182], "pendenza,  28850,   -3");
  EXPECT_EQ(r[194], "cartello_indicatore,  700,   (F)");
  EXPECT_EQ(r[220], "cartello_indicatore,  28250,   (Dep.Loc.     )(Rocchedoriana)");
  for (const std::string& l : r) {
    // Must stop the test on an empty line, since front() and back() are undefined on an empty
    // string.
    ASSERT_FALSE(l.empty());
    EXPECT_NE(l.front(), ' ');
    EXPECT_NE(l.back(), ' ') << l;
  }
}

TEST(FileLinea, CurvesKeepEveryStatedConstraint) {
  const auto r = righe_linea();
  struct curva {
    char lato;
    int classe;
    long posizione, lunghezza;
  };
  std::vector<curva> cv;
  for (std::size_t i = 10; i < 98; ++i) {
    const auto f = campi(r[i]);
    ASSERT_EQ(f.size(), 3u) << r[i];
    ASSERT_EQ(f[0].size(), 7u);
    ASSERT_EQ(f[0].substr(0, 5), "curva");
    ASSERT_EQ(f[1].substr(0, 2), "  ");
    ASSERT_EQ(f[2].substr(0, 2), "  ");
    // From "curvad5" this takes the side 'd' at index 5 and the class '5' - '0' = 5; stol skips
    // the leading spaces of the other two fields.
    cv.push_back({f[0][5], f[0][6] - '0', std::stol(f[1]), std::stol(f[2])});
    // Rebuilding the line from the parsed numbers catches what stol lets through, such as extra
    // spaces or characters after the digits.
    EXPECT_EQ(r[i], std::string(f[0]) + ",  " + std::to_string(cv.back().posizione) + ",  " +
                        std::to_string(cv.back().lunghezza));
  }
  ASSERT_EQ(cv.size(), 88u);
  std::map<char, int> lati;
  std::map<int, int> classi;
  int toccano = 0;
  std::set<long> da50;
  int da600 = 0;
  for (std::size_t i = 0; i < cv.size(); ++i) {
    const curva& c = cv[i];
    lati[c.lato]++;
    classi[c.classe]++;
    EXPECT_EQ(c.posizione % 50, 0);
    EXPECT_GE(c.posizione, 400);
    EXPECT_LE(c.posizione, 30000);
    EXPECT_EQ(c.lunghezza % 50, 0);
    EXPECT_GE(c.lunghezza, 50);
    EXPECT_LE(c.lunghezza, 600);
    if (c.lunghezza == 50) da50.insert(c.posizione);
    if (c.lunghezza == 600) {
      ++da600;
      EXPECT_EQ(r[10 + i], "curvad5,  22350,  600");
    }
    if (i > 0) {
      const curva& p = cv[i - 1];
      EXPECT_GT(c.posizione, p.posizione);
      // Curves may touch but not overlap. The first starts at 400 and is 200 long, so the next may
      // start at 600 but not before; toccano counts the pairs that meet exactly.
      EXPECT_GE(c.posizione, p.posizione + p.lunghezza) << "overlap at " << c.posizione;
      toccano += c.posizione == p.posizione + p.lunghezza;
    }
  }
  // Both tallies add up to the 88 curves: 46 + 42 by side, and 4 + 2 + 13 + 38 + 29 + 2 by class.
  // No curve can therefore have another side letter, and an unexpected class would add a key and
  // break the map comparison.
  EXPECT_EQ(lati['d'], 46);
  EXPECT_EQ(lati['s'], 42);
  EXPECT_EQ(classi, (std::map<int, int>{{1, 4}, {2, 2}, {3, 13}, {4, 38}, {5, 29}, {6, 2}}));
  EXPECT_EQ(toccano, 53);
  EXPECT_EQ(da50, (std::set<long>{8450, 10850, 20300, 20750, 23700, 26850}));
  EXPECT_EQ(da600, 1);
}

TEST(FileLinea, GradientsKeepEveryStatedConstraint) {
  const auto r = righe_linea();
  const std::set<long> ammessi{-22, -21, -20, -15, -10, -5, -3, -2, -1, 0, 2, 3, 5, 8, 10, 15, 20, 21, 23, 24};
  // Starts below zero so that the first gradient, at position 0, passes the strictly increasing
  // check.
  long prima = -1;
  int n = 0;
  for (std::size_t i = 99; i < 183; ++i, ++n) {
    const auto f = campi(r[i]);
    ASSERT_EQ(f.size(), 3u);
    const long p = std::stol(f[1]);
    const long v = std::stol(f[2]);
    EXPECT_EQ(r[i], "pendenza,  " + std::to_string(p) + ",   " + std::to_string(v));
    EXPECT_EQ(p % 50, 0);
    EXPECT_GT(p, prima);
    EXPECT_TRUE(ammessi.count(v)) << r[i];
    prima = p;
  }
  EXPECT_EQ(n, 84);
  EXPECT_EQ(prima, 28850);
}

TEST(FileTreno, ClockLineAndShownLines) {
  const auto r = righe_file([](const std::string& d) { dati_treno(file_su_disco(), d, linea, treno); },
                            nome_file_treno(linea, treno));
  ASSERT_EQ(r.size(), 51u);
  EXPECT_EQ(r[4], "orologio,    14              5             30 ");
  EXPECT_EQ(r[4].size(), 46u);
  EXPECT_EQ(r[5], "[aderenze]");
  EXPECT_EQ(r[28], "[vel_limite]");
  EXPECT_EQ(r[34], "[stazioni]");
  // This header is directly followed by the next one, so the section is present but holds no
  // lines.
  EXPECT_EQ(r[39], "[rallentamenti]");
  EXPECT_EQ(r[40], "[segnali]");
  EXPECT_EQ(r[41], "segnale,    5450,   1, 4, 0,  0, 0,    0,  0,0,0, 0");
  EXPECT_EQ(r[49], "[codici]");
  EXPECT_EQ(r[50], "[fine]");
}

TEST(Scheda, LinesAndBytes) {
  cartella_temporanea dir;
  dati_scheda(file_su_disco(), dir.percorso(), linea, treno);
  const std::string dati = leggi(dir.file(nome_file_scheda(linea, treno)));
  EXPECT_EQ(dati.substr(0, 4), "\r\n\r\n");
  EXPECT_EQ(dati.substr(dati.size() - 4), "\r\n\r\n");
  const auto r = righe_di(dati);
  const std::vector<std::size_t> lunghezze{96, 97, 97, 97, 97, 78, 96, 97, 98, 98, 97, 95,
                                           97, 96, 96, 96, 96, 97, 96, 96, 96, 96, 96};
  for (std::size_t i = 0; i < lunghezze.size(); ++i) EXPECT_EQ(r[i + 2].size(), lunghezze[i]) << "line " << i + 3;
  // These are line numbers counted from 1. Trailing spaces belong to the layout here, so stripping
  // them from the text would fail this check and the lengths above.
  for (std::size_t n : {11, 12, 15, 20}) EXPECT_EQ(r[n - 1].back(), ' ') << n;
  EXPECT_EQ(r[7].substr(r[7].size() - 26), "A: ROCCHEDORIANA          ");
  // B0 and, below, E0 are the Windows-1252 bytes for the degree sign and an accented a.
  EXPECT_NE(r[4].find("Scheda n\xB0 2/2"), std::string::npos);
  EXPECT_NE(r[6].find("Validit\xE0 "), std::string::npos);
  // In the seven rows the column bars stand at the same places.
  auto barre = [](const std::string& l) {
    std::vector<std::size_t> b;
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == '|' && (i < 15 || i > 47)) b.push_back(i);
    return b;
  };
  for (std::size_t n = 18; n <= 24; ++n) EXPECT_EQ(barre(r[n - 1]), barre(r[17])) << n;
}

TEST(Rallentamenti, LinesAndBytes) {
  const auto r = righe_file([](const std::string& d) { dati_rallentamenti(file_su_disco(), d, linea, treno); },
                            nome_file_rallentamenti(linea, treno));
  ASSERT_EQ(r.size(), 46u);
  EXPECT_EQ(r[0], "");
  EXPECT_EQ(r[1], std::string(31, ' ') + "Modulo M. 3");
  EXPECT_EQ(r[3], std::string(1, ' ') + std::string(80, '_'));
  EXPECT_EQ(r[5], "");
  EXPECT_EQ(r[7], std::string(2, ' ') + std::string(79, '_'));
  for (std::size_t n = 14; n <= 38; ++n) EXPECT_EQ(r[n - 1], r[13]);
  EXPECT_EQ(r[38], r[11]);
  for (std::size_t n = 9; n <= 39; ++n) EXPECT_EQ(r[n - 1].size(), 82u) << n;
  EXPECT_EQ(r[39], "");
  EXPECT_EQ(r[43], " D - Rallentamneto N. ... e N. ...  sono contigui");
  EXPECT_EQ(r[44].substr(0, 4), " C -");
  EXPECT_EQ(r[45], "     i giorni esclusi i seguenti:.........");
  for (const std::string& l : r) {
    EXPECT_TRUE(l.empty() || l.back() != ' ');
    // The casts matter where char is signed: a byte from 0x80 up would be negative, and the upper
    // limit below would let it pass.
    for (char ch : l) EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
    for (char ch : l) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
  }
}

TEST(Note, FixedLinesAndParagraphs) {
  cartella_temporanea dir;
  dati_note(file_su_disco(), dir.percorso(), linea, treno);
  const std::string dati = leggi(dir.file(nome_file_note(linea, treno)));
  EXPECT_EQ(dati.substr(dati.size() - 7), ".\r\n\r\n\r\n");
  const auto r = righe_di(dati);
  ASSERT_EQ(r.size(), 22u);
  EXPECT_EQ(r[0], "       Regione Meridia");
  EXPECT_EQ(r[1], "Linea Velmorano-Rocchedoriana C.le.");
  EXPECT_EQ(r[12], "Treno Simulato:");
  EXPECT_EQ(r[13], "R 4471 Velmorano-Rocchedoriana C..");
  EXPECT_EQ(r[19], "Sono graditi consigli e suggerimenti. Buon lavoro.");
  for (std::size_t n : {3, 12, 21, 22}) EXPECT_EQ(r[n - 1], "") << n;
  std::size_t piu_lunga = 0;
  // Each paragraph is one unbroken line, so all of these exceed 40 bytes and the longest must pass
  // 200; wrapping the text would fail here and change the line count.
  for (std::size_t n : {4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19}) {
    EXPECT_GT(r[n - 1].size(), 40u) << n;
    piu_lunga = std::max(piu_lunga, r[n - 1].size());
  }
  EXPECT_GT(piu_lunga, 200u);
  EXPECT_EQ(r[3].back(), ',');
  // Accented letters are single Windows-1252 bytes, never UTF-8.
  EXPECT_EQ(dati.find('\xC3'), std::string::npos);
  // Shows that accented letters are really present; without it, the check above would also pass on
  // a text that had none.
  EXPECT_NE(dati.find("\xE8"), std::string::npos);
}

}  // namespace
}  // namespace scenario::test
