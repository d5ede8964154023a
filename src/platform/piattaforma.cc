// What the file operations of every platform share.
#include "platform/piattaforma.h"

namespace scenario {

// Tells by exact shape whether a name is a leftover temporary file of a given file, and replaces a
// file whole by running file_nuovo's steps in order.
bool e_temporaneo_di(std::string_view candidato, std::string_view nome) {
  const std::size_t lunghezza = 1 + nome.size() + segno_temporaneo.size() + 6;
  // Checked first because substr throws past the end; for "a.txt" the length must be 1 + 5 + 12 +
  // 6 = 24.
  if (candidato.size() != lunghezza || candidato[0] != '.') return false;
  if (candidato.substr(1, nome.size()) != nome) return false;
  if (candidato.substr(1 + nome.size(), segno_temporaneo.size()) != segno_temporaneo) return false;
  for (char c : candidato.substr(lunghezza - 6)) {
    const bool lettera = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!lettera) return false;
  }
  return true;
}

void sostituisci_file(const std::string& percorso, std::string_view contenuto) {
  file_nuovo f(percorso);
  // Empty content writes no bytes here, yet sostituisci() still puts an empty file in place.
  f.scrivi(0, contenuto);
  f.sostituisci();
}

}  // namespace scenario
