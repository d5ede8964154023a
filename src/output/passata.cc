#include "output/passata.h"

#include "base/guasti.h"
#include "base/numeri.h"
#include "base/stato.h"
#include "compiler/celle.h"
#include "compiler/memorizza_dati.h"
#include "compiler/misure.h"

namespace scenario {

namespace {

// The windows the pass looks in, and its step inside a slowdown, are the
// cells' own (compiler/celle.h): the cell planner shows the same ones.

class passata {
 public:
  passata(percorso& p, stato_build& stato, const nota_passata& nota)
      : p_(p), stato_(stato), nota_(nota), ultima_(p.ultima()) {}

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
  void registra(std::int32_t codice, std::int64_t cella, mancanza_passata m) {
    stato_.codice_errore = codice;
    stato_.posizione_errore = basso32(inizio_cella(cella));
    m.codice = codice;
    m.cella = cella;
    if (nota_) nota_(m);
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
        registra(codice::punto_segnale_mancante, s, {.genere = mancanza_passata::segnale, .record = s, .altra = i});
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
    registra(codice::punto_inizio_mancante, i,
             {.genere = mancanza_passata::finestra, .record = i, .altra = std::nullopt, .da = da});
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
        registra(codice::punto_rallentamento_mancante, k,
                 {.genere = mancanza_passata::senza_fine, .record = i, .altra = std::nullopt});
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
          registra(codice::punto_rallentamento_mancante, k,
                   {.genere = mancanza_passata::dentro, .record = i, .altra = std::nullopt});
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
        registra(codice::punto_rallentamento_mancante, k,
                 {.genere = mancanza_passata::dopo, .record = i, .altra = t + 1});
    }
  }

  percorso& p_;
  stato_build& stato_;
  const nota_passata& nota_;
  std::int32_t ultima_;
};

}  // namespace

void passata_percorso(percorso& p, stato_build& stato, const nota_passata& nota) {
  if (!p.esiste())
    throw guasto_non_gestito(guasto_percorso_assente,
                             "nessun percorso: la compilazione si e' fermata prima della lunghezza del percorso");
  passata(p, stato, nota).esegui();
}

namespace {

// The record that put the object on a cell, and what it put there.
const riferimento* autore_di(const compilazione& c, std::optional<std::int64_t> cella) {
  if (!cella) return nullptr;
  const auto a = c.autori_celle.find(*cella);
  return a == c.autori_celle.end() ? nullptr : &a->second;
}

std::string metri(std::int64_t celle) { return std::to_string(celle * metri_cella); }

// What the pass could not place, in the author's words.
testo_autore spiega(const compilazione& c, const mancanza_passata& m) {
  const riferimento* altro = autore_di(c, m.altra);
  const testo_autore cosa_altra = altro ? altro->cosa : testo_autore(std::to_string(m.altra.value_or(0)));
  switch (m.genere) {
    case mancanza_passata::segnale:
      return testo(messaggio::passata_segnale,
                   {std::to_string(m.record - 1), std::to_string(m.record - 2), cosa_altra});
    case mancanza_passata::finestra:
      return testo(messaggio::passata_finestra, {metri(m.da), metri(m.da + 2), std::to_string(m.record - m.da),
                                                 std::to_string(m.record - m.da - 2)});
    case mancanza_passata::dentro:
      return testo(messaggio::passata_dentro, {std::to_string(m.cella), metri(m.cella)});
    case mancanza_passata::senza_fine:
      return testo(messaggio::passata_senza_fine, {std::to_string(m.cella)});
    case mancanza_passata::dopo:
      return testo(messaggio::passata_dopo, {cosa_altra, std::to_string(*m.altra - 1), std::to_string(*m.altra - 2)});
  }
  return {};
}

// The record a point of the pass on cell 1 is laid for: a signal on cell 3
// (its point two cells before it), or a slowdown whose start's windows
// last cells reach cell 1 (starts on cells 8, 14 and 21).
const riferimento* per_cella_1(const compilazione& c) {
  const auto di = [&](std::int64_t n, std::uint8_t tipo) -> const riferimento* {
    return n <= c.m.percorso.ultima() && c.m.percorso(n).tipo == tipo ? autore_di(c, n) : nullptr;
  };
  if (const riferimento* r = di(3, tipo_cella::segnale)) return r;
  for (std::int64_t i : {8, 14, 21})
    if (const riferimento* r = di(i, tipo_cella::inizio_rallentamento)) return r;
  return nullptr;
}

}  // namespace

void passata_percorso(compilazione& c) {
  const bool cella_1_libera = c.m.percorso.esiste() && c.m.percorso.ultima() >= 1 && libera(c.m.percorso(1));
  passata_percorso(c.m.percorso, c.stato, [&c](const mancanza_passata& m) {
    // At the record the status belongs to: the signal, or the slowdown
    // whose start the pass was treating.
    problema a;
    a.genere = genere_problema::stato;
    a.codice = m.codice;
    a.dettaglio = spiega(c, m);
    if (const riferimento* r = autore_di(c, m.record)) {
      a.dove = r->dove;
      a.record = r->record;
      a.posizione = r->posizione;
    }
    if (const riferimento* r = autore_di(c, m.altra)) a.collegato = *r;
    c.origine = a.dove;
    c.problemi.push_back(std::move(a));
  });
  // A point the pass laid on cell 1 is told by the finishing check with the
  // record it was laid for.
  if (cella_1_libera && c.m.percorso(1).tipo == tipo_cella::abbattimento && !c.autori_celle.contains(1))
    if (const riferimento* r = per_cella_1(c)) {
      riferimento punto = *r;
      punto.cosa = testo(messaggio::cosa_punto_passata, {r->cosa});
      c.autori_celle[1] = std::move(punto);
    }
}

}  // namespace scenario
