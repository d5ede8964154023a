// The authors' check: a listener of the compile's reading loop that names
// what the compile accepts without a word (a key that names no record, a
// value a member cannot hold, a line with more or fewer fields than its
// record takes, a record that reaches past the route, ...). It looks at
// what is read only; the compile's result is never touched. Its findings
// are problems of genere errore or avviso, in the order found, each with
// its row of the message table ("the authors' check") as its rule.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/problema.h"
#include "compiler/ascoltatore.h"

namespace scenario {

class controllo_descrizioni final : public ascoltatore_lettura {
 public:
  // `griglia`: the compile builds the plan grid, so curve records are read.
  // `nome_linea`, `nome_treno`: how the author names each description file
  // (UTF-8), for the places of other records named in a finding.
  controllo_descrizioni(bool griglia, std::string nome_linea, std::string nome_treno)
      : griglia_(griglia), nome_linea_(std::move(nome_linea)), nome_treno_(std::move(nome_treno)) {}

  void file_aperto(quale_file f, std::string_view dati, const indice_righe& righe) override;
  void senza_generale(quale_file f) override;
  void chiave_letta(punto_file dove) override;
  void valore_letto(const forma_record& r, std::size_t i, const valori_letti& v, const lettore_campi& l) override;
  void record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                    const lettore_campi& l) override;
  void chiave_senza_record(parte_file p, const std::string& chiave, bool non_letta) override;
  void chiave_saltata(parte_file p, punto_file dove, const std::string& chiave) override;
  void file_finito(quale_file f) override;

  const std::vector<problema>& problemi() const { return problemi_; }
  // Whether any finding is an error (kept or not).
  bool ha_errori() const { return errori_; }
  // The findings of file `f` beyond the first problemi_per_file, counted
  // but not kept, and the gravest of them.
  const problemi_omessi& omessi(quale_file f) const { return omessi_[static_cast<std::size_t>(f)]; }

 private:
  // Keeps a finding, within the bound of its file.
  void tieni(problema x);
  // A finding of row `m` at `p`, of the row's level.
  problema fatto(punto_file p, messaggio m, std::initializer_list<testo_autore> valori) const;
  void trova(punto_file p, messaggio m, std::initializer_list<testo_autore> valori = {});
  void sospendi_in_piu();
  template <typename P>
  void sconosciuta(const std::string& k, std::span<const P> proprie, bool altre, messaggio dove_altre);
  void oltre_la_fine(std::string_view nome, std::int64_t p, std::int64_t margine);
  void avviso_avvolto(std::size_t indice, messaggio cosa, std::int64_t v, std::int64_t min, std::int64_t max,
                      std::int64_t memorizzato, const std::string& unita);
  // The row that the key beginning the line at `p` names, when a value of
  // `f` is read from it (none: a line of values).
  const forma_record* chiave_a_inizio_riga(const forma_record& f, punto_file p) const;
  // Value i of `f`, read from the key at `p` of the record `perso`, loses it.
  void inghiottito(const forma_record& f, std::size_t i, const forma_record& perso, punto_file p);
  parte_file parte_di(const forma_record& f) const;
  // The record of row `f` whose key is at `chiave`, as a message names it.
  std::string nome_record(const forma_record& f, punto_file chiave) const;
  // The line's fields after a record: too many, a text cut, a value too many.
  void campi_dopo(const forma_record& f, const valori_letti& n, const lettore_campi& l);
  // What each record's values do, besides the fields.
  void progressiva(const forma_record& f, const valori_letti& n);
  void curva(const valori_letti& n);
  void montagna(const valori_letti& n);
  void indicatori(const forma_record& f, const valori_letti& n);
  void segnale(const forma_record& f, const valori_letti& n);
  void stazione(const valori_letti& n);
  void progressive_alla_fine();
  void profili_alla_fine();
  // Whether a track record's position passes the compile's range test.
  bool sul_binario(std::int64_t p, std::int64_t margine) const;
  // The file's bytes of a field, from where it began to its comma or line
  // end, without the spaces at its end; and the place's "FILE:LINE:COLUMN".
  std::string campo_a(punto_file p) const;
  std::string luogo(punto_file p) const;
  std::size_t scostamento(punto_file p) const;
  // The fix that replaces the key written at `p` (without the spaces around
  // it) with `nuova`; none when that changes nothing.
  std::optional<correzione> correzione_chiave(punto_file p, std::string nuova) const;

  const bool griglia_;
  const std::string nome_linea_, nome_treno_;
  std::vector<problema> problemi_;
  bool errori_ = false;
  std::array<std::size_t, 3> tenuti_{};
  std::array<problemi_omessi, 3> omessi_{};
  // The file being read, its bytes, where each of its lines begins, and
  // where its "[generale]" field is (none: not found).
  quale_file file_ = quale_file::nessuno;
  std::string_view dati_;
  indice_righe righe_;
  std::optional<punto_file> generale_;
  // Where the record's key began; the first record read under it, and
  // whether two were.
  punto_file dove_{};
  // The fields of the record being checked, while record_letto runs.
  const campi_record* campi_ = nullptr;
  std::size_t valori_campi_ = 0;
  // Where value `i` of the record being checked begins: a finding about
  // one value stands on it; the key when the value was not read.
  punto_file al_valore(std::size_t i) const;
  const forma_record* primo_della_chiave_ = nullptr;
  bool due_della_chiave_ = false;
  // A line with more fields than its record takes, said once the next key
  // shows that no second record of the same key reads them.
  std::optional<problema> in_piu_;
  // Of the record being read: whether its line ended before a value.
  bool scarsi_ = false;
  // The lines whose further keys are not worth a word.
  std::int32_t riga_in_piu_ = 0;
  // Of the record being read: the first number a space ended before its
  // field's comma, said in place of "more fields" when the line then has
  // more fields than the record takes (spaces between numbers are
  // otherwise a way to separate them).
  std::optional<problema> spezzato_;
  std::int32_t riga_ignota_ = 0;
  // In the general section: a track record already named there.
  bool testa_mancante_ = false;
  // The route's length, once the line file gave it.
  std::optional<std::int64_t> lunghezza_;
  // The latest record of each kilometre progressive ("tre", "due", "uno"):
  // its start and where it stands.
  struct progressiva_letta {
    std::int64_t inizio;
    punto_file dove;
  };
  std::array<std::optional<progressiva_letta>, 3> progressive_{};
  // The mountain stretch before, in file order: its end and where it stands.
  std::optional<std::pair<std::int64_t, punto_file>> montagna_prima_;
  // The first speed and adhesion records: position and place.
  std::optional<std::pair<std::int64_t, punto_file>> prima_velocita_, prima_aderenza_;
  // The station before, for the order of times.
  std::optional<std::int64_t> ora_prima_;
  std::string nome_prima_;
};

}  // namespace scenario
