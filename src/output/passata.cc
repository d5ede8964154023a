#include "output/passata.h"

#include "base/guasti.h"
#include "base/numeri.h"
#include "base/stato.h"
#include "compiler/celle.h"
#include "compiler/misure.h"

namespace scenario {

namespace {

// The windows the pass looks in, and its step inside a slowdown, are the
// cells' own (compiler/celle.h): the cell planner shows the same ones.

class passata {
 public:
  passata(percorso& p, stato_build& stato) : p_(p), stato_(stato), ultima_(p.ultima()) {}

  void esegui() {
    const std::int64_t limite = static_cast<std::int64_t>(ultima_) - 2;
    for (std::int64_t i = 1; i <= limite; ++i) {
      const std::uint8_t tipo = p_(i).tipo;
      if (tipo == tipo_cella::avviso_rallentamento)
        avviso(i);
      else if (tipo == tipo_cella::inizio_rallentamento)
        inizio(i);
    }
  }

 private:
  bool esiste(std::int64_t n) const { return n >= 0 && n <= ultima_; }
  bool libera_n(std::int64_t n) const { return esiste(n) && libera(p_(n)); }
  bool punto_n(std::int64_t n) const { return esiste(n) && p_(n).tipo == tipo_cella::abbattimento; }
  void segna(std::int64_t n) {
    p_(n).tipo = tipo_cella::abbattimento;
    p_(n).valore_a = valore_punto_passata;
  }
  void limita(std::int64_t n) { p_(n).valore_a = minimo<std::int16_t>(valore_punto_passata, p_(n).valore_a); }
  void registra(std::int32_t codice, std::int64_t cella) {
    stato_.codice_errore = codice;
    stato_.posizione_errore = basso32(inizio_cella(cella));
  }

  // Every signal within 20 cells before an advance cell gets a point just
  // before it: a free cell first, else an existing point capped at the pass's value.
  void avviso(std::int64_t i) {
    const celle_finestra f = finestra_segnali_avviso(i);
    for (std::int64_t s = f.a; s >= f.da; --s) {
      if (p_(s).tipo != tipo_cella::segnale) continue;
      if (libera_n(s - 1))
        segna(s - 1);
      else if (libera_n(s - 2))
        segna(s - 2);
      else if (punto_n(s - 1))
        limita(s - 1);
      else if (punto_n(s - 2))
        limita(s - 2);
      else
        registra(codice::punto_segnale_mancante, s);
    }
  }

  // A point in the first free cell of i - da, i - da - 1, i - da - 2.
  void finestra(std::int64_t i, std::int64_t da) {
    if (!con_finestra(i, da)) return;
    const celle_finestra f = finestra_prima_inizio(i, da);
    for (std::int64_t n = f.a; n >= f.da; --n) {
      if (libera_n(n)) {
        segna(n);
        return;
      }
    }
    registra(codice::punto_inizio_mancante, i);
  }

  void inizio(std::int64_t i) {
    for (std::int64_t da : finestre_inizio) finestra(i, da);
    if (!con_punti_interni(p_(i).valore_a)) return;

    // Inside the slowdown: a point every 8 cells from the last one placed,
    // until the end cell. The walk never passes the last cell.
    std::int64_t c = 0;
    std::int64_t k = i;
    for (;;) {
      if (k >= ultima_) {
        registra(codice::punto_rallentamento_mancante, k);
        return;
      }
      ++k;
      ++c;
      if (c == passo_punti) {
        if (libera_n(k)) {
          segna(k);
          c = 0;
        } else if (libera_n(k - 1)) {
          segna(k - 1);
          c = 1;
        } else if (libera_n(k + 1)) {
          segna(k + 1);
          c = -1;
        } else {
          registra(codice::punto_rallentamento_mancante, k);
        }
      }
      if (p_(k).tipo == tipo_cella::fine_rallentamento) break;
    }

    // Before the first signal within 12 cells of the end.
    std::int64_t t = 0;
    const celle_finestra dopo = finestra_dopo_fine(k, ultima_);
    for (std::int64_t m = dopo.da; m <= dopo.a; ++m) {
      if (p_(m).tipo == tipo_cella::segnale) {
        t = m - 1;
        break;
      }
    }
    if (t > 0) {
      if (libera_n(t))
        segna(t);
      else if (libera_n(t - 1))
        segna(t - 1);
      else
        registra(codice::punto_rallentamento_mancante, k);
    }
  }

  percorso& p_;
  stato_build& stato_;
  std::int32_t ultima_;
};

}  // namespace

void passata_percorso(percorso& p, stato_build& stato) {
  if (!p.esiste())
    throw guasto_non_gestito(guasto_percorso_assente,
                             "nessun percorso: la compilazione si e' fermata prima della lunghezza del percorso");
  passata(p, stato).esegui();
}

}  // namespace scenario
