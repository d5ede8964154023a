/*
 * Splits a description file's bytes into fields and, separately, indexes its lines. testo and
 * numero share one position: each begins with inizia_campo, which refuses a read at the end and
 * notes where the field starts, then takes the field and the comma or line end that closes it.
 * Line ends, inside quotes too, move riga_ and inizio_riga_, from which the next field's line and
 * column come.
 */
#include "description/lettore_campi.h"

#include <algorithm>

#include "base/guasti.h"

namespace scenario {

// inizi_ already holds 0 for the first line, so the final push to fini_ keeps both the same
// length: "a\r\nb" gives starts 0, 3 and ends 1, 4.
indice_righe::indice_righe(std::string_view dati) : dimensione_(dati.size()) {
  for (std::size_t i = 0; i < dati.size(); ++i) {
    if (dati[i] != '\r' && dati[i] != '\n') continue;
    fini_.push_back(i);
    if (dati[i] == '\r' && i + 1 < dati.size() && dati[i + 1] == '\n') ++i;
    inizi_.push_back(i + 1);
  }
  fini_.push_back(dati.size());
}

std::string_view indice_righe::riga(std::string_view dati, std::size_t i) const {
  if (i >= inizi_.size()) return {};
  return dati.substr(inizi_[i], fini_[i] - inizi_[i]);
}

std::size_t indice_righe::riga_di(std::size_t b) const {
  const auto dopo = std::upper_bound(inizi_.begin(), inizi_.end(), b);
  return static_cast<std::size_t>(dopo - inizi_.begin()) - 1;
}

void lettore_campi::inizia_campo() {
  // Tested before the spaces are passed over, so a file with only spaces left still yields one
  // empty field.
  if (fine()) throw guasto_compilazione(genere_guasto::oltre_la_fine, "lettura oltre la fine del file");
  while (pos_ < dati_.size() && dati_[pos_] == ' ') ++pos_;
  riga_campo_ = riga_;
  colonna_campo_ = static_cast<std::int32_t>(pos_ - inizio_riga_ + 1);
}

void lettore_campi::consuma_fine_riga() {
  if (dati_[pos_] == '\r' && pos_ + 1 < dati_.size() && dati_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++riga_;
  inizio_riga_ = pos_;
}

std::string lettore_campi::testo() {
  inizia_campo();
  std::string campo;
  spazi_finali_ = false;
  virgolette_aperte_ = false;
  tra_virgolette_ = pos_ < dati_.size() && dati_[pos_] == '"';
  if (tra_virgolette_) {
    ++pos_;
    std::size_t chiusa = dati_.find('"', pos_);
    std::size_t stop = chiusa == std::string_view::npos ? dati_.size() : chiusa;
    for (std::size_t i = pos_; i < stop; ++i) {
      // A CR followed by LF is left for the LF to count, so the pair adds one line.
      if (dati_[i] == '\n' || (dati_[i] == '\r' && !(i + 1 < stop && dati_[i + 1] == '\n'))) {
        ++riga_;
        inizio_riga_ = i + 1;
      }
    }
    campo.assign(dati_.substr(pos_, stop - pos_));
    campo_ = dati_.substr(pos_, stop - pos_);
    virgolette_aperte_ = chiusa == std::string_view::npos;
    pos_ = chiusa == std::string_view::npos ? dati_.size() : chiusa + 1;
    while (pos_ < dati_.size() && dati_[pos_] != ',' && !fine_riga(pos_)) ++pos_;
  } else {
    // The spaces at the end belong to the text: "SAN ," is "SAN ".
    std::size_t inizio = pos_;
    while (pos_ < dati_.size() && dati_[pos_] != ',' && !fine_riga(pos_)) ++pos_;
    campo.assign(dati_.substr(inizio, pos_ - inizio));
    campo_ = dati_.substr(inizio, pos_ - inizio);
    spazi_finali_ = !campo.empty() && campo.back() == ' ';
  }
  a_capo_ = true;
  if (pos_ < dati_.size()) {
    if (dati_[pos_] == ',') {
      ++pos_;
      // After a comma more fields follow, unless the comma was the file's last byte.
      a_capo_ = fine();
    } else {
      consuma_fine_riga();
    }
  }
  return campo;
}

// The position, the field's text and its range are set before either throw, so a caller that
// catches the failure can still ask for them.
std::int64_t lettore_campi::numero(std::int64_t minimo, std::int64_t massimo) {
  inizia_campo();
  tra_virgolette_ = false;
  std::size_t inizio = pos_;
  while (pos_ < dati_.size() && dati_[pos_] != ' ' && dati_[pos_] != ',' && !fine_riga(pos_)) ++pos_;
  std::string_view campo = dati_.substr(inizio, pos_ - inizio);
  campo_ = campo;
  minimo_ = minimo;
  massimo_ = massimo;
  while (pos_ < dati_.size() && dati_[pos_] == ' ') ++pos_;
  a_capo_ = true;
  if (pos_ < dati_.size()) {
    if (dati_[pos_] == ',') {
      ++pos_;
      a_capo_ = fine();
    } else if (fine_riga(pos_)) {
      consuma_fine_riga();
    } else {
      a_capo_ = false;
    }
  }

  // A leading sign and digits make the number; a field without digits is 0.
  std::size_t i = 0;
  bool negativo = false;
  if (i < campo.size() && (campo[i] == '-' || campo[i] == '+')) negativo = campo[i++] == '-';
  std::int64_t valore = 0;
  for (; i < campo.size() && campo[i] >= '0' && campo[i] <= '9'; ++i) {
    valore = valore * 10 + (campo[i] - '0');
    // One above massimo is let through for the negative end: in 16 bits 32768 must pass here for
    // -32768 to be read, and a positive 32768 fails the range test below. Checking at each digit
    // also keeps valore from overflowing.
    if (valore > massimo + 1)
      throw guasto_compilazione(genere_guasto::numero_largo, "numero troppo grande per il campo");
  }
  if (negativo) valore = -valore;
  if (valore < minimo || valore > massimo)
    throw guasto_compilazione(genere_guasto::numero_largo, "numero fuori dalla larghezza del campo");
  return valore;
}

std::int32_t lettore_campi::numero32() { return static_cast<std::int32_t>(numero(INT32_MIN, INT32_MAX)); }
std::int16_t lettore_campi::numero16() { return static_cast<std::int16_t>(numero(INT16_MIN, INT16_MAX)); }
std::uint8_t lettore_campi::numero8() { return static_cast<std::uint8_t>(numero(0, 255)); }

bool contiene(std::string_view testo, std::string_view parola) { return testo.find(parola) != std::string_view::npos; }

bool contiene_ic(std::string_view testo, std::string_view parola) {
  auto basso = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  if (parola.size() > testo.size()) return false;
  if (parola.empty()) return true;
  // Only where the first letter matches, in either case, is the rest compared.
  const char prima = basso(parola[0]);
  const char alta = (prima >= 'a' && prima <= 'z') ? static_cast<char>(prima - 32) : prima;
  // The size test above keeps this from wrapping; the last start is included, so a match at the
  // very end is found.
  const std::size_t ultimo = testo.size() - parola.size();
  for (std::size_t i = 0; i <= ultimo; ++i) {
    if (testo[i] != prima && testo[i] != alta) continue;
    std::size_t k = 1;
    while (k < parola.size() && basso(testo[i + k]) == basso(parola[k])) ++k;
    if (k == parola.size()) return true;
  }
  return false;
}

}  // namespace scenario
