// The signal and slowdown record procedures: each lays one record of the
// train description file on the track, after making sure its cells are free.
#pragma once

#include "base/stato.h"
#include "compiler/modello.h"
#include "compiler/record.h"

namespace scenario {

// A signal on the cell after its position's (cella_oggetto) with its packed
// codes and four approach marks 100 to 400 m before it; status 16 when the
// cell is taken.
// A time from 1 to 100 is raised to 101 in the record itself.
// Each returns the status it found (0 for none) and records nothing: the
// reading loop records it at the record.
std::int32_t memo_segnale(percorso& p, segnale& r);

// A slowdown: end, start, advance cell and approach cells; statuses 17 to 20.
std::int32_t memo_rallentamento(percorso& p, const rallentamento& r);

}  // namespace scenario
