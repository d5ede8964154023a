// The built-in scenario's route name and train number.
#include "description/scenario_incorporato.h"

namespace scenario {

std::string nome_linea_incorporato() { return "Velmorano_RocchedorianaC"; }
std::string numero_treno_incorporato() { return "4471"; }

}  // namespace scenario
