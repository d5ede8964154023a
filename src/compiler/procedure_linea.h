// The line record procedures: a mountain-side stretch and a maximum-speed
// indicator board laid on the track.
#pragma once

#include <cstdint>

#include "compiler/memorizza_dati_interno.h"
#include "compiler/modello.h"
#include "run/stato.h"

namespace scenario {

// Marks the stretch from inizio to fine with its code; a marked code (11,
// 12) lays a mountain mark on every fourth cell that holds nothing.
void memo_montagna(percorso& p, stato_montagne& s, std::int32_t inizio, std::int32_t fine, std::int32_t tipo);

// Places the board on its cell with both sides' speeds packed; status 21
// when the cell is taken.
void memo_indicatori_v_max(percorso& p, stato_build& stato, std::int32_t posizione, std::int32_t vas, std::int32_t vbs,
                           std::int32_t vcs, std::int32_t strisces, std::int32_t vad, std::int32_t vbd,
                           std::int32_t vcd, std::int32_t strisced);

}  // namespace scenario
