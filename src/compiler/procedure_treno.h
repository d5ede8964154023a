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
void memo_segnale(percorso& p, stato_build& stato, segnale& r);

// A slowdown: end, start, advance cell and approach cells; statuses 17 to 20.
void memo_rallentamento(percorso& p, stato_build& stato, const rallentamento& r);

}  // namespace scenario
