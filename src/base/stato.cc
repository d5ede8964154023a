#include "base/stato.h"

namespace scenario {

namespace {

struct voce_codice {
  std::int32_t codice;
  bool posizione;
  const char* descrizione;
  const char* rimedio;
};

constexpr voce_codice codici[] = {
    {codice::lunghezza_eccessiva, false, "route length above 1 000 000 m",
     "give a \"lunghezza percorso\" of at most 1000000"},
    {codice::progressiva_non_multipla, false, "a kilometre progressive not a multiple of 50",
     "make every \"progressiva\" position and kilometre value a multiple of 50"},
    {codice::ripetizione_primo_valore, false, "first signal-repetition value not a multiple of 50",
     "make the first \"ripetizione segnali\" value a multiple of 50"},
    {codice::ripetizione_secondo_valore, false, "second signal-repetition value not a multiple of 50",
     "make the second \"ripetizione segnali\" value a multiple of 50"},
    {codice::ripetizione_senza_codici, false, "signal-repetition key with neither \"4\" nor \"9\"",
     "write the number of codes, 4 or 9, in the \"ripetizione segnali\" key"},
    {codice::cartello_occupato, true, "indication board on an occupied cell",
     "move the board to a cell where no other object stands"},
    {codice::abbattimento_occupato, true, "\"abbattimento\" point on an occupied cell",
     "move the point to a cell where no other object stands"},
    {codice::stazione_non_multipla, true, "station position not a multiple of 50",
     "give the station a position that is a multiple of 50"},
    {codice::lunghezza_stazione_non_multipla, true, "station length not a multiple of 100",
     "give the station a length that is a multiple of 100"},
    {codice::troppe_stazioni, false, "too many stations for the entries left by the boards",
     "have fewer stations or fewer indication boards: together at most 78"},
    {codice::punto_segnale_mancante, true, "no cell for a point before a signal near a slowdown's advance cell",
     "free one of the two cells just before the signal"},
    {codice::punto_inizio_mancante, true, "no free cell in a window before a slowdown start",
     "move the objects standing in the cells before the slowdown's start"},
    {codice::punto_rallentamento_mancante, true, "no free cell for a point inside a slowdown or before the next signal",
     "free some cells inside the slowdown, or move the signal after it"},
    {codice::fuori_percorso, true, "a record's position beyond the track",
     "keep the record within the route length, or lengthen the route"},
    {codice::segnale_occupato, true, "signal cell occupied", "move the signal to a free cell"},
    {codice::avviso_occupato, true, "slowdown advance cell occupied",
     "free the cell 1200 m before the slowdown, or move the slowdown"},
    {codice::inizio_occupato, true, "slowdown start cell occupied", "move the slowdown's start to a free cell"},
    {codice::fine_occupata, true, "slowdown end cell occupied",
     "change the slowdown's length so it ends on a free cell"},
    {codice::approccio_occupato, true, "slowdown approach cells occupied",
     "free the four cells before the advance cell, or set the approach value to 0"},
    {codice::indicatori_occupato, true, "maximum-speed indicator board on an occupied cell",
     "move the board to a cell where no other object stands"},
    {codice::stazioni_vicine, true, "stations less than 350 m apart",
     "move the station so its zone begins at least 350 m after the previous one ends"},
    {codice::zona_stazione_corta, false, "station zone ending at 100 m or less",
     "move the first station further along the route"},
    {codice::guasto_esecuzione, false, "run-time failure inside the compiler",
     "fix the field named in the message: a number too wide, a record cut short, a file that cannot be read"},
    {codice::manca_file_linea, false, "no line description file", "put the line description file in place"},
    {codice::manca_generale, false, "no \"[generale]\" section in the line description file",
     "begin the line description file with a \"[generale]\" line"},
    {codice::curva_errata, false, "curve key without class digit, or plan too long",
     "write a class digit 1 to 6 in every curve key, and keep the curves within 1000000 m"},
};

const voce_codice* trova(std::int32_t c) {
  if (c == codice::nessuno) return nullptr;
  for (const auto& v : codici)
    if (v.codice == c) return &v;
  return nullptr;
}

struct voce_errore {
  std::int32_t numero;
  const char* descrizione;
  const char* rimedio;
};

constexpr voce_errore errori[] = {
    {numero_errore::timbro_occupato, "an object stands on cell 1, whose first value is reserved",
     "move the object that lands on cell 1 (a board near position 0) further along the route"},
    {numero_errore::codici_occupati, "cell 1's second value is taken",
     "move the signal or slowdown that lands on cell 1 further along the route"},
};

const voce_errore* trova_errore(std::int32_t numero) {
  for (const auto& e : errori)
    if (e.numero == numero) return &e;
  return nullptr;
}

}  // namespace

std::string descrizione_codice(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v ? v->descrizione : "";
}

std::string rimedio_codice(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v ? v->rimedio : "";
}

bool codice_con_posizione(std::int32_t codice) {
  const voce_codice* v = trova(codice);
  return v && v->posizione;
}

bool codice_noto(std::int32_t codice) { return trova(codice) != nullptr; }

std::string descrizione_errore(std::int32_t numero) {
  const voce_errore* e = trova_errore(numero);
  return e ? e->descrizione : "";
}

std::string rimedio_errore(std::int32_t numero) {
  const voce_errore* e = trova_errore(numero);
  return e ? e->rimedio : "";
}

}  // namespace scenario
