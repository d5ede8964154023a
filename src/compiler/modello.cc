/*
 * Backs the track, the scenario table and the plan grid with index checks that throw before memory
 * is read or written. The grid has two forms: a list of runs, whose points are recomputed on
 * reading, and whole arrays of kinds and values. It starts as runs after `crea`; `inizia_piano`
 * and then `prolunga_piano` draw into it, and the first `imposta_*` call turns it into arrays
 * until the next `crea`. The runs are kept up in both forms, since they alone tell which point
 * comes next.
 */
#include "compiler/modello.h"

namespace scenario {

namespace {
[[noreturn]] void fuori(const char* tabella, std::int64_t n) {
  throw guasto_compilazione(genere_guasto::fuori_tabella,
                            std::string(tabella) + ": indice " + std::to_string(n) + " fuori dalla tabella");
}
}  // namespace

void percorso::crea(std::int64_t ultima) {
  // Stopping one below INT32_MAX keeps the cell count, `ultima` + 1, within 32 bits. The throw
  // comes before the assignment, so a refused length leaves the earlier track as it was.
  if (ultima < 0 || ultima > INT32_MAX - 1) fuori("percorso", ultima);
  celle_.assign(static_cast<std::size_t>(ultima) + 1, cella{});
  esiste_ = true;
}

std::int32_t percorso::ultima() const {
  if (!esiste_) throw guasto_compilazione(genere_guasto::senza_percorso, "percorso non ancora creato");
  return static_cast<std::int32_t>(celle_.size()) - 1;
}

cella& percorso::operator()(std::int64_t n) {
  // Existence is tested before the range, so a track not yet created reports `senza_percorso` and
  // not a bad index.
  if (!esiste_) throw guasto_compilazione(genere_guasto::senza_percorso, "percorso non ancora creato");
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
  esiste_ = true;
  ultimo_ = ultimo;
  iniziali_ = 0;
  tratti_.clear();
  // Back to point 1: a reading position kept from the earlier grid would refer to runs just
  // cleared.
  lettura_ = {};
  intera_ = false;
  tipi_.assegna(0);
  valori_.assegna(0);
}

std::size_t griglia_linea::indice(std::int64_t punto, int coordinata) const {
  if (!esiste_) throw guasto_compilazione(genere_guasto::senza_griglia, "griglia_linea non creata");
  const std::int64_t punti = ultimo_ + 1;
  if (punto < 0 || punto >= punti || (coordinata != ascissa && coordinata != ordinata)) fuori("griglia_linea", punto);
  // With `ultimo_` 9 there are 10 points, so the ordinata of point 3 is at 1 * 10 + 3 = 13.
  return static_cast<std::size_t>(coordinata * punti + punto);
}

// Replays the runs from the last point read. The reference is to the shared reading state, so the
// next call may change it: copy it to keep it.
const cammino_piano& griglia_linea::cammino_a(std::int64_t punto) const {
  // Steps only go forward, so an earlier point means starting again from point 1.
  if (lettura_.punto > punto) lettura_ = {};
  while (lettura_.punto < punto) {
    while (tratti_[lettura_.tratto].fino <= lettura_.punto) ++lettura_.tratto;
    const tratto_piano& t = tratti_[lettura_.tratto];
    lettura_.c.passo(t.curvatura, t.curva);
    ++lettura_.punto;
  }
  return lettura_.c;
}

void griglia_linea::rendi_intera() {
  if (intera_) return;
  const std::size_t punti = static_cast<std::size_t>(ultimo_) + 1;
  // Zeroed memory: every kind empty (0), every value 0.0.
  tipi_.assegna(2 * punti);
  valori_.assegna(2 * punti);
  for (std::int64_t n = 0; n < 2; ++n) {
    if (n >= iniziali_) continue;
    for (int k : {ascissa, ordinata}) {
      const std::size_t i = static_cast<std::size_t>(k) * punti + static_cast<std::size_t>(n);
      tipi_[i] = static_cast<std::uint8_t>(genere::intero);
      valori_[i] = k == ordinata ? static_cast<double>(n) : 0.0;
    }
  }
  // Needs the runs, so it works through `cammino_a` while they still describe every drawn point.
  for (std::int64_t n = 2; n < prossimo(); ++n) {
    const cammino_piano& c = cammino_a(n);
    tipi_[static_cast<std::size_t>(n)] = tipi_[punti + static_cast<std::size_t>(n)] =
        static_cast<std::uint8_t>(genere::reale);
    valori_[static_cast<std::size_t>(n)] = c.x1;
    valori_[punti + static_cast<std::size_t>(n)] = c.y1;
  }
  // Set last: if an allocation throws, the grid still reads from its runs.
  intera_ = true;
}

void griglia_linea::inizia_piano() {
  // Point by point and coordinate by coordinate, so that a grid too short
  // fails at the first value it cannot hold.
  for (std::int64_t n = 0; n < 2; ++n) {
    for (int k : {ascissa, ordinata}) {
      const std::size_t i = indice(n, k);
      if (intera_) {
        tipi_[i] = static_cast<std::uint8_t>(genere::intero);
        valori_[i] = k == ordinata ? static_cast<double>(n) : 0.0;
      }
    }
    // Counted only once both coordinates have passed the check, so on a grid holding just point 0
    // the count stays 1.
    if (iniziali_ <= n) iniziali_ = static_cast<int>(n) + 1;
  }
}

std::int64_t griglia_linea::prolunga_piano(std::int64_t fino, double curvatura, bool curva, std::int64_t massimo) {
  const std::int64_t da = prossimo();
  const std::int64_t a = fino < massimo ? fino : massimo;
  if (a < da) return da;
  if (!esiste_) throw guasto_compilazione(genere_guasto::senza_griglia, "griglia_linea non creata");
  // Clipped to the grid so the points that fit are drawn before the throw below. With `ultimo_`
  // 10, next point 5 and `fino` 12, points 5 to 10 are drawn, then point 11 is reported.
  const std::int64_t a_griglia = a < ultimo_ ? a : ultimo_;
  if (a_griglia >= da) {
    // A straight run ignores its curvature; zeroing it lets neighbouring straight runs compare
    // equal and merge.
    if (!curva) curvatura = 0.0;
    if (intera_) {
      // Continues from the runs, not from the arrays, so values set by `imposta_*` don't bend the
      // plan. It is a copy, leaving the reading state untouched.
      cammino_piano c = cammino_a(da - 1);
      const std::size_t punti = static_cast<std::size_t>(ultimo_) + 1;
      for (std::int64_t n = da; n <= a_griglia; ++n) {
        c.passo(curvatura, curva);
        tipi_[static_cast<std::size_t>(n)] = tipi_[punti + static_cast<std::size_t>(n)] =
            static_cast<std::uint8_t>(genere::reale);
        valori_[static_cast<std::size_t>(n)] = c.x1;
        valori_[punti + static_cast<std::size_t>(n)] = c.y1;
      }
    }
    // A run like the last one only lengthens it.
    if (!tratti_.empty() && tratti_.back().curva == curva && tratti_.back().curvatura == curvatura)
      tratti_.back().fino = a_griglia;
    else
      tratti_.push_back({a_griglia, curvatura, curva});
  }
  // `da` is the larger only when the grid ends at point 0: the plan's next point is then 2, not 1.
  if (a > ultimo_) fuori("griglia_linea", da > ultimo_ + 1 ? da : ultimo_ + 1);
  return a + 1;
}

void griglia_linea::imposta_intero(std::int64_t punto, int coordinata, std::int16_t v) {
  // Checked first so that a bad index throws before the whole grid is allocated.
  indice(punto, coordinata);
  rendi_intera();
  const std::size_t i = indice(punto, coordinata);
  tipi_[i] = static_cast<std::uint8_t>(genere::intero);
  valori_[i] = v;
}

void griglia_linea::imposta_reale(std::int64_t punto, int coordinata, double v) {
  indice(punto, coordinata);
  rendi_intera();
  const std::size_t i = indice(punto, coordinata);
  tipi_[i] = static_cast<std::uint8_t>(genere::reale);
  valori_[i] = v;
}

griglia_linea::genere griglia_linea::tipo(std::int64_t punto, int coordinata) const {
  const std::size_t i = indice(punto, coordinata);
  if (intera_) return static_cast<genere>(tipi_[i]);
  if (punto < 2) return punto < iniziali_ ? genere::intero : genere::vuoto;
  return punto < prossimo() ? genere::reale : genere::vuoto;
}

double griglia_linea::valore(std::int64_t punto, int coordinata) const {
  const std::size_t i = indice(punto, coordinata);
  if (intera_) return valori_[i];
  // Points 0 and 1 belong to no run: their ordinata equals the point number and their ascissa is
  // 0.
  if (punto < 2) return punto < iniziali_ && coordinata == ordinata ? static_cast<double>(punto) : 0.0;
  if (punto >= prossimo()) return 0.0;
  const cammino_piano& c = cammino_a(punto);
  return coordinata == ascissa ? c.x1 : c.y1;
}

}  // namespace scenario
