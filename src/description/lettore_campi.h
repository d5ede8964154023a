// The field reader of both description files: one stream of fields over the
// file's bytes, one field per read, never a line at a time.
//
// - spaces before a field are passed over;
// - a text runs to the next comma or line end, which is consumed with it; a
//   text that begins with a double quote runs to the next double quote, and
//   what follows up to the next comma or line end is dropped;
// - a number ends at the first space, comma or line end; the spaces after it
//   and then one comma or one line end are consumed with it;
// - an empty number field, or one that holds no number, gives 0;
// - a number too wide for the field, and a read made at the end of the
//   file, are run-time failures (guasto_compilazione).
// A line end is CR LF, or a lone LF or CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scenario {

// Where a field began in the file: line and column, both from 1.
struct punto_file {
  std::int32_t riga = 0;
  std::int32_t colonna = 0;
};

class lettore_campi {
 public:
  explicit lettore_campi(std::string_view dati) : dati_(dati) {}

  // True when every byte has been consumed.
  bool fine() const { return pos_ >= dati_.size(); }

  std::string testo();
  std::int32_t numero32();
  std::int16_t numero16();
  std::uint8_t numero8();

  // Where the last field read began.
  punto_file ultimo() const { return {riga_campo_, colonna_campo_}; }

 private:
  std::int64_t numero(std::int64_t minimo, std::int64_t massimo);
  void inizia_campo();
  bool fine_riga(std::size_t i) const { return dati_[i] == '\r' || dati_[i] == '\n'; }
  void consuma_fine_riga();

  std::string_view dati_;
  std::size_t pos_ = 0;
  std::int32_t riga_ = 1;
  std::int32_t riga_campo_ = 1;
  std::size_t inizio_riga_ = 0;
  std::int32_t colonna_campo_ = 1;
};

// Whether `testo` contains `parola`: exactly, or ignoring the case of the
// ASCII letters.
bool contiene(std::string_view testo, std::string_view parola);
bool contiene_ic(std::string_view testo, std::string_view parola);

}  // namespace scenario
