// Two builds of the same kind of compiled file, compared member by member.
#pragma once

#include <string>
#include <vector>

#include "analisi.h"

namespace scenario::ispeziona {

// The differences, first ones first, each named by cell and member, entry
// and member, or point and coordinate; at most `massimo` of them, and a last
// line with how many more there are; in language `l`.
std::vector<std::string> confronta(const compilati& a, const compilati& b, std::size_t massimo = 50,
                                   lingua l = lingua::inglese);

}  // namespace scenario::ispeziona
