// The inspector through its executable: the package's files as text, JSON
// and pictures; broken files and bad usage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "aiuti.h"

namespace scenario::test {
namespace {

// Runs the built inspector as a child process on a freshly generated package and judges it by its
// exit status, its output and the files it writes. Each test builds its own package in its own
// temporary folder, so one test may damage a file without touching another. The expected statuses
// are 0 for success, 1 when a comparison finds a difference, 2 when a file cannot be read or
// written or does not fit the request, and 64 for a wrong command line. Expected numbers are tied
// to this one route: a change to its description means revising them together.
const std::string L = "Velmorano_RocchedorianaC";

// The order of the members matters: dir is initialised first because the three paths after it are
// built from it.
struct pacchetto_fatto {
  cartella_temporanea dir;
  std::string trk = dir.file(L + "_4471.dat"), sim = dir.file(L + "_4471.sim"), gri = dir.file(L + "_linea.dat");
  pacchetto_fatto() {
    copia(PACCHETTO_EXE, dir.file("pacchetto"));
    // EXPECT and not ASSERT, since gtest's ASSERT macros return from the function and cannot be
    // used in a constructor. After a failure here the test goes on, and the errors that follow
    // come from missing files.
    EXPECT_EQ(esegui({dir.file("pacchetto")}, dir.percorso()).stato, 0);
  }
  // Takes the arguments by value because the executable's path is put in front of them; callers
  // pass just what follows the program name.
  risultato_processo ispeziona(std::vector<std::string> arg) const {
    arg.insert(arg.begin(), ISPEZIONA_EXE);
    return esegui(arg, dir.percorso());
  }
};

// Progressives fall from km 160.850, so 9750 m must read 160.850 - 9.750 = km 151.100. The cell
// printed beside a place is not always metres divided by 50: 9750 m goes with cell 195, but 5450 m
// with cell 110 and not 109. Don't work out a new expected line from the metres alone.
TEST(IspezionaUso, TextAndJsonOfThePackagesFiles) {
  pacchetto_fatto p;
  const risultato_processo t = p.ispeziona({p.trk, p.sim, p.gri});
  ASSERT_EQ(t.stato, 0) << t.err << t.out;
  // Places in metres with the cell beside them and the route's own
  // progressive (160 850 m falling from the start); the route's end; the
  // curves read back from the plan and the mountain stretches.
  for (const char* atteso :
       {"route length 32850 m, cells 0 to 797; the route ends at 32850 m (cell 657, km 128.000), 39851 plan points\n",
        "VELMORANO: kind 12", "time 14:06:00", "the route ends at 32850 m (cell 657, km 128.000)",
        "at 9750 m (cell 195, km 151.100), zone 9600 to 9950 m", "5450 m (cell 110, km 155.400): left kind 1",
        "15950 m (cell 320, km 144.900): left [65,65,65]",
        "entry 78, 2200 m (cell 45, km 158.650): (Cippo     )(Km 151+997)",
        "cells 341 to 364 (17050 to 18249 m): 65 km/h",
        "Mountain stretches (5)\n  code 2: 3050 m (cell 61, km 157.800) to 3100 m (cell 61, km 157.750)\n",
        "code 12: 29250 m (cell 585, km 131.600) to 30250 m (cell 604, km 130.600), stored as code 2 with marks on "
        "cells [588,592,596,600,604]",
        "right, class 5 (radius 500 m), 200 m: 400 m (cell 8, km 160.450) to 600 m",
        "left, class 4 (radius 1000 m), 500 m: 700 m", "Checks: all passed"})
    EXPECT_NE(t.out.find(atteso), std::string::npos) << atteso;
  const risultato_processo j = p.ispeziona({"--json", p.trk, p.sim, p.gri});
  ASSERT_EQ(j.stato, 0);
  const auto d = nlohmann::json::parse(j.out);
  const std::string trk = leggi(p.trk), sim = leggi(p.sim);
  // Checked before the loop, which indexes up to cell 797; a shorter array would otherwise be read
  // past its end.
  ASSERT_EQ(d["percorso"].size(), 798u);
  // Every member of every cell as the file holds it.
  for (std::size_t n = 0; n < 798; ++n) {
    const auto& c = d["percorso"][n];
    // Cells are 15 bytes with no header before them: one type byte, four 16-bit values at offsets
    // 1, 3, 5 and 7, then six single bytes at 9 to 14. Cell 110 therefore begins at byte 1650.
    const std::size_t o = 15 * n;
    ASSERT_EQ(c["tipo"], u8(trk, o));
    ASSERT_EQ(c["valore_a"], i16(trk, o + 1));
    ASSERT_EQ(c["valore_b"], i16(trk, o + 3));
    ASSERT_EQ(c["valore_c"], i16(trk, o + 5));
    ASSERT_EQ(c["valore_d"], i16(trk, o + 7));
    ASSERT_EQ(c["tempo_segnale"], u8(trk, o + 9));
    ASSERT_EQ(c["segno_avvicinamento"], u8(trk, o + 10));
    ASSERT_EQ(c["montagna"], u8(trk, o + 11));
    ASSERT_EQ(c["limite_velocita"], u8(trk, o + 12));
    ASSERT_EQ(c["pendenza"], u8(trk, o + 13));
    ASSERT_EQ(c["aderenza"], u8(trk, o + 14));
  }
  // Scenario records vary in length, so the offset is carried from record to record instead of
  // being multiplied out.
  std::size_t o = 0;
  for (std::size_t n = 0; n < 87; ++n) {
    const auto& v = d["scenario"][n];
    // The text's length stands at offset 14 and the text itself at 16, which shifts every later
    // field by t. With a 24-byte text numero_1 is at o + 40, valore_4 at o + 54, and the next
    // record at o + 58.
    const auto t = static_cast<std::size_t>(i16(sim, o + 14));
    ASSERT_EQ(v["valore_1"], i32(sim, o + 1));
    ASSERT_EQ(v["testo"].get<std::string>().size(), t) << "ASCII texts keep their length";
    ASSERT_EQ(v["numero_1"], i16(sim, o + 16 + t));
    ASSERT_EQ(v["valore_4"], i32(sim, o + 30 + t));
    o += 34 + t;
  }
  EXPECT_EQ(d["griglia_linea"]["ascissa"].size(), 39851u);
  EXPECT_EQ(d["griglia_linea"]["ordinata"][1], 1);
  // The last of the 39851 points has no ordinate as a number: a reader of this JSON must accept
  // null there.
  EXPECT_TRUE(d["griglia_linea"]["ordinata"][39850].is_null());
  EXPECT_EQ(d["riepilogo"]["stazioni"].size(), 4u);
}

TEST(IspezionaUso, BrokenFilesAndBadUsage) {
  pacchetto_fatto p;
  // One byte too many: 798 cells make 11970 bytes, and 11971 leaves a remainder of 1.
  scrivi(p.trk, leggi(p.trk) + "x");
  const risultato_processo r = p.ispeziona({p.trk, p.sim});
  EXPECT_EQ(r.stato, 2);
  EXPECT_NE(r.err.find("not a multiple of the 15 bytes"), std::string::npos) << r.err;
  EXPECT_EQ(p.ispeziona({}).stato, 64);
  EXPECT_EQ(p.ispeziona({"--boh", p.sim}).stato, 64);
  // Two files are given, as the option wants, but of different kinds; that counts as bad usage and
  // not as a difference (1).
  EXPECT_EQ(p.ispeziona({"--confronta", p.sim, p.gri}).stato, 64);
  // The command line is well formed and the file is missing, hence 2 and not 64.
  EXPECT_EQ(p.ispeziona({p.dir.file("nessuno.sim")}).stato, 2);
}

// The inspector's own messages in English or in Italian, by --lingua
// wherever it stands or by the locale; places and names the same in both.
TEST(IspezionaUso, MessagesInEnglishOrItalian) {
  pacchetto_fatto p;
  scrivi(p.trk, leggi(p.trk) + "x");
  // Read after the extra byte is added, because the message quotes the length of the broken file.
  const std::string byte = std::to_string(leggi(p.trk).size());
  struct caso {
    std::vector<std::string> arg;
    int stato;
    std::string err;
  };
  // The track file is broken on purpose, so naming it alone is enough to get a file error. In the
  // --boh case "--lingua en" follows the bad option and still beats the Italian locale: the
  // language has to be settled before the first error is printed. The folder under p.sim cannot be
  // made because its parent is a regular file, which holds whatever the user's permissions.
  const caso casi[] = {
      {{"LC_ALL=C", ISPEZIONA_EXE, p.trk},
       2,
       p.trk + ": error: the track file's length " + byte + " is not a multiple of the 15 bytes of a cell\n"},
      {{"LC_ALL=C", ISPEZIONA_EXE, p.trk, "--lingua", "it"},
       2,
       p.trk + ": errore: la lunghezza " + byte +
           " del file del percorso non \xC3\xA8 un multiplo dei 15 byte di una cella\n"},
      {{"LC_ALL=C", ISPEZIONA_EXE, "--lingua=it", p.sim, "--html", p.dir.file("v.html")},
       2,
       "ispeziona: errore: --html ha bisogno del binario NOME_TRENO.dat e della tabella dello scenario "
       "NOME_TRENO.sim\n"},
      {{"LC_ALL=it_IT.UTF-8", ISPEZIONA_EXE, "--confronta", p.sim},
       64,
       "ispeziona: --confronta vuole due file\nProvate 'ispeziona --help'.\n"},
      {{"LC_ALL=it_IT.UTF-8", ISPEZIONA_EXE, "--boh", "--lingua", "en"},
       64,
       "ispeziona: unknown option --boh\nTry 'ispeziona --help'.\n"},
      {{"LC_ALL=C", ISPEZIONA_EXE, "--lingua", "fr", p.sim},
       64,
       "ispeziona: --lingua takes it or en, not fr\nTry 'ispeziona --help'.\n"},
      // --svg last, with no folder after it.
      {{"LC_ALL=C", ISPEZIONA_EXE, p.trk, "--svg"}, 64, "ispeziona: --svg needs a folder\nTry 'ispeziona --help'.\n"},
      {{"LC_ALL=C", ISPEZIONA_EXE, "--lingua", "it", p.trk, "--svg"},
       64,
       "ispeziona: --svg vuole una cartella\nProvate 'ispeziona --help'.\n"},
      // A folder for the pictures that cannot be made: the folder named,
      // the system's reason in the tool's language.
      {{"LC_ALL=C", ISPEZIONA_EXE, p.sim, "--svg", p.sim + "/svg"},
       2,
       "ispeziona: error: cannot make the folder " + p.sim +
           "/svg for the pictures: a file stands where a folder of its path should be\n"},
      {{"LC_ALL=C", ISPEZIONA_EXE, p.sim, "--svg", p.sim + "/svg", "--lingua", "it"},
       2,
       "ispeziona: errore: impossibile creare la cartella " + p.sim +
           "/svg per le immagini: sul suo percorso c'\xC3\xA8 un file dove dovrebbe esserci una cartella\n"},
      // A lone "-" is no file, nor a place to write a page or a picture.
      {{"LC_ALL=C", ISPEZIONA_EXE, p.sim, "-"},
       64,
       "ispeziona: a lone \"-\" is not read as standard input or written as standard output: name the file (./- "
       "for one named \"-\")\nTry 'ispeziona --help'.\n"},
      {{"LC_ALL=C", ISPEZIONA_EXE, p.sim, "--svg", "-", "--lingua", "it"},
       64,
       "ispeziona: un \"-\" da solo non viene letto come standard input n\xC3\xA9 scritto come standard output: "
       "indicare il file (./- per uno che si chiama \"-\")\nProvate 'ispeziona --help'.\n"},
  };
  for (const caso& c : casi) {
    std::vector<std::string> arg = c.arg;
    // env sets LC_ALL for the child alone and passes on its exit status. LC_ALL outranks LANG and
    // the other LC_ variables, so the caller's own locale cannot change the result.
    arg.insert(arg.begin(), "/usr/bin/env");
    const risultato_processo r = esegui(arg, p.dir.percorso());
    EXPECT_EQ(r.stato, c.stato) << c.err;
    // The whole of stderr is compared, so an extra warning or a missing line end fails too.
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(IspezionaUso, ConfrontaSaysWhetherTwoBuildsDiffer) {
  pacchetto_fatto p;
  const std::string copia_sim = p.dir.file("altro.sim");
  scrivi(copia_sim, leggi(p.sim));
  const risultato_processo uguali = p.ispeziona({"--confronta", p.sim, copia_sim});
  EXPECT_EQ(uguali.stato, 0);
  EXPECT_EQ(uguali.out, "no difference\n");
  EXPECT_EQ(p.ispeziona({"--confronta", p.sim, copia_sim, "--lingua", "it"}).out, "nessuna differenza\n");
  std::string b = leggi(p.trk);
  // Byte 1651, the low byte of cell 110's valore_a. The value 40 fits in that byte, so replacing
  // it alone gives 41 and leaves the rest of the file equal; exactly one line of difference is
  // then expected.
  b[15 * 110 + 1] = 41;
  const std::string altro = p.dir.file("altro.dat");
  scrivi(altro, b);
  const risultato_processo diversi = p.ispeziona({"--confronta", p.trk, altro});
  // Status 1 keeps "they differ" apart from 2, a file that could not be read.
  EXPECT_EQ(diversi.stato, 1);
  EXPECT_EQ(diversi.out, "cell 110 valore_a: 40 | 41\n");
}

TEST(IspezionaUso, PicturesParseAndRender) {
  pacchetto_fatto p;
  const std::string svg = p.dir.file("svg");
  ASSERT_EQ(p.ispeziona({p.trk, p.sim, p.gri, "--svg", svg}).stato, 0) << "the folder made as it is missing";
  // Counts the places where cosa begins. The needles used here include the closing quote of the
  // attribute, so a longer class name with the same beginning is not counted.
  auto conta = [](const std::string& s, const std::string& cosa) {
    std::size_t n = 0;
    for (std::size_t i = s.find(cosa); i != std::string::npos; i = s.find(cosa, i + 1)) ++n;
    return n;
  };
  // A blank picture of the same size, to tell a drawing from nothing.
  scrivi(p.dir.file("vuota.svg"),
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200\" height=\"800\"><rect width=\"100%\" "
         "height=\"100%\" fill=\"white\"/></svg>");
  // Without the converter the test fails here instead of being skipped.
  ASSERT_EQ(
      esegui({"/usr/bin/rsvg-convert", "-o", p.dir.file("vuota.png"), p.dir.file("vuota.svg")}, p.dir.percorso()).stato,
      0)
      << "rsvg-convert (librsvg2-bin) is needed";
  // An even white area compresses to very little, which makes this size a floor to measure the
  // real drawings against.
  const std::size_t vuota = leggi(p.dir.file("vuota.png")).size();
  for (const char* nome : {"pianta", "profilo"}) {
    const std::string s = leggi(svg + "/" + nome + ".svg");
    EXPECT_EQ(conta(s, "class=\"stazione\""), 4u) << nome;
    EXPECT_EQ(conta(s, "class=\"segnale\""), 8u) << nome;
    const std::string png = svg + "/" + nome + ".png";
    const risultato_processo r =
        esegui({"/usr/bin/rsvg-convert", "-o", png, svg + "/" + nome + ".svg"}, p.dir.percorso());
    ASSERT_EQ(r.stato, 0) << r.err << " (the picture must parse as SVG)";
    const std::string b = leggi(png);
    // A PNG file starts with a non-ASCII byte followed by these three letters, hence the offset of
    // 1.
    EXPECT_EQ(b.substr(1, 3), "PNG");
    EXPECT_GT(b.size(), 5 * vuota) << nome << " renders as a blank picture";
  }
  EXPECT_EQ(conta(leggi(svg + "/pianta.svg"), "class=\"cartello\""), 27u);
  // The route's end, the curves and mountain stretches, and kilometres from
  // the route's own progressive, in both pictures.
  for (const char* nome : {"pianta", "profilo"}) {
    const std::string s = leggi(svg + "/" + nome + ".svg");
    EXPECT_EQ(conta(s, "class=\"fine_percorso\""), 1u) << nome;
    EXPECT_NE(s.find("route end 32850 m"), std::string::npos) << nome;
    EXPECT_EQ(conta(s, "class=\"curva\""), 80u) << nome;
    EXPECT_EQ(conta(s, "class=\"montagna\""), 5u) << nome;
  }
  // The brackets tie the match to the whole text of an element. Km 160.850 is the route's start,
  // and km 150.850 in the plan lies 10000 m along it.
  EXPECT_NE(leggi(svg + "/profilo.svg").find(">km 160.850<"), std::string::npos);
  EXPECT_NE(leggi(svg + "/pianta.svg").find(">km 150.850<"), std::string::npos);
  // Every station's name beside it, and the boards' texts with every space
  // they hold, which the pictures keep as they are.
  for (const char* nome : {"pianta", "profilo"}) {
    const std::string s = leggi(svg + "/" + nome + ".svg");
    for (const char* stazione : {"VELMORANO", "BORGOFIORITO", "SAN FELMERO", "ROCCHEDORIANA C."})
      EXPECT_NE(s.find(std::string("font-weight=\"bold\" xml:space=\"preserve\">") + stazione + "</text>"),
                std::string::npos)
          << nome << ": " << stazione;
  }
  // Without xml:space="preserve" an SVG renderer would collapse the run of spaces that pads the
  // board's text.
  EXPECT_NE(leggi(svg + "/pianta.svg").find("xml:space=\"preserve\">(P.L.      )(Km 153+284)</text>"),
            std::string::npos);
  EXPECT_NE(leggi(svg + "/profilo.svg").find("xml:space=\"preserve\">(Cippo     )(Km 151+997)</text>"),
            std::string::npos);
}

// A picture that cannot be written is an error naming it (exit 2); the
// pictures before it are written.
TEST(IspezionaUso, APictureThatCannotBeWrittenIsAnError) {
  pacchetto_fatto p;
  const std::string svg = p.dir.file("svg");
  // A folder takes the name the second picture needs, so opening it for writing fails even for
  // root, which a read-only file would not ensure.
  std::filesystem::create_directories(svg + "/profilo.svg");
  const risultato_processo r = p.ispeziona({p.trk, p.sim, p.gri, "--svg", svg});
  EXPECT_EQ(r.stato, 2);
  // rfind with position 0 tests for a prefix; the system's reason that follows is left open.
  EXPECT_EQ(r.err.rfind("ispeziona: error: cannot write " + svg + "/profilo.svg: ", 0), 0u) << r.err;
  // The closing tag shows that the plan was written to its end, not just begun.
  EXPECT_NE(leggi(svg + "/pianta.svg").find("</svg>"), std::string::npos);
}

}  // namespace
}  // namespace scenario::test
