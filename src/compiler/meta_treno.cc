// The train half of memorizza_dati: the train description file adds the
// composition, the clock, stations, signals, slowdowns, "abbattimento"
// points, speed limits and adhesion to the model.
#include "base/numeri.h"
#include "compiler/celle.h"
#include "compiler/memorizza_dati_interno.h"
#include "compiler/misure.h"
#include "compiler/procedure_treno.h"
#include "compiler/record.h"
#include "description/codifica_1252.h"

namespace scenario {

namespace {

// Reads the train description in a single section and adds its records to a model whose track and
// boards the line half has already made. Speed limit and adhesion are running state: each record
// closes the stretch of the one before, and esegui writes the last stretch at the end. Objects
// such as signals, slowdowns and stop cells go at once into their cells, with the record noted as
// author so that later clashes can name it. Stations take scenario entries upward and must stay
// below the boards' entries, which grew downward. After the reading, esegui also tests the
// progressive entries that came from the line file.
constexpr auto file_treno = quale_file::treno;

}  // namespace

// Needs a track already created by the line half, and the board entry that meta_linea handed back.
// Like its counterpart for the line, it keeps references, so the compile and the reader must
// outlive it.
class lettura_treno {
 public:
  lettura_treno(compilazione& c, lettore_campi& l, std::int32_t voce_cartello)
      : c_(c), r_(c, l, file_treno), l_(l), m_(c.m), voce_cartello_(voce_cartello) {}

  void esegui();
  void registra_guasto(const guasto& g) { r_.registra_guasto_qui(g); }

  dopo_record massa_frenata(const std::string&) { return valore32(m_.scenario(voce::treno).valore_1); }
  dopo_record vetture(const std::string&) { return valore32(m_.scenario(voce::treno).valore_3); }
  dopo_record record_velocita(const std::string& chiave);
  dopo_record record_aderenza(const std::string& chiave);
  dopo_record orologio(const std::string& chiave);
  // Shares the voce::generale_treno entry with the clock, which uses numero_3 to numero_5, and
  // with the signal repetition of the line half, which uses the valore fields.
  dopo_record sabbia(const std::string&) {
    m_.scenario(voce::generale_treno).numero_1 = r_.numero<std::int16_t>();
    return dopo_record::avanti;
  }
  dopo_record record_segnale(const std::string& chiave);
  dopo_record record_rallentamento(const std::string& chiave);
  dopo_record record_abbattimento(const std::string& chiave);
  dopo_record stazione(const std::string& chiave);

 private:
  dopo_record valore32(std::int32_t& v) {
    v = r_.numero<std::int32_t>();
    return dopo_record::avanti;
  }

  // The speed limit in force, in fifths, checked when it is written.
  void scrivi_velocita() {
    // With a step of 5, a limit of 120 is stored as 24.
    const std::int64_t quinti = arrotonda(velocita_corrente_ / static_cast<double>(passo_velocita));
    // Tested before the cast, which would otherwise wrap a value outside 8 bits into a wrong but
    // plausible limit.
    if (quinti < 0 || quinti > quinti_massimi) {
      // The limit in force came from an earlier record: the failure is its.
      problema a = annotato(codice::guasto_esecuzione, file_treno, dove_velocita_);
      a.record = chiave_velocita_;
      a.dettaglio = testo(quinti < 0 ? messaggio::velocita_negativa : messaggio::velocita_troppo_alta,
                          {std::to_string(velocita_corrente_)});
      // Qualified because the member function of the same name hides the free one inside the
      // class.
      scenario::registra_guasto(c_, std::move(a));
      throw guasto_compilazione(genere_guasto::velocita_larga, "limite di velocita fuori dagli 8 bit");
    }
    m_.percorso(cella_velocita_).limite_velocita = static_cast<std::uint8_t>(quinti);
    ++cella_velocita_;
  }
  // Writes the adhesion in force into one cell and moves on. Unlike the speed limit it has no
  // range test here: basso8 just cuts the value.
  void scrivi_aderenza() {
    m_.percorso(cella_aderenza_).aderenza = basso8(aderenza_corrente_);
    ++cella_aderenza_;
  }

  // The object on cell `t` that the stop cell of the station `nome` is
  // written over: an error at the station, naming the record that put it
  // there.
  void perso_sotto_fermata(std::int64_t t, const std::string& nome) {
    // A cell with no noted author is described by its type number alone, and then the error
    // carries no linked record.
    const auto a = c_.autori_celle.find(t);
    const testo_autore cosa = a != c_.autori_celle.end()
                                  ? a->second.cosa
                                  : testo(messaggio::cosa_oggetto, {std::to_string(m_.percorso(t).tipo)});
    problema& p = r_.errore(messaggio::fermata_sopra_oggetto,
                            testo(messaggio::fermata_sopra_oggetto, {testo_visibile(nome), std::to_string(t), cosa}));
    if (a != c_.autori_celle.end()) p.collegato = a->second;
  }

  // Warns when a record's position does not come after the last of its kind.
  void non_cresce(std::optional<std::int32_t>& ultima, std::int32_t posizione, messaggio m) {
    if (ultima && posizione <= *ultima) r_.avvisa(m, testo(m, {std::to_string(posizione), std::to_string(*ultima)}));
    // Updated whether or not it warned. After positions 500, 300 and 400 only the second is
    // reported, because 400 is compared with 300.
    ultima = posizione;
  }

  compilazione& c_;
  lettura r_;
  lettore_campi& l_;
  modello& m_;
  // The next entry the boards would have taken; it is never changed here and is the upper bound
  // for the stations.
  std::int32_t voce_cartello_;
  // The entry of the next station. It moves on only when a station has passed all its tests.
  std::int32_t indice_stazione_ = voce::prima_stazione;
  std::int32_t cella_velocita_ = 0;
  // The limit of the latest record, in the unit of the file. Until the first record it is 0, and
  // cells before that record get 0.
  std::int32_t velocita_corrente_ = 0;
  std::int32_t cella_aderenza_ = 0;
  // Follows the same scheme as the speed limit: 0 until the first record, then written to the
  // cells when the next record or the tail comes.
  std::int32_t aderenza_corrente_ = 0;
  std::optional<std::int32_t> ultima_velocita_, ultima_aderenza_;
  punto_file dove_velocita_{};  // the record of the limit in force
  std::string chiave_velocita_;
};

namespace {

using T = lettura_treno;
constexpr auto ic = maiuscole::ignorate;

// The letter goes with the width that is read: 'l' 32 bits, 'h' 16 bits, 'b' 8 bits unsigned, 't'
// text. Order and letters must agree with the reads in the methods.
constexpr valore_record v_massa[] = {{"percentuale", 'l', messaggio::unita_per_cento, {}}};
constexpr valore_record v_vetture[] = {{"numero", 'l', {}, {}}};
constexpr valore_record v_velocita[] = {{"posizione", 'l', messaggio::unita_metri, {}},
                                        {"limite", 'l', messaggio::unita_kmh, messaggio::intervallo_5_fino_1275}};
constexpr valore_record v_aderenza[] = {{"posizione", 'l', messaggio::unita_metri, {}},
                                        {"valore", 'l', messaggio::unita_per_cento, messaggio::intervallo_0_255}};
constexpr valore_record v_orologio[] = {{"ore", 'h', {}, {}}, {"minuti", 'h', {}, {}}, {"secondi", 'h', {}, {}}};
constexpr valore_record v_sabbia[] = {{"valore", 'h', {}, {}}};
constexpr valore_record v_segnale[] = {{"posizione", 'l', messaggio::unita_metri, messaggio::intervallo_almeno_350},
                                       {"sx", 'l', {}, messaggio::intervallo_0_2},
                                       {"s1", 'l', {}, messaggio::intervallo_0_9},
                                       {"s2", 'l', {}, messaggio::intervallo_0_9},
                                       {"s3", 'l', {}, messaggio::intervallo_0_9},
                                       {"rapp", 'l', {}, {}},
                                       {"dx", 'l', {}, messaggio::intervallo_0_2},
                                       {"d1", 'l', {}, messaggio::intervallo_0_9},
                                       {"d2", 'l', {}, messaggio::intervallo_0_9},
                                       {"d3", 'l', {}, messaggio::intervallo_0_9},
                                       {"tempo", 'l', {}, messaggio::intervallo_0_255}};
constexpr valore_record v_rallentamento[] = {{"x", 'l', messaggio::unita_metri, {}},
                                             {"v", 'l', messaggio::unita_kmh, {}},
                                             {"l", 'l', messaggio::unita_metri, {}},
                                             {"f_tt", 'l', {}, {}},
                                             {"f_ta", 'l', {}, {}},
                                             {"d_v", 'l', {}, {}}};
constexpr valore_record v_abbattimento[] = {{"posizione", 'l', messaggio::unita_metri, {}}, {"valore", 'l', {}, {}}};
// The seventeen values match, in order and width, the reads in stazione. A value added, removed or
// moved here needs the same change there, or every later value lands in the wrong field.
constexpr valore_record v_stazione[] = {{"posizione", 'l', messaggio::unita_metri, messaggio::intervallo_multiplo_50},
                                        {"tipo", 'b', {}, {}},
                                        {"lunghezza", 'l', messaggio::unita_metri, messaggio::intervallo_multiplo_100},
                                        {"primo_segno", 'b', {}, {}},
                                        {"secondo_segno", 'b', {}, {}},
                                        {"terzo_segno", 'b', {}, {}},
                                        {"primo_gruppo_1", 'h', {}, {}},
                                        {"primo_gruppo_2", 'h', {}, {}},
                                        {"primo_gruppo_3", 'b', {}, {}},
                                        {"secondo_gruppo_1", 'h', {}, {}},
                                        {"secondo_gruppo_2", 'h', {}, {}},
                                        {"secondo_gruppo_3", 'h', {}, {}},
                                        {"sosta", 'b', messaggio::unita_secondi, {}},
                                        {"ore", 'l', {}, {}},
                                        {"minuti", 'l', {}, {}},
                                        {"secondi", 'l', {}, {}},
                                        {"nome", 't', {}, messaggio::intervallo_fine_riga}};

// The train records, in the order they are tried on every key; every row
// whose words the key holds runs (see lettura::leggi_record).
constexpr riga_record<T> tabella_treno[] = {
    {{"percentuale massa frenata",
      {"frenata", "massa"},
      ic,
      v_massa,
      0,
      false,
      verifica::nessuna,
      genere_record::massa_frenata},
     &T::massa_frenata},
    {{"numero vetture", {"vetture", ""}, ic, v_vetture, 0, false, verifica::nessuna, genere_record::vetture},
     &T::vetture},
    {{"velocita", {"velocit", ""}, ic, v_velocita, margine_record, false, verifica::nessuna, genere_record::velocita},
     &T::record_velocita},
    {{"aderenza", {"aderenza", ""}, ic, v_aderenza, margine_record, false, verifica::aderenza, genere_record::aderenza},
     &T::record_aderenza},
    {{"orologio", {"orologio", ""}, ic, v_orologio, 0, false, verifica::orologio, genere_record::orologio},
     &T::orologio},
    {{"sabbia", {"sabbia", ""}, ic, v_sabbia, 0, false, verifica::nessuna, genere_record::sabbia}, &T::sabbia},
    {{"segnale", {"segnale", ""}, ic, v_segnale, margine_record, false, verifica::segnale, genere_record::segnale},
     &T::record_segnale},
    {{"rallentamento",
      {"rallentamento", ""},
      ic,
      v_rallentamento,
      margine_record,
      false,
      verifica::rallentamento,
      genere_record::rallentamento},
     &T::record_rallentamento},
    {{"abbattimento",
      {"abbattimento", ""},
      ic,
      v_abbattimento,
      margine_record,
      false,
      verifica::abbattimento,
      genere_record::abbattimento},
     &T::record_abbattimento},
    {{"stazione",
      {"stazione", ""},
      ic,
      v_stazione,
      margine_stazione,
      false,
      verifica::stazione,
      genere_record::stazione},
     &T::stazione},
};

// righe_chiave keeps one bit a row; the longest record fits valori_letti.
static_assert(std::size(tabella_treno) <= 64 && std::size(v_stazione) <= valori_letti::massimo);
static_assert(nomi_dei_generi(tabella_treno));

}  // namespace

// Gives other code a view on the table of the unnamed namespace, which has static storage and so
// outlasts the view.
const std::span<const riga_record<lettura_treno>> righe_treno = tabella_treno;

namespace {

const sezione<lettura_treno> sezione_treno{trattini_record, tabella_treno, parte_file::treno};

}  // namespace

// The station's values go straight into its entry, one by one, with the
// tests between them: a station out of range or badly placed stops before
// its later values are read.
dopo_record lettura_treno::stazione(const std::string&) {
  percorso& p = m_.percorso;
  // indice_stazione_ is still unchanged here, so the entry is not counted as taken until the end
  // of the method.
  const std::int32_t e = indice_stazione_;
  voce_scenario& st = m_.scenario(e);
  const std::int32_t posizione = r_.numero<std::int32_t>();
  // Kept as written in the file: the next station compares its own position with this one to tell
  // a wrong order from zones too close.
  st.valore_3 = posizione;
  if (!entro_percorso(p, posizione, margine_stazione)) return r_.fuori_percorso(posizione);
  if (posizione % metri_cella != 0) return r_.uscita(codice::stazione_non_multipla, posizione);
  // The fields are filled in the order of the file, which is not the order of their numbers:
  // segno_5 comes before segno_4, and segno_2 falls between numero_2 and numero_3. Sorting these
  // lines would mix up the values.
  st.tipo = r_.numero<std::uint8_t>();
  const std::int32_t lunghezza = r_.numero<std::int32_t>();
  // The length itself is not stored; it serves below for the zone and for the second flag.
  if (lunghezza % passo_lunghezza_stazione != 0) return r_.uscita(codice::lunghezza_stazione_non_multipla, posizione);
  st.segno_1 = r_.numero<std::uint8_t>();
  st.segno_5 = r_.numero<std::uint8_t>();
  st.segno_4 = r_.numero<std::uint8_t>();
  st.numero_1 = r_.numero<std::int16_t>();
  st.numero_2 = r_.numero<std::int16_t>();
  st.segno_2 = r_.numero<std::uint8_t>();
  st.numero_3 = r_.numero<std::int16_t>();
  st.numero_4 = r_.numero<std::int16_t>();
  st.numero_5 = r_.numero<std::int16_t>();
  st.segno_3 = r_.numero<std::uint8_t>();
  // Held in 64 bits so that the product cannot overflow before basso32 cuts it.
  const std::int64_t ore = r_.numero<std::int32_t>();
  const std::int64_t minuti = r_.numero<std::int32_t>();
  const std::int64_t secondi = r_.numero<std::int32_t>();
  // Time of day in seconds: 8, 30 and 15 give (8 * 60 + 30) * 60 + 15 = 30615.
  st.valore_4 = basso32((ore * 60 + minuti) * 60 + secondi);
  st.testo = testo_memorizzabile(r_.testo());
  avvisa_spazi_finali(c_, file_treno, l_, st.testo);
  if (st.testo.empty())
    r_.avvisa(messaggio::stazione_senza_nome, testo(messaggio::stazione_senza_nome, {std::to_string(posizione)}));

  const std::int64_t tipo = st.tipo;
  // The third flag is used here as the file gave it, so the zone must be computed before the lines
  // below clear the flag.
  const zona_stazione zona = zona_di_stazione(posizione, tipo, lunghezza, st.segno_4 != 0);
  // Only an ordinary station keeps its third flag.
  if (tipo_stazione::breve(tipo) || tipo_stazione::doppio(tipo)) st.segno_4 = 0;
  st.valore_1 = basso32(zona.inizio);
  st.valore_2 = basso32(zona.fine);
  // A short station loses its second flag, whatever the file says.
  if (lunghezza < lunghezza_secondo_segno) st.segno_5 = 0;
  // The first station keeps neither flag, but its zone was already computed with the third one as
  // read.
  if (e == voce::prima_stazione) {
    st.segno_4 = 0;
    st.segno_5 = 0;
  }
  // Approach marks go only to stations with a stop that are not of the short kind; the stop cell
  // below is for both.
  if (tipo_stazione::con_fermata(tipo) && !tipo_stazione::breve(tipo)) {
    for (std::int64_t k = 1; k <= segni_avvicinamento; ++k) {
      const std::int64_t t = cella_segno_fermata(st.valore_2, k);
      // The marks are numbered from 81 up, with k as the last digit. A mark whose cell is not
      // valid is skipped without an error, whereas an invalid stop cell ends the record.
      if (cella_di_fermata_valida(t)) p(t).segno_avvicinamento = basso8(80 + k);
    }
  }
  if (tipo_stazione::con_fermata(tipo)) {
    const std::int64_t t = cella_fermata(st.valore_2);
    if (!cella_di_fermata_valida(t)) return r_.uscita(codice::zona_stazione_corta);
    // The stop cell is written over whatever the cell held: an object there
    // is lost, which the author is told with the record that put it there.
    cella& fermata = p(t);
    if (!libera(fermata)) perso_sotto_fermata(t, st.testo);
    fermata.tipo = tipo_cella::fermata;
    // The stop cell points back to the station's entry, as a board's cell does to its text.
    fermata.valore_a = basso16(e);
    r_.nota(t, testo(messaggio::cosa_fermata, {std::to_string(e), testo_visibile(st.testo)}), posizione);
  }
  // The first station has no predecessor to compare with. For the others, a gap between the zones
  // equal to distanza_stazioni is accepted and a smaller one is not. The subtraction is done in 64
  // bits. By now the stop cell and the marks are already on the track, also for a station refused
  // here.
  if (e > voce::prima_stazione &&
      static_cast<std::int64_t>(st.valore_1) - distanza_stazioni < m_.scenario(e - 1).valore_2) {
    const voce_scenario& prec = m_.scenario(e - 1);
    testo_autore d;
    // Two causes lead to the same status: the station is written before its predecessor in
    // position, or the order is right but the zones lie too close. The detail tells them apart.
    if (posizione <= prec.valore_3)
      d = testo(messaggio::stazioni_fuori_ordine, {testo_visibile(st.testo), std::to_string(posizione),
                                                   testo_visibile(prec.testo), std::to_string(prec.valore_3)});
    else
      d = testo(messaggio::stazioni_zone_vicine,
                {testo_visibile(st.testo), std::to_string(st.valore_1), std::to_string(st.valore_2),
                 std::to_string(static_cast<std::int64_t>(st.valore_1) - prec.valore_2), testo_visibile(prec.testo),
                 std::to_string(prec.valore_1), std::to_string(prec.valore_2)});
    const dopo_record esito = r_.uscita(codice::stazioni_vicine, posizione, std::move(d));
    // Out of order, the detail says what to change: the status's own
    // remedy, about the distance, is another matter.
    c_.problemi.back().rimedio_detto = posizione <= prec.valore_3;
    return esito;
  }
  ++indice_stazione_;
  // Entries are shared with the boards. With voce_cartello_ at 70, the station in entry 68 passes;
  // the one in entry 69 is still filled, then the index reaches 70 and the reading ends with this
  // status.
  if (indice_stazione_ >= voce_cartello_) return r_.uscita(codice::troppe_stazioni);
  return dopo_record::avanti;
}

dopo_record lettura_treno::record_velocita(const std::string&) {
  return r_.sul_percorso(&velocita::posizione, [&](const velocita& r) {
    non_cresce(ultima_velocita_, r.posizione, messaggio::velocita_non_cresce);
    // Only a warning, which shows the value that will really be stored. With a step of 5, a limit
    // of 123 gives 24.6, rounded to 25, so the message names 125.
    if (r.limite % passo_velocita != 0)
      r_.avvisa_valore(
          1, messaggio::velocita_non_multipla,
          testo(messaggio::velocita_non_multipla,
                {std::to_string(r.limite),
                 std::to_string(arrotonda(r.limite / static_cast<double>(passo_velocita)) * passo_velocita)}));
    const std::int64_t n = cella_di(r.posizione);
    // Gives the previous limit to the cells before this record. As with the slope, one cell is
    // written even when the record does not go forward, unless the last cell has been reached.
    if (n > 0) {
      // Stops at the last cell, tested before every write.
      do {
        if (cella_velocita_ >= m_.percorso.ultima()) break;
        scrivi_velocita();
      } while (cella_velocita_ < n);
    }
    velocita_corrente_ = r.limite;
    // The new limit is checked only when it is written, at a later record or at the tail. Its
    // place and key are kept so that the failure is reported here and not there.
    dove_velocita_ = r_.dove();
    chiave_velocita_ = c_.chiave_in_lettura;
    return dopo_record::avanti;
  });
}

dopo_record lettura_treno::record_aderenza(const std::string&) {
  return r_.sul_percorso(&aderenza::posizione, [&](const aderenza& r) {
    non_cresce(ultima_aderenza_, r.posizione, messaggio::aderenza_non_cresce);
    const std::int64_t n = cella_di(r.posizione);
    // Works like the slope in the line half: at least one cell is written for each record beyond
    // cell 0, and there is no test for the last cell as there is for the speed.
    if (n > 0) {
      do scrivi_aderenza();
      while (cella_aderenza_ < n);
    }
    aderenza_corrente_ = r.valore;
    return dopo_record::avanti;
  });
}

// The clock's three values go straight into entry 86, one by one.
dopo_record lettura_treno::orologio(const std::string&) {
  voce_scenario& g = m_.scenario(voce::generale_treno);
  g.numero_3 = r_.numero<std::int16_t>();
  g.numero_4 = r_.numero<std::int16_t>();
  g.numero_5 = r_.numero<std::int16_t>();
  return dopo_record::avanti;
}

dopo_record lettura_treno::record_segnale(const std::string&) {
  return r_.sul_percorso(&segnale::posizione, [&](segnale& r) {
    const std::int64_t n = cella_oggetto(r.posizione);
    // The farthest approach mark lies 8 cells before the signal's cell: on a
    // cell before the track's first the compile fails (below 325 m); from
    // 325 m on it is laid on cell 0 or after, short of 400 m before 350 m.
    const bool segni_prima = n - 2 * segni_avvicinamento < 0;
    if (r.posizione < primo_segnale && !segni_prima)
      r_.avvisa(messaggio::segnale_segni_lontani,
                testo(messaggio::segnale_segni_lontani, {std::to_string(r.posizione)}));
    std::int32_t trovato = codice::nessuno;
    try {
      trovato = memo_segnale(m_.percorso, r);
    } catch (const guasto_compilazione& g) {
      // Both conditions are needed: another failure, or the same one with room for the marks, is
      // not explained by the signal's distance from the start. In every case the exception goes on
      // to meta_treno.
      if (g.genere() == genere_guasto::fuori_tabella && segni_prima) {
        problema a = annotato(codice::guasto_esecuzione, file_treno, r_.dove());
        a.record = c_.chiave_in_lettura;
        a.dettaglio = testo(messaggio::segnale_prima_inizio, {std::to_string(r.posizione)});
        scenario::registra_guasto(c_, std::move(a));
      }
      throw;
    }
    if (trovato == codice::nessuno)
      r_.nota(n, testo(messaggio::cosa_segnale, {std::to_string(r.posizione)}), r.posizione);
    // A 15 left by the line half ends reading here too.
    return r_.dopo_procedura(r.posizione, trovato, n);
  });
}

dopo_record lettura_treno::record_rallentamento(const std::string&) {
  return r_.sul_percorso(&rallentamento::x, [&](const rallentamento& r) {
    // The cells are changed first; what follows works out the same positions again to note the
    // authors and to find the occupied cell.
    const std::int32_t trovato = memo_rallentamento(m_.percorso, r);
    const celle_rallentamento celle = celle_di_rallentamento(r.x, r.l);
    const std::int64_t s = celle.inizio;
    const std::int64_t e = celle.fine;
    const std::int64_t a = celle.avviso;
    const std::int64_t h = celle.primo_approccio;
    const bool avviso = celle.con_avviso;
    const std::string x_ = std::to_string(r.x);
    std::optional<std::int64_t> presa;
    // A clash on an approach cell is found after the end, start and warning cells have been laid,
    // so those three get their author in that case too.
    if (trovato == codice::nessuno || trovato == codice::approccio_occupato) {
      r_.nota(e, testo(messaggio::cosa_fine_rallentamento, {x_}), r.x);
      r_.nota(s, testo(messaggio::cosa_inizio_rallentamento, {x_}), r.x);
      if (avviso) r_.nota(a, testo(messaggio::cosa_avviso_rallentamento, {x_}), r.x);
    }
    // Approach cells exist only for a slowdown with a warning cell and a nonzero f_ta.
    if (trovato == codice::nessuno && avviso && r.f_ta != 0)
      for (std::int64_t i = 0; i < celle_approccio; ++i)
        r_.nota(cella_approccio(h, i), testo(messaggio::cosa_approccio_rallentamento, {x_}), r.x);
    // The start is written after the end: an end in the start cell, or
    // before it, leaves the slowdown with no end ahead of its start.
    if (trovato == codice::nessuno && e <= s) {
      // A negative length puts the end before the start; a length of zero or a short one can leave
      // both in the same cell. The two need different messages.
      if (r.l < 0)
        r_.errore(messaggio::rallentamento_negativo,
                  testo(messaggio::rallentamento_negativo, {x_, std::to_string(r.l)}));
      else
        r_.errore(messaggio::rallentamento_senza_fine,
                  testo(messaggio::rallentamento_senza_fine, {x_, std::to_string(r.l), std::to_string(s)}));
    }
    if (trovato == codice::avviso_occupato) presa = a;
    if (trovato == codice::inizio_occupato) presa = s;
    if (trovato == codice::fine_occupata) presa = e;
    // The status does not say which approach cell was taken, so the cells are searched and the
    // first one not free is reported.
    if (trovato == codice::approccio_occupato)
      for (std::int64_t i = 0; i < celle_approccio && !presa; ++i)
        if (!libera(m_.percorso(cella_approccio(h, i)))) presa = cella_approccio(h, i);
    return r_.dopo_procedura(r.x, trovato, presa);
  });
}

dopo_record lettura_treno::record_abbattimento(const std::string&) {
  return r_.sul_percorso(&abbattimento::posizione, [&](const abbattimento& r) {
    const std::int64_t n = cella_di(r.posizione);
    cella& c = m_.percorso(n);
    // A taken cell is left as it is, and the error carries its number so that the record holding
    // it can be named.
    if (!libera(c)) return r_.uscita(codice::abbattimento_occupato, r.posizione, {}, n);
    r_.nota(n, testo(messaggio::cosa_abbattimento, {std::to_string(r.posizione)}), r.posizione);
    // Zero and negative values choose the type without value, and valore_a is then not written.
    if (r.valore > 0) {
      c.tipo = tipo_cella::abbattimento;
      c.valore_a = basso16(r.valore);
    } else {
      c.tipo = tipo_cella::abbattimento_senza_valore;
    }
    return dopo_record::avanti;
  });
}

void lettura_treno::esegui() {
  // A file without "[generale]" yields no record.
  if (r_.trova_generale() && r_.leggi_record(*this, sezione_treno) == dopo_record::ritorna) return;

  // End of reading: delete the file, the two tails, the progressive check.
  elimina_descrizione(c_, file_treno);
  const std::int32_t ultima = m_.percorso.ultima();
  // Runs at least once. The record loop never moves cella_velocita_ past the last cell, so even
  // then this single write stays on the track. A last limit out of range fails here, after the
  // file has been deleted.
  do scrivi_velocita();
  while (cella_velocita_ < ultima - 2);
  do scrivi_aderenza();
  while (cella_aderenza_ < ultima - 2);
  bool progressiva_errata = false;
  // All three entries are looked at, and any wrong one sets the status; the problem itself is
  // registered once, after the loop.
  for (std::int32_t e : {voce::progressiva_tre, voce::progressiva_due, voce::progressiva_uno}) {
    const voce_scenario& v = m_.scenario(e);
    if (v.valore_1 % metri_cella != 0 || v.valore_2 % metri_cella != 0) {
      c_.stato.codice_errore = codice::progressiva_non_multipla;
      c_.origine = {quale_file::linea, 0, 0};
      progressiva_errata = true;
    }
  }
  if (progressiva_errata) {
    // At the record that gave it, as written; its entry was tested here.
    problema a = annotato(codice::progressiva_non_multipla, quale_file::linea, {});
    for (const auto& e : c_.progressive_errate)
      if (e) {
        a = *e;
        break;
      }
    registra_problema(c_, std::move(a));
  }
}

// To be called after meta_linea has returned prosegui, with the entry it handed back: on ritorna
// that value is not set. There is no test here for a missing file.
void meta_treno(compilazione& c, std::int32_t voce_cartello) {
  const std::string dati = leggi_descrizione(c, file_treno);
  apri_per_ascoltatore(c, file_treno, dati);
  lettore_campi l(dati);
  lettura_treno lettura(c, l, voce_cartello);
  try {
    lettura.esegui();
  } catch (const guasto_compilazione& g) {
    // Registered with the reader still at the record that failed, then the listener is told the
    // file has ended and the exception goes on to the caller.
    lettura.registra_guasto(g);
    if (c.ascoltatore) c.ascoltatore->file_finito(file_treno);
    throw;
  }
  if (c.ascoltatore) c.ascoltatore->file_finito(file_treno);
}

// Same contract as the line's version: c.ascoltatore must be set, and an unreadable file returns
// without any call to it. No lettura_treno is made, so no record method can change the model.
void meta_treno_per_ascoltatore(compilazione& c) {
  motivo_file perche;
  const std::optional<std::string> dati = c.accesso.leggi(c.file.file_treno, perche);
  if (!dati) return;
  apri_per_ascoltatore(c, file_treno, *dati);
  lettore_campi l(*dati);
  lettura(c, l, file_treno).leggi_soltanto(sezione_treno);
  c.ascoltatore->file_finito(file_treno);
}

}  // namespace scenario
