// What the package build asks compila about an author's scenario: the names
// read from the folder, each text file read as the package's lines, and the
// lines as C++ literals.
#include "riga_comando/pacchetto_autore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "aiuti.h"
#include "base/nomi_file.h"
#include "comune/percorsi.h"

namespace scenario::compila {
namespace {

using test::cartella_temporanea;
using namespace std::string_literals;

// Holds either the lines expected or the one error expected; righe is not compared when errore is
// set. Inputs with a NUL need the s suffix on their literal, since a plain literal would end at
// the NUL.
struct caso_testo {
  std::string byte;
  std::vector<std::string> righe;
  std::string errore;  // after "F:", empty for none
  bool convertito;
};

// CR LF, LF and CR alone each end a line, so "a\r\r\n\n" is "a" and two empty lines. An end of
// line at the close of the file opens no further line. Encoding is decided for the whole file,
// which also decides how columns count: in C3 A8 00 followed by valid UTF-8, the NUL is character
// 2, but a stray C3 at the end makes every byte a character and the NUL is then at column 3.
TEST(PacchettoAutore, TextFilesAsThePackagesLines) {
  const std::string mille = [] {
    std::string s;
    for (int i = 0; i < 1001; ++i) s += "r\n";
    return s;
  }();
  const std::vector<caso_testo> casi = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, "", false},
      {"a\r\r\n\n", {"a", "", ""}, "", false},
      {"", {}, "", false},
      {"Citt\xE0\r\n", {"Citt\xE0"}, "", false},
      {"Citt\xC3\xA0 \xE2\x82\xAC\n", {"Citt\xE0 \x80"}, "", true},
      {"\xEF\xBB\xBF"
       "a\n",
       {"a"},
       "",
       true},
      {"\xEF\xBB\xBF"
       "a\xE8\n",
       {},
       "1:1: error: the file begins with a UTF-8 byte-order mark but is not UTF-8",
       false},
      {"ok\nx \xE2\x86\x92", {}, "2:3: error: the character U+2192 has no Windows-1252 byte", false},
      // UTF-16 after either mark, as UTF-8 is read.
      {"\xFF\xFE\xE0\0\r\0\n\0b\0"s, {"\xE0", "b"}, "", true},
      {"\xFE\xFF\0o\0k\0\n\x21\x92"s, {}, "2:1: error: the character U+2192 has no Windows-1252 byte", false},
      {"\xFE\xFF\0o\0"s, {}, "1:1: error: the file begins with a UTF-16BE byte-order mark but is not UTF-16BE", false},
      {"ok\n\xC3\xA8\x81", {}, "2:3: error: the byte 0x81 is not a Windows-1252 character", false},
      {"a\xC3\r\xA8", {"a\xC3", "\xA8"}, "", false},
      {"ab\0c"s, {}, "1:3: error: a NUL byte: the file is not text", false},
      // Read as UTF-8 when every byte of it is, the first problem in the text
      // told at its character; otherwise read as Windows-1252.
      {"\xC3\xA8\0\xE2\x86\x92"s, {}, "1:2: error: a NUL byte: the file is not text", false},
      {"\xE2\x86\x92\0"s, {}, "1:1: error: the character U+2192 has no Windows-1252 byte", false},
      {"\xC3\xA8\0\xC3"s, {}, "1:3: error: a NUL byte: the file is not text", false},
      {"\xE2\x86\x92 \xFF", {"\xE2\x86\x92 \xFF"}, "", false},
      {"x\nriferimento fine del file\n",
       {},
       "2:1: error: the line is the end marker \"riferimento fine del file\", "
       "which ends the package's table of lines and is never written",
       false},
      {mille, {}, "1001:1: error: the file has 1001 lines, more than the 1000 a text file of the package holds", false},
  };
  for (const caso_testo& c : casi) {
    const testo_letto t = leggi_testo_autore("F", c.byte);
    // Checked for refused files as well: a file with an error never counts as converted here, even
    // if it starts with a byte-order mark.
    EXPECT_EQ(t.convertito, c.convertito) << c.byte;
    if (c.errore.empty()) {
      EXPECT_EQ(t.righe, c.righe) << c.byte;
      EXPECT_TRUE(t.errori.empty()) << c.byte;
    } else {
      // Exactly one error is expected, although some inputs hold more than one problem; the
      // assertion also guards the index below.
      ASSERT_EQ(t.errori.size(), 1u) << c.byte;
      EXPECT_EQ(t.errori[0], "F:" + c.errore);
    }
  }
}

// Bytes that cannot stand as they are, with the quote, the question mark and the backslash, become
// a two-digit hexadecimal escape. If the next character is a hexadecimal digit, the literal is
// closed and a new one opened, as C++ would otherwise read that digit into the escape: \x93 before
// b is split, \x01 before g is not.
TEST(PacchettoAutore, LinesAsLiterals) {
  EXPECT_EQ(letterale_cc("Linea \xE8 \x93"
                         "bella\x94 \x80"),
            "\"Linea \\xE8 \\x93\" \"bella\\x94 \\x80\"");
  EXPECT_EQ(letterale_cc("a\"b?c\\d\x01g"), "\"a\\x22\" \"b\\x3F\" \"c\\x5C\" \"d\\x01g\"");
  EXPECT_EQ(letterale_cc(""), "\"\"");
  EXPECT_EQ(letterale_cc("\xE0"
                         "F"),
            "\"\\xE0\" \"F\"");
}

// What a C++ compiler reads from adjacent string literals: a hexadecimal
// escape takes every hexadecimal digit after it, so one of more than two
// digits is no byte (none).
std::optional<std::string> come_legge_il_compilatore(std::string_view l) {
  // Gives the value of a hexadecimal digit of either case, or -1 for any other character, which is
  // how the loop below finds the end of an escape.
  const auto cifra = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  std::size_t i = 0;
  while (i < l.size()) {
    // Spaces between literals mean nothing to the compiler, which joins neighbouring literals into
    // one string.
    if (l[i] == ' ') {
      ++i;
      continue;
    }
    if (l[i++] != '"') return std::nullopt;
    while (i < l.size() && l[i] != '"') {
      if (l[i] != '\\') {
        out.push_back(l[i++]);
        continue;
      }
      // Only the \x form is accepted. Another escape, such as \n, yields no value, so the round
      // trip would fail if the writer began to use one.
      if (i + 1 >= l.size() || l[i + 1] != 'x') return std::nullopt;
      i += 2;
      unsigned v = 0;
      int cifre = 0;
      // Takes digits for as long as they come, as a compiler does. For \x93 followed directly by b
      // it would read 0x93b = 2363, which is above 255 and so refused; this is how a split that
      // was left out shows up.
      for (; i < l.size() && cifra(l[i]) >= 0; ++i, ++cifre) v = v * 16 + static_cast<unsigned>(cifra(l[i]));
      if (cifre == 0 || v > 255) return std::nullopt;
      out.push_back(static_cast<char>(v));
    }
    // Reaching the end of the text here means that the literal was never closed. Otherwise the
    // step passes over the closing quote.
    if (i++ >= l.size()) return std::nullopt;
  }
  return out;
}

// Every byte, followed by a digit, a letter of either case that is or is
// not a hexadecimal digit, or a byte that is escaped too, keeps its bytes.
TEST(PacchettoAutore, LiteralsKeepEveryByte) {
  // Tries 256 bytes with 11 followers each, which covers both sides of the decision to split a
  // literal. The reader above is written separately from letterale_cc, so the two can check each
  // other.
  for (int b = 0; b < 256; ++b)
    for (const char dopo : std::string_view("09afAFgG \"\xE0")) {
      const std::string riga = std::string(1, static_cast<char>(b)) + dopo;
      EXPECT_EQ(come_legge_il_compilatore(letterale_cc(riga)), riga) << b << " " << letterale_cc(riga);
    }
}

// The error text follows the path of the folder directly, so it starts with a colon when it
// concerns the folder and with a slash when it concerns one file in it.
struct caso_nomi {
  std::vector<std::string> file;
  std::string errore;  // after the folder, empty for none
};

TEST(PacchettoAutore, NamesFromTheFolder) {
  const std::vector<std::string> tre = {"R_7_note.txt", "R_7_rallentamenti.txt", "R_7_scheda_treno.txt"};
  // Adds the three crew documents to a case, so that a case built with it can fail only through
  // its line or train file. The last case lists its files by hand because it leaves one document
  // out.
  const auto con = [&](std::vector<std::string> f) {
    f.insert(f.end(), tre.begin(), tre.end());
    return f;
  };
  const std::vector<caso_nomi> casi = {
      {con({"R_linea.txt", "R_7-.txt", "altro.txt"}), ""},
      {con({"R_7-.txt"}), ": error: no line description file NAME_linea.txt in the folder"},
      {con({"R_linea.txt", "Q_linea.txt", "R_7-.txt"}),
       ": error: more than one line description file: Q_linea.txt, R_linea.txt"},
      {con({"R_linea.txt"}), ": error: no train description file R_NUMBER-.txt in the folder"},
      {con({"R_linea.txt", "R_7-.txt", "R_8-.txt"}),
       ": error: more than one train description file: R_7-.txt, R_8-.txt"},
      {con({"R_linea.txt", "R_-.txt"}),
       "/R_-.txt: error: the train number \"\" cannot form the package's file names: it must be one or more of letters "
       "A-Z and a-z, digits and the signs _ . + -"},
      {{"R_linea.txt", "R_7-.txt", "R_7_note.txt", "R_7_rallentamenti.txt"},
       "/R_7_scheda_treno.txt: error: missing: a package has three crew documents, R_7_note.txt, "
       "R_7_rallentamenti.txt and R_7_scheda_treno.txt"},
  };
  // Each case gets a folder of its own, so files of one case cannot count as duplicates in the
  // next. When several files match, the message lists them sorted: Q_linea.txt comes before
  // R_linea.txt although it was written second.
  for (const caso_nomi& c : casi) {
    cartella_temporanea d;
    for (const std::string& f : c.file) test::scrivi(d.file(f), "x\n");
    std::vector<testo_autore> errori;
    const std::optional<nomi_autore> n = nomi_cartella_autore(d.percorso(), errori);
    if (c.errore.empty()) {
      ASSERT_TRUE(n) << c.file[0];
      EXPECT_EQ(n->nome, "R");
      EXPECT_EQ(n->numero, "7");
    } else {
      EXPECT_FALSE(n);
      ASSERT_EQ(errori.size(), 1u) << c.errore;
      EXPECT_EQ(errori[0], d.percorso() + c.errore);
    }
  }
}

// One rule for the names: what --esempio writes, the package build takes,
// and compila compiles without a word about the names; what one refuses,
// the others refuse too (compila with a warning, since it can still write
// the compiled files).
TEST(PacchettoAutore, EveryToolTakesTheSameNames) {
  // The flag buoni drives three checks per pair of names: the exit status of --esempio, whether
  // nomi_cartella_autore gives a result, and whether compila stays silent about the names. The
  // length limit is met exactly by 200 + 1 + 17 + 1 + 17 = 236 characters, and one more digit in
  // the train number is refused.
  struct caso {
    std::string linea, treno;
    bool buoni;
  };
  const caso casi[] = {
      {"Rt", "77", true},
      {"A.b+c-d_e", "0", true},
      {std::string(200, 'A'), "12345678901234567", true},  // NAME_NUMBER_rallentamenti.txt: 236 characters
      {std::string(200, 'A'), "123456789012345678", false},
      {"Citt\u00e0", "7", false},
      {"x y", "7", false},
      {"Rt", "7#", false},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.linea + " " + c.treno);
    cartella_temporanea d;
    const test::risultato_processo esempio =
        test::esegui({COMPILA_EXE, "--esempio", "s", "--linea", c.linea, "--treno", c.treno}, d.percorso());
    EXPECT_EQ(esempio.stato, c.buoni ? 0 : 64) << esempio.err;
    const std::string s = d.file("s");
    if (!c.buoni) {
      // The same folder made by hand.
      ASSERT_EQ(test::esegui({COMPILA_EXE, "--esempio", "s"}, d.percorso()).stato, 0);
      // With refused names --esempio has made no usable folder, so one is made with the default
      // names and its five files are renamed. The names here must equal those defaults, otherwise
      // the rename throws; tutti() must list both sets in the same order, since the files are
      // paired by index.
      const nomi_run da = nomi_della_run("Velmorano_RocchedorianaC", "4471"), a = nomi_della_run(c.linea, c.treno);
      const std::vector<std::string> prima = da.tutti(), dopo = a.tutti();
      for (std::size_t i = 0; i < 5; ++i)
        std::filesystem::rename(percorso_fs(s + "/" + prima[i]), percorso_fs(s + "/" + dopo[i]));
    }
    std::vector<testo_autore> errori;
    const std::optional<nomi_autore> n = nomi_cartella_autore(s, errori);
    EXPECT_EQ(n.has_value(), c.buoni) << (errori.empty() ? "" : errori[0].inglese());
    const nomi_run nomi = nomi_della_run(c.linea, c.treno);
    // The tool runs inside the folder, so the file names are passed without a path. The language
    // is set to English because the next check looks for an English sentence, and the status must
    // be 0 even for names that the package build refuses.
    const test::risultato_processo compila =
        test::esegui({COMPILA_EXE, nomi.linea, nomi.treno, "--cartella", "..", "--senza-griglia", "--lingua", "en"}, s);
    EXPECT_EQ(compila.stato, 0) << compila.err;
    EXPECT_EQ(compila.err.find("no package can be built") == std::string::npos, c.buoni) << compila.err;
  }
}

// The five inputs end their lines in different ways: not at all, with CR LF, with LF and with CR.
// The files written all use CR LF, the unfinished last line included, and the two UTF-8 bytes of
// the note become the single byte E8. Only that file is reported as converted, since plain ASCII
// text needs no change.
TEST(PacchettoAutore, WritesTheFilesTheSourceAndTheNames) {
  cartella_temporanea d;
  test::scrivi(d.file("R_linea.txt"), "[generale]\nl");
  test::scrivi(d.file("R_7-.txt"), "t\r\n");
  test::scrivi(d.file("R_7_note.txt"), "\xC3\xA8\n");
  test::scrivi(d.file("R_7_rallentamenti.txt"), "m\r");
  test::scrivi(d.file("R_7_scheda_treno.txt"), "s\n");
  std::ostringstream out, err;
  ASSERT_EQ(pacchetto_autore({d.percorso(), d.file("lavoro"), d.file("g.cc")}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "R\n7\nR_linea.txt\nR_7-.txt\nR_7_note.txt\nR_7_rallentamenti.txt\nR_7_scheda_treno.txt\n");
  EXPECT_EQ(err.str(), d.file("R_7_note.txt") + ": note: UTF-8 text, converted to Windows-1252\n");
  EXPECT_EQ(test::leggi(d.file("lavoro/R_linea.txt")), "[generale]\r\nl\r\n");
  EXPECT_EQ(test::leggi(d.file("lavoro/R_7_note.txt")), "\xE8\r\n");
  EXPECT_TRUE(test::esiste(d.file("lavoro/compilati")));
  const std::string cc = test::leggi(d.file("g.cc"));
  EXPECT_NE(cc.find("std::string nome_linea_incorporato() { return \"R\"; }\n"), std::string::npos);
  // The generated source holds the lines without their ends of line, one literal per line of the
  // file, so the text must match down to spaces and indentation.
  EXPECT_NE(cc.find("righe righe_dati_linea() {\n  return riempi_righe({\n      \"[generale]\",\n      \"l\",\n  });"),
            std::string::npos);
  EXPECT_NE(cc.find("static const righe r = riempi_righe({\n      \"\\xE8\",\n  });\n  scrivi_righe(disco, cartella, "
                    "nome_file_note(nome_linea, numero_treno), r);"),
            std::string::npos);

  std::ostringstream out2, err2;
  // The names mode must print just what the build printed for the same folder. The stream is
  // compared before the two calls with too few arguments, which return 64, use it again.
  EXPECT_EQ(pacchetto_nomi({d.percorso()}, out2, err2), 0);
  EXPECT_EQ(out2.str(), out.str());
  EXPECT_EQ(pacchetto_nomi({}, out2, err2), 64);
  EXPECT_EQ(pacchetto_autore({d.percorso()}, out2, err2), 64);
}

// A few of the problems as a person reads them, in English and in Italian:
// the place and the names the same, the label and the sentence translated.
TEST(PacchettoAutore, ProblemsInEnglishAndItalian) {
  struct caso {
    std::string byte, inglese, italiano;
  };
  const caso casi[] = {
      {"ok\nx \xE2\x86\x92", "F:2:3: error: the character U+2192 has no Windows-1252 byte",
       "F:2:3: errore: il carattere U+2192 non ha un byte Windows-1252"},
      {"ab\0c"s, "F:1:3: error: a NUL byte: the file is not text",
       "F:1:3: errore: un byte NUL: il file non \xC3\xA8 di testo"},
      {"x\nriferimento fine del file\n",
       "F:2:1: error: the line is the end marker \"riferimento fine del file\", which ends the package's table of "
       "lines and is never written",
       "F:2:1: errore: la riga \xC3\xA8 il segno di fine \"riferimento fine del file\", che chiude la tabella delle "
       "righe del pacchetto e non viene mai scritta"},
  };
  // An error keeps what it needs for both languages, so a single reading of the file is enough and
  // the place F:2:3 comes out the same in each.
  for (const caso& c : casi) {
    const testo_letto t = leggi_testo_autore("F", c.byte);
    ASSERT_EQ(t.errori.size(), 1u) << c.inglese;
    EXPECT_EQ(t.errori[0].in(lingua::inglese), c.inglese);
    EXPECT_EQ(t.errori[0].in(lingua::italiano), c.italiano);
  }

  // The modes print in the language they are given.
  cartella_temporanea d;
  // The note is left out on purpose: the first call must report it and return 1. The note is then
  // written and the same folder builds with 0, this time giving the conversion message in Italian.
  for (const char* f : {"R_linea.txt", "R_7-.txt", "R_7_rallentamenti.txt", "R_7_scheda_treno.txt"})
    test::scrivi(d.file(f), "x\n");
  std::ostringstream out, err;
  EXPECT_EQ(pacchetto_nomi({d.percorso()}, out, err, lingua::italiano), 1);
  EXPECT_EQ(err.str(), d.file("R_7_note.txt") +
                           ": errore: mancante: un pacchetto ha tre documenti di bordo, R_7_note.txt, "
                           "R_7_rallentamenti.txt e R_7_scheda_treno.txt\n");
  test::scrivi(d.file("R_7_note.txt"), "\xC3\xA8\n");
  std::ostringstream out2, err2;
  EXPECT_EQ(pacchetto_autore({d.percorso(), d.file("lavoro"), d.file("g.cc")}, out2, err2, lingua::italiano), 0);
  EXPECT_EQ(err2.str(), d.file("R_7_note.txt") + ": nota: testo UTF-8, convertito in Windows-1252\n");
  std::ostringstream out3, err3;
  // Two calls without arguments write to the same stream in different languages, so the comparison
  // below checks both usage messages and their order.
  EXPECT_EQ(pacchetto_nomi({}, out3, err3, lingua::italiano), 64);
  EXPECT_EQ(pacchetto_autore({}, out3, err3, lingua::inglese), 64);
  EXPECT_EQ(err3.str(),
            "compila: --pacchetto-nomi vuole una cartella\n"
            "compila: --pacchetto-autore takes a folder, a work folder and the source file to write\n");
}

}  // namespace
}  // namespace scenario::compila
