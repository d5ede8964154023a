// The authors' check: a second reading of both description files, with the
// compile's record rows and key reader, that names what the compile accepts
// without a word. It looks at the files only; the compile's result is never
// touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compila/diagnostica.h"

namespace scenario::compila {

struct file_da_controllare {
  std::string nome;                 // as the author gave it
  std::optional<std::string> dati;  // nullopt: the file cannot be read
};

// Every finding of both files, the line file's first. `griglia`: the
// compile builds the plan grid, so curve records are read.
std::vector<diagnostica> controlla(const file_da_controllare& linea, const file_da_controllare& treno, bool griglia);

// Whether any finding is an error.
bool ha_errori(const std::vector<diagnostica>& d);

}  // namespace scenario::compila
