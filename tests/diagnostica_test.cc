// What compila tells an author about each kind of mistake: the exact
// message, its file, line, column and level, on standard error and in the
// JSON result, through the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <tuple>

#include "aiuti.h"
#include "base/messaggi.h"
#include "description/codifica_1252.h"
#include "description/righe.h"
#include "description/scenario_incorporato.h"

namespace scenario::test {
namespace {

// Runs the compile executable on pairs of small line and train files in temporary directories and
// compares its exit status, standard error and JSON with what is wanted. The table-driven tests
// hand each case to verifica, which writes the two files, compiles them, checks both outputs and
// then passes the parsed JSON to confronta_con_server. That second step replays the same texts to
// the language server and wants the same diagnostics in the same order, so one table entry fixes
// the behaviour of both front ends. The tests after those run the executable directly for the
// built-in texts, a missing line file and the two languages. The last one runs nothing: it
// compares the guide's table with the message table. These two file names are shared throughout
// and are also written out inside some of the wanted messages.
const std::string nl = "Rt_linea.txt", nt = "Rt_77-.txt";

// One wanted diagnostic. The same values serve twice: field by field against the JSON, and joined
// by riga_di into the line wanted on standard error.
struct atteso {
  const char* livello;  // "error", "warning" or "note"
  std::string file;
  // Both count from 1. Only riga decides whether there is a place: when it is 0, colonna is
  // ignored and the JSON must hold null for both.
  int riga, colonna;  // 0: none
  // The status number. When empty, the JSON must hold null here, and the server is then expected
  // to send the rule's name as its code instead.
  std::optional<int> codice;
  std::string messaggio;
};

// One run of verifica. The name is more than a label: "missing train file" is compared as text to
// decide whether the train file is written at all, so renaming that case changes what it tests.
struct caso {
  const char* nome;
  std::string linea, treno;         // the files' texts
  // The count must match exactly, so a new finding on an existing text fails its case until it is
  // added here at its place in the order.
  std::vector<atteso> diagnostica;  // every one, in order
};

// One record line of a station of kind 12, length 300, at p, timed h:m.
std::string stazione(int p, const char* nome, int m = 6) {
  // The hour is fixed at 14 and only the minutes vary; 75 is passed on purpose to get a time that
  // must be carried over. The name goes in without quotes, so it must not hold a comma, which
  // would end the field.
  return "stazione, " + std::to_string(p) + ", 12, 300, 0,0,0, 0,0,0, 0,0,0, 0, 14," + std::to_string(m) + ",0, " +
         nome + "\r\n";
}
// A signal record is s1, a position, then sx: s1 + "1050" + sx gives one full line, line end
// included. A case that needs other values after the position writes them itself in place of sx.
const std::string s1 = "segnale, ", sx = ", 1,0,0,0,0,0,0,0,0,0\r\n";

// Gives for example "Rt_linea.txt:4:16: warning: ..." with a place and "Rt_77-.txt: error: ..."
// without one. The code is not added, because where a status is shown it is already part of the
// message text.
std::string riga_di(const atteso& a) {
  std::string r = a.file;
  if (a.riga > 0) r.append(":").append(std::to_string(a.riga)).append(":").append(std::to_string(a.colonna));
  return r + ": " + a.livello + ": " + a.messaggio;
}

// The messages of an editor that opens the line file (and the train file
// when it is there), as an editor reading Windows-1252 holds them, then
// ends the session.
std::string sessione_editor(const cartella_temporanea& dir, const caso& c, bool con_treno) {
  std::string s;
  // Adds one message with its header. The length must count the bytes of the body, not its
  // characters, which is what size() gives on the dumped UTF-8; a wrong count would make the
  // reader lose its place in all that follows.
  const auto manda = [&](const nlohmann::json& m) {
    const std::string b = m.dump();
    s += "Content-Length: " + std::to_string(b.size()) + "\r\n\r\n" + b;
  };
  // The handshake has to come first: a language server takes no documents before it. The empty
  // objects are built explicitly because bare braces would become null in this JSON library.
  manda({{"jsonrpc", "2.0"},
         {"id", 1},
         {"method", "initialize"},
         {"params", {{"capabilities", nlohmann::json::object()}}}});
  manda({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", nlohmann::json::object()}});
  // Opens a document under the URI of the file on disk, so that the server's answers can be
  // matched by path. The text is converted first because dump() throws on bytes that are not valid
  // UTF-8, and JSON strings cannot carry Windows-1252 bytes.
  const auto apri = [&](const std::string& nome, const std::string& testo) {
    manda({{"jsonrpc", "2.0"},
           {"method", "textDocument/didOpen"},
           {"params",
            {{"textDocument",
              {{"uri", "file://" + dir.file(nome)},
               {"languageId", "x"},
               {"version", 1},
               {"text", da_1252_a_utf8(testo)}}}}}});
  };
  apri(nl, c.linea);
  // Without this message the server knows the train file only from the disk, where the
  // missing-file case has not written it either.
  if (con_treno) apri(nt, c.treno);
  // The order of these two matters: the protocol has a server end with status 0 only if shutdown
  // came before exit, and the caller checks for that status.
  manda({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
  manda({{"jsonrpc", "2.0"}, {"method", "exit"}});
  return s;
}

// The language server on the same two files says what compila said: each
// diagnostic on its file's document (one of no file, or of a file that is
// not there, on the line file's at its start), in the same order, with the
// same level, code and message (the files named by their full paths).
void confronta_con_server(const cartella_temporanea& dir, const caso& c, const nlohmann::json& compila) {
  // An empty train text alone does not mean a missing file, since an empty file that exists is a
  // different input. This test must stay the same as the one in verifica, or the server would be
  // shown other files than the compile was.
  const bool con_treno = !c.treno.empty() || c.nome != std::string("missing train file");
  // The whole session is prepared as a file and read as standard input, so nothing has to be sent
  // in step with the answers.
  scrivi(dir.file("sessione"), sessione_editor(dir, c, con_treno));
  // A shell is used only for the redirection. With exec the server replaces it, so the status read
  // below is the server's own, and the relative name works because the command runs in the
  // temporary directory.
  const risultato_processo r =
      esegui({"/bin/sh", "-c", std::string("exec '") + COMPILA_EXE + "' --lsp < sessione"}, dir.percorso());
  ASSERT_EQ(r.stato, 0) << r.err;
  // The last list published for each document. A publication replaces the earlier one for the same
  // URI, and the line file may be published again once the train file is opened, so only the final
  // lists are compared.
  std::map<std::string, nlohmann::json> ultime;
  // Walks the output message by message. After each one, i jumps past the whole body, so a
  // header-like text inside a message could not be taken for the next header.
  for (std::size_t i = 0; (i = r.out.find("Content-Length: ", i)) != std::string::npos;) {
    // 16 is the length of "Content-Length: "; stoul stops by itself at the carriage return after
    // the digits.
    const std::size_t n = std::stoul(r.out.substr(i + 16));
    const std::size_t corpo = r.out.find("\r\n\r\n", i) + 4;
    const auto m = nlohmann::json::parse(r.out.substr(corpo, n));
    if (m.value("method", "") == "textDocument/publishDiagnostics")
      ultime[m["params"]["uri"].get<std::string>()] = m["params"]["diagnostics"];
    i = corpo + n;
  }
  // For each document, the index of the next diagnostic not yet matched. The compile gives one
  // list for both files and the server one list a document, so order can only be compared within a
  // document.
  std::map<std::string, std::size_t> prossima;
  const std::string cartella = dir.percorso() + "/";
  for (std::size_t i = 0; i < compila.size(); ++i) {
    const auto& d = compila[i];
    const bool senza_file = d["file"].is_null() || (d["file"] == nt && !con_treno);
    const std::string uri = "file://" + dir.file(senza_file ? nl : d["file"].get<std::string>());
    // Stops here rather than going on, because the next line would index past the list's end. If
    // the server published nothing for this URI, the lookup makes a null value of size 0 and the
    // assertion fails as it should.
    ASSERT_LT(prossima[uri], ultime[uri].size()) << "diagnostic " << i << " missing from the server's";
    const auto& v = ultime[uri][prossima[uri]++];
    std::string messaggio = v["message"];
    // The server names files by full path, the compile by the bare names it was given. Removing
    // the directory with its final slash wherever it occurs turns both the file named first and
    // one named later in the text into the short form.
    for (std::size_t k; (k = messaggio.find(cartella)) != std::string::npos;) messaggio.erase(k, cartella.size());
    EXPECT_EQ(messaggio, d["messaggio"]) << i;
    // The protocol's numbers: 1 is error, 2 warning and 3 information, which is where a note goes.
    EXPECT_EQ(v["severity"], d["livello"] == "error" ? 1 : d["livello"] == "warning" ? 2 : 3) << i;
    // A diagnostic with a status carries that number as its code, and one without carries its
    // rule's name. If the server sent no code, value() gives null and the comparison fails.
    EXPECT_EQ(v.value("code", nlohmann::json()), d["codice"].is_null() ? d["regola"] : d["codice"]) << i;
    const int riga = senza_file || d["riga"].is_null() ? 0 : d["riga"].get<int>() - 1;
    const int colonna = senza_file || d["riga"].is_null() ? 0 : d["colonna"].get<int>() - 1;
    EXPECT_EQ(v["range"]["start"], nlohmann::json({{"line", riga}, {"character", colonna}})) << i;
    // A link to a second place is wanted exactly when the compile names one that has a line. The
    // contains() test must stay first, because d is const and indexing a key it lacks is not
    // allowed.
    EXPECT_EQ(v.contains("relatedInformation"), d.contains("collegato") && !d["collegato"]["riga"].is_null()) << i;
  }
  // The loop above shows that nothing is missing; this shows that nothing is left over. A document
  // published with an empty list passes, as its counter is created at 0.
  for (const auto& [uri, v] : ultime) EXPECT_EQ(prossima[uri], v.size()) << uri << ": more than compila said";
}

// Checks one case from start to end. An assertion that fails here leaves only this function, so
// the cases after it in the table still run.
void verifica(const caso& c) {
  SCOPED_TRACE(c.nome);
  cartella_temporanea dir;
  scrivi(dir.file(nl), c.linea);
  // Must agree with the same condition in confronta_con_server: any other case with an empty train
  // text gets an empty file, not a missing one.
  if (!c.treno.empty() || c.nome != std::string("missing train file")) scrivi(dir.file(nt), c.treno);
  const risultato_processo r = esegui({COMPILA_EXE, nl, nt, "--treno", "77"}, dir.percorso());
  std::string riassunto;
  for (const atteso& a : c.diagnostica) riassunto += riga_di(a) + "\n";
  // Shows both full lists with any failure below. Without it a wrong count would be reported as
  // two numbers, with no hint of which diagnostic came or went.
  SCOPED_TRACE("wanted:\n" + riassunto + "got:\n" + r.err);
  const auto j = nlohmann::json::parse(r.out);
  const auto& d = j["diagnostica"];
  // Has to stop on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(d.size(), c.diagnostica.size());
  std::string err;
  std::size_t errori = 0, note = 0;
  for (std::size_t i = 0; i < d.size(); ++i) {
    const atteso& a = c.diagnostica[i];
    EXPECT_EQ(d[i]["livello"], a.livello) << i;
    EXPECT_EQ(d[i]["file"], a.file) << i;
    EXPECT_EQ(d[i]["riga"], a.riga > 0 ? nlohmann::json(a.riga) : nlohmann::json(nullptr)) << i;
    EXPECT_EQ(d[i]["colonna"], a.riga > 0 ? nlohmann::json(a.colonna) : nlohmann::json(nullptr)) << i;
    EXPECT_EQ(d[i]["codice"], a.codice ? nlohmann::json(*a.codice) : nlohmann::json(nullptr)) << i;
    EXPECT_EQ(d[i]["messaggio"], a.messaggio) << i;
    err += riga_di(a) + "\n";
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    errori += a.livello == std::string("error");
    note += a.livello == std::string("note");
  }
  // Standard error must begin with these lines, in the order of the JSON and with nothing before
  // or between them. A case that wants none compares two empty strings here.
  EXPECT_EQ(r.err.substr(0, err.size()), err);
  // The files written, at the end of the closing line, when there is no
  // error.
  const std::string chiusa = std::to_string(errori) + (errori == 1 ? " error, " : " errors, ") +
                             std::to_string(d.size() - errori - note) +
                             (d.size() - errori - note == 1 ? " warning" : " warnings") +
                             (note == 0 ? "" : ", " + std::to_string(note) + (note == 1 ? " note" : " notes")) +
                             (errori == 0 ? file_scritti(dir.percorso()) : "") + "\n";
  // Only the end is tested. With one error and nothing else it reads "1 error, 0 warnings"; notes
  // are named only when there are some, and the files written only when there is no error.
  EXPECT_TRUE(r.err.ends_with(chiusa)) << r.err;
  // An error of any kind leaves no compiled file; warnings alone do not.
  EXPECT_EQ(r.stato == 0, errori == 0) << r.stato;
  // The JSON must list files exactly when no error was counted, so warnings and notes do not empty
  // the list.
  EXPECT_EQ(j["files"].empty(), errori > 0);
  // Comes last because it takes the compile's JSON as its model: if that is wrong, the checks
  // above have already said so.
  confronta_con_server(dir, c, d);
}

const std::string L = linea_minima(5000);
const std::string T = treno_minimo();

// Each kind of mistake the compile takes without a word, found by the check.
TEST(Diagnostica, TheCheckNamesWhatTheCompileTakesSilently) {
  // A finding on a key stands at column 1, one on a value where the value begins: in "pendenza,
  // 300, 200" the 200 starts at column 16. Columns count characters, so the two-byte letter before
  // U+0444 counts once and gives 35, not 36. Wrapped values follow from the field's width: 200 -
  // 256 = -56, 300 - 256 = 44, 40000 - 65536 = -25536. The time 14:75 is carried over to 15:15.
  // None of these has a status, so the code is left empty.
  const caso casi[] = {
      {"unknown key",
       linea_minima(5000, "pendnza, 300, 2\r\n"),
       T,
       {{"warning",
         nl,
         4,
         1,
         {},
         "the key \"pendnza\" names no record and is dropped; the values after it are read as keys; did you mean "
         "\"pendenza\"?"}}},
      {"unknown key in the train file",
       L,
       treno_minimo("segnali, 1000, 1,0,0,0,0,0,0,0,0,0\r\n"),
       {{"warning",
         nt,
         2,
         1,
         {},
         "the key \"segnali\" names no record and is dropped; the values after it are read as keys; did you mean "
         "\"segnale\"?"}}},
      {"letter case",
       "[generale]\r\nlunghezza percorso, 5000\r\nSfondo uno, 1\r\n[curve]\r\n[fine]\r\n",
       T,
       {{"warning",
         nl,
         3,
         1,
         {},
         "the key \"Sfondo uno\" names no record: the words of \"sfondo uno\" must be written in lower case, "
         "exactly as shown"}}},
      {"no [generale] in the train file",
       L,
       "velocita, 0, 60\r\n[fine]\r\n",
       {{"error",
         nt,
         0,
         0,
         {},
         "no \"[generale]\" line: the train file is not read at all and the scenario gets no train; begin the file "
         "with a \"[generale]\" line"}}},
      {"no head before the track records",
       "[generale]\r\nlunghezza percorso, 5000\r\npendenza, 0, 1\r\npendenza, 100, 2\r\n[fine]\r\n",
       T,
       {{"error",
         nl,
         3,
         1,
         {},
         "the track record \"pendenza\" stands in the general section, where track records are not read: put a "
         "head line such as \"[pendenze]\" after the general records"}}},
      {"a general record in the track part",
       linea_minima(5000, "sfondo uno, 1\r\n"),
       T,
       {{"warning",
         nl,
         4,
         1,
         {},
         "the key \"sfondo uno\" is a \"sfondo uno\" record after the general section, where it is not read"}}},
      {"decimal point and letters in numbers",
       linea_minima(5000, "pendenza, 300, 1.5\r\npendenza, 400m, 1\r\n"),
       T,
       {{"warning",
         nl,
         4,
         16,
         {},
         "value 2 of \"pendenza\" reads \"1.5\" as 1: a number field takes whole numbers only, without a decimal "
         "point"},
        {"warning",
         nl,
         5,
         11,
         {},
         "value 1 of \"pendenza\" reads \"400m\" as 400: a number field takes only digits, with an optional sign"}}},
      {"values stored wrapped",
       linea_minima(5000, "pendenza, 300, 200\r\n"),
       treno_minimo("aderenza, 0, 300\r\nrallentamento, 2000, 40000, 100, 0,0,0\r\n" + s1 +
                    "3000, 2,0,0,0,0,0,0,0,0,300\r\n"),
       {{"warning",
         nl,
         4,
         16,
         {},
         "the gradient 200 per mille does not fit: it must lie between -100 and 155, and is stored wrapped as -56 "
         "per mille"},
        {"warning",
         nt,
         2,
         14,
         {},
         "the adhesion 300 % does not fit: it must lie between 0 and 255, and is stored wrapped as 44 %"},
        {"warning",
         nt,
         3,
         22,
         {},
         "the slowdown's speed 40000 km/h does not fit: it must lie between -32768 and 32767, and is stored "
         "wrapped as -25536 km/h"},
        {"warning",
         nt,
         4,
         34,
         {},
         "the signal's time 300 does not fit: it must lie between 0 and 255, and is stored wrapped as 44"}}},
      {"text cut by a comma",
       linea_minima(5000, "cartello_indicatore, 1000, (Km 1, 2)\r\n"),
       T,
       {{"warning",
         nl,
         4,
         28,
         {},
         "the text \"(Km 1\" is cut by a comma: the rest of the line is read as keys; write the text in double "
         "quotes to keep the comma"}}},
      {"too many values",
       linea_minima(5000, "pendenza, 300, 2, 4\r\n"),
       T,
       {{"warning",
         nl,
         4,
         1,
         {},
         "the line has more fields than \"pendenza\" takes (2 values): the rest is read as keys and dropped"}}},
      {"too few values, the rest on a line of values",
       linea_minima(5000, "pendenza, 300\r\n  1\r\n"),
       T,
       {{"warning",
         nl,
         4,
         1,
         {},
         "\"pendenza\" takes 2 values but its line ends before value 2, which is read from line 5"}}},
      {"quote never closed",
       linea_minima(5000, "cartello_indicatore, 1000, \"(Km 1)\r\n"),
       T,
       {{"error",
         nl,
         4,
         28,
         {},
         "the double quote that opens value 2 of \"cartello_indicatore\" is never closed: the text takes the rest "
         "of the file"}}},
      {"past the route's end",
       linea_minima(5000, "pendenza, 5500, 1\r\n"),
       treno_minimo("velocita, 6000, 50\r\n"),
       {{"warning",
         nl,
         4,
         1,
         {},
         "\"pendenza\" at 5500 m lies past the route's end (5000 m), in the 7000 m of track after it: keep every "
         "record within the route length"},
        {"warning",
         nt,
         2,
         1,
         {},
         "\"velocita\" at 6000 m lies past the route's end (5000 m), in the 7000 m of track after it: keep every "
         "record within the route length"},
        {"warning",
         nt,
         2,
         1,
         {},
         "the first \"velocita\" record is at 6000 m and none is at 0 m: the cells before it, up to 6000 m, get the "
         "speed limit 0 km/h; add one at 0 m"}}},
      {"station times",
       L,
       treno_minimo(stazione(1000, "A") + stazione(2000, "B", 5) + stazione(3000, "C", 75)),
       {{"warning",
         nt,
         3,
         1,
         {},
         "station \"B\" at 14:05:00 is timed before station \"A\" at 14:06:00, the station before it: station "
         "times must not go back"},
        {"warning",
         nt,
         4,
         53,
         {},
         "station \"C\": the time 14:75:00 has minutes or seconds above 59; it is stored as 15:15:00"}}},
      {"UTF-8",
       linea_minima(5000, "cartello_indicatore, 1000, (Citt\xC3\xA0)\r\n"),
       T,
       {{"note",
         nl,
         0,
         0,
         {},
         "UTF-8 text: read converted to Windows-1252, one byte a character, as a package's build reads it"}}},
      {"a character Windows-1252 has no byte for",
       linea_minima(5000, "cartello_indicatore, 1000, (Citt\xC3\xA0 \xD1\x84)\r\n"),
       T,
       {{"error",
         nl,
         4,
         35,
         {},
         "the character U+0444 \"\xD1\x84\" has no Windows-1252 byte, so the file cannot be read as a package reads "
         "it; write it with characters Windows-1252 has (the letters of Western European languages, \xE2\x82\xAC, "
         "the typographic quotes): saving the file as Windows-1252 (Western European) in your editor names those it "
         "cannot keep"}}},
  };
  // Each case gets its own temporary directory, so no file left by one can reach the next.
  for (const caso& c : casi) verifica(c);
}

// A cell found occupied names what stands on it and the record that put it
// there.
TEST(Diagnostica, AnOccupiedCellNamesWhatHoldsIt) {
  // The diagnostic stands on the record read second and names the first by file, line and column,
  // so swapping two records changes the status: a signal on an advance mark is 16, an advance mark
  // on a signal 17. A position's cell is position / 50 + 1, so 1050 m is cell 22. The advance mark
  // is 1200 m before the slowdown: from 3000 m it falls at 1800 m, cell 37. The point at 1850 m,
  // itself in cell 38 by that count, is refused for cell 37, the one before.
  const caso casi[] = {
      {"signal on a stop cell",
       L,
       treno_minimo(stazione(1000, "A") + s1 + "1050" + sx),
       {{"error", nt, 3, 1, 16,
         "\"segnale\" at 1050 m: signal cell occupied: cell 22 already holds the stop cell of station 1 \"A\", put there by the \"stazione\" record at Rt_77-.txt:2:1 (status 16); move the signal to a free cell"}}},
      {"signal on an advance mark",
       L,
       treno_minimo("rallentamento, 3000, 30, 100, 0,0,0\r\n" + s1 + "1800" + sx),
       {{"error", nt, 3, 1, 16,
         "\"segnale\" at 1800 m: signal cell occupied: cell 37 already holds the advance mark of the slowdown at "
         "3000 m, put there by the \"rallentamento\" record at Rt_77-.txt:2:1 (status 16); move the signal to a free cell"}}},
      {"advance mark on a signal",
       L,
       treno_minimo(s1 + "1900" + sx + "rallentamento, 3100, 30, 100, 0,0,0\r\n"),
       {{"error", nt, 3, 1, 17,
         "\"rallentamento\" at 3100 m: slowdown advance cell occupied: cell 39 already holds the signal at 1900 m, "
         "put there by the \"segnale\" record at Rt_77-.txt:2:1 (status 17); free the cell 1200 m before the slowdown, or move "
         "the slowdown"}}},
      {"slowdown start on a signal",
       L,
       treno_minimo(s1 + "2000" + sx + "rallentamento, 2000, 30, 100, 0,0,0\r\n"),
       {{"error", nt, 3, 1, 18,
         "\"rallentamento\" at 2000 m: slowdown start cell occupied: cell 41 already holds the signal at 2000 m, put there by the \"segnale\" record at Rt_77-.txt:2:1 (status 18); move the slowdown's start to a free cell"}}},
      {"slowdown end on a board",
       linea_minima(5000, "cartello_indicatore, 2100, (F)\r\n"),
       treno_minimo("rallentamento, 2000, 30, 100, 0,0,0\r\n"),
       {{"error", nt, 2, 1, 19,
         "\"rallentamento\" at 2000 m: slowdown end cell occupied: cell 43 already holds the indication board at "
         "2100 m, put there by the \"cartello_indicatore\" record at Rt_linea.txt:4:1 (status 19); change the slowdown's length so it ends "
         "on a free cell"}}},
      {"approach marks on a signal",
       L,
       treno_minimo(s1 + "1750" + sx + "rallentamento, 3000, 30, 100, 0,1,0\r\n"),
       {{"error", nt, 3, 1, 20,
         "\"rallentamento\" at 3000 m: slowdown approach cells occupied: cell 36 already holds the signal at 1750 "
         "m, put there by the \"segnale\" record at Rt_77-.txt:2:1 (status 20); free the four cells before the advance cell, or "
         "set the approach value to 0"}}},
      {"board on an indicator board",
       linea_minima(5000, "indicatori_vmax, 1000, 60,60,60,0,,,,0\r\ncartello_indicatore, 1000, (F)\r\n"),
       T,
       {{"error", nl, 5, 1, 6,
         "\"cartello_indicatore\" at 1000 m: indication board on an occupied cell: cell 21 already holds the "
         "maximum-speed indicator board at 1000 m, put there by the \"indicatori_vmax\" record at Rt_linea.txt:4:1 (status 6); move "
         "the board to a cell where no other object stands"}}},
      {"indicator board on a board",
       linea_minima(5000, "cartello_indicatore, 1000, (F)\r\nindicatori_vmax, 1000, 60,60,60,0,,,,0\r\n"),
       T,
       {{"error", nl, 5, 1, 21,
         "\"indicatori_vmax\" at 1000 m: maximum-speed indicator board on an occupied cell: cell 21 already holds "
         "the indication board at 1000 m, put there by the \"cartello_indicatore\" record at Rt_linea.txt:4:1 (status 21); move the board "
         "to a cell where no other object stands"}}},
      {"point on an advance mark",
       L,
       treno_minimo("rallentamento, 3000, 30, 100, 0,0,0\r\nabbattimento, 1850, 0\r\n"),
       {{"error", nt, 3, 1, 7,
         "\"abbattimento\" at 1850 m: \"abbattimento\" point on an occupied cell: cell 37 already holds the advance "
         "mark of the slowdown at 3000 m, put there by the \"rallentamento\" record at Rt_77-.txt:2:1 (status 7); move the point to "
         "a cell where no other object stands"}}},
  };
  // The two remaining slowdown cells are reached the same way: 2000 m plus a length of 100 m ends
  // at 2100 m, cell 43, and the four approach cells before advance cell 37 are 33 to 36, where the
  // signal at 1750 m stands.
  for (const caso& c : casi) verifica(c);
}

// Every status at its own record, root cause first; a failure of the
// compile at the record and the value that caused it; a missing file first.
TEST(Diagnostica, EveryStatusAtItsRecordRootCauseFirst) {
  // The track is the route plus 7000 m, here 12000 m, and a position may be at most 11900 m, so
  // 12950 fails. That status is still set when the train file is read, so a signal at a good
  // position is reported too, but as a consequence and second. Speeds are stored in fifths in one
  // byte: 255 * 5 = 1275 is the most, and 2000 would need 400. Stations 300 m long at 1000 and
  // 1500 m have zones ending at 1150 and beginning at 1350, a gap of 200 m where 350 is needed.
  const caso casi[] = {
      {"status 15 of the line file carried into the train half",
       linea_minima(5000, "pendenza, 12950, 3\r\n"),
       treno_minimo(s1 + "1000" + sx),
       {{"error", nl, 4, 1, 15,
         "\"pendenza\" at 12950 m: position 12950 m lies beyond the track: the track ends at 12000 m, so this "
         "record's position may be at most 11900 m; the route is 5000 m long (line 2) (status 15, a record's position beyond the track); keep the "
         "record within the route length, or lengthen the route"},
        {"error", nt, 2, 1, 15,
         "\"segnale\" at 1000 m: reading of the train file stopped at this record, a consequence of the status 15 "
         "recorded at Rt_linea.txt:4:1 (posizione_errore is now 1000); fix that one first"}}},
      {"status 2 at the progressive record, as written",
       "[generale]\r\nlunghezza percorso, 5000\r\nprogressiva chilometrica uno, 0, 160825, 1\r\n[curve]\r\n[fine]\r\n",
       T,
       {{"error", nl, 3, 1, 2,
         "\"progressiva chilometrica uno\": position 0 m and value 160825 m must both be multiples of 50 (status 2, "
         "a kilometre progressive not a multiple of 50); make every \"progressiva\" position and kilometre value a "
         "multiple of 50"}}},
      {"a speed too high, at its own record",
       L,
       treno_minimo("velocita, 0, 2000\r\nvelocita, 1000, 60\r\n"),
       {{"error", nt, 2, 1, 25,
         "\"velocita\": the speed limit 2000 km/h is too high: it is stored in fifths in one byte, at most 1275 "
         "km/h (status 25, the compile stopped at this record)"}}},
      {"a number too wide, at its field",
       L,
       treno_minimo("orologio, 40000, 0, 0\r\n"),
       {{"error", nt, 2, 11, 25,
         "\"orologio\": the value 40000 does not fit its 16-bit field (-32768 to 32767) (status 25, the compile "
         "stopped at this record)"}}},
      {"stations too close: their zones",
       L,
       treno_minimo(stazione(1000, "A") + stazione(1500, "B", 9)),
       {{"error", nt, 3, 1, 22,
         "\"stazione\" at 1500 m: the zone of station \"B\" (1350 to 1650 m) begins 200 m after the zone of station "
         "\"A\" (850 to 1150 m) ends, less than 350 m (status 22, stations less than 350 m apart); move the station "
         "so its zone begins at least 350 m after the previous one ends"}}},
      {"stations out of order",
       L,
       treno_minimo(stazione(1000, "A") + stazione(500, "B", 9)),
       {{"error", nt, 3, 1, 22,
         "\"stazione\" at 500 m: station \"B\" at 500 m comes after station \"A\" at 1000 m in the file but not "
         "along the route: give the stations in route order (status 22, stations less than 350 m apart)"}}},
      {"missing train file",
       linea_minima(5000, "pendenza, 12950, 3\r\n"),
       "",
       {{"error", nt, 0, 0, {}, "no such file: the train description file is missing"},
        {"error", nl, 4, 1, 15,
         "\"pendenza\" at 12950 m: position 12950 m lies beyond the track: the track ends at 12000 m, so this "
         "record's position may be at most 11900 m; the route is 5000 m long (line 2) (status 15, a record's position beyond the track); keep the "
         "record within the route length, or lengthen the route"},
        {"error", nt, 0, 0, 25,
         "the description file cannot be read (status 25, the compile stopped at this record)"}}},
  };
  // In the missing-file case the train file appears twice: first without a status, as the cause,
  // and again at the end with status 25, when the compile gets to it. The line file's own error
  // comes between them.
  for (const caso& c : casi) verifica(c);
}

// The built-in scenario gives the check nothing to say but its one note,
// with the plan grid and without it (when curves are no records).
TEST(Diagnostica, TheBuiltInScenarioIsClean) {
  cartella_temporanea dir;
  // The built-in lines are written out as ordinary files, so they pass through the same reading
  // and checking as an author's text.
  scrivi(dir.file(nl), testo_di(righe_dati_linea()));
  scrivi(dir.file(nt), testo_di(righe_dati_treno()));
  // Both runs share the directory, so the second finds the first one's output there. The list of
  // files wanted for each run is therefore given by name.
  for (const std::vector<std::string>& arg : {std::vector<std::string>{COMPILA_EXE, nl, nt},
                                              std::vector<std::string>{COMPILA_EXE, nl, nt, "--senza-griglia"}}) {
    const risultato_processo r = esegui(arg, dir.percorso());
    EXPECT_EQ(r.stato, 0);
    // Three arguments mean the run with the grid. Without the grid no "Rt_linea.dat" is written,
    // so it must not be named in the closing line.
    const std::vector<std::string> scritti = arg.size() == 3
                                                 ? std::vector<std::string>{"Rt_linea.dat", "Rt_77.sim", "Rt_77.dat"}
                                                 : std::vector<std::string>{"Rt_77.sim", "Rt_77.dat"};
    // The whole of standard error is compared, not just its start and end, so one extra line of
    // any kind fails the test.
    EXPECT_EQ(r.err,
              nota_incorporata(nl) + "0 errors, 0 warnings, 1 note" + file_scritti(dir.percorso(), scritti) + "\n");
  }
}

TEST(Diagnostica, AMissingLineFileIsReportedAsMissing) {
  cartella_temporanea dir;
  // Only the train file is written; the line file named in the command does not exist.
  scrivi(dir.file(nt), T);
  const risultato_processo r = esegui({COMPILA_EXE, nl, nt}, dir.percorso());
  EXPECT_EQ(r.stato, 2);
  const auto d = nlohmann::json::parse(r.out)["diagnostica"];
  // Further diagnostics may follow, so only a minimum is asked for; it must hold before the first
  // one is read below.
  ASSERT_GE(d.size(), 1u);
  EXPECT_EQ(d[0]["codice"], 101);
  // Takes standard error up to its first line end. With no file to point into, the name is
  // followed directly by the level, without line or column.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "Rt_linea.txt: error: no line description file (status 101); put the line description file in place");
}

// A few of the check's findings in both languages, through the real
// executable: the same places, level and rule, the words of each language.
TEST(Diagnostica, TheCheckSpeaksEnglishAndItalian) {
  // Hides the outer caso inside this test: here a case has exactly one warning, the name of its
  // rule and a wording for each language, so verifica cannot be used.
  struct caso {
    const char* nome;
    std::string linea, treno;
    int riga;
    const char* regola;
    const char *inglese, *italiano;
    // Kept last with a default so that cases whose warning stands at the start of the line can
    // leave it out; only the gradient's gives one, 16.
    int colonna = 1;  // where the value the warning is about begins
  };
  // Gives speed and adhesion a record at 0 m, so the train file adds no warning to the one under
  // test. The third case replaces it with a speed record at 1000 m to provoke just that.
  const std::string T0 = treno_minimo("velocita, 0, 80\r\naderenza, 0, 30\r\n");
  const caso casi[] = {
      {"a hyphenated record key", linea_minima(5000, "pendenza-x, 400, 2\r\n"), T0, 4, "chiave_con_trattino",
       "the key \"pendenza-x\" holds a hyphen, so it is passed over like a line of hyphens: its \"pendenza\" record is "
       "lost and the values after it are read as keys; write the key without the hyphen",
       "la chiave \"pendenza-x\" contiene un trattino, quindi viene saltata come una riga di trattini: il suo record "
       "\"pendenza\" va perso e i valori che la seguono vengono letti come chiavi; scrivete la chiave senza "
       "trattino"},
      {"a gradient stored wrapped", linea_minima(5000, "pendenza, 300, 200\r\n"), T0, 4, "valore_avvolto",
       "the gradient 200 per mille does not fit: it must lie between -100 and 155, and is stored wrapped as -56 per "
       "mille",
       "la pendenza 200 per mille non è rappresentabile: deve stare fra -100 e 155, e si memorizza come -56 per "
       "mille",
       16},
      {"no speed record at 0 m", linea_minima(5000), treno_minimo("velocita, 1000, 80\r\naderenza, 0, 30\r\n"), 2,
       "senza_primo_a_zero",
       "the first \"velocita\" record is at 1000 m and none is at 0 m: the cells before it, up to 1000 m, get the "
       "speed limit 0 km/h; add one at 0 m",
       "il primo record \"velocita\" è a 1000 m e nessuno è a 0 m: le celle prima di esso, fino a 1000 m, hanno il "
       "limite di velocità 0 km/h; aggiungetene uno a 0 m"},
  };
  for (const caso& c : casi) {
    SCOPED_TRACE(c.nome);
    cartella_temporanea dir;
    scrivi(dir.file(nl), c.linea);
    scrivi(dir.file(nt), c.treno);
    // The place of the warning is derived from the rule, not stored in the case. A new case whose
    // warning stands in the train file has to be added to this condition.
    const std::string file = c.regola == std::string("senza_primo_a_zero") ? nt : nl;
    // Each language brings its wanted text and its word for the level. That word is translated on
    // standard error only: the JSON level stays "warning" in both, so a program reading it need
    // not know the language.
    for (const auto& [lingua, atteso, etichetta] :
         {std::tuple{"en", c.inglese, "warning"}, std::tuple{"it", c.italiano, "avviso"}}) {
      const risultato_processo r = esegui({COMPILA_EXE, "--lingua", lingua, nl, nt}, dir.percorso());
      EXPECT_EQ(r.stato, 0) << r.err;
      const auto d = nlohmann::json::parse(r.out)["diagnostica"];
      // Exactly one, so a second finding caused by the test's own text cannot go unseen.
      ASSERT_EQ(d.size(), 1u) << r.err;
      EXPECT_EQ(d[0]["livello"], "warning");
      EXPECT_EQ(d[0]["file"], file);
      EXPECT_EQ(d[0]["riga"], c.riga);
      EXPECT_EQ(d[0]["colonna"], c.colonna);
      // The rule's name is the same in both languages and identifies the finding whatever the
      // wording.
      EXPECT_EQ(d[0]["regola"], c.regola);
      EXPECT_EQ(d[0]["messaggio"], atteso);
      EXPECT_TRUE(r.err.starts_with(file + ":" + std::to_string(c.riga) + ":" + std::to_string(c.colonna) + ": " +
                                    etichetta + ": " + atteso + "\n"))
          << r.err;
    }
  }
}

// The rows of the message table's section of the authors' check that are
// checks (level errore or avviso), as the table's source file gives them.
std::vector<const riga_messaggio*> righe_del_controllo() {
  const std::string def = leggi(MESSAGGI_DEF);
  const std::size_t da = def.find("// --- the authors' check");
  // The section ends at the next marker of the same form. If there is none this is npos, and the
  // loop then runs to the end of the file.
  const std::size_t a = def.find("// ---", da + 1);
  // An EXPECT, since the ASSERT forms can only be used in a function that returns nothing. If the
  // marker is missing the loop finds no row, and the caller's minimum count fails too.
  EXPECT_NE(da, std::string::npos);
  std::vector<const riga_messaggio*> r;
  for (std::size_t i = def.find("MESSAGGIO(", da); i < a; i = def.find("MESSAGGIO(", i + 1)) {
    // The name is what stands between the opening bracket and the first comma, taken as written: a
    // space before the comma would become part of it and the lookup would fail.
    const std::size_t inizio = i + std::string_view("MESSAGGIO(").size();
    const std::string nome = def.substr(inizio, def.find(',', inizio) - inizio);
    const auto righe = righe_messaggi();
    const auto t = std::find_if(righe.begin(), righe.end(), [&](const riga_messaggio& x) { return x.nome == nome; });
    EXPECT_NE(t, righe.end()) << nome;
    // Rows of kind frase are pieces of text, not findings, and are left out. The pointers kept
    // here go on being used after the function returns, so righe_messaggi must give a view of a
    // table that lives on, not a copy of it.
    if (t != righe.end() && t->genere != genere_messaggio::frase) r.push_back(&*t);
  }
  return r;
}

// The guide's table of what compila checks is the check's rows: each with
// its level, and no other.
TEST(Diagnostica, TheGuideListsEveryCheckWithItsLevel) {
  const std::string guida = leggi(GUIDA_DESCRIZIONI);
  const std::size_t da = guida.find("### What `compila` checks besides the statuses");
  // Must stop here if the heading is not found: substr with npos as its start would throw.
  ASSERT_NE(da, std::string::npos);
  // Up to the next line that begins with "#", whatever the heading's depth. If this is the last
  // section, the very large length is cut to the end of the text.
  const std::string sezione = guida.substr(da, guida.find("\n#", da + 1) - da);
  const std::vector<const riga_messaggio*> righe = righe_del_controllo();
  // A floor against a search that finds next to nothing: two empty maps would be equal, and the
  // comparison at the end would prove nothing.
  EXPECT_GE(righe.size(), 40u);
  // Rule name to level, in the words the guide uses, so that the two maps can be compared
  // directly.
  std::map<std::string, std::string> nel_controllo;
  for (const riga_messaggio* r : righe)
    nel_controllo[std::string(r->nome)] = r->genere == genere_messaggio::errore ? "error"
                                          : r->genere == genere_messaggio::nota ? "note"
                                                                                : "warning";
  // The table's rows: | finding | level | `rule` | example |
  std::map<std::string, std::string> nella_guida;
  std::istringstream in(sezione);
  for (std::string riga; std::getline(in, riga);) {
    // Passes over prose and a separator row written as "|---"; rows of cells go on to the tests
    // below.
    if (!riga.starts_with("| ")) continue;
    std::vector<std::string> colonne;
    // Collects the cells that are followed by " | ", starting after the leading "| ". The last
    // cell ends the line without that separator and is not collected, so a row of four gives
    // three. A " | " inside a cell would shift the ones after it.
    for (std::size_t i = 2, j; (j = riga.find(" | ", i)) != std::string::npos; i = j + 3)
      colonne.push_back(riga.substr(i, j - i));
    // The third cell of a finding's row is a rule name in backquotes. The heading row has none
    // there and is dropped.
    if (colonne.size() < 3 || !colonne[2].starts_with('`')) continue;
    // Cuts off the two backquotes, one at each end.
    const std::string nome = colonne[2].substr(1, colonne[2].size() - 2);
    // Tested before storing, because the map would quietly replace the first row by the second and
    // the final comparison could still pass.
    EXPECT_EQ(nella_guida.count(nome), 0u) << nome << " twice";
    nella_guida[nome] = colonne[1];
  }
  // One comparison covers both directions: a check missing from the guide, a row for a check that
  // does not exist, and a level that differs each make the maps unequal.
  EXPECT_EQ(nella_guida, nel_controllo);
}

}  // namespace
}  // namespace scenario::test
