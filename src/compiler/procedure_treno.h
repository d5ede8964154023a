// The signal and slowdown record procedures: each lays one record of the
// train description file on the track, after making sure its cells are free.
#pragma once

#include <cstdint>

#include "compiler/modello.h"
#include "run/stato.h"

namespace scenario {

// A signal on cell posizione / 50 + 1 with its packed codes and four
// approach marks 100 to 400 m before it; status 16 when the cell is taken.
void memo_segnale(percorso& p, stato_build& stato, std::int32_t posizione, std::int32_t sx, std::int32_t s1,
                  std::int32_t s2, std::int32_t s3, std::int32_t rapp, std::int32_t dx, std::int32_t d1,
                  std::int32_t d2, std::int32_t d3, std::int32_t& tempo);

// A slowdown: end, start, advance cell and approach cells; statuses 17 to 20.
void memo_rallentamento(percorso& p, stato_build& stato, std::int32_t x, std::int32_t v, std::int32_t l,
                        std::int32_t f_tt, std::int32_t f_ta, std::int32_t d_v);

}  // namespace scenario
