// What the file operations of every platform share.
#include "platform/piattaforma.h"

namespace scenario {

// Content in one piece is the one piece of the general procedure.
void sostituisci_file(const std::string& percorso, std::string_view contenuto) {
  bool dato = false;
  sostituisci_file(percorso, [&]() -> std::string_view {
    if (dato) return {};
    dato = true;
    return contenuto;
  });
}

}  // namespace scenario
