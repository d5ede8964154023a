// The compiled file writer: the scenario table and the track, each assembled
// in one right-sized buffer (little-endian, no filler), and the plan grid,
// produced piece by piece into one small buffer, all written through the
// fresh-file procedure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/modello.h"

namespace scenario {

// The bytes of each file.
std::string byte_percorso(const percorso& p);          // 15 bytes per cell
std::string byte_scenario(const scenario_tabella& s);  // 34 + text bytes per entry
std::string byte_griglia(const griglia_linea& g);      // every ascissa, then every ordinata

// The grid's bytes in pieces of about `dimensione` bytes, in file order; an
// empty piece ends them. The piece stays valid until the next call. A grid
// held as its plan is drawn again for each half, point by point, into the
// one buffer.
class pezzi_griglia {
 public:
  explicit pezzi_griglia(const griglia_linea& g, std::size_t dimensione = 1 << 17);
  std::string_view prossimo();

 private:
  const griglia_linea& g_;
  std::size_t dimensione_;
  std::unique_ptr<char[]> buffer_;
  // Where the pieces have come to: the value of a grid held whole, or the
  // half, the point, the run and the plan's state.
  std::size_t indice_ = 0;
  int coordinata_ = griglia_linea::ascissa;
  std::int64_t punto_ = 0;
  std::size_t tratto_ = 0;
  cammino_piano cammino_;
};

// Writes the grid file (when j is non-zero), the scenario file and the track
// file into the folder, in this order; each path written is added to
// `scritti` when given.
void scrivi_compilati(const modello& m, std::int32_t j, const std::string& cartella, const std::string& nome_linea,
                      const std::string& numero_treno, std::vector<std::string>* scritti = nullptr);

}  // namespace scenario
