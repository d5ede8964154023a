// The compiled file writer: the scenario table and the track, each assembled
// in one right-sized buffer (little-endian, no filler), and the plan grid,
// produced piece by piece into two small buffers, all written through the
// fresh-file procedure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/nomi_file.h"
#include "compiler/modello.h"
#include "platform/accesso_file.h"

namespace scenario {

// The bytes of each file.
std::string byte_percorso(const percorso& p);          // 15 bytes per cell
std::string byte_scenario(const scenario_tabella& s);  // 34 + text bytes per entry
std::string byte_griglia(const griglia_linea& g);      // every ascissa, then every ordinata

// One piece of a file's content and the place in the file where it goes.
struct pezzo_posto {
  std::uint64_t posizione = 0;
  std::string_view byte;
};

// The grid's bytes in pieces of at most `dimensione` bytes and one value,
// each with the place in the file where it goes; an empty piece ends them,
// and together they cover the file once, with no gap. The piece stays valid
// until the next call. A grid held whole comes in file order. A grid held as
// its plan is drawn once, point by point, into two buffers, one for each
// half: a piece of ascissae, then the piece of ordinates of the same points,
// so the file fills from its start and from its middle at once.
class pezzi_griglia {
 public:
  explicit pezzi_griglia(const griglia_linea& g, std::size_t dimensione = 1 << 17);
  // The size of the whole file.
  std::uint64_t dimensione_file() const { return totale_; }
  pezzo_posto prossimo();

 private:
  pezzo_posto prossimo_intera();
  const griglia_linea& g_;
  std::size_t dimensione_;
  // The file's bytes; of a plan, the bytes of one half too.
  std::uint64_t totale_ = 0;
  std::uint64_t meta_ = 0;
  std::unique_ptr<char[]> ascisse_, ordinate_;
  // Where the pieces have come to: the value of a grid held whole, or the
  // point, the run and the plan's state, with the ordinates of the last
  // piece of ascissae still to be given.
  std::size_t indice_ = 0;
  std::uint64_t posizione_ = 0;
  std::int64_t punto_ = 0;
  std::size_t tratto_ = 0;
  cammino_piano cammino_;
  std::size_t ordinate_in_attesa_ = 0;
};
// Writes the grid file (when j is non-zero), the scenario file and the track
// file into the folder and puts them in place as one set, in this order:
// all of them are written and on the disk before the first is put in
// place, and a failure at any file leaves every file of the set as it was
// (sostituisci_insieme). Each path put in place is added to `scritti` when
// given, once the whole set is.
void scrivi_compilati(accesso_file& disco, const modello& m, std::int32_t j, const std::string& cartella,
                      const nomi_run& nomi, std::vector<std::string>* scritti = nullptr);

}  // namespace scenario
