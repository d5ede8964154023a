/*
 * Compares two sets of compiled files and returns the differences as lines of text. Cells and
 * entries are first turned into JSON by the same functions the model dump uses, so a member added
 * there is compared here too. A part takes part only when both sides have it, and where the sizes
 * differ only the common beginning is compared, after a line giving the two sizes. All differences
 * pass through one collector, which keeps the first ones and counts the rest.
 */
#include "confronto.h"

#include <sstream>

namespace scenario::ispeziona {

namespace {

// Holds at most `massimo_` difference lines from aggiungi but counts every one in `totale_`, so
// totale_ minus the stored lines is what was left out.
class raccolta {
 public:
  raccolta(std::size_t massimo, lingua l) : massimo_(massimo), l_(l) {}
  void aggiungi(const std::string& dove, const json& a, const json& b) {
    if (a == b) return;
    if (righe_.size() < massimo_) righe_.push_back(dove + ": " + a.dump() + " | " + b.dump());
    ++totale_;
  }
  // Stored even when the limit is reached; it raises both the lines and the total, so the count of
  // omitted differences stays right.
  void nota(const std::string& riga) {
    righe_.push_back(riga);
    ++totale_;
  }
  // With a limit of 50 and 53 differences, 50 lines are stored and the last line says 3 more. That
  // line is appended to `righe_` itself, so call this once, at the end.
  std::vector<std::string> fine() {
    if (totale_ > righe_.size()) {
      const std::size_t altre = totale_ - righe_.size();
      righe_.push_back(testo(altre == 1 ? messaggio::isp_d_altra : messaggio::isp_d_altre,
                             {numero(static_cast<std::int64_t>(altre))})
                           .in(l_));
    }
    return righe_;
  }

 private:
  std::size_t massimo_;
  lingua l_;
  std::size_t totale_ = 0;
  std::vector<std::string> righe_;
};

// Member by member: both objects have the same members in the same order.
void membri(raccolta& r, const std::string& dove, const json& a, const json& b) {
  for (auto it = a.begin(); it != a.end(); ++it) r.aggiungi(dove + " " + it.key(), it.value(), b.at(it.key()));
}

}  // namespace

std::vector<std::string> confronta(const compilati& a, const compilati& b, std::size_t massimo, lingua l) {
  raccolta r(massimo, l);
  const auto T = [l](messaggio m, std::initializer_list<testo_autore> v) { return testo(m, v).in(l); };
  const auto n_ = [](std::size_t n) { return numero(static_cast<std::int64_t>(n)); };
  if (a.con_percorso && b.con_percorso) {
    const auto& ca = a.p.celle();
    const auto& cb = b.p.celle();
    if (ca.size() != cb.size()) r.nota(T(messaggio::isp_d_celle, {n_(ca.size()), n_(cb.size())}));
    for (std::size_t n = 0; n < ca.size() && n < cb.size(); ++n)
      membri(r, T(messaggio::isp_d_cella, {n_(n)}), json_cella(ca[n]), json_cella(cb[n]));
  }
  if (a.con_scenario && b.con_scenario)
    for (std::int32_t n = 0; n < scenario_tabella::voci; ++n)
      membri(r, T(messaggio::isp_d_voce, {numero(n)}), json_voce(a.s(n)), json_voce(b.s(n)));
  if (a.con_griglia && b.con_griglia) {
    if (a.g.ultimo() != b.g.ultimo()) r.nota(T(messaggio::isp_d_punti, {numero(a.g.ultimo()), numero(b.g.ultimo())}));
    for (std::int64_t n = 0; n <= a.g.ultimo() && n <= b.g.ultimo(); ++n)
      for (int k : {griglia_linea::ascissa, griglia_linea::ordinata}) {
        const std::string dove = T(messaggio::isp_d_punto, {numero(n)}) + (k == 0 ? " ascissa" : " ordinata");
        // JSON compares 5 and 5.0 as equal, so an integer is wrapped in an object to make a change
        // of kind show up as a difference; an empty coordinate becomes null.
        auto valore = [&](const griglia_linea& g) -> json {
          switch (g.tipo(n, k)) {
            case griglia_linea::genere::vuoto:
              return nullptr;
            case griglia_linea::genere::intero:
              return json{{"intero", static_cast<std::int16_t>(g.valore(n, k))}};
            default:
              return g.valore(n, k);
          }
        };
        r.aggiungi(dove, valore(a.g), valore(b.g));
      }
  }
  return r.fine();
}

}  // namespace scenario::ispeziona
