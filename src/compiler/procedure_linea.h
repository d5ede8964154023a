// The line record procedures: a mountain-side stretch and a maximum-speed
// indicator board laid on the track.
#pragma once

#include "base/stato.h"
#include "compiler/memorizza_dati_interno.h"
#include "compiler/modello.h"
#include "compiler/record.h"

namespace scenario {

// Marks the stretch from inizio to fine with its code; a marked code (11,
// 12) lays a mountain mark on every fourth cell that holds nothing.
void memo_montagna(percorso& p, stato_montagne& s, const montagna& r);

// Places the board on its cell with both sides' speeds packed; returns
// status 21 when the cell is taken, else 0, and records nothing.
std::int32_t memo_indicatori_v_max(percorso& p, const indicatori_v_max& r);

}  // namespace scenario
