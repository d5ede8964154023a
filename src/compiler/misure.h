// The fixed measures of the compiled scenario and the limits the compile
// keeps, each with the reason it is what it is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scenario {

// One cell of the track covers 50 m of route: positions become cell numbers
// by dividing by it.
inline constexpr std::int32_t metri_cella = 50;

// A position in cells, as a real number, before its rounding.
constexpr double in_celle(std::int64_t metri) { return static_cast<double>(metri) / metri_cella; }

// The track and the plan run 7000 m past the route's end, so the train can
// run out beyond the last station.
inline constexpr std::int32_t coda_percorso = 7000;

// The longest route: larger ones would size a track and a plan the
// simulator does not expect.
inline constexpr std::int32_t lunghezza_massima = 1'000'000;

// A plan point number past this ends the compile (status 103): the plan is
// never drawn beyond the longest route.
inline constexpr std::int64_t punti_piano_massimi = 1'000'000;

// The range test: a record's position plus this margin must stay within
// the track, so the cells a record marks after its own lie on it.
inline constexpr std::int32_t margine_record = 100;
// A station's marks reach further (its zone and stop cell after its
// position), so its margin is larger.
inline constexpr std::int32_t margine_stazione = 800;

// A station's zone begins at least this far after the previous one's end,
// so the two stops' approach marks never meet.
inline constexpr std::int32_t distanza_stazioni = 350;

// A station's length is a multiple of this, so half of it is a whole
// number of cells each side of the position.
inline constexpr std::int32_t passo_lunghezza_stazione = 100;

// A station shorter than this has no room for the second flag's use: it is
// cleared.
inline constexpr std::int32_t lunghezza_secondo_segno = 600;

// A slowdown beginning after this gets its advance cell, 1200 m before its
// start; one nearer the route's start has no room for it.
inline constexpr std::int32_t inizio_con_avviso = 1500;
inline constexpr std::int32_t distanza_avviso = 1200;

// A station of kinds 5 and 6 ends this far after its position.
inline constexpr std::int32_t coda_stazione_breve = 150;
// The third flag lengthens an ordinary station's zone by one cell.
inline constexpr std::int32_t allungamento_zona = metri_cella;

// A signal's approach marks lie on the cells 100 to 400 m before it, and so
// do a stop's: four of them.
inline constexpr std::int32_t segni_avvicinamento = 4;
// A signal nearer the route's start than this has its approach marks fall
// before the route's first cell.
inline constexpr std::int32_t primo_segnale = 350;

// A text member is written with a 16-bit length: a longer text has no
// layout in the scenario file.
inline constexpr std::size_t testo_massimo = 32767;

// A gradient is stored in 8 bits plus this offset, so a downhill one stays
// positive.
inline constexpr std::int32_t scarto_pendenza = 100;

// The speed limit is stored in fifths in 8 bits.
inline constexpr std::int32_t passo_velocita = 5;
inline constexpr std::int64_t quinti_massimi = 255;

// A mountain stretch that begins this near the previous one's end joins
// it: its code becomes 3 (the stretch goes on).
inline constexpr std::int32_t distanza_montagne = 150;
// The stretches the compile keeps (numbered from 1), as many as the boards.
inline constexpr std::size_t montagne_massime = 80;

// Station kinds the compile treats apart; every other kind is an ordinary
// station, its zone centred on its position.
namespace tipo_stazione {
// 5 and 6: the zone runs from the length before the position to 150 m
// after it, and the stop has no approach marks.
inline constexpr std::int64_t breve_primo = 5;
inline constexpr std::int64_t breve_ultimo = 6;
// 7 and 8: the zone runs the length each side of the position.
inline constexpr std::int64_t doppio_primo = 7;
inline constexpr std::int64_t doppio_ultimo = 8;
// 25 and above: no stop cell and no approach marks (the train passes).
inline constexpr std::int64_t senza_fermata = 25;

constexpr bool breve(std::int64_t tipo) { return tipo == breve_primo || tipo == breve_ultimo; }
constexpr bool doppio(std::int64_t tipo) { return tipo == doppio_primo || tipo == doppio_ultimo; }
constexpr bool con_fermata(std::int64_t tipo) { return tipo < senza_fermata; }
}  // namespace tipo_stazione

}  // namespace scenario
