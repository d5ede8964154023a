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

// --- Slowdown cells --------------------------------------------------------
// The advance cell lies 1200 m, 24 cells, before the start cell; its approach
// cells before it, numbered from 1.
inline constexpr std::int64_t celle_avviso = distanza_avviso / metri_cella;
static_assert(celle_avviso * metri_cella == distanza_avviso, "the advance distance is whole cells");

constexpr std::int64_t cella_avviso(std::int64_t inizio) { return inizio - celle_avviso; }
constexpr std::int64_t inizio_da_avviso(std::int64_t avviso) { return avviso + celle_avviso; }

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

// --- The pass's points -----------------------------------------------------
// The value every point the post-pass lays carries: the speed (km/h) the
// train is brought down to there. A point with it is taken as the pass's.
inline constexpr std::int16_t valore_punto_passata = 180;
constexpr bool della_passata(std::int32_t valore) { return valore == valore_punto_passata; }

}  // namespace scenario
