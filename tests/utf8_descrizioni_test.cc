// Description files saved as UTF-8, read as the package build reads them:
// converted to Windows-1252 to the same compiled bytes as the file saved
// that way, or refused at the first character Windows-1252 has no byte for.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "aiuti.h"
#include "description/codifica_1252.h"

namespace scenario::test {
namespace {

using esito_1252 = testo_1252::esito;
using namespace std::string_literals;

// UTF-8 text as UTF-16 with its mark, in either byte order.
std::string in_utf16(const std::string& utf8, bool le) {
  // The mark goes first and the units follow it, so an empty text still gives the two mark bytes.
  std::string b = le ? "\xFF\xFE" : "\xFE\xFF";
  const auto unita = [&](char32_t u) {
    const char alto = static_cast<char>(u >> 8), basso = static_cast<char>(u & 0xFF);
    b += le ? std::string{basso, alto} : std::string{alto, basso};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    // The loop header has no step: this call takes `i` and must move it past the character read,
    // or the loop would not end. The text has to be well-formed UTF-8, since the result is
    // unwrapped with no check.
    const char32_t c = carattere_utf8(utf8, i).value();
    if (c < 0x10000) {
      unita(c);
    } else {
      // Beyond U+FFFF a character takes two units, the high surrogate first in both byte orders.
      // For U+1F682 the offset is 0xF682: its upper bits 0x3D give 0xD83D and its lower ten bits
      // 0x282 give 0xDE82.
      unita(0xD800 + ((c - 0x10000) >> 10));
      unita(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return b;
}

// One input and the whole reading expected of it. The position and the character are set only for
// `senza_byte`; the other outcomes expect zeros there.
struct caso_lettura {
  std::string byte;
  esito_1252 e;
  // A character with no byte stands here as one `?`. After a mark that the rest of the file
  // belies, the mark is still left out.
  std::string testo;  // the text in Windows-1252
  // Both count from 1, so 0 means no position.
  std::int32_t riga, colonna;
  char32_t carattere;
};

TEST(Utf8Descrizioni, TheReadingAsThePackageBuildReads) {
  const caso_lettura casi[] = {
      {"a,\r\nb", esito_1252::gia_1252, "a,\r\nb", 0, 0, 0},
      {"Citt\xE0\r\n", esito_1252::non_utf8, "Citt\xE0\r\n", 0, 0, 0},
      {"Citt\xC3\xA0\r\nForl\xC3\xAC \xE2\x82\xAC", esito_1252::convertito, "Citt\xE0\r\nForl\xEC \x80", 0, 0, 0},
      {"\xEF\xBB\xBF"
       "a\r\n",
       esito_1252::convertito, "a\r\n", 0, 0, 0},
      {"\xEF\xBB\xBF", esito_1252::convertito, "", 0, 0, 0},
      {"\xEF\xBB\xBF"
       "a\r\nb\xE8",
       esito_1252::bom_non_utf8, "a\r\nb\xE8", 0, 0, 0},
      // Lines end at CR LF, a lone CR and a lone LF; columns count characters.
      {"\xC3\xA0\r\n\xC3\xA0\r\xC3\xA0\n\xC3\xA8\xC3\xA8 \xD1\x84\xD0\xB5", esito_1252::senza_byte,
       "\xE0\r\n\xE0\r\xE0\n\xE8\xE8 ??", 4, 4, 0x0444},
      {"x\xE4\xB8\xAD!", esito_1252::senza_byte, "x?!", 1, 2, 0x4E2D},
      {"\xF0\x9F\x9A\x82", esito_1252::senza_byte, "?", 1, 1, 0x1F682},
      // UTF-8 only when every byte is: a character with no byte and, after
      // it, a byte that is not UTF-8 are Windows-1252 text.
      {"x\xE4\xB8\xAD\xE8!", esito_1252::non_utf8, "x\xE4\xB8\xAD\xE8!", 0, 0, 0},
      // UTF-16 after either mark, read as UTF-8 is: lines, columns and the
      // first character with no byte alike, a pair of surrogates one
      // character.
      {"\xFF\xFE"
       "C\0i\0t\0t\0\xE0\0\r\0\n\0\xAC\x20"s,
       esito_1252::convertito, "Citt\xE0\r\n\x80", 0, 0, 0},
      {"\xFE\xFF\0C\0\xE0\0\n\x20\xAC"s, esito_1252::convertito, "C\xE0\n\x80", 0, 0, 0},
      {"\xFF\xFE", esito_1252::convertito, "", 0, 0, 0},
      {in_utf16("\xC3\xA0\r\n\xC3\xA0\r\xC3\xA0\n\xC3\xA8\xC3\xA8 \xD1\x84\xD0\xB5", true), esito_1252::senza_byte,
       "\xE0\r\n\xE0\r\xE0\n\xE8\xE8 ??", 4, 4, 0x0444},
      {in_utf16("x\xF0\x9F\x9A\x82!", false), esito_1252::senza_byte, "x?!", 1, 2, 0x1F682},
      // Not UTF-16 after its mark: an odd byte, a surrogate out of its pair.
      // The characters there are read, for what else the file says.
      {"\xFF\xFE"
       "a\0b"s,
       esito_1252::bom_non_utf8, "a", 0, 0, 0},
      {"\xFF\xFE"
       "a\0\x00\xDC"
       "b\0"s,
       esito_1252::bom_non_utf8, "a?b", 0, 0, 0},
      {"\xFE\xFF\xD8\x00\0a"s, esito_1252::bom_non_utf8, "?a", 0, 0, 0},
  };
  for (const caso_lettura& c : casi) {
    SCOPED_TRACE(c.byte);
    const testo_1252 t = leggi_come_1252(c.byte);
    EXPECT_EQ(t.e, c.e);
    EXPECT_EQ(t.byte, c.testo);
    EXPECT_EQ(t.riga, c.riga);
    EXPECT_EQ(t.colonna, c.colonna);
    EXPECT_EQ(t.carattere, c.carattere);
  }
  // `prima` counts from zero in the converted text: the accented letter and the space are three
  // bytes in UTF-8 but two in Windows-1252, so U+0444 is at 2.
  EXPECT_EQ(leggi_come_1252("\xC3\xA0 \xD1\x84").prima, 2u);
  EXPECT_EQ(utf8_di(0x1F682), "\xF0\x9F\x9A\x82");
  EXPECT_EQ(utf8_di(0x0444), "\xD1\x84");
  // The text as an editor is shown it, whatever the file was saved as.
  for (const std::string& b :
       {"Citt\xE0 \x80"s, "Citt\xC3\xA0 \xE2\x82\xAC"s,
        "\xEF\xBB\xBF"
        "Citt\xC3\xA0 \xE2\x82\xAC"s,
        in_utf16("Citt\xC3\xA0 \xE2\x82\xAC", true), in_utf16("Citt\xC3\xA0 \xE2\x82\xAC", false)})
    EXPECT_EQ(testo_utf8_di(b).substr(testo_utf8_di(b).starts_with("\xEF\xBB\xBF") ? 3 : 0),
              "Citt\xC3\xA0 \xE2\x82\xAC")
        << b;
}

// Given to compila as relative names, so that its diagnostics can be compared with these strings
// as they are.
const std::string nl = "Rt_linea.txt", nt = "Rt_77-.txt";
const std::vector<std::string> compilati = {"Rt_linea.dat", "Rt_77.sim", "Rt_77.dat"};

// The two files, their accented names and the euro sign in Windows-1252.
const std::string linea_1252 = linea_minima(5000,
                                            "cartello_indicatore, 1000, (Citt\xE0)\r\n"
                                            "cartello_indicatore, 2000, (2 \x80)\r\n");
const std::string treno_1252 = treno_minimo(
    "stazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, Citt\xE0\r\n"
    "stazione, 3000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,9,0, Forl\xEC\r\n");

// Derives the UTF-8 inputs from the Windows-1252 ones, so that a case differs from the base in its
// encoding and not in its text.
std::string in_utf8(const std::string& byte_1252) { return da_1252_a_utf8(byte_1252); }

struct compilato {
  risultato_processo r;
  nlohmann::json j;
  // Holds only the files found after the run, so an empty map means that none was written.
  std::map<std::string, std::string> file;  // the compiled files there
};

// Needs a folder of its own for each call: compiled files left by an earlier run would be
// collected as if this one had written them.
compilato compila_in(const cartella_temporanea& dir, const std::string& linea, const std::string& treno) {
  scrivi(dir.file(nl), linea);
  scrivi(dir.file(nt), treno);
  compilato c{esegui({COMPILA_EXE, nl, nt}, dir.percorso()), {}, {}};
  // Refused runs come through here too, so standard output must be JSON even when the exit status
  // is 1; otherwise the parse throws and the test fails.
  c.j = nlohmann::json::parse(c.r.out);
  for (const std::string& f : compilati)
    if (esiste(dir.file(f))) c.file[f] = leggi(dir.file(f));
  return c;
}

TEST(Utf8Descrizioni, CompilesToTheBytesOfTheFileSavedAsWindows1252) {
  cartella_temporanea d1252;
  const compilato base = compila_in(d1252, linea_1252, treno_1252);
  // The base has to be complete before anything is compared with it, or a case could match files
  // that are missing from both.
  ASSERT_EQ(base.r.stato, 0) << base.r.err;
  ASSERT_EQ(base.file.size(), 3u);
  // The exact text shows that input already in Windows-1252 gets no conversion note.
  EXPECT_EQ(base.r.err, "0 errors, 0 warnings" + file_scritti(d1252.percorso()) + "\n");
  // The accented name must reach the compiled file as the single byte 0xEC; equal files alone
  // would not show that.
  EXPECT_NE(base.file.at("Rt_77.sim").find("Forl\xEC"), std::string::npos);
  const std::string bom = "\xEF\xBB\xBF";
  // The cases that convert one file and not the other check that each file's encoding is told by
  // itself.
  const struct {
    const char* nome;
    std::string linea, treno;
    bool linea_convertita, treno_convertito;
    std::string codifica = "UTF-8";
  } casi[] = {
      {"UTF-8", in_utf8(linea_1252), in_utf8(treno_1252), true, true},
      {"UTF-8 with the mark", bom + in_utf8(linea_1252), bom + in_utf8(treno_1252), true, true},
      {"the line file only, with the mark", bom + in_utf8(linea_1252), treno_1252, true, false},
      {"the train file only", linea_1252, in_utf8(treno_1252), false, true},
      {"UTF-16, little-endian", in_utf16(in_utf8(linea_1252), true), in_utf16(in_utf8(treno_1252), true), true, true,
       "UTF-16LE"},
      {"UTF-16, big-endian, the train file only", linea_1252, in_utf16(in_utf8(treno_1252), false), false, true,
       "UTF-16BE"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    cartella_temporanea dir;
    const compilato u = compila_in(dir, c.linea, c.treno);
    EXPECT_EQ(u.r.stato, 0) << u.r.err;
    // Compares the names as well as the bytes, so a missing compiled file fails here too.
    EXPECT_EQ(u.file, base.file);
    // A note naming each file converted, and nothing else.
    std::string note;
    nlohmann::json attese = nlohmann::json::array();
    // The line file comes before the train file, and the notes are expected in that order both on
    // standard error and in the JSON.
    for (const auto& [file, convertito] : {std::pair{nl, c.linea_convertita}, std::pair{nt, c.treno_convertito}})
      if (convertito) {
        note += file + ": note: " + c.codifica +
                " text: read converted to Windows-1252, one byte a character, as a package's build reads it\n";
        attese.push_back({{"livello", "note"}, {"file", file}, {"regola", "file_convertito"}});
      }
    // Each case converts one file or both, so the summary always has a note count: "1 note" for
    // the train file only, "2 notes" for both.
    const std::size_t n = attese.size();
    EXPECT_EQ(u.r.err, note + "0 errors, 0 warnings, " + std::to_string(n) + (n == 1 ? " note" : " notes") +
                           file_scritti(dir.percorso()) + "\n");
    // Must hold before the loop below, which indexes a const JSON array without a bounds check.
    ASSERT_EQ(u.j["diagnostica"].size(), n);
    // Only the keys listed in `attese` are compared; a diagnostic may carry others.
    for (std::size_t i = 0; i < n; ++i)
      for (const auto& [k, v] : attese[i].items()) EXPECT_EQ(u.j["diagnostica"][i][k], v) << k;
    EXPECT_EQ(u.j["files"],
              nlohmann::json::array({dir.file("Rt_linea.dat"), dir.file("Rt_77.sim"), dir.file("Rt_77.dat")}));
  }
}

TEST(Utf8Descrizioni, ACharacterWithNoByteIsRefusedAndNothingWritten) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    std::string linea, treno;
    std::string file;
    int riga, colonna;
    std::string messaggio;  // how the diagnostic begins
  } casi[] = {
      {linea_minima(5000, "cartello_indicatore, 1000, (Citt\xC3\xA0 \xD1\x84\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB0)\r\n"),
       in_utf8(treno_1252), nl, 4, 35, "the character U+0444 \"\xD1\x84\" has no Windows-1252 byte"},
      {linea_1252,
       bom + treno_minimo("stazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, Forl\xC3\xAC\n"
                          "stazione, 3000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,9,0, \xE5\x8C\x97\xE4\xBA\xAC\n"),
       nt, 3, 58, "the character U+5317 \"\xE5\x8C\x97\" has no Windows-1252 byte"},
      {linea_minima(5000, "cartello_indicatore, 1000, (\xF0\x9F\x9A\x82)\r\n"), treno_1252, nl, 4, 29,
       "the character U+1F682 \"\xF0\x9F\x9A\x82\" has no Windows-1252 byte"},
      {bom + linea_1252, treno_1252, nl, 1, 1, "the file begins with a UTF-8 byte-order mark but is not UTF-8"},
      {linea_1252,
       in_utf16(treno_minimo("stazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, Forl\xC3\xAC\n"
                             "stazione, 3000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,9,0, \xE5\x8C\x97\xE4\xBA\xAC\n"),
                true),
       nt, 3, 58, "the character U+5317 \"\xE5\x8C\x97\" has no Windows-1252 byte"},
      {in_utf16(in_utf8(linea_1252), false) + "x", treno_1252, nl, 1, 1,
       "the file begins with a UTF-16BE byte-order mark but is not UTF-16BE"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.messaggio);
    cartella_temporanea dir;
    const compilato u = compila_in(dir, c.linea, c.treno);
    EXPECT_EQ(u.r.stato, 1) << u.r.err;
    // The folder is new for each case, so any compiled file found would come from this refused
    // run.
    EXPECT_TRUE(u.file.empty());
    EXPECT_TRUE(u.j["files"].empty());
    const std::string posto = c.file + ":" + std::to_string(c.riga) + ":" + std::to_string(c.colonna);
    EXPECT_NE(u.r.err.find(posto + ": error: " + c.messaggio), std::string::npos) << u.r.err;
    EXPECT_NE(u.r.err.find("compila: note: no compiled file written"), std::string::npos) << u.r.err;
    bool trovata = false;
    // Looks for the diagnostic by its place rather than its index, so other diagnostics in the run
    // do not matter.
    for (const auto& x : u.j["diagnostica"])
      if (x["livello"] == "error" && x["file"] == c.file && x["riga"] == c.riga && x["colonna"] == c.colonna) {
        trovata = true;
        EXPECT_TRUE(x["messaggio"].get<std::string>().starts_with(c.messaggio));
        EXPECT_EQ(x["regola"], c.riga == 1 ? "file_bom_non_utf8" : "file_carattere_non_1252");
      }
    // Without this a missing diagnostic would pass, since the checks in the loop run only on a
    // match.
    EXPECT_TRUE(trovata) << u.r.out;
  }
}

}  // namespace
}  // namespace scenario::test
