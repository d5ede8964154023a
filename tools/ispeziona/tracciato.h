// The route in its author's terms, read back from the compiled files: the
// kilometre progressive at a route position, the curves (from the heading of
// the plan grid) and the mountain-side stretches (from the cells).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analisi.h"
#include "compiler/celle.h"

namespace scenario::ispeziona {

// The kilometre progressive (in metres) at a route position, from the
// progressive in force there as the author wrote it (the compile raises a
// falling progressive by 100 m; that is taken back here). Empty when the
// route has no progressive.
std::optional<std::int64_t> progressiva_a(const compilati& c, std::int64_t metri);

// A progressive in metres as the railway writes it: "160.850" (km.m).
std::string testo_km(std::int64_t progressiva);

// "12345 m (cell 246, km 148.605)": a position as an author reads it, with
// the cell that holds it (or the cell the object was laid on, when given).
std::string dove(const compilati& c, std::int64_t metri, std::optional<std::int64_t> cella = std::nullopt);

struct curva {
  std::int64_t inizio = 0, fine = 0;  // first and last metre that turn
  bool destra = false;                // towards growing ascissa
  int classe = 0;                     // 1 to 6; 0 when the turn fits no class
  double raggio = 0;                  // metres
};

// The curves of the plan grid: runs of metres whose heading turns at the
// same rate and to the same side.
std::vector<curva> curve(const compilati& c);

struct montagna {
  std::int64_t da_cella = 0, a_cella = 0;
  int codice = 0;
};

// The mountain-side stretches: runs of cells of the same non-zero code.
std::vector<montagna> montagne(const compilati& c);

}  // namespace scenario::ispeziona
