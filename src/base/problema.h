// What a compile has to say to the author, as one record: a status the
// compile recorded, or an error or warning of the authors' check, at its
// file, line and column, with the record it was found at. The library only
// records them; the executables decide how a person or a program sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/messaggi.h"

namespace scenario {

// Which description file a place is in.
enum class quale_file : std::uint8_t { nessuno, linea, treno };

// A place in a description file: line and column from 1, 0 for none.
struct posizione_file {
  quale_file file = quale_file::nessuno;
  std::int32_t riga = 0;
  std::int32_t colonna = 0;
};

enum class genere_problema : std::uint8_t {
  stato,   // a status the compile recorded (codice holds it)
  errore,  // data the compile loses or misreads (the authors' check, or the compile itself)
  avviso,  // accepted as written, but an author rarely means it
  nota,    // a value the compile changes by its own rule, as the author may well mean
};

// Another record a problem names: where it is, its key as written
// (Windows-1252), what it put there or gave, in the author's words ("the
// signal at 5450 m"), and its position when it has one.
struct riferimento {
  posizione_file dove;
  std::string record;
  testo_autore cosa;
  std::optional<std::int32_t> posizione;  // the record's position, metres
};

// What the check proposes for a key it names: the text that replaces the
// key as written, from `dove` to the column before `colonna_fine`, on one
// line (the key without the spaces around it).
struct correzione {
  posizione_file dove;
  std::int32_t colonna_fine = 0;
  std::string testo;  // Windows-1252
};

struct problema {
  genere_problema genere = genere_problema::avviso;
  posizione_file dove;
  std::optional<std::int32_t> codice;     // the status code, for genere stato
  std::optional<std::int32_t> posizione;  // metres, when the status goes with one
  std::string record;                     // the record's key as written; empty for none
  testo_autore dettaglio;                 // in the author's words, both languages
  // The row of the message table the finding comes from (its check), when
  // it has one.
  std::optional<messaggio> regola;
  std::optional<std::int64_t> cella;  // the cell found occupied
  // A status carried from the line half that ended reading at this record.
  bool conseguenza = false;
  // The other record the problem comes from or meets: the one that put the
  // object on the cell found taken or written over, or the one whose value
  // explains this problem (the route length).
  std::optional<riferimento> collegato;
  // The detail names the other record and its line in its own words, so
  // nothing is added to it.
  bool collegato_detto = false;
  // The detail says how to mend it, so the status's own remedy is not added.
  bool rimedio_detto = false;
  // The replacement that mends it, where the check has one.
  std::optional<scenario::correzione> correzione;
};

// The most problems of one file that a compile keeps and tells: a file of a
// million mistaken lines would otherwise take gigabytes to tell.
inline constexpr std::size_t problemi_per_file = 1000;

// The problems of one file beyond that bound: how many, and the gravest.
struct problemi_omessi {
  std::size_t quanti = 0;
  genere_problema piu_grave = genere_problema::nota;

  void aggiungi(genere_problema g, std::size_t n = 1) {
    if (n == 0) return;
    quanti += n;
    if (gravita(g) > gravita(piu_grave)) piu_grave = g;
  }
  static int gravita(genere_problema g) {
    return g == genere_problema::nota ? 0 : g == genere_problema::avviso ? 1 : 2;
  }
};

}  // namespace scenario
