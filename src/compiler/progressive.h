// progressive_ordina: puts the three kilometre progressives of entries 81 to
// 83 in order (the one that starts furthest along the route in entry 81) and
// raises each falling progressive by 100 m.
#pragma once

#include "compiler/modello.h"

namespace scenario {

void progressive_ordina(scenario_tabella& s);

}  // namespace scenario
