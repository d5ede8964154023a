// The field reader of both description files: one stream of fields over the
// file's bytes, one field per read, never a line at a time. The caller says
// for each read whether it wants a text or a number of a given width.
//
// - spaces before a field are passed over, and only those: no other
//   character counts as a space;
// - a text runs to the next comma or line end, which is consumed with it and
//   is not part of it; every space inside and at the end of the text belongs
//   to it ("SAN ," is the text "SAN ");
// - a text that begins with a double quote runs to the next double quote,
//   across line ends, and what follows the closing quote up to the next
//   comma or line end is dropped; without a closing quote it runs to the end
//   of the file;
// - a number ends at the first space, comma or line end; the spaces after it
//   and then one comma or one line end are consumed with it, so "0    ,0"
//   is two numbers;
// - a leading "-" or "+" and the digits after it make the number; an empty
//   number field, or one that holds no digit, gives 0, and what follows the
//   digits in the field is ignored;
// - a number too wide for the field, and a read made at the end of the
//   file, are run-time failures (guasto_compilazione);
// - the file is at its end when every byte has been consumed, so right
//   after its last field has been read;
// - a line end is CR LF, or a lone LF or CR; lines and columns count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// Where a field began in the file: line and column, both from 1.
struct punto_file {
  std::int32_t riga = 0;
  std::int32_t colonna = 0;
};

// A field as the reader read it: where it began (a quoted text at its
// opening quote) and the bytes it holds, `da` up to `a` (a quoted text
// without its quotes).
struct campo_file {
  punto_file dove;
  std::size_t da = 0;
  std::size_t a = 0;
  bool tra_virgolette = false;

  std::string_view in(std::string_view dati) const { return dati.substr(da, a - da); }
};

// The starts of a file's lines, with its line ends counted as the reader
// counts them: CR LF, a lone LF or a lone CR. A file has one line more than
// it has line ends (the last one empty when the file ends with its end).
class indice_righe {
 public:
  indice_righe() = default;
  explicit indice_righe(std::string_view dati);

  std::size_t righe() const { return inizi_.size(); }
  // The lines that hold something: the last one left out when it is empty.
  std::size_t righe_scritte() const { return inizi_.size() - (inizi_.back() == dimensione_ ? 1 : 0); }
  // The byte that line i (from 0) begins with; the file's size past the last.
  std::size_t inizio(std::size_t i) const { return i < inizi_.size() ? inizi_[i] : dimensione_; }
  // Line i (from 0) of `dati` without its end; empty past the last.
  std::string_view riga(std::string_view dati, std::size_t i) const;
  // The line (from 0) byte b lies on.
  std::size_t riga_di(std::size_t b) const;

 private:
  std::vector<std::size_t> inizi_{0};
  // The end of each line's text, before its line end.
  std::vector<std::size_t> fini_;
  std::size_t dimensione_ = 0;
};

class lettore_campi {
 public:
  explicit lettore_campi(std::string_view dati) : dati_(dati), campo_(dati.substr(0, 0)) {}

  // True when every byte has been consumed.
  bool fine() const { return pos_ >= dati_.size(); }

  std::string testo();
  std::int32_t numero32();
  std::int16_t numero16();
  std::uint8_t numero8();

  // Where the last field read began.
  punto_file ultimo() const { return {riga_campo_, colonna_campo_}; }
  // The last field read, where it began and its bytes.
  campo_file ultimo_campo() const {
    const std::size_t da = static_cast<std::size_t>(campo_.data() - dati_.data());
    return {ultimo(), da, da + campo_.size(), tra_virgolette_};
  }

  // Whether the last text read, unquoted, ended in a space: kept, but an
  // author rarely means it.
  bool spazi_finali() const { return spazi_finali_; }

  // What the last field held, as written (a number's characters up to the
  // space, comma or line end that ended it; a text as read), for the
  // authors' messages.
  std::string_view campo() const { return campo_; }
  // The range of the last number field asked for.
  std::int64_t minimo() const { return minimo_; }
  std::int64_t massimo() const { return massimo_; }
  // Whether the last field ended its line (or the file): false when more
  // fields follow it on the same line.
  bool a_capo() const { return a_capo_; }
  // Whether the last text began with a double quote that no quote closed.
  bool virgolette_aperte() const { return virgolette_aperte_; }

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
  bool spazi_finali_ = false;
  std::string_view campo_;
  std::int64_t minimo_ = 0, massimo_ = 0;
  bool a_capo_ = false;
  bool virgolette_aperte_ = false;
  bool tra_virgolette_ = false;
};

// Whether `testo` contains `parola`: exactly, or ignoring the case of the
// ASCII letters.
bool contiene(std::string_view testo, std::string_view parola);
bool contiene_ic(std::string_view testo, std::string_view parola);

}  // namespace scenario
