// The authors' check: a listener of the compile's reading loop that names
// what the compile accepts without a word (a key that names no record, a
// value a member cannot hold, a line with more or fewer fields than its
// record takes, ...). It looks at what is read only; the compile's result is
// never touched. Its findings are problems of genere errore or avviso, in
// the order found.
#pragma once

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
  // (UTF-8), for the advice to a file saved in another encoding.
  controllo_descrizioni(bool griglia, std::string nome_linea, std::string nome_treno)
      : griglia_(griglia), nome_linea_(std::move(nome_linea)), nome_treno_(std::move(nome_treno)) {}

  void file_aperto(quale_file f, std::string_view dati) override;
  void senza_generale(quale_file f) override;
  void chiave_letta(punto_file dove) override { dove_ = dove; }
  void valore_letto(const forma_record& r, std::size_t i, const valori_letti& v, const lettore_campi& l) override;
  void record_letto(const forma_record& r, const valori_letti& v, const lettore_campi& l) override;
  void chiave_senza_record(parte_file p, const std::string& chiave, bool non_letta) override;

  const std::vector<problema>& problemi() const { return problemi_; }
  // Whether any finding is an error.
  bool ha_errori() const;

 private:
  void trova(genere_problema g, punto_file p, std::string testo);
  void avviso(punto_file p, std::string testo) { trova(genere_problema::avviso, p, std::move(testo)); }
  void errore(punto_file p, std::string testo) { trova(genere_problema::errore, p, std::move(testo)); }
  template <typename P>
  void sconosciuta(const std::string& k, std::span<const P> proprie, bool altre, const char* dove_altre);
  void oltre_la_fine(std::string_view nome, std::int64_t p, std::int64_t margine);
  void avviso_avvolto(const std::string& cosa, std::int64_t v, std::int64_t min, std::int64_t max,
                      std::int64_t memorizzato, const std::string& unita);

  const bool griglia_;
  const std::string nome_linea_, nome_treno_;
  std::vector<problema> problemi_;
  // The file being read and where its record's key began.
  quale_file file_ = quale_file::nessuno;
  punto_file dove_{};
  // Of the record being read: whether its line ended before a value.
  bool scarsi_ = false;
  // The lines whose further keys are not worth a word.
  std::int32_t riga_in_piu_ = 0;
  std::int32_t riga_ignota_ = 0;
  // In the general section: a track record already named there.
  bool testa_mancante_ = false;
  // The route's length, once the line file gave it.
  std::optional<std::int64_t> lunghezza_;
  // The station before, for the order of times.
  std::optional<std::int64_t> ora_prima_;
  std::string nome_prima_;
};

}  // namespace scenario
