// What the two halves of the compile share inside the compiler: the reading
// loop over a description file's keys, the record table it dispatches on,
// the failure exit and the small helpers.
#pragma once

#include <array>
#include <cassert>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/guasti.h"
#include "compiler/ascoltatore.h"
#include "compiler/chiavi_record.h"
#include "compiler/memorizza_dati.h"
#include "compiler/misure.h"
#include "description/lettore_campi.h"

namespace scenario {

// Running state of the mountain records of one compile.
struct stato_montagne {
  std::int32_t numero_montagne = 0;
  std::array<std::int32_t, montagne_massime + 1> inizi_montagna{};
  std::array<std::int32_t, montagne_massime + 1> fini_montagna{};
};

// How the line half ended: on to the train half, or return at once.
enum class esito_linea { prosegui, ritorna };

// The line half. On `prosegui` the line file has been closed and deleted and
// `voce_cartello` holds the entry the next board would take.
esito_linea meta_linea(compilazione& c, std::int32_t& voce_cartello);

// The train half.
void meta_treno(compilazione& c, std::int32_t voce_cartello);

// Each description file read for the listener alone, when the compile does
// not read it: nothing of the model or the statuses changes.
void meta_linea_per_ascoltatore(compilazione& c);
void meta_treno_per_ascoltatore(compilazione& c);

// Tells the listener, when there is one, that file `f` is read from `dati`,
// with the file's lines.
void apri_per_ascoltatore(compilazione& c, quale_file f, std::string_view dati);

// A status at a place, with nothing else known yet.
problema annotato(std::int32_t codice, quale_file f, punto_file dove);

// The one way a problem is recorded: added to the compile's list, in order.
problema& registra_problema(compilazione& c, problema p);

// Sets the build status and records it with the file, line and column of
// the record that set it.
problema& registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice);
problema& registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice, std::int32_t posizione);

// Notes which record gave a cell its object (the authors' side table): the
// record being read, at `dove`.
void nota_cella(compilazione& c, std::int64_t cella, quale_file f, punto_file dove, testo_autore cosa,
                std::optional<std::int32_t> posizione = std::nullopt);

// Records the run-time failure that stops the compile (status 25) and sets
// where it was: once, by the first step that names it; the same failure on
// its way out through the callers is not recorded again.
void registra_guasto(compilazione& c, problema p);
// The run-time failure met while reading `f`, at the field the reader was
// on, in the author's words.
void registra_guasto(compilazione& c, quale_file f, const lettore_campi& l, const guasto& g);

// Notes a warning, or an error of the compile's own, at the record's key:
// `regola` is the row of the message table it comes from.
problema& avvisa(compilazione& c, quale_file f, punto_file dove, messaggio regola, testo_autore testo);
problema& segnala_errore(compilazione& c, quale_file f, punto_file dove, messaggio regola, testo_autore testo);

// What the record being read put on a cell or gave, for a problem that
// names it: the record at `dove`, its key being read now.
riferimento riferimento_a(const compilazione& c, quale_file f, punto_file dove, testo_autore cosa);

// Warns, at the text just read, when it ends in spaces: they are stored with
// it, which an author rarely means.
void avvisa_spazi_finali(compilazione& c, quale_file f, const lettore_campi& l, const std::string& testo);

// A run-time failure of the compile in the author's words, from its kind.
testo_autore spiega_guasto(const compilazione& c, const guasto& g);

// "; the route is N m long (line L)", for a problem in file `f` that the
// route length explains; empty before the route length is read.
testo_autore lunghezza_percorso(const compilazione& c, quale_file f);

// The path of a description file.
const std::string& percorso_di(const compilazione& c, quale_file f);

// Deletes a description file when the compile is the package's own; a file
// that cannot be deleted is a run-time failure of the compile.
void elimina_descrizione(const compilazione& c, quale_file f);

// The whole content of a description file; one that cannot be read is a
// run-time failure of the compile.
std::string leggi_descrizione(compilazione& c, quale_file f);

// The range test of the track records: position + margine within 50 × U.
bool entro_percorso(const percorso& p, std::int64_t posizione, std::int64_t margine);

// One part of a description file, as the reading loop goes through it: the
// rule for hyphenated keys, the table of its records, and the test of the
// key that ends it (none: it runs to the file's end).
template <typename L>
struct sezione {
  regola_trattini regola;
  std::span<const riga_record<L>> tabella;
  parte_file parte;
  bool (*fine)(const std::string&) = nullptr;
};

// The reading of one description file: the field reader, which file it is,
// where the key of the record being read began, and the listener it tells
// what it reads. Once the compile stops reading the file (a record that ends
// reading, the failure exit, a run-time failure that is not the reader's),
// the loop reads the rest of the file for the listener alone: no handler
// runs, nothing is recorded.
class lettura {
 public:
  lettura(compilazione& c, lettore_campi& l, quale_file f) : c_(c), l_(l), f_(f), a_(c.ascoltatore) {}

  // Passes over every field up to and with the one that holds "[generale]"
  // (see scenario::trova_generale).
  bool trova_generale();

  // Records the run-time failure `g` met while reading this file, at the
  // field the reader was on when the compile stopped reading (once: a
  // failure already recorded stays).
  void registra_guasto_qui(const guasto& g);

  // Reads keys and their records until the file's end, a record that ends
  // reading or the failure exit, or a key that ends the part (then
  // `avanti`). Every row of the part's table whose words the key holds runs,
  // in table order, each reading its values after the one before: a key
  // holding the words of two records reads both records, one after the other.
  // A row read only with the plan grid is passed over without it. With a
  // listener, a part the compile stops reading is read to its end, and then
  // `seguito`, the part after it, to the file's end; a run-time failure of
  // the compile is rethrown once that is done.
  template <typename L>
  dopo_record leggi_record(L& meta, const sezione<L>& s, const sezione<L>* seguito = nullptr) {
    if (!a_) return scorri(&meta, s);
    dopo_record d = dopo_record::avanti;
    try {
      d = scorri(&meta, s);
      if (solo_controllo_ && d == dopo_record::avanti && seguito) d = scorri<L>(nullptr, *seguito);
    } catch (const guasto_compilazione&) {
      // The reader failed: the compile's own failure, or the end of what
      // the listener is told after the compile stopped.
      if (!solo_controllo_) throw;
    }
    if (guasto_) std::rethrow_exception(guasto_);
    return solo_controllo_ ? esito_ : d;
  }

  // After a run-time failure of the compile outside the records (between
  // the parts of the file): the listener is told `s`, the part not read
  // yet, and so the rest of the file. Nothing when the reader itself failed.
  template <typename L>
  void leggi_resto(const sezione<L>& s) {
    if (!a_ || lettura_fallita_) return;
    if (!solo_controllo_) ferma();
    try {
      scorri<L>(nullptr, s);
    } catch (const guasto_compilazione&) {
    }
  }

  // Reads a whole description file for the listener alone: no model, no
  // status (`seguito`: the part after the first).
  template <typename L>
  void leggi_soltanto(const sezione<L>& s, const sezione<L>* seguito = nullptr) {
    solo_controllo_ = true;
    try {
      if (trova_generale() && scorri<L>(nullptr, s) == dopo_record::avanti && seguito) scorri<L>(nullptr, *seguito);
    } catch (const guasto_compilazione&) {
    }
  }

  // The next value of the record being read, of the width its row gives
  // (which must be T's).
  template <typename T>
  T numero() {
    [[maybe_unused]] const char k = prossimo().larghezza;
    assert(sizeof(T) == (k == 'l' ? 4 : k == 'h' ? 2 : k == 'b' ? 1 : 0));
    leggi_prossimo();
    return static_cast<T>(letti_[letti_.letti - 1]);
  }
  // The next value of the record being read, a text.
  std::string testo() {
    assert(prossimo().larghezza == 't');
    leggi_prossimo();
    return letti_.testo;
  }
  // Every value of the record being read not read yet, then all of them.
  const valori_letti& tutti() {
    while (letti_.letti < forma_->valori.size()) leggi_prossimo();
    return letti_;
  }

  // A track record of either half: its values read whole into an R, then
  // the range test on its position (the member `posizione` of R, plus
  // `margine`). Past the track, status 15 ends reading; otherwise `posa`
  // lays the record and says what follows.
  template <typename R, typename F>
  dopo_record sul_percorso(std::int32_t R::*posizione, F posa, std::int32_t margine = margine_record) {
    R r = R::da(tutti());
    if (!entro_percorso(c_.m.percorso, r.*posizione, margine)) return fuori_percorso(r.*posizione);
    return posa(r);
  }

  // After a record procedure: the status it found (`trovato`, 0 for none)
  // is recorded at the record and takes the failure exit at its position,
  // `cella` being the cell it found occupied, when it says so; with none, a
  // status an earlier half left takes the exit here instead.
  dopo_record dopo_procedura(std::int32_t posizione, std::int32_t trovato,
                             std::optional<std::int64_t> cella = std::nullopt);

  // The failure exit of either half: the description file is deleted, then
  // the status (and the position) is recorded at the record's key, with
  // what the record met in the author's words and the cell it found taken.
  dopo_record uscita(std::int32_t codice, testo_autore dettaglio = {}, std::optional<std::int64_t> cella = {});
  dopo_record uscita(std::int32_t codice, std::int32_t posizione, testo_autore dettaglio = {},
                     std::optional<std::int64_t> cella = {});
  // Notes that this record gave the cell its object.
  void nota(std::int64_t cella, testo_autore cosa, std::int32_t posizione);
  punto_file dove() const { return dove_; }
  // Status 15 at the record's key: reading ends, the end of reading runs.
  dopo_record fuori_percorso(std::int32_t posizione);
  // A warning, or an error of the compile's own, at the record's key.
  problema& avvisa(messaggio regola, testo_autore testo);
  problema& errore(messaggio regola, testo_autore testo);
  // A warning about value `i` of the record (from 0), on that value when
  // the fields are kept, else at the key.
  problema& avvisa_valore(std::size_t i, messaggio regola, testo_autore testo);

 private:
  const valore_record& prossimo() const {
    assert(letti_.letti < forma_->valori.size());
    return forma_->valori[letti_.letti];
  }
  void leggi_prossimo() {
    try {
      leggi_valore(l_, prossimo(), letti_);
    } catch (const guasto_compilazione&) {
      lettura_fallita_ = true;
      throw;
    }
    if (!a_) return;
    campi_.valori.at(letti_.letti - 1) = l_.ultimo_campo();
    a_->valore_letto(*forma_, letti_.letti - 1, letti_, l_);
  }

  // The compile stops reading here: the reader as it stands is kept for the
  // compile's own messages.
  void ferma() {
    solo_controllo_ = true;
    fermo_.emplace(l_);
  }
  const lettore_campi& lettore_compilazione() const { return fermo_ ? *fermo_ : l_; }

  // The records of one part, for the compile (`meta`) until it stops, then
  // for the listener alone.
  template <typename L>
  dopo_record scorri(L* meta, const sezione<L>& s) {
    righe_chiave memoria;
    for (;;) {
      saltate_.clear();
      if (!solo_controllo_) c_.tra_record = true;
      const std::optional<std::string> chiave = prossima_chiave(l_, s.regola, a_ ? &saltate_ : nullptr);
      if (!solo_controllo_) c_.tra_record = false;
      if (a_)
        for (const auto& [dove, saltata] : saltate_) a_->chiave_saltata(s.parte, dove, saltata);
      if (!chiave) return dopo_record::fine_lettura;
      dove_ = l_.ultimo();
      if (!solo_controllo_) {
        c_.chiave_in_lettura = *chiave;
        c_.dove_chiave = dove_;
      }
      if (a_) {
        campi_.chiave = l_.ultimo_campo();
        a_->chiave_letta(dove_);
      }
      const std::uint64_t righe = memoria.righe(*chiave, s.tabella);
      bool letta = false, non_letta = false;
      for (std::size_t i = 0; i < s.tabella.size(); ++i) {
        if (!(righe >> i & 1)) continue;
        const riga_record<L>& riga = s.tabella[i];
        if (riga.solo_con_griglia && c_.j == 0) {
          non_letta = true;
          continue;
        }
        letta = true;
        forma_ = &riga;
        letti_.letti = 0;
        if (!solo_controllo_) {
          const dopo_record d = gestisci(*meta, riga, *chiave);
          if (d != dopo_record::avanti && !solo_controllo_) {
            if (!a_) return d;
            esito_ = d;
            ferma();
          }
        }
        if (a_) a_->record_letto(riga, tutti(), campi_, l_);
      }
      if (s.fine && s.fine(*chiave)) return dopo_record::avanti;
      if (a_ && !letta) a_->chiave_senza_record(s.parte, *chiave, non_letta);
    }
  }

  // The row's handler. With a listener, a run-time failure that is not the
  // reader's is recorded where it happened and kept for later: the listener
  // is told the rest of the file first.
  template <typename L>
  dopo_record gestisci(L& meta, const riga_record<L>& riga, const std::string& chiave) {
    if (!a_) return (meta.*riga.leggi)(chiave);
    try {
      return (meta.*riga.leggi)(chiave);
    } catch (const guasto_compilazione& g) {
      if (lettura_fallita_) throw;
      registra_guasto_qui(g);
      guasto_ = std::current_exception();
      ferma();
      return dopo_record::ritorna;
    }
  }

  compilazione& c_;
  lettore_campi& l_;
  const quale_file f_;
  ascoltatore_lettura* const a_;
  punto_file dove_;                          // where the key of the record being read began
  const forma_record* forma_ = nullptr;      // the record being read
  valori_letti letti_;                       // its values read so far
  campi_record campi_;                       // where its key and values lie, for the listener
  bool solo_controllo_ = false;              // the compile has stopped reading: the listener alone
  dopo_record esito_ = dopo_record::avanti;  // what stopped it
  bool lettura_fallita_ = false;             // the reader met a field it cannot read
  std::exception_ptr guasto_;                // the compile's run-time failure, rethrown at the end
  std::optional<lettore_campi> fermo_;       // the reader where the compile stopped
  // The hyphenated keys passed over before the key being read.
  std::vector<std::pair<punto_file, std::string>> saltate_;
};

}  // namespace scenario
