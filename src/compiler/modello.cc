#include "compiler/modello.h"

namespace scenario {

namespace {
[[noreturn]] void fuori(const char* tabella, std::int64_t n) {
  throw guasto_compilazione(std::string(tabella) + ": indice " + std::to_string(n) + " fuori dalla tabella");
}
}  // namespace

void percorso::crea(std::int64_t ultima) {
  if (ultima < 0 || ultima > INT32_MAX - 1) fuori("percorso", ultima);
  celle_.assign(static_cast<std::size_t>(ultima) + 1, cella{});
  esiste_ = true;
}

std::int32_t percorso::ultima() const {
  if (!esiste_) throw guasto_compilazione("percorso non ancora creato");
  return static_cast<std::int32_t>(celle_.size()) - 1;
}

cella& percorso::operator()(std::int64_t n) {
  if (!esiste_) throw guasto_compilazione("percorso non ancora creato");
  if (n < 0 || n >= static_cast<std::int64_t>(celle_.size())) fuori("percorso", n);
  return celle_[static_cast<std::size_t>(n)];
}

const cella& percorso::operator()(std::int64_t n) const { return const_cast<percorso&>(*this)(n); }

voce_scenario& scenario_tabella::operator()(std::int64_t n) {
  if (n < 0 || n >= voci) fuori("scenario", n);
  return voci_[static_cast<std::size_t>(n)];
}

const voce_scenario& scenario_tabella::operator()(std::int64_t n) const {
  return const_cast<scenario_tabella&>(*this)(n);
}

void scenario_tabella::svuota() { voci_.fill(voce_scenario{}); }

void griglia_linea::crea(std::int64_t ultimo) {
  if (ultimo < 0 || ultimo > 100'000'000) fuori("griglia_linea", ultimo);
  std::size_t n = 2 * (static_cast<std::size_t>(ultimo) + 1);
  // Zeroed memory: every kind empty (0), every value 0.0.
  tipi_.assegna(n);
  valori_.assegna(n);
  esiste_ = true;
}

std::size_t griglia_linea::indice(std::int64_t punto, int coordinata) const {
  if (!esiste_) throw guasto_compilazione("griglia_linea non creata");
  std::int64_t punti = static_cast<std::int64_t>(tipi_.size() / 2);
  if (punto < 0 || punto >= punti || (coordinata != ascissa && coordinata != ordinata)) fuori("griglia_linea", punto);
  return static_cast<std::size_t>(coordinata * punti + punto);
}

void griglia_linea::imposta_intero(std::int64_t punto, int coordinata, std::int16_t v) {
  std::size_t i = indice(punto, coordinata);
  tipi_[i] = static_cast<std::uint8_t>(genere::intero);
  valori_[i] = v;
}

void griglia_linea::imposta_reale(std::int64_t punto, int coordinata, double v) {
  std::size_t i = indice(punto, coordinata);
  tipi_[i] = static_cast<std::uint8_t>(genere::reale);
  valori_[i] = v;
}

griglia_linea::genere griglia_linea::tipo(std::int64_t punto, int coordinata) const {
  return static_cast<genere>(tipi_[indice(punto, coordinata)]);
}

double griglia_linea::valore(std::int64_t punto, int coordinata) const { return valori_[indice(punto, coordinata)]; }

}  // namespace scenario
