// What the compile itself tells an author: data it loses at a record, each
// status at the record it belongs to (the post-pass's too), the root cause
// before what follows from it, in the author's words and in either
// language, through the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "aiuti.h"
#include "description/codifica_1252.h"
#include "run/stati.h"

namespace scenario::test {
namespace {

// Both names are passed bare on the command line and stand literally in the expected texts below,
// as in "Rc_linea.txt:4:1", so renaming one means changing those texts too.
const std::string nl = "Rc_linea.txt", nt = "Rc_77-.txt";

// What one entry of the JSON "diagnostica" array must hold, and the stderr line built from the
// same values. An empty file stands for a JSON null, and riga decides for both numbers: when it is
// 0, riga and colonna are both expected as null, whatever colonna holds.
struct atteso {
  const char* livello;  // "error" or "warning"
  std::string file;     // empty: the whole run
  int riga, colonna;    // 0: none
  // Empty, written {} or std::nullopt in the tables, means the JSON value is null. Error 1250 is
  // such a case: its number stands in the message text, not here.
  std::optional<int> codice;
  std::string messaggio;
};

// One compile and the whole of what it must report. The last two members have defaults, so a table
// entry can stop after its diagnostics: it then runs without extra options and expects exit status
// 1.
struct caso {
  const char* nome;
  std::string linea, treno;         // the files' texts
  std::vector<atteso> diagnostica;  // every one, in order
  std::vector<std::string> opzioni = {};
  // In the tables 0 goes with runs that give warnings alone, 2 with error 1250 on cell 1 or a run
  // left with no track to finish, and 1 with the other errors. A status 25 that stops the compile
  // at a record still gives 1 when there is a track.
  int uscita = 1;
};

// Builds the stderr form of a diagnostic, for example "Rc_77-.txt:2:1: error: ...". A diagnostic
// of the whole run starts with "compila" instead, and one without a line has no numbers. The label
// comes from the caller because it changes with the language, while a.livello stays the JSON word.
std::string riga_di(const atteso& a, const std::string& etichetta) {
  std::string r = a.file.empty() ? "compila" : a.file;
  if (a.riga > 0) r.append(":").append(std::to_string(a.riga)).append(":").append(std::to_string(a.colonna));
  return r + ": " + etichetta + ": " + a.messaggio;
}

// Runs the executable on the two texts and compares its JSON, its stderr, its exit status and its
// list of written files with the case. The JSON and stderr are checked against the same table
// entry, so the two reports cannot drift apart unnoticed.
void verifica(const caso& c) {
  SCOPED_TRACE(c.nome);
  // A new folder for each call, so files written by one case cannot be taken for those of the
  // next.
  cartella_temporanea dir;
  scrivi(dir.file(nl), c.linea);
  scrivi(dir.file(nt), c.treno);
  std::vector<std::string> arg = {COMPILA_EXE, nl, nt, "--treno", "77"};
  arg.insert(arg.end(), c.opzioni.begin(), c.opzioni.end());
  // Looks for the bare argument "it" anywhere in the options. It changes only the label expected
  // on stderr: the messages in the table are already in the language asked for, and the JSON level
  // stays "error" or "warning".
  const bool it = std::find(c.opzioni.begin(), c.opzioni.end(), "it") != c.opzioni.end();
  const risultato_processo r = esegui(arg, dir.percorso());
  // The trace is set before the JSON is parsed, so a run that printed no valid JSON still shows
  // its stderr in the failure.
  SCOPED_TRACE("got:\n" + r.err);
  const auto j = nlohmann::json::parse(r.out);
  const auto& d = j["diagnostica"];
  // The count must match before the loop pairs the entries by index. A failed ASSERT returns from
  // this function only, so the calling test goes on with its next case.
  ASSERT_EQ(d.size(), c.diagnostica.size());
  std::string err;
  for (std::size_t i = 0; i < d.size(); ++i) {
    const atteso& a = c.diagnostica[i];
    EXPECT_EQ(d[i]["livello"], a.livello) << i;
    EXPECT_EQ(d[i]["file"], a.file.empty() ? nlohmann::json(nullptr) : nlohmann::json(a.file)) << i;
    EXPECT_EQ(d[i]["riga"], a.riga > 0 ? nlohmann::json(a.riga) : nlohmann::json(nullptr)) << i;
    EXPECT_EQ(d[i]["colonna"], a.riga > 0 ? nlohmann::json(a.colonna) : nlohmann::json(nullptr)) << i;
    EXPECT_EQ(d[i]["codice"], a.codice ? nlohmann::json(*a.codice) : nlohmann::json(nullptr)) << i;
    EXPECT_EQ(d[i]["messaggio"], a.messaggio) << i;
    // The std::string makes this a comparison of the characters; two const char pointers would be
    // compared by address.
    const bool errore = a.livello == std::string("error");
    err += riga_di(a, it ? (errore ? "errore" : "avviso") : a.livello) + "\n";
  }
  // Only the beginning of stderr is compared, because the run may print more after the
  // diagnostics, such as the files it wrote. If stderr is shorter than expected, substr returns
  // what there is and the comparison fails.
  EXPECT_EQ(r.err.substr(0, err.size()), err);
  EXPECT_EQ(r.stato, c.uscita);
  const bool sempre = std::find(c.opzioni.begin(), c.opzioni.end(), "--scrivi-sempre") != c.opzioni.end();
  // The list of files must be empty exactly when the run fails without --scrivi-sempre. With that
  // option a run that exits 1 must still list files, and a run that exits 0 must list some in
  // either case.
  EXPECT_EQ(j["files"].empty(), c.uscita != 0 && !sempre);
}

const std::string G = "[generale]\r\nlunghezza percorso, 5000\r\n[pendenze]\r\n";
// A complete line file without records, for cases about the train file. It is built from G when
// the program starts, so it must stay below G: constants of one file are initialised in the order
// they are written.
const std::string L = G + "[fine]\r\n";
std::string treno(const std::string& record) { return "[generale]\r\n" + record + "[fine]\r\n"; }
// The ten values of a signal after its position, with the comma that joins them to it. "segnale,
// 1050" + S is then a full record of 11 values on one line.
const std::string S = ", 1,0,0,0,0,0,0,0,0,0\r\n";
// A full station record of 17 values, the last one its name. Its position is 1000 m, but its stop
// cell is 22, the cell where a board or a signal at 1050 m stands (1050 / 50 + 1 = 22). The
// collision cases rely on that one cell of difference.
const std::string A = "stazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, A\r\n";

// Data the compile destroys is an error at the record that destroys it,
// naming the record that put it there; no compiled file is written.
TEST(RilieviCompilazione, DataTheCompileLosesIsAnErrorAtItsRecord) {
  // Three cases put an object in cell 22, the stop cell of station A; the abbattimento needs 1100
  // m to get there, since its point lies one cell lower than a signal's at the same position. The
  // 10 m slowdown starts at 3000 / 50 + 1 = 61, and 3010 m falls in cell 61 too, so its end has no
  // cell of its own. With 30 as second value, status 13 follows from that loss; the case with 130
  // and a negative length expects the first error alone.
  const caso casi[] = {
      {"stop cell over a board",
       G + "cartello_indicatore, 1050, (F)\r\n[fine]\r\n",
       treno(A),
       {{"error",
         nt,
         2,
         1,
         {},
         "the stop cell of station \"A\" (cell 22) is written over, and destroys, the indication board at 1050 m, "
         "put there by the \"cartello_indicatore\" record at Rc_linea.txt:4:1"}}},
      {"stop cell over a signal",
       L,
       treno("segnale, 1050" + S + A),
       {{"error",
         nt,
         3,
         1,
         {},
         "the stop cell of station \"A\" (cell 22) is written over, and destroys, the signal at 1050 m, put there by "
         "the \"segnale\" record at Rc_77-.txt:2:1"}}},
      {"stop cell over an abbattimento point, written anyway",
       L,
       treno("abbattimento, 1100, 5\r\n" + A),
       {{"error",
         nt,
         3,
         1,
         {},
         "the stop cell of station \"A\" (cell 22) is written over, and destroys, the \"abbattimento\" point at 1100 "
         "m, put there by the \"abbattimento\" record at Rc_77-.txt:2:1"}},
       {"--scrivi-sempre"}},
      {"a slowdown too short for its end, root cause before its status",
       L,
       treno("rallentamento, 3000, 30, 10, 0,0,0\r\n"),
       {{"error",
         nt,
         2,
         1,
         {},
         "the slowdown at 3000 m is 10 m long: its end falls in its start cell (cell 61), which keeps only the "
         "start, so the slowdown has no end; give it a length of at least 50 m"},
        {"error", nt, 2, 1, 13,
         "\"rallentamento\" at 3000 m: no end of the slowdown found after its start, up to the track's last cell "
         "(240): its end cell was lost (in its start cell, or under a station's stop cell), so the points inside it "
         "run to the track's end (status 13, no free cell for a point inside a slowdown or before the next signal); "
         "free some cells inside the slowdown, or move the signal after it"}}},
      {"a slowdown of negative length",
       L,
       treno("rallentamento, 3000, 130, -100, 0,0,0\r\n"),
       {{"error",
         nt,
         2,
         1,
         {},
         "the slowdown at 3000 m has a negative length (-100 m): its end lies before its start, so the slowdown has "
         "no end ahead of it; give it a length of at least 50 m"}}},
      {"a negative speed is negative, not too high",
       L,
       treno("velocita, 0, -20\r\nvelocita, 100, 60\r\n"),
       {{"error", nt, 2, 1, 25,
         "\"velocita\": the speed limit -20 km/h is negative: it is stored in fifths in one byte, from 0 to 1275 "
         "km/h (status 25, the compile stopped at this record)"}}},
  };
  for (const caso& c : casi) verifica(c);
}

// The post-pass's statuses each at the signal or slowdown record they
// belong to, every one of them; the finishing check at the record on cell 1.
TEST(RilieviCompilazione, EveryStatusOfThePostPassAtItsRecord) {
  // The positions are chosen to fill exact cells. Signals at 1400 and 1350 m take cells 29 and 28,
  // the two before the signal in cell 30. In the second case 2750, 2700 and 2650 m take cells 56,
  // 55 and 54, the whole window before the slowdown in cell 61, while 4850 to 4950 m take 98 to
  // 100 around cell 99, eight cells (400 m) after cell 91. In the first 1250 case the slowdown
  // starts in cell 8, so its window is cells 3, 2 and 1; the two abbattimento points hold 3 and 2,
  // which leaves cell 1.
  const caso casi[] = {
      {"11 at the signal, naming the slowdown",
       L,
       treno("rallentamento, 3000, 130, 1000, 0,0,0\r\nsegnale, 1450" + S + "segnale, 1400" + S + "segnale, 1350" + S),
       {{"error", nt, 3, 1, 11,
         "\"segnale\" at 1450 m: no cell for the point the track needs just before this signal, which stands within "
         "1 km before the advance mark of the slowdown at 3000 m: cells 29 and 28 hold objects, or \"abbattimento\" "
         "points without a value, that cannot be lowered to 180 (the \"rallentamento\" record at Rc_77-.txt:2:1) (status 11, no cell for a "
         "point before a signal near a slowdown's advance cell); free one of the two cells just before the signal"}}},
      {"12, 11 and 13 of two slowdowns, all kept, each at its own",
       L,
       treno("rallentamento, 3000, 130, 1000, 0,0,0\r\nsegnale, 2750" + S + "segnale, 2700" + S + "segnale, 2650" + S +
             "rallentamento, 4500, 30, 1000, 0,0,0\r\nsegnale, 4850" + S + "segnale, 4900" + S + "segnale, 4950" + S),
       // The second slowdown also runs past the route's end, which the
       // check says first, at the record the status 11 names.
       {{"warning", nt, 6, 1, std::nullopt,
         "the slowdown at 4500 m, 1000 m long, ends at 5500 m, past the route's end (5000 m): end it within the route "
         "length"},
        {"error", nt, 2, 1, 12,
         "\"rallentamento\" at 3000 m: no free cell 250 to 350 m before the slowdown's start (cells 56 to 54) for "
         "the point the track needs there (status 12, no free cell in a window before a slowdown start); move the "
         "objects standing in the cells before the slowdown's start"},
        {"error", nt, 3, 1, 11,
         "\"segnale\" at 2750 m: no cell for the point the track needs just before this signal, which stands within "
         "1 km before the advance mark of the slowdown at 4500 m: cells 55 and 54 hold objects, or \"abbattimento\" "
         "points without a value, that cannot be lowered to 180 (the \"rallentamento\" record at Rc_77-.txt:6:1) (status 11, no cell for a "
         "point before a signal near a slowdown's advance cell); free one of the two cells just before the signal"},
        {"error", nt, 6, 1, 13,
         "\"rallentamento\" at 4500 m: no free cell at or next to cell 99 (4950 m), inside the slowdown, for the "
         "point the track needs every 400 m; the rest of the slowdown gets no points (status 13, no free cell for a "
         "point inside a slowdown or before the next signal); free some cells inside the slowdown, or move the "
         "signal after it"}}},
      {"13 before the signal after the end",
       L,
       treno("rallentamento, 3000, 30, 1000, 0,0,0\r\nsegnale, 4100" + S + "abbattimento, 4100, 5\r\n"),
       {{"error", nt, 2, 1, 13,
         "\"rallentamento\" at 3000 m: no free cell for the point the track needs just before the signal at 4100 m, "
         "the first signal after the slowdown's end: cells 82 and 81 are taken (the \"segnale\" record at "
         "Rc_77-.txt:3:1) (status 13, no free cell for a point inside a slowdown or before the next signal); free "
         "some cells inside the slowdown, or move the signal after it"}}},
      {"1250 at the slowdown whose point the post-pass lays on cell 1",
       L,
       treno("abbattimento, 150, 3\r\nabbattimento, 100, 3\r\nrallentamento, 350, 130, 500, 0,0,0\r\n"),
       {{"error",
         nt,
         4,
         1,
         {},
         "Errore n. 1250 (an object stands on cell 1, whose first value is reserved): the \"abbattimento\" point "
         "laid for the start of the slowdown at 350 m lands on cell 1, put there by the \"rallentamento\" record at "
         "Rc_77-.txt:4:1"}},
       {},
       2},
      {"1250 at the board on cell 1",
       G + "cartello_indicatore, 0, (A)\r\n[fine]\r\n",
       treno(""),
       {{"error",
         nl,
         4,
         1,
         {},
         "Errore n. 1250 (an object stands on cell 1, whose first value is reserved): the indication board at 0 m "
         "lands on cell 1; move the \"cartello_indicatore\" record to 100 m or later"}},
       {},
       2},
  };
  for (const caso& c : casi) verifica(c);
}

// A general record read wrongly comes first, and what follows from it says
// so; a missing route length is named in those words; a signal's approach
// marks before the route's start at the boundary the compile really has.
TEST(RilieviCompilazione, TheRootCauseFirstInTheAuthorsWords) {
  // "12 000" is read as 12, so the track ends near 7000 m and a gradient at 7000 m is beyond it;
  // without the warning first, the author would see status 15 on a record that looks right. The
  // signals test one boundary: at 325 m the farthest mark falls at -75 m and is laid on cell 0, at
  // 324 m it falls at -76 m and the compile stops. The status comes before the check's warning
  // even though its record stands two lines further down. The slowdown reaches 4000 + 9000 = 13000
  // m, past the 12000 m of track.
  const caso casi[] = {
      {"a route length cut by a space",
       "[generale]\r\nlunghezza percorso, 12 000\r\n[pendenze]\r\npendenza, 7000, 2\r\n[fine]\r\n",
       treno(""),
       {{"warning",
         nl,
         2,
         21,
         {},
         "value 1 of \"lunghezza percorso\" reads \"12 000\" as 12: a number ends at a space, so \"000\" after it "
         "is read as the next field; write the number without spaces"},
        {"error", nl, 4, 1, 15,
         "\"pendenza\" at 7000 m: position 7000 m lies beyond the track: the track ends at 7000 m, so this record's "
         "position may be at most 6900 m; the route is 12 m long (line 2) (status 15, a record's position beyond the "
         "track); keep the record within the route length, or lengthen the route"}}},
      {"a finding in the general section before any status",
       "[generale]\r\nlunghezza percorso, 12 000\r\n[pendenze]\r\n[fine]\r\n",
       treno("segnale, 300" + S),
       {{"warning",
         nl,
         2,
         21,
         {},
         "value 1 of \"lunghezza percorso\" reads \"12 000\" as 12: a number ends at a space, so \"000\" after it "
         "is read as the next field; write the number without spaces"},
        {"error", nt, 2, 1, 25,
         "\"segnale\": the signal at 300 m lies less than 325 m from the route's start: its farthest approach mark, "
         "400 m before it, would fall before the track's first cell, which the compile cannot do; place the signal "
         "at 350 m or further (status 25, the compile stopped at this record)"},
        {"warning",
         nt,
         2,
         1,
         {},
         "\"segnale\" at 300 m lies past the route's end (12 m), in the 7000 m of track after it: keep every record "
         "within the route length"}}},
      {"no route length, with the plan grid",
       "[generale]\r\n[pendenze]\r\npendenza, 700, 2\r\n[fine]\r\n",
       treno(""),
       {{"error", nl, 2, 1, 25,
         "\"[pendenze]\": the general section has no \"lunghezza percorso\" record: the route has no length, so there "
         "is no track and no plan grid to lay this record on (status 25, the compile stopped at this record)"},
        {"error",
         "",
         0,
         0,
         {},
         "no compiled file: without a \"lunghezza percorso\" record the route has no length, and there is no track "
         "to finish"}},
       {},
       2},
      {"a signal below 325 m fails, at 325 m it does not",
       L,
       treno("segnale, 325" + S + "segnale, 1000" + S + "segnale, 324" + S),
       {{"error", nt, 4, 1, 25,
         "\"segnale\": the signal at 324 m lies less than 325 m from the route's start: its farthest approach mark, "
         "400 m before it, would fall before the track's first cell, which the compile cannot do; place the signal "
         "at 350 m or further (status 25, the compile stopped at this record)"},
        {"warning",
         nt,
         2,
         1,
         {},
         "signal at 325 m lies within the first 350 m: its farthest approach mark, 400 m before it, falls before "
         "the route's start and is laid on cell 0 instead"}}},
      {"a slowdown reaching past the track, with the route length that made it",
       L,
       treno("rallentamento, 4000, 130, 9000, 0,0,0\r\n"),
       {{"error", nt, 2, 1, 25,
         "\"rallentamento\": the record reaches a cell outside the track: a position or a stretch of it lies before "
         "the route's start or past the track's end (cells 0 to 240, up to 12000 m); the route is 5000 m long (line "
         "2 of the line file) (status 25, the compile stopped at this record)"}}},
      {"a curve named by its own key",
       "[generale]\r\nlunghezza percorso, 5000\r\n[curve]\r\ncurvas2, 13000, 300\r\n[fine]\r\n",
       treno(""),
       {{"error", nl, 4, 1, 15,
         "\"curvas2\" at 13000 m: position 13000 m lies beyond the track: the track ends at 12000 m, so this "
         "record's position may be at most 11900 m; the route is 5000 m long (line 2) (status 15, a record's "
         "position beyond the track); keep the record within the route length, or lengthen the route"}}},
  };
  for (const caso& c : casi) verifica(c);
}

// The same findings in Italian: the keys, the names and the places as they
// are, the JSON's codes the same.
TEST(RilieviCompilazione, InItalianToo) {
  // The slowdown has 130 where the English case has 30, so no status 13 follows and one entry is
  // enough. The signal at 330 m has its farthest mark at 330 - 400 = -70 m, which goes to cell 0:
  // a warning, so the run exits 0 and writes its files.
  const caso casi[] = {
      {"stop cell over a board",
       G + "cartello_indicatore, 1050, (F)\r\n[fine]\r\n",
       treno(A),
       {{"error",
         nt,
         2,
         1,
         {},
         "la cella di fermata della stazione \"A\" (cella 22) viene scritta sopra e cancella il cartello indicatore "
         "a 1050 m, che viene dal record \"cartello_indicatore\" in Rc_linea.txt:4:1"}},
       {"--lingua", "it"}},
      {"a slowdown too short",
       L,
       treno("rallentamento, 3000, 130, 10, 0,0,0\r\n"),
       {{"error",
         nt,
         2,
         1,
         {},
         "il rallentamento a 3000 m è lungo 10 m: la sua fine cade nella sua cella d'inizio (cella 61), che tiene "
         "solo l'inizio, quindi il rallentamento non ha fine; dategli una lunghezza di almeno 50 m"}},
       {"--lingua", "it"}},
      {"a signal too near the start",
       L,
       treno("segnale, 330" + S),
       {{"warning",
         nt,
         2,
         1,
         {},
         "il segnale a 330 m è entro i primi 350 m: il suo segno di avvicinamento più lontano, 400 m prima, cade "
         "prima dell'inizio del percorso ed è posato invece sulla cella 0"}},
       {"--lingua", "it"},
       0},
  };
  for (const caso& c : casi) verifica(c);
}

// A station with no name and an indication board with no text are
// compiled as they are, with a warning at their record, in either language.
TEST(RilieviCompilazione, EmptyNamesAreWarningsAtTheirRecords) {
  // The comma at the end matters: it gives the record a 17th value that is empty. Without it the
  // record would have 16 values and would take the next line's key as its name, which is the error
  // tested further down.
  const std::string senza_nome = "stazione, 3000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,9,0,\r\n";
  const std::string senza_testo = G + "cartello_indicatore, 2050, (F)\r\ncartello_indicatore, 2500,\r\n[fine]\r\n";
  const std::vector<std::string> it = {"--lingua", "it"};
  // The English cases put a complete record before the empty one, so the warning must name the
  // second record's line and not merely the first of its kind. These runs exit 0, so verifica also
  // requires files to be written.
  const caso casi[] = {
      {"a station with no name after one with a name",
       L,
       treno(A + senza_nome),
       {{"warning", nt, 3, 1, {}, "the station at 3000 m has no name: it is stored with an empty one"}},
       {},
       0},
      {"a station with no name, in Italian",
       L,
       treno(senza_nome),
       {{"warning", nt, 2, 1, {}, "la stazione a 3000 m non ha nome: viene memorizzata con un nome vuoto"}},
       it,
       0},
      {"a board with no text after one with a text",
       senza_testo,
       treno(A),
       {{"warning", nl, 5, 1, {}, "the indication board at 2500 m has no text: it is stored with an empty one"}},
       {},
       0},
      {"a board with no text, in Italian",
       senza_testo,
       treno(A),
       {{"warning",
         nl,
         5,
         1,
         {},
         "il cartello indicatore a 2500 m non ha testo: viene memorizzato con un testo vuoto"}},
       it,
       0},
  };
  for (const caso& c : casi) verifica(c);
}

// The other record a diagnostic names: its line, column and key.
struct altro {
  int riga, colonna;
  // The key as the file writes it, capitals included: "Pendenza" here, while the messages quote it
  // as "pendenza".
  const char* record;
};
// A diagnostic in both languages, with the other record it names.
struct voce {
  // Unlike atteso, this has no way to express a diagnostic of the whole run or a status code:
  // file, line and column are compared as they stand, and a status shows in the message text
  // alone.
  const char* livello;
  std::string file;
  int riga, colonna;
  std::string inglese, italiano;
  // Empty means that the JSON entry must not have the key "collegato" at all; a null there would
  // fail the test.
  std::optional<altro> collegato;
};
struct caso_lingue {
  const char* nome;
  std::string linea, treno;
  std::vector<voce> attese;  // every one, in order
};

// The case compiled in English and in Italian with --scrivi-sempre: every
// diagnostic as expected, the compiled files written; then without it, an
// error keeps the last good build.
void verifica_lingue(const caso_lingue& c) {
  SCOPED_TRACE(c.nome);
  cartella_temporanea dir;
  scrivi(dir.file(nl), c.linea);
  scrivi(dir.file(nt), c.treno);
  // One error among the expected entries decides both the exit status and whether the last run may
  // write files.
  const bool errori =
      std::any_of(c.attese.begin(), c.attese.end(), [](const voce& v) { return v.livello == std::string("error"); });
  for (const bool it : {false, true}) {
    // --scrivi-sempre lets the cases with errors reach the writing of the files, so the count of
    // files below can be the same for errors, warnings and clean runs.
    const risultato_processo r =
        esegui({COMPILA_EXE, nl, nt, "--treno", "77", "--lingua", it ? "it" : "en", "--scrivi-sempre"}, dir.percorso());
    SCOPED_TRACE(r.err);
    const auto j = nlohmann::json::parse(r.out);
    const auto& d = j["diagnostica"];
    // A wrong count ends the whole function, so a failure in English also skips the Italian run
    // and the last one for this case.
    ASSERT_EQ(d.size(), c.attese.size());
    std::string err;
    for (std::size_t i = 0; i < d.size(); ++i) {
      const voce& a = c.attese[i];
      const std::string& m = it ? a.italiano : a.inglese;
      EXPECT_EQ(d[i]["livello"], a.livello) << i;
      EXPECT_EQ(d[i]["file"], a.file) << i;
      EXPECT_EQ(d[i]["riga"], a.riga) << i;
      EXPECT_EQ(d[i]["colonna"], a.colonna) << i;
      EXPECT_EQ(d[i]["messaggio"], m) << i;
      if (a.collegato) {
        EXPECT_EQ(d[i]["regola"], a.riga < a.collegato->riga ? "record_inghiottito" : "record_perso") << i;
        // The whole object is compared, so a missing or an extra member fails. The file is that of
        // the diagnostic itself, because a record can take the key of a later line of its own file
        // only.
        EXPECT_EQ(d[i]["collegato"], nlohmann::json({{"file", a.file},
                                                     {"riga", a.collegato->riga},
                                                     {"colonna", a.collegato->colonna},
                                                     {"record", a.collegato->record}}))
            << i;
      } else {
        EXPECT_FALSE(d[i].contains("collegato")) << i;
      }
      const bool errore = a.livello == std::string("error");
      // The word for stderr follows the language, while the JSON level checked above is the
      // English one in both runs.
      const std::string livello = errore ? (it ? "errore" : "error") : (it ? "avviso" : "warning");
      err += a.file + ":" + std::to_string(a.riga) + ":" + std::to_string(a.colonna) + ": " + livello + ": " + m + "\n";
    }
    EXPECT_EQ(r.err.substr(0, err.size()), err);
    // Errors give exit 1 here even though --scrivi-sempre has the files written: the option
    // changes the writing, not the result of the run.
    EXPECT_EQ(r.stato, errori ? 1 : 0);
    // The compile is not changed: its files are written as ever.
    EXPECT_EQ(j["files"].size(), 3u);
  }
  // This looks at the list in this run's JSON and not at the folder, which still holds the files
  // of the two runs before.
  const risultato_processo r = esegui({COMPILA_EXE, nl, nt, "--treno", "77"}, dir.percorso());
  EXPECT_EQ(nlohmann::json::parse(r.out)["files"].empty(), errori);
}

// A record's values that run onto a later line beginning with a record's
// key take that key as a value, and that record is lost: an error at both
// records, each naming the other, in either language; a line of values
// only, or a blank line, is the warning it was. A curve is named by its key
// as written. The compile is as it was: with --scrivi-sempre its files are
// written.
TEST(RilieviCompilazione, ARecordThatTakesTheNextOnesKeyIsAnErrorAtBoth) {
  // Each of the first four cases is one value short, so the next line's key fills the gap: the
  // signal has 10 values and "segnale" becomes its 11th, "tempo". Two errors are expected and no
  // more, so what is left of the lost line must not be reported on its own. The indented
  // "Pendenza" checks that the column is that of the key (3) and not of the line. In the last case
  // a line with 50, or a blank one, fills the gap; no record is lost there, so the warnings name
  // no other record.
  const caso_lingue casi[] = {
      {"a signal written with 10 of its 11 values",
       L,
       treno("segnale, 2450, 1,0,0,0,0,0,0,0,0\r\nsegnale, 3000" + S),
       {{"error", nt, 2, 1,
         "\"segnale\" takes 11 values but its line holds fewer: the \"segnale\" at line 3 is read as this record's "
         "value \"tempo\" and is lost; write the 11 values of \"segnale\" on its line",
         "\"segnale\" richiede 11 valori ma la sua riga ne contiene meno: il record \"segnale\" della riga 3 viene "
         "letto come valore \"tempo\" di questo record e va perso; scrivete sulla riga di \"segnale\" tutti i suoi "
         "valori",
         altro{3, 1, "segnale"}},
        {"error", nt, 3, 1,
         "this \"segnale\" is lost: its key is read as value \"tempo\" of the \"segnale\" at line 2, whose line "
         "holds fewer than its 11 values; write the 11 values of the \"segnale\" on its line",
         "questo record \"segnale\" va perso: la sua chiave viene letta come valore \"tempo\" del record "
         "\"segnale\" della riga 2, la cui riga non contiene tutti i suoi 11 valori; scrivete sulla riga di quel "
         "record tutti i suoi valori",
         altro{2, 1, "segnale"}}}},
      {"a gradient with no value, the next one indented",
       G + "pendenza, 1000\r\n  Pendenza, 2000, 25\r\n[fine]\r\n",
       treno(""),
       {{"error", nl, 4, 1,
         "\"pendenza\" takes 2 values but its line holds fewer: the \"pendenza\" at line 5 is read as this record's "
         "value \"valore\" and is lost; write the 2 values of \"pendenza\" on its line",
         "\"pendenza\" richiede 2 valori ma la sua riga ne contiene meno: il record \"pendenza\" della riga 5 viene "
         "letto come valore \"valore\" di questo record e va perso; scrivete sulla riga di \"pendenza\" tutti i "
         "suoi valori",
         altro{5, 3, "Pendenza"}},
        {"error", nl, 5, 3,
         "this \"pendenza\" is lost: its key is read as value \"valore\" of the \"pendenza\" at line 4, whose line "
         "holds fewer than its 2 values; write the 2 values of the \"pendenza\" on its line",
         "questo record \"pendenza\" va perso: la sua chiave viene letta come valore \"valore\" del record "
         "\"pendenza\" della riga 4, la cui riga non contiene tutti i suoi 2 valori; scrivete sulla riga di quel "
         "record tutti i suoi valori",
         altro{4, 1, "pendenza"}}}},
      {"a curve whose length is the next curve's key, each named as written",
       G + "curvas3, 100\r\ncurvad5, 300, 50\r\n[fine]\r\n",
       treno(""),
       {{"error", nl, 4, 1,
         "\"curvas3\" takes 2 values but its line holds fewer: the \"curvad5\" at line 5 is read as this record's "
         "value \"lunghezza\" and is lost; write the 2 values of \"curvas3\" on its line",
         "\"curvas3\" richiede 2 valori ma la sua riga ne contiene meno: il record \"curvad5\" della riga 5 viene "
         "letto come valore \"lunghezza\" di questo record e va perso; scrivete sulla riga di \"curvas3\" tutti i "
         "suoi valori",
         altro{5, 1, "curvad5"}},
        {"error", nl, 5, 1,
         "this \"curvad5\" is lost: its key is read as value \"lunghezza\" of the \"curvas3\" at line 4, whose "
         "line holds fewer than its 2 values; write the 2 values of the \"curvas3\" on its line",
         "questo record \"curvad5\" va perso: la sua chiave viene letta come valore \"lunghezza\" del record "
         "\"curvas3\" della riga 4, la cui riga non contiene tutti i suoi 2 valori; scrivete sulla riga di quel "
         "record tutti i suoi valori",
         altro{4, 1, "curvas3"}}}},
      {"a station with no name takes the next station's key as its name",
       L,
       treno("stazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0\r\n" + A),
       {{"error", nt, 2, 1,
         "\"stazione\" takes 17 values but its line holds fewer: the \"stazione\" at line 3 is read as this "
         "record's value \"nome\" and is lost; write the 17 values of \"stazione\" on its line",
         "\"stazione\" richiede 17 valori ma la sua riga ne contiene meno: il record \"stazione\" della riga 3 "
         "viene letto come valore \"nome\" di questo record e va perso; scrivete sulla riga di \"stazione\" tutti "
         "i suoi valori",
         altro{3, 1, "stazione"}},
        {"error", nt, 3, 1,
         "this \"stazione\" is lost: its key is read as value \"nome\" of the \"stazione\" at line 2, whose line "
         "holds fewer than its 17 values; write the 17 values of the \"stazione\" on its line",
         "questo record \"stazione\" va perso: la sua chiave viene letta come valore \"nome\" del record "
         "\"stazione\" della riga 2, la cui riga non contiene tutti i suoi 17 valori; scrivete sulla riga di quel "
         "record tutti i suoi valori",
         altro{2, 1, "stazione"}}}},
      {"values on a line of numbers, a blank line, a curve's number with letters: warnings as they were",
       G + "curvas3, 100\r\n  50\r\ncurvad5, 300, 50m\r\npendenza, 1000\r\n\r\npendenza, 2000, 3\r\n[fine]\r\n",
       treno(""),
       {{"warning", nl, 4, 1, "\"curvas3\" takes 2 values but its line ends before value 2, which is read from line 5",
         "\"curvas3\" vuole 2 valori ma la sua riga finisce prima del valore 2, che viene letto dalla riga 5",
         std::nullopt},
        {"warning", nl, 6, 15,
         "value 2 of \"curvad5\" reads \"50m\" as 50: a number field takes only digits, with an optional sign",
         "il valore 2 di \"curvad5\", scritto \"50m\", viene letto come 50: un campo numerico accetta solo cifre, "
         "con un segno facoltativo",
         std::nullopt},
        {"warning", nl, 7, 1, "\"pendenza\" takes 2 values but its line ends before value 2, which is read from line 8",
         "\"pendenza\" vuole 2 valori ma la sua riga finisce prima del valore 2, che viene letto dalla riga 8",
         std::nullopt}}},
  };
  for (const caso_lingue& c : casi) verifica_lingue(c);
}

// The check and the compile at the edges of their rules: a curve that
// starts at the route's end, a slowdown that ends on the track's last cell
// (one metre more and it leaves the track), a key one letter off a
// record's word that is too short to be near it, a misspelt curve key told
// the curve it means, the curve that goes back naming the plan's last point
// drawn, a progressive written again with its bad first values mended.
TEST(RilieviCompilazione, AtTheEdgesOfTheRules) {
  const caso_lingue casi[] = {
      {"a curve that starts at the route's end",
       G + "curvas3, 5000, 100\r\n[fine]\r\n",
       treno(""),
       {{"warning", nl, 4, 1,
         "the curve \"curvas3\" from 5000 m, 100 m long, ends at 5100 m, past the route's end (5000 m): its last "
         "metres lie in the track after the route",
         "la curva \"curvas3\" da 5000 m, lunga 100 m, finisce a 5100 m, oltre la fine del percorso (5000 m): i suoi "
         "ultimi metri stanno nel binario dopo il percorso",
         std::nullopt}}},
      {"a slowdown that ends on the track's last cell",
       L,
       treno("rallentamento, 4900, 30, 7075, 0,0,0\r\n"),
       {{"warning", nt, 2, 1,
         "the slowdown at 4900 m, 7075 m long, ends at 11975 m, past the route's end (5000 m): end it within the "
         "route length",
         "il rallentamento a 4900 m, lungo 7075 m, finisce a 11975 m, oltre la fine del percorso (5000 m): fatelo "
         "finire entro la lunghezza del percorso",
         std::nullopt}}},
      {"a 4-letter word one letter off a 3-letter word of a record: no record meant",
       "[generale]\r\nlunghezza percorso, 5000\r\ntrex, 1\r\n[pendenze]\r\n[fine]\r\n",
       treno(""),
       {{"warning", nl, 3, 1, "the key \"trex\" names no record and is dropped; the values after it are read as keys",
         "la chiave \"trex\" non nomina alcun record e viene scartata; i valori che la seguono vengono letti come "
         "chiavi",
         std::nullopt}}},
      {"a misspelt curve key: the one meant keeps its side and class",
       G + "curvs4, 100, 50\r\n[fine]\r\n",
       treno(""),
       {{"warning", nl, 4, 1,
         "the key \"curvs4\" names no record and is dropped; the values after it are read as keys; did you mean "
         "\"curvas4\"?",
         "la chiave \"curvs4\" non nomina alcun record e viene scartata; i valori che la seguono vengono letti come "
         "chiavi; intendevate \"curvas4\"?",
         std::nullopt}}},
      {"a curve that goes back, to the plan's last point drawn",
       G + "curvad4, 1000, 300\r\ncurvas4, 1200, 100\r\n[fine]\r\n",
       treno(""),
       {{"warning", nl, 5, 1,
         "curve \"curvas4\" at 1200 m starts behind the plan drawn so far (to 1300 m): out of order or overlapping, "
         "it loses metres",
         "la curva \"curvas4\" a 1200 m inizia prima del tracciato disegnato finora (fino a 1300 m): fuori ordine o "
         "sovrapposta, perde metri",
         std::nullopt}}},
      {"a progressive written again, its bad first values mended",
       "[generale]\r\nlunghezza percorso, 5000\r\nprogressiva chilometrica uno, 10, 0, 1\r\n"
       "progressiva chilometrica uno, 0, 0, 1\r\n[pendenze]\r\n[fine]\r\n",
       treno(""),
       {}},
      {"a progressive mended, another one bad: the status at the bad one",
       "[generale]\r\nlunghezza percorso, 5000\r\nprogressiva chilometrica tre, 10, 0, 1\r\n"
       "progressiva chilometrica tre, 0, 0, 1\r\nprogressiva chilometrica uno, 0, 20, 1\r\n[pendenze]\r\n[fine]\r\n",
       treno(""),
       {{"error", nl, 5, 1,
         "\"progressiva chilometrica uno\": position 0 m and value 20 m must both be multiples of 50 (status 2, a "
         "kilometre progressive not a multiple of 50); make every \"progressiva\" position and kilometre value a "
         "multiple of 50",
         "\"progressiva chilometrica uno\": la posizione 0 m e il valore 20 m devono essere entrambi multipli di 50 "
         "(stato 2, una progressiva chilometrica non multipla di 50); rendete multipli di 50 la posizione e il valore "
         "chilometrico di ogni \"progressiva\"",
         std::nullopt}}},
  };
  for (const caso_lingue& c : casi) verifica_lingue(c);
}

// The other record is given in the JSON result too, for a tool to point
// at it; a diagnostic without one has none.
TEST(RilieviCompilazione, TheOtherRecordInTheJsonResult) {
  cartella_temporanea dir;
  scrivi(dir.file(nl), G + "indicatori_vmax, 1050, 60,60,60,0,,,,0\r\n[fine]\r\n");
  scrivi(dir.file(nt), treno(A + "rallentamento, 3000, 30, 10, 0,0,0\r\n"));
  const risultato_processo r = esegui({COMPILA_EXE, nl, nt, "--treno", "77"}, dir.percorso());
  EXPECT_EQ(r.stato, 1);
  const auto d = nlohmann::json::parse(r.out)["diagnostica"];
  ASSERT_EQ(d.size(), 3u) << r.err;
  EXPECT_EQ(d[0]["messaggio"],
            "the stop cell of station \"A\" (cell 22) is written over, and destroys, the maximum-speed indicator "
            "board at 1050 m, put there by the \"indicatori_vmax\" record at Rc_linea.txt:4:1");
  EXPECT_EQ(d[0]["regola"], "fermata_sopra_oggetto");
  // The expected object is parsed from text and compared as JSON, so spaces and the order of its
  // members do not matter.
  EXPECT_EQ(d[0]["collegato"], nlohmann::json::parse(R"({"file": "Rc_linea.txt", "riga": 4, "colonna": 1,
                                                         "record": "indicatori_vmax"})"));
  EXPECT_EQ(d[1]["regola"], "rallentamento_senza_fine");
  // The lost end comes from the slowdown's own length and no other record takes part, so the key
  // must be absent.
  EXPECT_FALSE(d[1].contains("collegato"));
  EXPECT_EQ(d[2]["codice"], 13);
}

// No run-time failure speaks the program's own words, in either language.
TEST(RilieviCompilazione, NoInternalWordsInAnyMessage) {
  // Inputs that take the compile out of its ranges in different ways: a signal whose mark falls at
  // -300 m, a position of -200 m, a record with a value far past the 12000 m of track, two routes
  // without a length, and a limit of 9000 km/h, which in fifths is 1800 where one byte holds 255
  // at most.
  const std::pair<std::string, std::string> casi[] = {
      {L, treno("segnale, 100" + S)},
      {L, treno("abbattimento, -200, 3\r\n")},
      {G + "montagna, 4000, 20000, 1\r\n[fine]\r\n", treno("")},
      {"[generale]\r\n[pendenze]\r\npendenza, 700, 2\r\n[fine]\r\n", treno("")},
      {"[generale]\r\n[curve]\r\ncurvad4, 700, 200\r\n[fine]\r\n", treno("")},
      {L, treno("velocita, 0, 9000\r\nvelocita, 100, 60\r\n")},
  };
  for (const auto& [linea, tr] : casi) {
    cartella_temporanea dir;
    scrivi(dir.file(nl), linea);
    scrivi(dir.file(nt), tr);
    for (const char* l : {"en", "it"}) {
      const risultato_processo r = esegui({COMPILA_EXE, nl, nt, "--treno", "77", "--lingua", l}, dir.percorso());
      SCOPED_TRACE(r.err);
      // Each run has to fail. Otherwise the search below could pass simply because there was no
      // message to look at.
      EXPECT_NE(r.stato, 0);
      // Both languages are searched for the whole list, since an Italian phrase could also come
      // through in an English run. The search takes parts of words and respects capitals, so a new
      // message that holds "indice" inside a longer word would fail here as well.
      for (const char* interno : {"fuori dalla tabella", "non creata", "inside the compiler", "non ancora", "indice",
                                  "oltre 80", "fuori dagli 8 bit"})
        EXPECT_EQ(r.err.find(interno), std::string::npos) << interno;
    }
  }
}

// A status at a cell whose object no record laid names what the cell
// holds, on the track's last cell as on any other.
TEST(RilieviCompilazione, AnObjectNoRecordLaidIsNamedByWhatItIs) {
  // Calls stati_registrati directly instead of running the executable, with a compile state put
  // together by hand. Nothing has registered a record for the occupied cells, so the message can
  // take its words from the type of the cell alone.
  file_in_memoria disco;
  modello m;
  stato_build stato;
  const descrizioni file{file_linea_prova, file_treno_prova, false};
  const std::string nome_linea = "l", numero_treno = "t";
  compilazione c(m, stato, file, 1, nome_linea, numero_treno, disco);
  // The track is created after c is built, and the cells are filled through m in the loop. The
  // expected texts name what those cells hold, so c must be working on this m and not on a copy of
  // it. Cell 10 is the last one.
  m.percorso.crea(10);
  // A status as the compile records it: what went wrong, where the record stands, its key and its
  // position. The cell is missing here because the loop sets it for each case.
  problema a;
  a.genere = genere_problema::stato;
  a.codice = codice::cartello_occupato;
  a.dove = {quale_file::linea, 4, 1};
  a.record = "cartello_indicatore";
  // Stays 500 in both cases while the cell changes from 10 to 9, so the message has to take the
  // position and the cell from their own fields and not work one out from the other.
  a.posizione = 500;
  // Hides the caso of the namespace inside this test: one occupied cell, what stands on it and the
  // message in the two languages.
  struct caso {
    std::int64_t cella;
    std::uint8_t tipo;
    const char *inglese, *italiano;
  };
  const caso casi[] = {
      {10, tipo_cella::segnale,
       "\"cartello_indicatore\" at 500 m: indication board on an occupied cell: cell 10 already holds a signal "
       "(status 6); move the board to a cell where no other object stands",
       "\"cartello_indicatore\" a 500 m: cartello indicatore su una cella occupata: la cella 10 contiene già un "
       "segnale (stato 6); spostate il cartello in una cella dove non si trova nessun altro oggetto"},
      {9, tipo_cella::fermata,
       "\"cartello_indicatore\" at 500 m: indication board on an occupied cell: cell 9 already holds a station's "
       "stop cell (status 6); move the board to a cell where no other object stands",
       "\"cartello_indicatore\" a 500 m: cartello indicatore su una cella occupata: la cella 9 contiene già la "
       "cella di fermata di una stazione (stato 6); spostate il cartello in una cella dove non si trova nessun altro "
       "oggetto"}};
  for (const caso& k : casi) {
    SCOPED_TRACE(k.cella);
    m.percorso(k.cella).tipo = k.tipo;
    a.cella = k.cella;
    // Replaces the list instead of adding to it, so each turn gives one diagnostic. The signal set
    // in cell 10 is still there in the second turn, which must speak of cell 9.
    c.problemi = {a};
    // The function that turns a quale_file into a name ignores its argument here, so the file
    // expected below is the name it returns and not the "l" given to the compile state.
    const std::vector<diagnostica> d = stati_registrati(c, [](quale_file) { return std::string("Rc_linea.txt"); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].grado, livello::errore);
    EXPECT_EQ(d[0].file, "Rc_linea.txt");
    EXPECT_EQ(d[0].riga, 4);
    EXPECT_EQ(d[0].colonna, 1);
    EXPECT_EQ(d[0].codice, codice::cartello_occupato);
    // One message object holds both languages, so they are compared here without a second call.
    EXPECT_EQ(d[0].messaggio.inglese(), k.inglese);
    EXPECT_EQ(d[0].messaggio.italiano(), k.italiano);
  }
}

// The text quoted in a message comes from a file in Windows-1252 and goes out as UTF-8. A tab
// becomes the two characters \t, and the control bytes 01 and 7F become \x with two capital
// hexadecimal digits, so they can be seen in a terminal.
TEST(RilieviCompilazione, QuotedTextShowsTabsAndControlBytes) {
  EXPECT_EQ(testo_visibile("a\tb\x01\x7F"), "a\\tb\\x01\\x7F");
  // The single byte E0 becomes the two UTF-8 bytes C3 A0: an accented letter is converted and not
  // written as an escape.
  EXPECT_EQ(testo_visibile("Citt\xE0"), "Citt\xC3\xA0");
  EXPECT_EQ(testo_visibile(""), "");
}

// A warning about a value stands on that value and says what is stored and
// what to write; a status whose detail says how to mend it gets no remedy
// about another matter. Each in both languages.
TEST(RilieviCompilazione, WarningsOnAValueSayWhatIsStoredAndHowToMendIt) {
  const std::string it = "it";
  // The columns point at the value: in "velocita, 0, 72" the 72 begins at column 14, and with a
  // tab the value begins at the tab itself, column 13. 72 km/h is stored as 14 fives, so 70. The
  // codes 12 and 0 give 10 × 12 + 0 = 120. Among the errors, a length of -7000 m plus the 7000 m
  // after the route ends the track at 0 m, so cell 0 is all there is and the finishing pass finds
  // no cell 1.
  const caso casi[] = {
      {"a limit not a multiple of 5, on the limit",
       L,
       treno("velocita, 0, 72\r\n"),
       {{"warning",
         nt,
         2,
         14,
         {},
         "speed limit 72 km/h is not a multiple of 5: it is stored in units of 5 km/h, as 70 km/h; write 70 (or the "
         "multiple of 5 you mean)"}},
       {},
       0},
      {"the same in Italian",
       L,
       treno("velocita, 0, 72\r\n"),
       {{"warning",
         nt,
         2,
         14,
         {},
         "il limite di velocità 72 km/h non è multiplo di 5: viene memorizzato in unità di 5 km/h, come 70 km/h; "
         "scrivete 70 (o il multiplo di 5 che intendete)"}},
       {"--lingua", it},
       0},
      {"a signal code above 9, on the code",
       L,
       treno("velocita, 0, 60\r\nsegnale, 1050, 0,12,0,0,0,0,0,0,0,0\r\n"),
       {{"warning",
         nt,
         3,
         18,
         {},
         "the signal codes s1 12 and d1 0 are not both 0 to 9: the pair is stored as one number, 10 × s1 + d1 = "
         "120, which reads back as s1 12 and d1 0, not as two one-digit codes; give s1 and d1 from 0 to 9"}},
       {},
       0},
      {"the clock's minutes above 59, on the minutes",
       L,
       treno("orologio, 14, 75, 0\r\nvelocita, 0, 60\r\n"),
       {{"warning",
         nt,
         2,
         15,
         {},
         "l'orologio 14:75:00 ha minuti o secondi oltre 59: i suoi tre valori vengono memorizzati come scritti"}},
       {"--lingua", it},
       0},
      {"a tab before a value is named",
       L,
       treno("velocita, 0,\t60\r\n"),
       {{"warning",
         nt,
         2,
         13,
         {},
         "il valore 2 di \"velocita\" comincia con una tabulazione (\"\\t60\"), che un campo numerico non salta: "
         "viene letto come 0; separate i valori con una virgola e spazi, non con tabulazioni"}},
       {"--lingua", it},
       0},
      {"a station time written with a colon",
       L,
       treno("velocita, 0, 60\r\nstazione, 1000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 7:19,0,0, A\r\n"),
       {{"warning",
         nt,
         3,
         50,
         {},
         "value 14 of \"stazione\" reads \"7:19\" as 7: a time is written as three values, hours, minutes and "
         "seconds, each after a comma (\"7, 19, 0\")"}},
       {},
       0},
      {"a board at 0 m: at its record, with where to move it",
       G + "cartello_indicatore, 0, (F)\r\n[fine]\r\n",
       treno(""),
       {{"error",
         nl,
         4,
         1,
         {},
         "Errore n. 1250 (un oggetto si trova sulla cella 1, il cui primo valore è riservato): il cartello "
         "indicatore a 0 m cade sulla cella 1; spostate il record \"cartello_indicatore\" a 100 m o oltre"}},
       {"--lingua", it},
       2},
      {"a curve key without class: no remedy about the plan's length",
       G + "curvad, 100, 50\r\n[fine]\r\n",
       treno(""),
       {{"error", nl, 4, 1, 103,
         "\"curvad\": la chiave di curva \"curvad\" non ha la cifra della classe da 1 a 6, quindi la curva non ha "
         "curvatura; scrivete la classe nella chiave (\"curvad3\") (stato 103, chiave di curva senza la cifra della "
         "classe, o pianta troppo lunga)"}},
       {"--lingua", it}},
      {"two stations swapped: no remedy about the distance",
       L,
       treno("stazione, 2000, 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14,6,0, B\r\n" + A),
       {{"error", nt, 3, 1, 22,
         "\"stazione\" at 1000 m: station \"A\" at 1000 m comes after station \"B\" at 2000 m in the file but not "
         "along the route: give the stations in route order (status 22, stations less than 350 m apart)"}}},
      {"no [generale]: its own cause, not a missing length record",
       "lunghezza percorso, 5000\r\n",
       treno(""),
       {{"error", nl, 1, 21, 102,
         "no \"[generale]\" section in the line description file (status 102); begin the line description file with "
         "a \"[generale]\" line"},
        {"error",
         "",
         0,
         0,
         {},
         "no compiled file: the line description file has no \"[generale]\" line, so its route length is never read "
         "and no track is made (status 102)"}},
       {},
       2},
      {"a route too long: its own cause",
       "[generale]\r\nlunghezza percorso, 2000000\r\n[pendenze]\r\n[fine]\r\n",
       treno(""),
       {{"error", nl, 2, 1, 1,
         "\"lunghezza percorso\": lunghezza del percorso oltre 1 000 000 m (stato 1); date una "
         "\"lunghezza percorso\" di al più 1000000"},
        {"error",
         "",
         0,
         0,
         {},
         "nessun file compilato: la lunghezza del percorso supera 1000000 m, quindi il binario non viene creato "
         "(stato 1)"}},
       {"--lingua", it},
       2},
      {"a track of one cell: no internal words",
       "[generale]\r\nlunghezza percorso, -7000\r\n[pendenze]\r\n[fine]\r\n",
       treno(""),
       {{"error",
         nl,
         2,
         1,
         {},
         "the route length -7000 m is negative and leaves no track to finish (it must be above -6975 m): the "
         "compile fails and writes nothing"},
        {"error", nl, 3, 1, 25,
         "\"[pendenze]\": the record reaches a cell outside the track: a position or a stretch of it lies before the "
         "route's start or past the track's end (cells 0 to 0, up to 0 m); the route is -7000 m long (line 2) "
         "(status 25, the compile stopped at this record)"},
        {"error",
         "",
         0,
         0,
         {},
         "no compiled file: the track has only cell 0, and the finishing pass needs cell 1; give a route length "
         "above -6975 m"}},
       {},
       2},
      {"hyphen lines past the end of the general section: at the hyphen line, no record blamed",
       "[generale]\r\nlunghezza percorso, 5000\r\n-----\r\n-----\r\n",
       treno(""),
       {{"error", nl, 4, 1, 25,
         "the file ends after hyphen lines in its general section, which passes over them looking for a key and "
         "reads past the file's end; remove the hyphen lines, or end the general section with the line "
         "\"[pendenze]\" (status 25, the compile stopped at this record)"}}},
  };
  // Several cases expect two or three diagnostics with the cause first and the error of the whole
  // run last; verifica compares by index, so that order is part of the test.
  for (const caso& c : casi) verifica(c);
}

// A missing line file is the cause the run names for its missing track;
// the page --html writes is one of the files written, last.
TEST(RilieviCompilazione, TheRunNamesItsCauseAndTheFilesItWrote) {
  {
    cartella_temporanea dir;
    // Writes the train file alone, so the line file named on the command line does not exist.
    scrivi(dir.file(nt), treno(""));
    const risultato_processo r = esegui({COMPILA_EXE, nl, nt, "--treno", "77"}, dir.percorso());
    const auto d = nlohmann::json::parse(r.out)["diagnostica"];
    ASSERT_EQ(d.size(), 2u) << r.err;
    EXPECT_EQ(d[0]["codice"], 101);
    // A null file marks the finding as one of the whole run: status 101 stands first as the cause,
    // and the missing track follows from it.
    EXPECT_EQ(d[1]["file"], nullptr);
    EXPECT_EQ(d[1]["messaggio"],
              "no compiled file: the line description file is missing, so no track is made (status 101)");
    EXPECT_EQ(r.stato, 2);
  }
  cartella_temporanea dir;
  scrivi(dir.file(nl), L);
  scrivi(dir.file(nt), treno("velocita, 0, 60\r\n"));
  const risultato_processo r = esegui({COMPILA_EXE, nl, nt, "--treno", "77", "--html", "v.html"}, dir.percorso());
  // The checks below need a run that wrote its files, so a failure here ends the test and shows
  // stderr.
  ASSERT_EQ(r.stato, 0) << r.err;
  const auto f = nlohmann::json::parse(r.out)["files"];
  // The three compiled files, as in the runs above, and the page.
  ASSERT_EQ(f.size(), 4u) << r.out;
  const std::string pagina = f.back();
  // Only the last part of the path is compared, so the JSON may give the page with its folder.
  EXPECT_EQ(std::filesystem::path(pagina).filename(), "v.html");
  EXPECT_TRUE(std::filesystem::is_regular_file(pagina));
  // The run ends its stderr with the files it wrote, separated by commas and in the order of the
  // JSON, so the page comes last there too. This closing text is why the other tests compare the
  // beginning of stderr only.
  EXPECT_TRUE(r.err.ends_with(", " + pagina + "\n")) << r.err;
}

}  // namespace
}  // namespace scenario::test
