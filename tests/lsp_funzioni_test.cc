// The language server's answers besides diagnostics, from a description
// file's text and a real compile of it (the cell planner and the authors'
// check listening): positions in the protocol's units, the hover of a
// record, completion, the outline and the code actions, as the records the
// protocol's side sends (places in the text's bytes, kinds of their own).
#include "lsp/lsp_funzioni.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "aiuti.h"
#include "description/codifica_1252.h"
#include "lsp/lsp.h"
#include "run/compilazione_autore.h"

namespace scenario::test {
namespace {

using compila::lsp::genere_azione;
using compila::lsp::genere_simbolo;
using compila::lsp::genere_voce;
using compila::lsp::posizione_lsp;
using compila::lsp::scheda_record;
using compila::lsp::simbolo;
using compila::lsp::testo_file;
using compila::lsp::tratto_in_riga;
using compila::lsp::tratto_testo;
using compila::lsp::unita_posizioni;
using compila::lsp::voce_completamento;

// The server's own compile of the two texts, and what it found in each.
struct compilato {
  // What the compile returns, kept whole: linea() and treno() look up the files it read in here,
  // and the tests take the planner's records from e.piano.
  esito_autore e;
  std::vector<diagnostica> problemi_linea, problemi_treno;
  const file_letto* linea() const { return file_di(e.letti, quale_file::linea); }
  const file_letto* treno() const { return file_di(e.letti, quale_file::treno); }
};

// The texts go into a disk held in memory and through the request the server itself makes, so
// hovers and code actions are tested on findings and planned cells from a real compile, not on
// ones written by hand.
compilato compila_per_server(const std::string& linea, const std::string& treno) {
  file_in_memoria disco;
  disco.metti(file_linea_prova, linea);
  disco.metti(file_treno_prova, treno);
  compilato c{compila_autore(compila::lsp::richiesta_del_server(file_linea_prova, file_treno_prova), disco), {}, {}};
  // Each finding goes to one list by its file name. A finding that does not name the line file
  // lands in the train file's list, whatever file it names.
  for (const diagnostica& d : c.e.diagnostiche.voci())
    (d.file == file_linea_prova ? c.problemi_linea : c.problemi_treno).push_back(d);
  return c;
}

// Line file: a gradient stored wrapped (200 per mille), a curve, a board.
const std::string linea_server = linea_minima(
    9000,
    "curvad4, 400, 200\r\n[pendenze]\r\npendenza, 1000, 200\r\n[indicazioni]\r\ncartello_indicatore, 900, PL\r\n");
// Train file: a station, a signal and a slowdown under their heads.
const std::string treno_server = treno_minimo(
    "[stazioni]\r\n"
    "stazione, 7000, 12, 300, 1,1,1, 1,2,3, 4,5,6, 60, 14,6,7, Citt\xE0\r\n"
    "[segnali]\r\n"
    "segnale, 5000, 2, 1,2,3, 1, 1, 4,5,6, 77\r\n"
    "[rallentamenti]\r\n"
    "rallentamento, 3000, 60, 1000, 3, 1, 9\r\n");

// No hover becomes an empty text, so a missing card fails the searches below with a message
// instead of reading an empty optional.
std::string testo_hover(const std::optional<scheda_record>& h) { return h ? h->testo : ""; }

// Each row is checked both ways, byte to character and back, as the server needs both: the
// editor's positions come in and its own go out.
TEST(LspFunzioni, CharactersCountInTheNegotiatedUnits) {
  // "città €": à and € are one byte each in Windows-1252, one UTF-16 unit,
  // and two and three bytes in UTF-8.
  const std::string t = "[generale]\r\ncitt\xE0 \x80, 1\r\n";
  struct caso {
    unita_posizioni u;
    std::size_t byte;
    std::int32_t carattere;
  };
  const caso casi[] = {{unita_posizioni::utf16, 5, 5}, {unita_posizioni::utf16, 7, 7}, {unita_posizioni::utf32, 7, 7},
                       {unita_posizioni::utf8, 4, 4},  {unita_posizioni::utf8, 5, 6},  {unita_posizioni::utf8, 7, 10}};
  for (const caso& c : casi) {
    const testo_file d(quale_file::treno, t, c.u);
    EXPECT_EQ(d.carattere_di(1, c.byte), c.carattere) << c.byte;
    EXPECT_EQ(d.byte_di(1, c.carattere), c.byte) << c.carattere;
  }
  // The line is 7 bytes of words and 3 of ", 1", so its length is 10: the CR LF is not counted,
  // and a character far past the end is brought back to it.
  EXPECT_EQ(testo_file(quale_file::treno, t).byte_di(1, 500), 10u) << "past the line's end: its length";
}

TEST(LspFunzioni, EachLineIsInThePartItIsReadIn) {
  const testo_file l(quale_file::linea, "prima\n[generale]\nlunghezza percorso, 900\n[curve]\ncurvad4, 1, 2\n");
  EXPECT_EQ(l.a_capo(), "\n");
  EXPECT_FALSE(l.parte(0));
  EXPECT_FALSE(l.parte(1));
  EXPECT_EQ(l.parte(2), parte_file::generale);
  EXPECT_EQ(l.parte(3), parte_file::percorso);
  EXPECT_EQ(l.parte(4), parte_file::percorso);
  const testo_file t(quale_file::treno, treno_server);
  EXPECT_EQ(t.parte(2), parte_file::treno);
}

// A curve's key holds its side and class: the hover names the curve by it.
TEST(LspFunzioni, HoverNamesACurveByItsKey) {
  const std::string linea = linea_minima(9000, "curvas3, 400, 200\r\n");
  const compilato c = compila_per_server(linea, treno_server);
  const testo_file l(quale_file::linea, linea);
  const std::string h = testo_hover(hover(l, {3, 1}, c.linea(), c.problemi_linea, c.e.piano, lingua::inglese));
  // 14 characters are the 11 of the key in bold, a blank line and the first letter of what
  // follows, so nothing can stand between the key and the rest.
  EXPECT_EQ(h.substr(0, 14), "**curvas3**\n\nv") << h;
}

TEST(LspFunzioni, HoverNamesTheValuesAndTheCellsTheRecordTakes) {
  const compilato c = compila_per_server(linea_server, treno_server);
  const testo_file t(quale_file::treno, treno_server);
  const std::string stazione = testo_hover(hover(t, {2, 3}, c.treno(), c.problemi_treno, c.e.piano, lingua::inglese));
  EXPECT_NE(stazione.find("**stazione**"), std::string::npos) << stazione;
  // The value is shown with its unit and then the rule it is held to: 7000 is 140 times 50.
  EXPECT_NE(stazione.find("- `posizione` = 7000 m (a multiple of 50)\n"), std::string::npos) << stazione;
  // The file holds à as the single byte E0, and the hover gives it in UTF-8 as C3 A0.
  EXPECT_NE(stazione.find("- `nome` = Citt\xC3\xA0 (to the end of the line)\n"), std::string::npos) << stazione;
  EXPECT_NE(stazione.find("- station zone, cells "), std::string::npos) << stazione;
  EXPECT_NE(stazione.find("- stop cell, cell "), std::string::npos) << stazione;
  // Every use the planner gives the record is there, as the planner words it.
  std::size_t usi = 0;
  for (const record_piano& r : c.e.piano)
    if (r.file == quale_file::treno && r.dove.riga == 3)
      for (const uso_celle& u : r.usi) {
        ++usi;
        EXPECT_NE(stazione.find("- " + testo_uso(u).inglese() + "\n"), std::string::npos) << testo_uso(u).inglese();
      }
  // Without this count the loop above would pass even if the planner gave the station no cells at
  // all.
  EXPECT_GE(usi, 2u);

  const std::optional<scheda_record> segnale =
      hover(t, {4, 0}, c.treno(), c.problemi_treno, c.e.piano, lingua::italiano);
  ASSERT_TRUE(segnale);
  // The card covers the key alone, the 7 bytes of "segnale", not the whole record.
  EXPECT_EQ(segnale->dove, tratto_in_riga(4, 0, 7));
  const std::string s = testo_hover(segnale);
  // Every word in Italian: the names, the ranges and the cells.
  EXPECT_NE(s.find("valori:\n"), std::string::npos) << s;
  EXPECT_NE(s.find("- `posizione` = 5000 m (almeno 350)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("- `s1` = "), std::string::npos) << s;
  EXPECT_NE(s.find(" (da 0 a 9)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("celle:\n- segnale, cella "), std::string::npos) << s;
  EXPECT_NE(s.find("- segno di avvicinamento 1 del segnale, cella "), std::string::npos) << s;
  // The spaces in these words matter: "cell " does not match the Italian "cella" or "celle", nor
  // would "to" without its spaces be a fair search, being part of many Italian words.
  for (const char* inglese : {"cell ", "signal", "multiple", " to ", "mark"})
    EXPECT_EQ(s.find(inglese), std::string::npos) << inglese << "\n" << s;

  const testo_file l(quale_file::linea, linea_server);
  const std::string pendenza = testo_hover(hover(l, {5, 2}, c.linea(), c.problemi_linea, c.e.piano, lingua::inglese));
  // The range -100 to 155 has 256 values and 200 is outside it. The hover still shows the value as
  // written, and the next check wants the note on how it is stored.
  EXPECT_NE(pendenza.find("- `valore` = 200 per mille (-100 to 155)"), std::string::npos) << pendenza;
  EXPECT_NE(pendenza.find("stored:\n- the gradient 200 per mille does not fit"), std::string::npos) << pendenza;
  EXPECT_NE(pendenza.find("gradient begins, cell 20"), std::string::npos) << pendenza;

  EXPECT_FALSE(hover(l, {0, 1}, c.linea(), c.problemi_linea, c.e.piano, lingua::inglese)) << "the [generale] line";
  EXPECT_FALSE(hover(l, {4, 1}, c.linea(), c.problemi_linea, c.e.piano, lingua::inglese)) << "a head line";
  EXPECT_FALSE(hover(l, {40, 1}, c.linea(), c.problemi_linea, c.e.piano, lingua::inglese)) << "past the end";
  // The same position gave a card above, so here it is the missing compiled file alone that leaves
  // the hover empty.
  EXPECT_FALSE(hover(l, {5, 2}, nullptr, c.problemi_linea, c.e.piano, lingua::inglese)) << "before a compile";
}

TEST(LspFunzioni, CompletionOffersThePartsRecordsAndHeadsAsSnippets) {
  // Gathers the entries by label, so a test can ask for one without depending on the order they
  // are offered in.
  auto etichette = [](const std::vector<voce_completamento>& v) {
    std::map<std::string, std::string> m;
    for (const voce_completamento& x : v) m[x.etichetta] = x.inserto;
    return m;
  };
  const testo_file l(quale_file::linea, "[generale]\r\n\r\n[curve]\r\n  pe\r\n");
  const auto percorso = etichette(completamento(l, {3, 4}));
  EXPECT_EQ(percorso.at("pendenza"), "pendenza, ${1:posizione}, ${2:valore}");
  // A head brings its first record with it, joined by the file's own line end, here CR LF. [fine]
  // has no record and is inserted alone.
  EXPECT_EQ(percorso.at("[pendenze]"), "[pendenze]\r\npendenza, ${1:posizione}, ${2:valore}");
  EXPECT_EQ(percorso.at("[fine]"), "[fine]");
  // Only what can stand in the part is offered: no general record, no train record, and no second
  // [generale].
  EXPECT_FALSE(percorso.contains("lunghezza percorso"));
  EXPECT_FALSE(percorso.contains("stazione"));
  EXPECT_FALSE(percorso.contains("[generale]"));
  // Records are records and heads heads, each replacing the key typed so far.
  for (const voce_completamento& v : completamento(l, {3, 4})) {
    EXPECT_EQ(v.genere, v.etichetta.starts_with('[') ? genere_voce::testa : genere_voce::record) << v.etichetta;
    // The edit replaces bytes 2 to 4, the "pe", and leaves the indent. This holds for entries such
    // as [fine] too, so the list is not narrowed to the letters typed.
    EXPECT_EQ(v.dove, tratto_in_riga(3, 2, 4)) << v.etichetta;
  }
  const auto dettagli = [&] {
    std::map<std::string, std::string> m;
    for (const voce_completamento& v : completamento(l, {3, 4})) m[v.etichetta] = v.dettaglio;
    return m;
  }();
  EXPECT_EQ(dettagli.at("pendenza"), "posizione (m), valore (per mille)");
  EXPECT_EQ(dettagli.at("[pendenze]"), "pendenza: posizione (m), valore (per mille)");
  EXPECT_EQ(dettagli.at("[fine]"), "");

  EXPECT_EQ(etichette(completamento(l, {1, 0})).at("lunghezza percorso"), "lunghezza percorso, ${1:lunghezza}");
  // On the opening line no part has begun, and [generale] is the one entry that can.
  const auto prima = etichette(completamento(l, {0, 0}));
  EXPECT_EQ(prima.size(), 1u);
  EXPECT_TRUE(prima.contains("[generale]"));

  const testo_file t(quale_file::treno, treno_server);
  const auto treno = etichette(completamento(t, {2, 0}));
  EXPECT_EQ(treno.at("segnale"),
            "segnale, ${1:posizione}, ${2:sx}, ${3:s1}, ${4:s2}, ${5:s3}, ${6:rapp}, ${7:dx}, ${8:d1}, ${9:d2}, "
            "${10:d3}, ${11:tempo}");
  EXPECT_TRUE(treno.contains("[vel_limite]"));
  EXPECT_FALSE(treno.contains("pendenza"));
  // Byte 12 is inside the 7000 of the station's record, past the comma that ends the key, so no
  // key is offered there.
  EXPECT_TRUE(completamento(t, {2, 12}).empty()) << "among the values";
  // The units in the language asked.
  for (const auto& [l, atteso] : {std::pair{lingua::inglese, "posizione (m), valore (per cent)"},
                                  std::pair{lingua::italiano, "posizione (m), valore (per cento)"}}) {
    std::map<std::string, std::string> m;
    for (const voce_completamento& v : completamento(t, {2, 0}, l)) m[v.etichetta] = v.dettaglio;
    EXPECT_EQ(m.at("aderenza"), atteso);
    EXPECT_EQ(m.at("[aderenze]"), std::string("aderenza: ") + atteso);
  }
}

// The same outline from the compile's records and, before any compile, from
// the lines as the field reader reads them.
TEST(LspFunzioni, TheOutlineHoldsEachHeadsRecords) {
  const compilato c = compila_per_server(linea_server, treno_server);
  // The second round passes a null file, as before the first compile, and every expectation below
  // must hold unchanged.
  for (const bool con_compilazione : {true, false}) {
    SCOPED_TRACE(con_compilazione ? "from the compile" : "before a compile");
    const std::vector<simbolo> t =
        simboli(testo_file(quale_file::treno, treno_server), con_compilazione ? c.treno() : nullptr);
    // The five heads are [generale], [stazioni], [segnali], [rallentamenti] and [fine]; records
    // are found only as children of their head.
    ASSERT_EQ(t.size(), 5u);
    for (const simbolo& h : t) EXPECT_EQ(h.genere, genere_simbolo::testa) << h.nome;
    EXPECT_EQ(t[4].nome, "[fine]");
    EXPECT_EQ(t[0].nome, "[generale]");
    EXPECT_EQ(t[1].nome, "[stazioni]");
    EXPECT_EQ(t[1].nome_in_testo, tratto_in_riga(1, 0, 10));
    const std::size_t stazione_da = treno_server.find("stazione,");
    // Measured in the file's bytes without the CR LF, where the à of the name counts as one.
    const std::size_t lunga = treno_server.find("\r\n", stazione_da) - stazione_da;
    EXPECT_EQ(t[1].tutto, (tratto_testo{{1, 0}, {2, lunga}})) << "to the end of its last record's line";
    ASSERT_EQ(t[1].figli.size(), 1u);
    const simbolo& stazione = t[1].figli[0];
    // A station is told from the others by its own name, added to the key in UTF-8; the signal and
    // the slowdown below show the key alone.
    EXPECT_EQ(stazione.nome, "stazione Citt\xC3\xA0");
    EXPECT_EQ(stazione.genere, genere_simbolo::stazione);
    EXPECT_EQ(stazione.dettaglio, "7000 m");
    EXPECT_EQ(stazione.nome_in_testo, tratto_in_riga(2, 0, 8));
    EXPECT_EQ(stazione.tutto, tratto_in_riga(2, 0, lunga));
    EXPECT_TRUE(stazione.figli.empty());
    ASSERT_EQ(t[2].figli.size(), 1u);
    EXPECT_EQ(t[2].figli[0].nome, "segnale");
    EXPECT_EQ(t[2].figli[0].genere, genere_simbolo::segnale);
    ASSERT_EQ(t[3].figli.size(), 1u);
    EXPECT_EQ(t[3].figli[0].nome, "rallentamento");
    EXPECT_EQ(t[3].figli[0].genere, genere_simbolo::rallentamento);
    EXPECT_EQ(t[3].figli[0].tutto.inizio, (compila::lsp::punto_testo{6, 0}));

    const std::vector<simbolo> l =
        simboli(testo_file(quale_file::linea, linea_server), con_compilazione ? c.linea() : nullptr);
    // The heads are flattened to their children. The length record is not among those expected, so
    // the general head must not list it.
    std::vector<std::pair<std::string, genere_simbolo>> record;
    for (const simbolo& h : l)
      for (const simbolo& x : h.figli) record.emplace_back(x.nome, x.genere);
    EXPECT_EQ(record, (std::vector<std::pair<std::string, genere_simbolo>>{
                          {"curvad4", genere_simbolo::curva},
                          {"pendenza", genere_simbolo::pendenza},
                          {"cartello_indicatore", genere_simbolo::cartello_indicatore}}));
  }
}

TEST(LspFunzioni, CodeActionsMendTheKeysTheCheckNames) {
  struct caso {
    const char* riga;  // a track line of the line file
    const char* nuova;
  };
  const caso casi[] = {
      {"pendnza, 1000, 2", "pendenza"},
      {"  -pendenza, 1000, 2", "pendenza"},
      {"PENDENZA, 1000, 2", ""},  // the track records take any letter case
  };
  for (const caso& k : casi) {
    const std::string testo = linea_minima(9000, std::string(k.riga) + "\r\n");
    const compilato c = compila_per_server(testo, treno_minimo());
    const auto a = azioni(testo_file(quale_file::linea, testo), 0, 10, c.problemi_linea, lingua::inglese);
    // An empty word means no action is expected. The title in the message is read only when the
    // check fails, so a[0] is not touched on an empty list.
    if (std::string_view(k.nuova).empty()) {
      EXPECT_TRUE(a.empty()) << a[0].titolo;
      continue;
    }
    ASSERT_EQ(a.size(), 1u) << k.riga;
    const std::string riga = k.riga;
    EXPECT_EQ(a[0].modifica.testo, k.nuova);
    // For "  -pendenza" the edit runs from byte 2 to the comma at byte 11: the stray dash is
    // replaced with the key, the indent stays.
    EXPECT_EQ(a[0].modifica.dove, tratto_in_riga(3, riga.find_first_not_of(' '), riga.find(',')));
    EXPECT_EQ(a[0].genere, genere_azione::correzione);
    EXPECT_TRUE(a[0].preferita);
    EXPECT_NE(a[0].titolo.find(k.nuova), std::string::npos);
    EXPECT_TRUE(azioni(testo_file(quale_file::linea, testo), 0, 2, c.problemi_linea, lingua::inglese).empty())
        << "outside the lines asked";
  }
  // The general records' words in lower case, exactly.
  const std::string generale = "[generale]\r\nlunghezza percorso, 9000\r\nSfondo Uno, 1\r\n[curve]\r\n[fine]\r\n";
  // Unlike PENDENZA above, which passes as it is, a general record with capitals is a finding, and
  // its action lowers them.
  const compilato c = compila_per_server(generale, treno_minimo());
  const auto a = azioni(testo_file(quale_file::linea, generale), 0, 10, c.problemi_linea, lingua::italiano);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].modifica.testo, "sfondo uno");
  EXPECT_EQ(a[0].modifica.dove, tratto_in_riga(2, 0, 10));
  EXPECT_EQ(a[0].titolo, "Sostituire \"Sfondo Uno\" con \"sfondo uno\"");
}

TEST(LspFunzioni, AUtf8FileConvertsWhenEveryCharacterHasAByte) {
  struct caso {
    const char* byte;
    const char* convertito;  // null: no conversion
  };
  // A mark at the start (EF BB BF) is dropped in converting. Text of plain ASCII needs no
  // conversion, and E0 followed by CR is not valid UTF-8. The third text is split in two literals
  // because its d would otherwise be read as one more hex digit of the escape.
  const caso casi[] = {
      {"citt\xC3\xA0 \xE2\x82\xAC\r\n", "citt\xE0 \x80\r\n"},
      {"\xEF\xBB\xBFsegnale\n", "segnale\n"},
      {"\xC5\x82\xC3\xB3"
       "d\xC5\xBA\n",
       nullptr},  // U+0142 has no byte
      {"solo ascii\r\n", nullptr},
      {"citt\xE0\r\n", nullptr},  // Windows-1252 already
  };
  for (const caso& k : casi) {
    const std::optional<std::string> c = compila::lsp::convertibile_in_1252(k.byte);
    const auto a = compila::lsp::azione_1252(testo_file(quale_file::linea, k.byte), lingua::inglese);
    if (!k.convertito) {
      EXPECT_FALSE(c) << k.byte;
      EXPECT_FALSE(a) << k.byte;
      continue;
    }
    EXPECT_EQ(c, std::string(k.convertito));
    ASSERT_TRUE(a) << k.byte;
    // Offered as an action on the source, not as a correction, and not preferred: it rewrites the
    // whole file and mends no single finding.
    EXPECT_EQ(a->genere, genere_azione::sorgente);
    EXPECT_FALSE(a->preferita);
    // The edit's text is in UTF-8 although the conversion gives Windows-1252 bytes: turned back,
    // they show the same characters, less the mark at the start.
    EXPECT_EQ(a->modifica.testo, da_1252_a_utf8(k.convertito));
    // The whole text: to the empty line after the final line end.
    EXPECT_EQ(a->modifica.dove, (tratto_testo{{0, 0}, {1, 0}}));
  }
}

}  // namespace
}  // namespace scenario::test
