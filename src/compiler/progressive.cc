#include "compiler/progressive.h"

#include <array>

#include "base/numeri.h"

namespace scenario {

namespace {

struct progressiva {
  std::int32_t valore_1, valore_2, valore_3;
};

progressiva leggi(const scenario_tabella& s, std::int32_t e) { return {s(e).valore_1, s(e).valore_2, s(e).valore_3}; }

void scrivi(scenario_tabella& s, std::int32_t e, const progressiva& p) {
  s(e).valore_1 = p.valore_1;
  s(e).valore_2 = p.valore_2;
  s(e).valore_3 = p.valore_3;
}

}  // namespace

void progressive_ordina(scenario_tabella& s) {
  const progressiva tre = leggi(s, voce::progressiva_tre);
  const progressiva due = leggi(s, voce::progressiva_due);
  const progressiva uno = leggi(s, voce::progressiva_uno);
  const progressiva zero{0, 0, 0};
  std::array<progressiva, 3> esito{zero, zero, zero};  // entries 81, 82, 83

  // The sum of the positions, in 32-bit arithmetic (it wraps).
  std::int32_t somma =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(tre.valore_1) + static_cast<std::uint32_t>(due.valore_1) +
                                static_cast<std::uint32_t>(uno.valore_1));
  if (somma != 0) {
    // The greater position of the other two goes to 82; on a tie the "uno"
    // record comes before "due", and either before "tre".
    auto coppia = [&](const progressiva& prima, const progressiva& seconda) {
      return seconda.valore_1 > prima.valore_1 ? std::array{seconda, prima} : std::array{prima, seconda};
    };
    auto piu_avanti = [](const progressiva& a, const progressiva& b, const progressiva& c) {
      return a.valore_1 > b.valore_1 && a.valore_1 > c.valore_1;
    };
    if (piu_avanti(tre, due, uno)) {
      auto r = coppia(uno, due);
      esito = {tre, r[0], r[1]};
    } else if (piu_avanti(due, tre, uno)) {
      auto r = coppia(uno, tre);
      esito = {due, r[0], r[1]};
    } else if (piu_avanti(uno, tre, due)) {
      auto r = coppia(due, tre);
      esito = {uno, r[0], r[1]};
    }
  } else {
    // Chosen by value, the later rule winning.
    if (tre.valore_2 > 0) esito = {tre, due, uno};
    if (due.valore_2 > 0) esito = {due, tre, uno};
    if (uno.valore_2 > 0) esito = {uno, due, tre};
  }

  for (std::size_t i = 0; i < esito.size(); ++i) {
    if (esito[i].valore_3 == 1) esito[i].valore_2 = basso32(static_cast<std::int64_t>(esito[i].valore_2) + 100);
    scrivi(s, voce::progressiva_tre + static_cast<std::int32_t>(i), esito[i]);
  }
}

}  // namespace scenario
