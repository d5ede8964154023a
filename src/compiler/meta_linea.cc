// The line half of memorizza_dati: the line description file becomes the
// track, the general entries, the board entries and the plan grid.
#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/memorizza_dati_interno.h"
#include "compiler/misure.h"
#include "compiler/procedure_linea.h"
#include "compiler/progressive.h"
#include "compiler/record.h"
#include "description/codifica_1252.h"

namespace scenario {

namespace {

// Reads the line description in two passes over one reader: first the general section, whose
// length record creates the track and, when c_.j is not 0, the plan grid; then the track part,
// whose records fill cells and plan points. Slopes and plan are running state: a record closes the
// stretch before it with the old value, and its own value waits for the next record or for the
// tail in esegui. Boards use up scenario entries downward, and the next free one goes back to the
// caller through voce_cartello. meta_linea does the compile step; meta_linea_per_ascoltatore only
// has the text read for a listener and runs no record method.
constexpr auto file_linea = quale_file::linea;

// The class digit may stand anywhere in the key, and the order of the table decides, not the place
// in the key: "curvad4" gives 0.001, while a key holding both 1 and 4 gives 0.0001. A result of
// 0.0 means that no digit from 1 to 6 was found, which record_curva turns into an error.
double curvatura_di(const std::string& chiave) {
  static constexpr struct {
    char cifra;
    double curvatura;
  } classi[] = {{'1', 0.0001}, {'2', 0.0002}, {'3', 0.0004}, {'4', 0.001}, {'5', 0.002}, {'6', 0.003}};
  for (const auto& k : classi)
    if (chiave.find(k.cifra) != std::string::npos) return k.curvatura;
  return 0.0;
}

}  // namespace

// Holds references to the compile, the reader and the model, so all three must outlive it.
// meta_linea makes one object for the file and calls esegui, which has the record methods called
// back through the two tables below.
class lettura_linea {
 public:
  lettura_linea(compilazione& c, lettore_campi& l) : c_(c), r_(c, l, file_linea), l_(l), m_(c.m) {}

  esito_linea esegui(std::int32_t& voce_cartello);
  // A run-time failure of the compile: recorded where it happened; the part
  // of the file not read yet is still told to the listener.
  void registra_guasto(const guasto& g) {
    // The failure is registered first, while r_ still stands where it happened; reading the rest
    // would move that place on.
    r_.registra_guasto_qui(g);
    // resto_ is set only while esegui is between the two sections. Inside a section it is null,
    // and nothing more is read here.
    if (resto_) r_.leggi_resto(*resto_);
  }

  // The general records.
  dopo_record lunghezza_percorso(const std::string& chiave);
  dopo_record progressiva_tre(const std::string&) { return progressiva(voce::progressiva_tre); }
  dopo_record progressiva_due(const std::string&) { return progressiva(voce::progressiva_due); }
  dopo_record progressiva_uno(const std::string&) { return progressiva(voce::progressiva_uno); }
  // The three backgrounds share one entry, but not in number order: "due" fills valore_3 and "tre"
  // fills valore_2.
  dopo_record sfondo_uno(const std::string&) { return sfondo(m_.scenario(voce::linea).valore_1); }
  dopo_record sfondo_due(const std::string&) { return sfondo(m_.scenario(voce::linea).valore_3); }
  dopo_record sfondo_tre(const std::string&) { return sfondo(m_.scenario(voce::linea).valore_2); }
  dopo_record ripetizione_segnali(const std::string& chiave);

  // The track records.
  dopo_record record_pendenza(const std::string& chiave);
  dopo_record record_curva(const std::string& chiave);
  dopo_record record_montagna(const std::string& chiave);
  dopo_record record_indicatori(const std::string& chiave);
  dopo_record record_cartello(const std::string& chiave);

 private:
  dopo_record progressiva(std::int32_t e);
  // The value goes straight into the model field passed by reference, with no range test.
  dopo_record sfondo(std::int32_t& valore) {
    valore = r_.numero<std::int32_t>();
    return dopo_record::avanti;
  }
  // Writes the slope in force into one cell and moves to the next. The sum is made in 64 bits so
  // that it cannot overflow before basso8 cuts it to the cell's field.
  void scrivi_pendenza() {
    m_.percorso(cella_pendenza_).pendenza = basso8(static_cast<std::int64_t>(pendenza_corrente_) + scarto_pendenza);
    ++cella_pendenza_;
  }

  compilazione& c_;
  lettura r_;
  lettore_campi& l_;
  modello& m_;
  // The slope of the latest record. It has not reached its cells yet: they are written when the
  // next slope record, or the end of the file, shows how far it runs.
  std::int32_t pendenza_corrente_ = 0;
  // The next cell to receive a slope; it only grows, so a record that goes back never rewrites
  // earlier cells.
  std::int32_t cella_pendenza_ = 0;
  // The next plan point to be drawn, as prolunga_piano returned it. Drawing starts from 2, here
  // and again in esegui.
  std::int64_t punto_piano_ = 2;
  // Position of the previous slope record, empty before the first one; it serves only the warning
  // about order.
  std::optional<std::int32_t> ultima_pendenza_;
  // The entry the next board will take, counted downward. Its final value tells the train half
  // where the stations must stop.
  std::int32_t voce_cartello_ = voce::primo_cartello;
  std::int32_t lunghezza_ = 0;
  // Carried from one mountain record to the next by memo_montagna; esegui sets its count to zero
  // before the track part.
  stato_montagne montagne_;
  // The part of the file not read yet, between the general section and the
  // track part.
  const sezione<lettura_linea>* resto_ = nullptr;
};

namespace {

using L = lettura_linea;
// Whether the words of a row must match the key's letter case. Among the general rows only the
// route length ignores case; all the track rows do.
constexpr auto ic = maiuscole::ignorate;
constexpr auto es = maiuscole::esatte;

// These arrays describe the values of each record in the order they stand in the file. The letter
// gives the kind that is read: 'l' goes with a 32-bit number and 't' with text, so an array and
// the reads of its method must change together.
constexpr valore_record v_lunghezza[] = {
    {"lunghezza", 'l', messaggio::unita_metri, messaggio::intervallo_al_massimo_1000000}};
// Shared by the three progressive rows. The method progressiva tests the first two values for the
// multiple, but not the third for being 0 or 1.
constexpr valore_record v_progressiva[] = {
    {"posizione", 'l', messaggio::unita_metri, messaggio::intervallo_multiplo_50},
    {"progressiva", 'l', messaggio::unita_metri, messaggio::intervallo_multiplo_50},
    {"verso", 'l', {}, messaggio::intervallo_0_o_1}};
constexpr valore_record v_sfondo[] = {{"valore", 'l', {}, {}}};
constexpr valore_record v_ripetizione[] = {{"primo", 'l', messaggio::unita_metri, messaggio::intervallo_multiplo_50},
                                           {"secondo", 'l', messaggio::unita_metri, messaggio::intervallo_multiplo_50}};

constexpr valore_record v_pendenza[] = {{"posizione", 'l', messaggio::unita_metri, {}},
                                        {"valore", 'l', messaggio::unita_per_mille, messaggio::intervallo_pendenza}};
constexpr valore_record v_curva[] = {{"posizione", 'l', messaggio::unita_metri, {}},
                                     {"lunghezza", 'l', messaggio::unita_metri, {}}};
constexpr valore_record v_montagna[] = {{"inizio", 'l', messaggio::unita_metri, {}},
                                        {"fine", 'l', messaggio::unita_metri, {}},
                                        {"tipo", 'l', {}, messaggio::intervallo_codici_montagna}};
constexpr valore_record v_indicatori[] = {{"posizione", 'l', messaggio::unita_metri, {}},
                                          {"vas", 'l', messaggio::unita_kmh, {}},
                                          {"vbs", 'l', messaggio::unita_kmh, {}},
                                          {"vcs", 'l', messaggio::unita_kmh, {}},
                                          {"strisces", 'l', {}, {}},
                                          {"vad", 'l', messaggio::unita_kmh, messaggio::intervallo_5_sotto_100},
                                          {"vbd", 'l', messaggio::unita_kmh, messaggio::intervallo_5_sotto_100},
                                          {"vcd", 'l', messaggio::unita_kmh, messaggio::intervallo_5_sotto_100},
                                          {"strisced", 'l', {}, messaggio::intervallo_0_9}};
constexpr valore_record v_cartello[] = {{"posizione", 'l', messaggio::unita_metri, {}},
                                        {"testo", 't', {}, messaggio::intervallo_testo}};

// The general records, in the order they are tried on every key; every row
// whose words the key holds runs (see lettura::leggi_record).
constexpr riga_record<L> tabella_generali[] = {
    {{"lunghezza percorso",
      {"percorso", "lunghezza"},
      ic,
      v_lunghezza,
      0,
      false,
      verifica::lunghezza,
      genere_record::lunghezza_percorso},
     &L::lunghezza_percorso},
    {{"progressiva chilometrica tre",
      {"tre", "progressiva"},
      es,
      v_progressiva,
      0,
      false,
      verifica::nessuna,
      genere_record::progressiva_tre},
     &L::progressiva_tre},
    {{"progressiva chilometrica due",
      {"due", "progressiva"},
      es,
      v_progressiva,
      0,
      false,
      verifica::nessuna,
      genere_record::progressiva_due},
     &L::progressiva_due},
    {{"progressiva chilometrica uno",
      {"uno", "progressiva"},
      es,
      v_progressiva,
      0,
      false,
      verifica::nessuna,
      genere_record::progressiva_uno},
     &L::progressiva_uno},
    {{"sfondo uno", {"sfondo", "uno"}, es, v_sfondo, 0, false, verifica::nessuna, genere_record::sfondo_uno},
     &L::sfondo_uno},
    {{"sfondo due", {"sfondo", "due"}, es, v_sfondo, 0, false, verifica::nessuna, genere_record::sfondo_due},
     &L::sfondo_due},
    {{"sfondo tre", {"sfondo", "tre"}, es, v_sfondo, 0, false, verifica::nessuna, genere_record::sfondo_tre},
     &L::sfondo_tre},
    {{"ripetizione segnali 4 codici",
      {"segnali", "ripetizione"},
      es,
      v_ripetizione,
      0,
      false,
      verifica::nessuna,
      genere_record::ripetizione_segnali},
     &L::ripetizione_segnali},
};

// The track records, in the order they are tried on every key; every row
// whose words the key holds runs (see lettura::leggi_record). Without the
// plan grid, curves are not records at all: their values are not read.
constexpr riga_record<L> tabella_percorso[] = {
    {{"pendenza", {"pendenza", ""}, ic, v_pendenza, margine_record, false, verifica::pendenza, genere_record::pendenza},
     &L::record_pendenza},
    {{"curvad4", {"curva", ""}, ic, v_curva, margine_record, true, verifica::nessuna, genere_record::curva},
     &L::record_curva},
    {{"montagna", {"montagna", ""}, ic, v_montagna, margine_record, false, verifica::nessuna, genere_record::montagna},
     &L::record_montagna},
    {{"indicatori_vmax",
      {"indicatori_v", ""},
      ic,
      v_indicatori,
      margine_record,
      false,
      verifica::nessuna,
      genere_record::indicatori_vmax},
     &L::record_indicatori},
    {{"cartello_indicatore",
      {"indicat", "cartello"},
      ic,
      v_cartello,
      margine_record,
      false,
      verifica::nessuna,
      genere_record::cartello_indicatore},
     &L::record_cartello},
};

// righe_chiave keeps one bit a row.
static_assert(std::size(tabella_generali) <= 64 && std::size(tabella_percorso) <= 64);
static_assert(nomi_dei_generi(tabella_generali) && nomi_dei_generi(tabella_percorso));

}  // namespace

// Views on tables that live in the unnamed namespace, for use by other code. The arrays have
// static storage, so the views stay valid for the whole run.
const std::span<const riga_record<lettura_linea>> righe_generali = tabella_generali;
const std::span<const riga_record<lettura_linea>> righe_percorso = tabella_percorso;

namespace {

// The line file's two parts: the general section, ended by its first head,
// and the track part, to the file's end.
const sezione<lettura_linea> sezione_generale{trattini_generale, tabella_generali, parte_file::generale,
                                              chiude_generale};
const sezione<lettura_linea> sezione_binario{trattini_record, tabella_percorso, parte_file::percorso};

}  // namespace

dopo_record lettura_linea::lunghezza_percorso(const std::string&) {
  lunghezza_ = r_.numero<std::int32_t>();
  // Stored in the train's entry before the limit is tested, so a length that is refused is still
  // found there and in lunghezza_letta.
  m_.scenario(voce::treno).valore_2 = lunghezza_;
  // Kept for the messages of the records that the route length explains.
  c_.record_lunghezza = riferimento_a(c_, file_linea, r_.dove(), testo(messaggio::cosa_lunghezza));
  c_.lunghezza_letta = lunghezza_;
  // The test comes before crea, so an excessive length never sizes the track or the grid. A length
  // equal to the maximum passes.
  if (lunghezza_ > lunghezza_massima) return r_.uscita(codice::lunghezza_eccessiva);
  const std::int64_t ultima = ultima_cella(lunghezza_);
  m_.percorso.crea(ultima);
  // The grid exists only when c_.j is not 0; each later use of it in esegui is behind the same
  // test.
  if (c_.j != 0) m_.griglia_linea.crea(ultimo_punto(lunghezza_));
  return dopo_record::avanti;
}

dopo_record lettura_linea::progressiva(std::int32_t e) {
  voce_scenario& v = m_.scenario(e);
  v.valore_1 = r_.numero<std::int32_t>();
  v.valore_2 = r_.numero<std::int32_t>();
  v.valore_3 = r_.numero<std::int32_t>();
  // The end of the compile tests the three entries (status 2); the record
  // as written is kept for the authors' message, the latest of its kind.
  auto& errata = c_.progressive_errate[static_cast<std::size_t>(e - voce::progressiva_tre)];
  // A repeated record replaces the earlier one: a correct second record clears the fault noted for
  // the first.
  errata.reset();
  // Only noted here, without ending the reading. The copy is needed because progressive_ordina
  // works on the entries before they are tested at the end of the train half.
  if (v.valore_1 % metri_cella != 0 || v.valore_2 % metri_cella != 0) {
    errata = annotato(codice::progressiva_non_multipla, file_linea, r_.dove());
    errata->record = c_.chiave_in_lettura;
    errata->dettaglio =
        testo(messaggio::progressiva_non_multipla, {std::to_string(v.valore_1), std::to_string(v.valore_2)});
  }
  return dopo_record::avanti;
}

dopo_record lettura_linea::ripetizione_segnali(const std::string& chiave) {
  voce_scenario& e = m_.scenario(voce::generale_treno);
  e.valore_1 = r_.numero<std::int32_t>();
  e.valore_2 = r_.numero<std::int32_t>();
  // Both values are read before either is tested, so the reader is past the whole record when an
  // error is raised.
  if (e.valore_1 % metri_cella != 0) return r_.uscita(codice::ripetizione_primo_valore);
  if (e.valore_2 % metri_cella != 0) return r_.uscita(codice::ripetizione_secondo_valore);
  // "4" is looked for first, so a key holding both digits counts as 4.
  if (contiene(chiave, "4"))
    e.valore_3 = 4;
  else if (contiene(chiave, "9"))
    e.valore_3 = 9;
  else
    return r_.uscita(codice::ripetizione_senza_codici);
  // This comes after the search for the digit: a key without 4 or 9 is refused even when the
  // second value is 0.
  if (e.valore_2 == 0) e.valore_3 = 0;
  return dopo_record::avanti;
}

dopo_record lettura_linea::record_pendenza(const std::string&) {
  return r_.sul_percorso(&pendenza::posizione, [&](const pendenza& r) {
    // Going back, or repeating a position, is only a warning; the record is still applied as
    // described below.
    if (ultima_pendenza_ && r.posizione <= *ultima_pendenza_)
      r_.avvisa(
          messaggio::pendenza_non_cresce,
          testo(messaggio::pendenza_non_cresce, {std::to_string(r.posizione), std::to_string(*ultima_pendenza_)}));
    // Updated even after a warning, so each record is compared with the one just before it, not
    // with the farthest so far.
    ultima_pendenza_ = r.posizione;
    const std::int64_t n = cella_di(r.posizione);
    // Fills the cells up to this record with the previous slope. With cella_pendenza_ at 0 and n
    // at 5, cells 0 to 4 are written. The loop writes at least once: with cella_pendenza_ already
    // at 5 and n at 3, cell 5 still takes the old slope and the new one starts from cell 6. A
    // record in cell 0 writes nothing and just replaces the slope.
    if (n > 0) {
      do scrivi_pendenza();
      while (cella_pendenza_ < n);
    }
    pendenza_corrente_ = r.valore;
    return dopo_record::avanti;
  });
}

dopo_record lettura_linea::record_curva(const std::string& chiave) {
  return r_.sul_percorso(&curva::posizione, [&](const curva& r) {
    double curvatura = curvatura_di(chiave);
    if (curvatura == 0.0) {
      const dopo_record esito =
          r_.uscita(codice::curva_errata, testo(messaggio::curva_senza_classe, {testo_visibile(chiave)}));
      // The message already says what is missing from the key. This relies on uscita having just
      // put its problem at the back of the list.
      c_.problemi.back().rimedio_detto = true;
      return esito;
    }
    // The sign gives the direction of the bend: an "s" anywhere in the key, in either case, makes
    // it negative.
    if (contiene_ic(chiave, "s")) curvatura = -curvatura;
    // The plan has already been drawn beyond the start of this curve. It is a warning only, and
    // drawing goes on from the point reached.
    if (punto_piano_ > static_cast<std::int64_t>(r.posizione) + 1)
      r_.avvisa(messaggio::curva_indietro,
                testo(messaggio::curva_indietro,
                      {testo_visibile(chiave), std::to_string(r.posizione), std::to_string(punto_piano_ - 1)}));
    // Widened first, so that a large position plus a large length cannot overflow 32 bits.
    const std::int64_t fine_curva = static_cast<std::int64_t>(r.posizione) + r.lunghezza;
    // Two stretches for each record: first the straight up to the curve, then the curve itself.
    // For position 1000 and length 200 the plan is extended to 1000 without bend, then to 1200
    // with it.
    for (int tratto = 0; tratto < 2; ++tratto) {
      const bool in_curva = tratto == 1;
      const std::int64_t fino = in_curva ? fine_curva : r.posizione;
      // The plan stops at its last point, drawn.
      punto_piano_ = m_.griglia_linea.prolunga_piano(fino, curvatura, in_curva, punti_piano_massimi);
      if (punto_piano_ > punti_piano_massimi) return r_.uscita(codice::curva_errata);
    }
    return dopo_record::avanti;
  });
}

dopo_record lettura_linea::record_montagna(const std::string&) {
  return r_.sul_percorso(&montagna::inizio, [&](const montagna& r) {
    memo_montagna(m_.percorso, montagne_, r);
    return dopo_record::avanti;
  });
}

dopo_record lettura_linea::record_indicatori(const std::string&) {
  return r_.sul_percorso(&indicatori_v_max::posizione, [&](const indicatori_v_max& r) {
    const std::int64_t n = cella_oggetto(r.posizione);
    // The mark is placed by memo_indicatori_v_max; the cell's author is noted only when it reports
    // no error, so a refused record does not replace the one that holds the cell.
    const std::int32_t trovato = memo_indicatori_v_max(m_.percorso, r);
    if (trovato == codice::nessuno)
      r_.nota(n, testo(messaggio::cosa_indicatori, {std::to_string(r.posizione)}), r.posizione);
    return r_.dopo_procedura(r.posizione, trovato, n);
  });
}

dopo_record lettura_linea::record_cartello(const std::string&) {
  // Read like every track record, but the text is looked at (its spaces,
  // whether there is one) before the range test.
  cartello_indicatore r = cartello_indicatore::da(r_.tutti());
  avvisa_spazi_finali(c_, file_linea, l_, r.testo);
  if (r.testo.empty())
    r_.avvisa(messaggio::cartello_senza_testo, testo(messaggio::cartello_senza_testo, {std::to_string(r.posizione)}));
  if (!entro_percorso(m_.percorso, r.posizione, margine_record)) return r_.fuori_percorso(r.posizione);
  const std::int64_t n = cella_oggetto(r.posizione);
  cella& c = m_.percorso(n);
  if (!libera(c)) return r_.uscita(codice::cartello_occupato, r.posizione, {}, n);
  r_.nota(n, testo(messaggio::cosa_cartello, {std::to_string(r.posizione)}), r.posizione);
  c.tipo = tipo_cella::cartello;
  // The cell keeps the number of the entry that holds the board's text, so this number and the
  // entry written below must be the same.
  c.valore_a = basso16(voce_cartello_);
  // Boards take the entries 80 down to 1; entry 0 is no board's.
  if (voce_cartello_ < 1) throw guasto_compilazione(genere_guasto::troppi_cartelli, "oltre 80 cartelli indicatori");
  m_.scenario(voce_cartello_).testo = std::move(r.testo);
  --voce_cartello_;
  return dopo_record::avanti;
}

esito_linea lettura_linea::esegui(std::int32_t& voce_cartello) {
  if (!r_.trova_generale()) {
    r_.uscita(codice::manca_generale);
    return esito_linea::ritorna;
  }
  // The track section is passed along as what follows the general one. A result of ritorna leaves
  // the whole function, so no tail is written and the description file is not deleted.
  const dopo_record generale = r_.leggi_record(*this, sezione_generale, &sezione_binario);
  if (generale == dopo_record::ritorna) return esito_linea::ritorna;
  // The line where the general section ended, or INT32_MAX when its reading stopped for another
  // reason than reaching the track part.
  c_.fine_generale = generale == dopo_record::avanti ? r_.dove().riga : INT32_MAX;
  resto_ = &sezione_binario;

  // Runs only now, when every progressive record of the general section has been read.
  progressive_ordina(m_.scenario);
  montagne_.numero_montagne = 0;
  voce_cartello_ = voce::primo_cartello;
  cella_pendenza_ = 0;
  punto_piano_ = 2;
  if (c_.j != 0) m_.griglia_linea.inizia_piano();

  // The track part: reading ends at the file's end or at a status 15.
  resto_ = nullptr;
  if (r_.leggi_record(*this, sezione_binario) == dopo_record::ritorna) return esito_linea::ritorna;

  // End of line reading: delete the file, then the tails.
  elimina_descrizione(c_, file_linea);
  const std::int32_t ultima = m_.percorso.ultima();
  // Carries the last slope to the end. With ultima at 100 and cella_pendenza_ at 60, cells 60 to
  // 97 are written; if the records already went further, one more cell is.
  do scrivi_pendenza();
  while (cella_pendenza_ < ultima - 2);
  if (c_.j != 0) {
    // The grid's last two points stay empty.
    punto_piano_ = m_.griglia_linea.prolunga_piano(ultimo_punto(lunghezza_) - 2, 0.0, false, INT64_MAX);
  }
  // Set only on this path: after ritorna the caller's variable keeps the value it had.
  voce_cartello = voce_cartello_;
  return esito_linea::prosegui;
}

esito_linea meta_linea(compilazione& c, std::int32_t& voce_cartello) {
  // The name entries are filled first, whatever follows.
  c.m.scenario(voce::linea).testo = c.nome_linea;
  c.m.scenario(voce::generale_treno).testo = c.numero_treno;
  if (!c.accesso.esiste(c.file.file_linea)) {
    registra(c, file_linea, {}, codice::manca_file_linea);
    return esito_linea::ritorna;
  }
  const std::string dati = leggi_descrizione(c, file_linea);
  apri_per_ascoltatore(c, file_linea, dati);
  lettore_campi l(dati);
  // Built outside the try, because the handler needs its place in the file to register the
  // failure.
  lettura_linea lettura(c, l);
  try {
    const esito_linea e = lettura.esegui(voce_cartello);
    if (c.ascoltatore) c.ascoltatore->file_finito(file_linea);
    return e;
  } catch (const guasto_compilazione& g) {
    lettura.registra_guasto(g);
    if (c.ascoltatore) c.ascoltatore->file_finito(file_linea);
    // Passed on after it is registered, so the caller also learns that the compile failed. The
    // listener has been told that the file is finished on this path too.
    throw;
  }
}

// Needs c.ascoltatore to be set, as it is used without a test. A file that cannot be read gives no
// call to the listener, neither opening nor end.
void meta_linea_per_ascoltatore(compilazione& c) {
  motivo_file perche;
  const std::optional<std::string> dati = c.accesso.leggi(c.file.file_linea, perche);
  if (!dati) return;
  apri_per_ascoltatore(c, file_linea, *dati);
  lettore_campi l(*dati);
  lettura(c, l, file_linea).leggi_soltanto(sezione_generale, &sezione_binario);
  c.ascoltatore->file_finito(file_linea);
}

}  // namespace scenario
