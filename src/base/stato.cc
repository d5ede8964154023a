/*
 * Turns status codes and finishing-check numbers into author-facing text through two constant
 * tables, one for each kind of number. A lookup scans its table for the number and yields the
 * matching row or a null pointer; the public functions then pass one of the row's two message
 * identifiers to testo, or give back an empty testo_autore when there is no row. The two number
 * spaces stay apart: 1250 is found by the error functions and unknown to the status ones. Nothing
 * here changes after start-up, so calls can come in any order.
 */
#include "base/stato.h"

namespace scenario {

namespace {

// A code, whether it goes with a position, and its two rows of the message
// table (messaggi.def).
struct voce_codice {
  std::int32_t codice;
  // Read by codice_con_posizione alone; the two text functions ignore it.
  bool posizione;
  // Both identifiers have the same type and rows are filled by position, so swapping them in a row
  // still compiles and shows the remedy as the description.
  messaggio descrizione;
  messaggio rimedio;
};

// Rows are matched by their code, not by their index, so the numbering may have gaps (13 is
// followed by 15, 22 by 24) and rows may stand in any order. Codes must stay unique: with a
// duplicate, the first row would win. A new constant in the codice namespace stays unknown to all
// four status functions until it has a row here.
constexpr voce_codice codici[] = {
    {codice::lunghezza_eccessiva, false, messaggio::stato_lunghezza_eccessiva, messaggio::rimedio_lunghezza_eccessiva},
    {codice::progressiva_non_multipla, false, messaggio::stato_progressiva_non_multipla,
     messaggio::rimedio_progressiva_non_multipla},
    {codice::ripetizione_primo_valore, false, messaggio::stato_ripetizione_primo_valore,
     messaggio::rimedio_ripetizione_primo_valore},
    {codice::ripetizione_secondo_valore, false, messaggio::stato_ripetizione_secondo_valore,
     messaggio::rimedio_ripetizione_secondo_valore},
    {codice::ripetizione_senza_codici, false, messaggio::stato_ripetizione_senza_codici,
     messaggio::rimedio_ripetizione_senza_codici},
    {codice::cartello_occupato, true, messaggio::stato_cartello_occupato, messaggio::rimedio_cartello_occupato},
    {codice::abbattimento_occupato, true, messaggio::stato_abbattimento_occupato,
     messaggio::rimedio_abbattimento_occupato},
    {codice::stazione_non_multipla, true, messaggio::stato_stazione_non_multipla,
     messaggio::rimedio_stazione_non_multipla},
    {codice::lunghezza_stazione_non_multipla, true, messaggio::stato_lunghezza_stazione_non_multipla,
     messaggio::rimedio_lunghezza_stazione_non_multipla},
    {codice::troppe_stazioni, false, messaggio::stato_troppe_stazioni, messaggio::rimedio_troppe_stazioni},
    {codice::punto_segnale_mancante, true, messaggio::stato_punto_segnale_mancante,
     messaggio::rimedio_punto_segnale_mancante},
    {codice::punto_inizio_mancante, true, messaggio::stato_punto_inizio_mancante,
     messaggio::rimedio_punto_inizio_mancante},
    {codice::punto_rallentamento_mancante, true, messaggio::stato_punto_rallentamento_mancante,
     messaggio::rimedio_punto_rallentamento_mancante},
    {codice::fuori_percorso, true, messaggio::stato_fuori_percorso, messaggio::rimedio_fuori_percorso},
    {codice::segnale_occupato, true, messaggio::stato_segnale_occupato, messaggio::rimedio_segnale_occupato},
    {codice::avviso_occupato, true, messaggio::stato_avviso_occupato, messaggio::rimedio_avviso_occupato},
    {codice::inizio_occupato, true, messaggio::stato_inizio_occupato, messaggio::rimedio_inizio_occupato},
    {codice::fine_occupata, true, messaggio::stato_fine_occupata, messaggio::rimedio_fine_occupata},
    {codice::approccio_occupato, true, messaggio::stato_approccio_occupato, messaggio::rimedio_approccio_occupato},
    {codice::indicatori_occupato, true, messaggio::stato_indicatori_occupato, messaggio::rimedio_indicatori_occupato},
    {codice::stazioni_vicine, true, messaggio::stato_stazioni_vicine, messaggio::rimedio_stazioni_vicine},
    {codice::zona_stazione_corta, false, messaggio::stato_zona_stazione_corta, messaggio::rimedio_zona_stazione_corta},
    {codice::guasto_esecuzione, false, messaggio::stato_guasto_esecuzione, messaggio::rimedio_guasto_esecuzione},
    {codice::manca_file_linea, false, messaggio::stato_manca_file_linea, messaggio::rimedio_manca_file_linea},
    {codice::manca_generale, false, messaggio::stato_manca_generale, messaggio::rimedio_manca_generale},
    {codice::curva_errata, false, messaggio::stato_curva_errata, messaggio::rimedio_curva_errata},
};

// The pointer goes to an element of the constant table, so it stays valid for the whole run and
// nobody has to free it.
const voce_codice* trova(std::int32_t c) {
  // Code 0 means no status was recorded, so it is answered before the scan and codice_noto(0) is
  // false.
  if (c == codice::nessuno) return nullptr;
  for (const auto& v : codici)
    if (v.codice == c) return &v;
  return nullptr;
}

struct voce_errore {
  std::int32_t numero;
  messaggio descrizione;
  messaggio rimedio;
};

// Unlike the status table, these rows have no position flag.
constexpr voce_errore errori[] = {
    {numero_errore::timbro_occupato, messaggio::errore_timbro_occupato, messaggio::rimedio_timbro_occupato},
    {numero_errore::codici_occupati, messaggio::errore_codici_occupati, messaggio::rimedio_codici_occupati},
};

const voce_errore* trova_errore(std::int32_t numero) {
  for (const auto& e : errori)
    if (e.numero == numero) return &e;
  return nullptr;
}

}  // namespace

testo_autore descrizione_codice(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v ? testo(v->descrizione) : testo_autore();
}

testo_autore rimedio_codice(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v ? testo(v->rimedio) : testo_autore();
}

// False has two meanings: a known code without a position, such as 24, and a code with no row,
// such as 14. Call codice_noto to tell them apart; 22 gives true.
bool codice_con_posizione(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v && v->posizione;
}

bool codice_noto(std::int32_t codice) { return trova(codice) != nullptr; }

testo_autore descrizione_errore(std::int32_t numero) {
  const voce_errore* e = trova_errore(numero);
  return e ? testo(e->descrizione) : testo_autore();
}

testo_autore rimedio_errore(std::int32_t numero) {
  const voce_errore* e = trova_errore(numero);
  return e ? testo(e->rimedio) : testo_autore();
}

}  // namespace scenario
