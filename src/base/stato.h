// The build status (the code of the fault recorded last and its position),
// the one table of status codes and the numbers of the finishing checks.
#pragma once

#include <cstdint>
#include <string>

#include "base/messaggi.h"

namespace scenario {

struct stato_build {
  std::int32_t codice_errore = 0;
  std::int32_t posizione_errore = 0;  // metres; not reset between runs of the compile
};

// Every status code the package records. Their meanings and what to fix are
// in the table of stato.cc, the one list of them.
namespace codice {
inline constexpr std::int32_t nessuno = 0;
inline constexpr std::int32_t lunghezza_eccessiva = 1;
inline constexpr std::int32_t progressiva_non_multipla = 2;
inline constexpr std::int32_t ripetizione_primo_valore = 3;
inline constexpr std::int32_t ripetizione_secondo_valore = 4;
inline constexpr std::int32_t ripetizione_senza_codici = 5;
inline constexpr std::int32_t cartello_occupato = 6;
inline constexpr std::int32_t abbattimento_occupato = 7;
inline constexpr std::int32_t stazione_non_multipla = 8;
inline constexpr std::int32_t lunghezza_stazione_non_multipla = 9;
inline constexpr std::int32_t troppe_stazioni = 10;
inline constexpr std::int32_t punto_segnale_mancante = 11;
inline constexpr std::int32_t punto_inizio_mancante = 12;
inline constexpr std::int32_t punto_rallentamento_mancante = 13;
inline constexpr std::int32_t fuori_percorso = 15;
inline constexpr std::int32_t segnale_occupato = 16;
inline constexpr std::int32_t avviso_occupato = 17;
inline constexpr std::int32_t inizio_occupato = 18;
inline constexpr std::int32_t fine_occupata = 19;
inline constexpr std::int32_t approccio_occupato = 20;
inline constexpr std::int32_t indicatori_occupato = 21;
inline constexpr std::int32_t stazioni_vicine = 22;
inline constexpr std::int32_t zona_stazione_corta = 24;
inline constexpr std::int32_t guasto_esecuzione = 25;
inline constexpr std::int32_t manca_file_linea = 101;
inline constexpr std::int32_t manca_generale = 102;
inline constexpr std::int32_t curva_errata = 103;
}  // namespace codice

// The meaning of a status code, in a few words, in both languages; empty for
// a code that the package never records. The package's own report of a
// status uses the English.
testo_autore descrizione_codice(std::int32_t codice);

// What an author changes in the description files to clear the code, in
// both languages; empty for a code that the package never records.
testo_autore rimedio_codice(std::int32_t codice);

// Whether the code goes with a position in posizione_errore.
bool codice_con_posizione(std::int32_t codice);

// Whether the package can record this code at all.
bool codice_noto(std::int32_t codice);

// The numbers of the finishing checks, shown by errore: the run stops and
// writes no compiled file.
namespace numero_errore {
inline constexpr std::int32_t timbro_occupato = 1250;
inline constexpr std::int32_t codici_occupati = 1251;
}  // namespace numero_errore

// What a finishing number means, and what an author changes to clear it, in
// both languages; empty for any other number.
testo_autore descrizione_errore(std::int32_t numero);
testo_autore rimedio_errore(std::int32_t numero);

}  // namespace scenario
