// The track's cells in one place: a position to its cell and back, the
// track's and the plan grid's size from the route length, and the packed
// members of signal, slowdown and board cells, each as the encode/decode
// pair the compile, the authors' check and the inspector share.
#pragma once

#include <cstdint>

#include "base/numeri.h"
#include "compiler/misure.h"

namespace scenario {

// --- A position and its cell -----------------------------------------------
// The compile takes a position to the nearest cell boundary, rounding the
// real number of cells (halves to the even neighbour). Its correction goes
// inside the rounding: arrotonda(p / 50.0 + 1), never arrotonda(p / 50.0) + 1.

// The cell boundary nearest a position (a stretch's first cell, a point, a
// limit's cell).
constexpr std::int64_t cella_di(std::int64_t metri) { return arrotonda(in_celle(metri)); }
// The cell an object is laid on: one after its position's (signals, slowdown
// marks, boards).
constexpr std::int64_t cella_oggetto(std::int64_t metri) { return arrotonda(in_celle(metri) + 1); }
// The cell `prima` cells before the one that ends at a position (a stretch's
// last cell, a stop cell, a stop's approach marks).
constexpr std::int64_t cella_prima_di(std::int64_t metri, std::int64_t prima = 0) {
  return arrotonda(in_celle(metri) - prima - 1);
}

// Back from a cell: its first metre (cell k covers 50 k to 50 k + 49), and
// the position of an object laid on it.
constexpr std::int64_t inizio_cella(std::int64_t cella) { return metri_cella * cella; }
constexpr std::int64_t fine_cella(std::int64_t cella) { return inizio_cella(cella) + metri_cella - 1; }
constexpr std::int64_t posizione_oggetto(std::int64_t cella) { return inizio_cella(cella - 1); }

// The cell that holds a position, whole division rounding down (so a
// position before the route lies in a negative cell).
constexpr std::int64_t cella_che_contiene(std::int64_t metri) {
  return metri < 0 ? -((metri_cella - 1 - metri) / metri_cella) : metri / metri_cella;
}

// The positions written that lay an object on a cell: the first and the
// last. A position halfway between two cells goes to the even one, so an odd
// cell takes 49 positions (cell 1: -24 to 24 m) and an even one 51.
constexpr std::int64_t primo_metro_oggetto(std::int64_t cella) {
  const std::int64_t m = posizione_oggetto(cella) - metri_cella / 2;
  return cella_oggetto(m) == cella ? m : m + 1;
}
constexpr std::int64_t ultimo_metro_oggetto(std::int64_t cella) {
  const std::int64_t m = posizione_oggetto(cella) + metri_cella / 2;
  return cella_oggetto(m) == cella ? m : m - 1;
}
// The same for a cell reached by cella_di (where a gradient, a speed limit,
// an adhesion or an "abbattimento" point begins).
constexpr std::int64_t primo_metro_di(std::int64_t cella) {
  const std::int64_t m = inizio_cella(cella) - metri_cella / 2;
  return cella_di(m) == cella ? m : m + 1;
}
constexpr std::int64_t ultimo_metro_di(std::int64_t cella) {
  const std::int64_t m = inizio_cella(cella) + metri_cella / 2;
  return cella_di(m) == cella ? m : m - 1;
}

// --- The track and the plan grid from the route length ----------------------

// The track's last cell: the route and the 7000 m after it.
constexpr std::int64_t ultima_cella(std::int64_t lunghezza) { return cella_di(lunghezza + coda_percorso); }
// Where the track ends, from its last cell: a record's position plus its
// margin must stay within it.
constexpr std::int64_t fine_binario(std::int64_t ultima) { return metri_cella * ultima; }

// The plan grid's last point: one a metre, over the route and the 7000 m
// after it.
constexpr std::int64_t ultimo_punto(std::int64_t lunghezza) { return lunghezza + coda_percorso; }
// The route length a grid's last point stands for.
constexpr std::int64_t lunghezza_da_griglia(std::int64_t ultimo) { return ultimo - coda_percorso; }

// --- Signal cells ----------------------------------------------------------
// A signal packs its two sides' kinds (0 to 2) in one digit, 3 × left +
// right; its fourth member is 10 × the repetition + that digit, and its other
// three hold one code pair each, 10 × left + right. Decoding uses whole
// division, which truncates towards zero.
inline constexpr std::int64_t base_coppia = 10;
inline constexpr std::int64_t base_lati = 3;

constexpr std::int64_t tipi_segnale(std::int64_t sinistra, std::int64_t destra) {
  return base_lati * sinistra + destra;
}
constexpr std::int32_t lato_sinistro(std::int32_t tipi) { return tipi / static_cast<std::int32_t>(base_lati); }
constexpr std::int32_t lato_destro(std::int32_t tipi) { return tipi % static_cast<std::int32_t>(base_lati); }

// A pair of digits in one 16-bit member (the low 16 bits of 10 × alto +
// basso): a signal's code pairs, its repetition and kinds, a board's
// stripes.
constexpr std::int16_t coppia(std::int64_t alto, std::int64_t basso) { return basso16(base_coppia * alto + basso); }
constexpr std::int32_t alto_coppia(std::int32_t v) { return v / static_cast<std::int32_t>(base_coppia); }
constexpr std::int32_t basso_coppia(std::int32_t v) { return v % static_cast<std::int32_t>(base_coppia); }

// A signal's approach mark: 10 × its kinds + the mark's order (1 to 4,
// nearest first), in 8 bits.
constexpr std::uint8_t segno_segnale(std::int64_t tipi, std::int64_t ordine) {
  return basso8(base_coppia * tipi + ordine);
}
constexpr std::int32_t tipi_del_segno(std::uint8_t segno) { return segno / static_cast<std::int32_t>(base_coppia); }
constexpr std::int32_t ordine_del_segno(std::uint8_t segno) { return segno % static_cast<std::int32_t>(base_coppia); }

// A signal's approach mark `ordine` (1 to 4, nearest first) lies this many
// cells before it: every other cell, 100 to 400 m.
constexpr std::int64_t cella_segno_segnale(std::int64_t segnale, std::int64_t ordine) { return segnale - 2 * ordine; }

// --- Station cells ---------------------------------------------------------
// A station's zone from its position, kind, length and third flag: kinds 5
// and 6 from the length before the position to 150 m after it, 7 and 8 the
// length each side, every other kind centred on the position (the third
// flag adds a cell at its end).
struct zona_stazione {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
};
constexpr zona_stazione zona_di_stazione(std::int64_t posizione, std::int64_t tipo, std::int64_t lunghezza,
                                         bool terzo_segno) {
  if (tipo_stazione::breve(tipo)) return {posizione - lunghezza, posizione + coda_stazione_breve};
  if (tipo_stazione::doppio(tipo)) return {posizione - lunghezza, posizione + lunghezza};
  return {posizione - lunghezza / 2, posizione + lunghezza / 2 + (terzo_segno ? allungamento_zona : 0)};
}
// The stop cell is the zone's last cell; its approach mark `ordine` (1 to 4)
// lies that many cells before it. Each is laid only on a cell above 1.
constexpr std::int64_t cella_fermata(std::int64_t fine_zona) { return cella_prima_di(fine_zona); }
constexpr std::int64_t cella_segno_fermata(std::int64_t fine_zona, std::int64_t ordine) {
  return cella_prima_di(fine_zona, ordine);
}
constexpr bool cella_di_fermata_valida(std::int64_t cella) { return cella > 1; }

// --- Mountain-side stretches -----------------------------------------------
// A stretch covers its cells from the one its start is nearest to up to the
// one that ends nearest its end; a marked stretch (code 11 or 12) has a mark
// on its 4th, 8th, ... cell.
inline constexpr std::int64_t passo_segni_montagna = 4;
constexpr std::int64_t prima_cella_montagna(std::int64_t inizio) { return cella_di(inizio); }
constexpr std::int64_t ultima_cella_montagna(std::int64_t fine) { return cella_prima_di(fine); }
// Whether the stretch's cell `conta` (from 1) carries the mark.
constexpr bool conta_con_segno(std::int64_t conta) { return conta % passo_segni_montagna == 0; }

// --- Slowdown cells --------------------------------------------------------
// The advance cell lies 1200 m, 24 cells, before the start cell; its approach
// cells before it, numbered from 1.
inline constexpr std::int64_t celle_avviso = distanza_avviso / metri_cella;
static_assert(celle_avviso * metri_cella == distanza_avviso, "the advance distance is whole cells");

constexpr std::int64_t cella_avviso(std::int64_t inizio) { return inizio - celle_avviso; }
constexpr std::int64_t inizio_da_avviso(std::int64_t avviso) { return avviso + celle_avviso; }

// A slowdown's cells from its start x and length l: the start and the end
// cells are laid as objects at x and x + l, the advance cell (only for a
// start after 1500 m) as one at x - 1200, and its approach cells from the
// cell nearest x - 1200 backwards.
struct celle_rallentamento {
  std::int64_t inizio = 0;
  std::int64_t fine = 0;
  std::int64_t avviso = 0;
  std::int64_t primo_approccio = 0;
  bool con_avviso = false;
};
constexpr celle_rallentamento celle_di_rallentamento(std::int64_t x, std::int64_t l) {
  return {cella_oggetto(x), cella_oggetto(x + l), cella_oggetto(x - distanza_avviso), cella_di(x - distanza_avviso),
          x > inizio_con_avviso};
}
// The approach cell `ordine` (from 0, nearest the advance first).
constexpr std::int64_t cella_approccio(std::int64_t primo, std::int64_t ordine) { return primo - ordine; }
inline constexpr std::int64_t celle_approccio = 4;

// The cells of the approach mark `ordine` (from 0, nearest the advance
// first) and its stored number.
constexpr std::int16_t numero_approccio(std::int64_t ordine) { return basso16(ordine + 1); }
constexpr std::int64_t ordine_approccio(std::int16_t numero) { return static_cast<std::int64_t>(numero) - 1; }

// --- Maximum-speed board cells ---------------------------------------------
// Each of three members packs a left and a right speed: left × 20 plus
// right / 5, on the real value, rounded and checked to 16 bits. Back: the
// left is the whole twentieths, the right the rest in fifths.
inline constexpr std::int32_t peso_sinistra = 20;

constexpr std::int16_t impacca_indicatore(std::int32_t destra, std::int32_t sinistra) {
  return controlla16(
      arrotonda(destra / static_cast<double>(passo_velocita) + sinistra * static_cast<double>(peso_sinistra)));
}
constexpr std::int32_t sinistra_indicatore(std::int32_t v) { return v / peso_sinistra; }
constexpr std::int32_t destra_indicatore(std::int32_t v) { return v % peso_sinistra * passo_velocita; }

// --- The pass's windows ---------------------------------------------------
// Where the post-pass looks for room for its points, as cells relative to
// the slowdown's own: the signals up to 20 cells (1 km) before an advance
// cell, not below cell 3, each getting a point one or two cells before it;
// three windows of three cells before the start (250, 550 and 900 m
// before it), each only when the start lies beyond it; inside a slowdown
// slower than 110 km/h a point every 8 cells (400 m) from the start, the one
// falling on the end cell going to the cell before it; and after such a
// slowdown's end, the first signal within 12 cells (600 m), on the track,
// gets a point before it.
struct celle_finestra {
  std::int64_t da = 0;  // the first cell
  std::int64_t a = 0;   // the last cell; a < da: an empty window
};
inline constexpr std::int64_t finestra_segnali = 20;
inline constexpr std::int64_t primo_segnale_finestra = 3;
inline constexpr std::int64_t finestre_inizio[] = {5, 11, 18};
inline constexpr std::int64_t larghezza_finestra = 3;
inline constexpr std::int16_t velocita_con_punti = 110;
inline constexpr std::int64_t passo_punti = 8;
inline constexpr std::int64_t cerca_segnale = 12;

constexpr celle_finestra finestra_segnali_avviso(std::int64_t avviso) {
  const std::int64_t da = avviso - finestra_segnali;
  return {da < primo_segnale_finestra ? primo_segnale_finestra : da, avviso - 1};
}
// The window `da` cells before a start, nearest first: `da` to `da` + 2
// cells before it; empty when the start is not beyond it.
constexpr bool con_finestra(std::int64_t inizio, std::int64_t da) { return inizio > da + larghezza_finestra - 1; }
constexpr celle_finestra finestra_prima_inizio(std::int64_t inizio, std::int64_t da) {
  if (!con_finestra(inizio, da)) return {1, 0};
  return {inizio - da - (larghezza_finestra - 1), inizio - da};
}
// Whether a slowdown at this speed (as its start cell holds it) gets the
// points inside it and the one before the next signal.
constexpr bool con_punti_interni(std::int16_t velocita) { return velocita < velocita_con_punti; }
// Where the signal after a slowdown's end cell is looked for.
constexpr celle_finestra finestra_dopo_fine(std::int64_t fine, std::int64_t ultima) {
  return {fine, fine + cerca_segnale < ultima ? fine + cerca_segnale : ultima};
}

// --- The pass's points -----------------------------------------------------
// The value every point the post-pass lays carries: the speed (km/h) the
// train is brought down to there. A point with it is taken as the pass's.
inline constexpr std::int16_t valore_punto_passata = 180;
constexpr bool della_passata(std::int32_t valore) { return valore == valore_punto_passata; }

}  // namespace scenario
