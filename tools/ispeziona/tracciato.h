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
std::string dove(const compilati& c, lingua l, std::int64_t metri, std::optional<std::int64_t> cella = std::nullopt);

// Which entries of the scenario table hold the stations and which the
// indication boards: stations take entries 1 up to `ultima_stazione` (0:
// none), boards entries 80 down to `ultimo_cartello` (81: none). Found from
// what the entries and the track hold, so that a station with no name or a
// board with no text counts like any other.
struct voci_occupate {
  std::int32_t ultima_stazione = 0;
  std::int32_t ultimo_cartello = voce::primo_cartello + 1;
};
voci_occupate voci_di(const compilati& c);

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
  std::int64_t da_cella = 0, a_cella = 0;  // the first and the last cell
  int codice = 0;                          // as the cells hold it: 1, 2 or 3
  // Whether the stretch carries a mark on its 4th, 8th, ... cell (an
  // author's code 11 or 12); empty when the cells cannot tell: fewer than
  // four of them, or every mark's cell taken by a later object.
  std::optional<bool> segnata;
  std::vector<std::int64_t> segni;  // the cells that hold a mark

  // The code as the author wrote it: 11 or 12 for a marked 1 or 2.
  int codice_autore() const { return segnata.value_or(false) && codice < 3 ? codice + 10 : codice; }
  // Where it begins and ends as the author wrote it (the compile takes the
  // cells from the start's nearest boundary to the end's).
  std::int64_t da_metri() const { return inizio_cella(da_cella); }
  std::int64_t a_metri() const { return inizio_cella(a_cella + 1); }
};

// The mountain-side stretches: runs of cells of the same non-zero code.
std::vector<montagna> montagne(const compilati& c);

// A maximum-speed indicator board's, a signal's, an indication board's,
// a slowdown's mark's position as the author wrote it, from its cell.
inline std::int64_t metri_oggetto(std::int64_t cella) { return posizione_oggetto(cella); }

}  // namespace scenario::ispeziona
