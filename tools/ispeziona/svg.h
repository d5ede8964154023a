// Pictures of the compiled route: the ground plan from the grid, and the
// longitudinal profile (elevation from the gradients, speed limit,
// adhesion), with stations, signals and boards marked. Plain SVG.
#pragma once

#include <string>

#include "analisi.h"

namespace scenario::ispeziona {

// The text with the characters that XML and HTML give a meaning to (& < > ")
// written as entities, for text and attribute values alike.
std::string testo_xml(const std::string& s);

// The ground plan; needs the grid (and the track and scenario for marks).
std::string svg_pianta(const compilati& c, lingua l = lingua::inglese);

// The profile along the route; needs the track.
std::string svg_profilo(const compilati& c, lingua l = lingua::inglese);

}  // namespace scenario::ispeziona
