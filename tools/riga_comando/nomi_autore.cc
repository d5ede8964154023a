// `compila --pacchetto-nomi DIR` as a program of its own, with the same
// command line: the build compiles it from the same sources when it
// configures a package for an author's scenario and has no compila yet to ask
// for the route name, the train number and the five files.
#include <iostream>
#include <string>
#include <vector>

#include "base/messaggi.h"
#include "platform/piattaforma.h"
#include "riga_comando/pacchetto_autore.h"

int main(int argc, char** argv) {
  const std::vector<std::string> argomenti(argv + 1, argv + argc);
  if (argomenti.empty() || argomenti[0] != "--pacchetto-nomi") {
    std::cerr << scenario::testo(scenario::messaggio::autore_uso_nomi_autore).in(scenario::lingua_ambiente()) << "\n";
    return 64;
  }
  return scenario::compila::pacchetto_nomi({argomenti.begin() + 1, argomenti.end()}, std::cout, std::cerr);
}
