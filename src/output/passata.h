// The track post-pass: "abbattimento" points (tipo 12, valore_punto_passata)
// added around every slowdown, with statuses 11 to 13 where no cell is free.
#pragma once

#include "base/stato.h"
#include "compiler/modello.h"

namespace scenario {

// Walks cells 1 to U - 2 once. A track that does not exist (the compile
// stopped before the route length) is an unhandled failure.
void passata_percorso(percorso& p, stato_build& stato);

}  // namespace scenario
