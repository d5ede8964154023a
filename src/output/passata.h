// The track post-pass: "abbattimento" points (tipo 12, valore_punto_passata)
// added around every slowdown, with statuses 11 to 13 where no cell is free.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "base/stato.h"
#include "compiler/modello.h"

namespace scenario {

struct compilazione;

// A point the pass could not place: which one, the status and the cell it
// was recorded with, the cell of the record it belongs to (the signal's, or
// the slowdown's start cell), the cell of the other object it concerns (the
// advance cell for a signal, the signal after a slowdown's end) and the
// window's first distance in cells.
struct mancanza_passata {
  enum genere_mancanza : std::uint8_t { segnale, finestra, dentro, senza_fine, dopo };
  genere_mancanza genere = segnale;
  std::int64_t record = 0;
  std::optional<std::int64_t> altra;
  std::int64_t da = 0;
  std::int32_t codice = 0;
  std::int64_t cella = 0;
};
using nota_passata = std::function<void(const mancanza_passata&)>;

// Walks cells 1 to U - 2 once; `nota` is told every status as it is
// recorded. A track that does not exist (the compile stopped before the
// route length) is an unhandled failure.
void passata_percorso(percorso& p, stato_build& stato, const nota_passata& nota = {});

// The same on the compile's model, every status recorded in the compile's
// problems at the record it belongs to, found from the cell it was laid on.
void passata_percorso(compilazione& c);

}  // namespace scenario
