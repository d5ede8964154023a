// What the file operations of every platform share.
#include "platform/piattaforma.h"

#include <cstdlib>

namespace scenario {

namespace {

// "." + nome + segno + six letters or digits.
bool nome_con_segno(std::string_view candidato, std::string_view nome, std::string_view segno) {
  // For the name "a.txt" and a twelve-character marker this is 1 + 5 + 12 + 6 = 24.
  const std::size_t lunghezza = 1 + nome.size() + segno.size() + 6;
  // The exact length is settled first, so candidato[0] and the substr positions below are always
  // within range.
  if (candidato.size() != lunghezza || candidato[0] != '.') return false;
  if (candidato.substr(1, nome.size()) != nome) return false;
  if (candidato.substr(1 + nome.size(), segno.size()) != segno) return false;
  for (char c : candidato.substr(lunghezza - 6)) {
    const bool lettera = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!lettera) return false;
  }
  return true;
}

// Both markers must add the same length as the shared constant; changing one alone stops the
// build.
static_assert(1 + segno_temporaneo.size() + 6 == lunghezza_in_piu_temporanei);
static_assert(1 + segno_riserva.size() + 6 == lunghezza_in_piu_temporanei);

}  // namespace

lingua lingua_ambiente() {
  return lingua_da(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"), lingua_interfaccia());
}

bool e_temporaneo_di(std::string_view candidato, std::string_view nome) {
  return nome_con_segno(candidato, nome, segno_temporaneo);
}

bool e_riserva_di(std::string_view candidato, std::string_view nome) {
  // Kept apart from e_temporaneo_di because rimuovi_temporanei may rename a reserve back, while it
  // deletes temporaries.
  return nome_con_segno(candidato, nome, segno_riserva);
}

void sostituisci_file(const std::string& percorso, std::string_view contenuto) {
  // If a later step throws, the destructor of f clears up.
  file_nuovo f(percorso);
  f.scrivi(0, contenuto);
  f.sostituisci();
}

}  // namespace scenario
