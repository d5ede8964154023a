// The scenario package: started with no input, it writes its description
// files and crew documents, compiles the scenario and writes the three
// compiled files, all in its own folder.
#include <iostream>

#include "platform/finestra.h"
#include "platform/piattaforma.h"
#include "run/form1.h"

int main() {
  scenario::prepara_processo();
  auto finestra = scenario::crea_finestra();
  scenario::Form1 form;
  return scenario::Form_Load(form, *finestra, std::cerr);
}
