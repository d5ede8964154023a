// The compiled scenario: the track (percorso, one cella per 50 m), the
// scenario table (87 voce_scenario entries) and the plan grid (griglia_linea).
//
// Every table is reached through an access that checks the index: an index
// outside the table throws guasto_compilazione, never touches memory.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/guasti.h"

namespace scenario {

struct cella {
  std::uint8_t tipo = 0;
  std::int16_t valore_a = 0;
  std::int16_t valore_b = 0;
  std::int16_t valore_c = 0;
  std::int16_t valore_d = 0;
  std::uint8_t tempo_segnale = 0;
  std::uint8_t segno_avvicinamento = 0;
  std::uint8_t montagna = 0;
  std::uint8_t limite_velocita = 0;
  std::uint8_t pendenza = 0;
  std::uint8_t aderenza = 0;
};

// Kind codes of cella::tipo.
namespace tipo_cella {
inline constexpr std::uint8_t vuota = 0;
inline constexpr std::uint8_t segnale = 1;
inline constexpr std::uint8_t fine_rallentamento = 2;
inline constexpr std::uint8_t inizio_rallentamento = 3;
inline constexpr std::uint8_t avviso_rallentamento = 4;
inline constexpr std::uint8_t approccio_rallentamento = 5;
inline constexpr std::uint8_t indicatori_v_max = 6;
inline constexpr std::uint8_t fermata = 10;
inline constexpr std::uint8_t segno_montagna = 11;
inline constexpr std::uint8_t abbattimento = 12;
inline constexpr std::uint8_t abbattimento_senza_valore = 13;
inline constexpr std::uint8_t cartello = 14;
}  // namespace tipo_cella

// A cell is free when nothing stands on it but a mountain mark.
inline bool libera(const cella& c) { return c.tipo == tipo_cella::vuota || c.tipo == tipo_cella::segno_montagna; }

// The track: cells 0 to U. It does not exist until the route length creates it.
class percorso {
 public:
  // Creates the track anew, cells 0 to ultima, every member 0.
  void crea(std::int64_t ultima);
  bool esiste() const { return esiste_; }
  // U, the number of the last cell.
  std::int32_t ultima() const;
  cella& operator()(std::int64_t n);
  const cella& operator()(std::int64_t n) const;
  const std::vector<cella>& celle() const { return celle_; }

 private:
  bool esiste_ = false;
  std::vector<cella> celle_;
};

struct voce_scenario {
  std::uint8_t tipo = 0;
  std::int32_t valore_1 = 0;
  std::int32_t valore_2 = 0;
  std::int32_t valore_3 = 0;
  std::uint8_t segno_1 = 0;
  std::string testo;  // Windows-1252 bytes
  std::int16_t numero_1 = 0;
  std::int16_t numero_2 = 0;
  std::int16_t numero_3 = 0;
  std::int16_t numero_4 = 0;
  std::int16_t numero_5 = 0;
  std::uint8_t segno_2 = 0;
  std::uint8_t segno_3 = 0;
  std::uint8_t segno_4 = 0;
  std::uint8_t segno_5 = 0;
  std::int32_t valore_4 = 0;
};

// The scenario table, entries 0 to 86.
class scenario_tabella {
 public:
  static constexpr std::int32_t voci = 87;
  voce_scenario& operator()(std::int64_t n);
  const voce_scenario& operator()(std::int64_t n) const;
  // Every number member 0, every text empty.
  void svuota();

 private:
  std::array<voce_scenario, voci> voci_{};
};

// Entries with a fixed meaning.
namespace voce {
inline constexpr std::int32_t prima_stazione = 1;
inline constexpr std::int32_t primo_cartello = 80;
inline constexpr std::int32_t progressiva_tre = 81;
inline constexpr std::int32_t progressiva_due = 82;
inline constexpr std::int32_t progressiva_uno = 83;
inline constexpr std::int32_t treno = 84;
inline constexpr std::int32_t linea = 85;
inline constexpr std::int32_t generale_treno = 86;
}  // namespace voce

// A table of n zeroed elements of a trivial type. The memory comes zeroed
// from the system, so a large table costs nothing until it is written.
template <typename T>
class tabella_azzerata {
 public:
  tabella_azzerata() = default;
  void assegna(std::size_t n) {
    void* p = n ? std::calloc(n, sizeof(T)) : nullptr;
    if (n && !p) throw std::bad_alloc();
    dati_.reset(static_cast<T*>(p));
    n_ = n;
  }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return dati_.get()[i]; }
  const T& operator[](std::size_t i) const { return dati_.get()[i]; }
  std::span<const T> tutti() const { return {dati_.get(), n_}; }

 private:
  struct libera_memoria {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, libera_memoria> dati_;
  std::size_t n_ = 0;
};

// One step of the plan: each point continues the last step; a curve point
// turns it by `curvatura` radians (first order, not renormalised). The last
// two points are kept at hand, exactly as they go into the grid.
struct cammino_piano {
  // Points 1 and 0: (0, 1) and (0, 0).
  double x1 = 0, y1 = 1, x2 = 0, y2 = 0;
  void passo(double curvatura, bool curva) {
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    double x, y;
    if (curva) {
      const double px = curvatura * dy;
      const double py = curvatura * dx;
      x = x1 + (dx + px);
      y = y1 + (dy - py);
    } else {
      x = x1 + dx;
      y = y1 + dy;
    }
    x2 = x1, y2 = y1, x1 = x, y1 = y;
  }
};

// A run of the plan: the points after the previous run up to `fino`, all
// straight or all turned by `curvatura`.
struct tratto_piano {
  std::int64_t fino = 0;
  double curvatura = 0;
  bool curva = false;
};

// The plan grid: points 0 to ultimo_punto(L), two tagged values each (ascissa,
// ordinata). A value is empty, a 16-bit whole number or a double.
//
// The compile draws the plan once, in order: points 0 and 1 are whole
// numbers, points 2 onwards follow one another by cammino_piano, the rest
// stay empty. So the grid holds only its runs and the writer turns them into
// bytes as it goes. A grid whose points are set one by one (the inspector
// reading a file, a test) is held whole instead.
class griglia_linea {
 public:
  enum class genere : std::uint8_t { vuoto = 0, intero = 2, reale = 5 };
  static constexpr int ascissa = 0;
  static constexpr int ordinata = 1;

  // Creates the grid anew with points 0 to ultimo, every value empty.
  void crea(std::int64_t ultimo);
  bool esiste() const { return esiste_; }
  // The number of the last point.
  std::int64_t ultimo() const { return ultimo_; }

  // The plan's start: point 0 (0, 0) and point 1 (0, 1), whole numbers.
  void inizia_piano();
  // Draws the plan from its next point up to `fino` but not past `massimo`,
  // straight or turned; returns the next point. A point past the grid is a
  // run-time failure at that point, the points before it drawn.
  std::int64_t prolunga_piano(std::int64_t fino, double curvatura, bool curva, std::int64_t massimo);

  void imposta_intero(std::int64_t punto, int coordinata, std::int16_t v);
  void imposta_reale(std::int64_t punto, int coordinata, double v);
  genere tipo(std::int64_t punto, int coordinata) const;
  // The value as a real; an empty value reads as 0.
  double valore(std::int64_t punto, int coordinata) const;

  // For the writer. A grid held whole gives every kind and value in file
  // order (all ascissae, then all ordinates); otherwise the plan: how many
  // of points 0 and 1 are set, the runs from point 2 in order.
  bool intera() const { return intera_; }
  std::span<const std::uint8_t> tipi() const { return tipi_.tutti(); }
  std::span<const double> valori() const { return valori_.tutti(); }
  int iniziali() const { return iniziali_; }
  std::span<const tratto_piano> tratti() const { return tratti_; }

 private:
  std::size_t indice(std::int64_t punto, int coordinata) const;
  // The plan's state after point `punto` (2 or more, drawn already).
  const cammino_piano& cammino_a(std::int64_t punto) const;
  // From runs to a whole grid, for setting points one by one.
  void rendi_intera();
  // The next point the plan draws.
  std::int64_t prossimo() const { return tratti_.empty() ? 2 : tratti_.back().fino + 1; }

  bool esiste_ = false;
  std::int64_t ultimo_ = -1;
  int iniziali_ = 0;
  std::vector<tratto_piano> tratti_;
  // Where the last read of a point left the plan, so that reading the points
  // in order costs one step each.
  mutable struct {
    std::int64_t punto = 1;
    std::size_t tratto = 0;
    cammino_piano c;
  } lettura_;
  bool intera_ = false;
  tabella_azzerata<std::uint8_t> tipi_;  // all ascissae, then all ordinates
  tabella_azzerata<double> valori_;
};

struct modello {
  ::scenario::percorso percorso;
  scenario_tabella scenario;
  ::scenario::griglia_linea griglia_linea;
};

}  // namespace scenario
