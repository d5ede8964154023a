// What the two halves of the compile share inside the compiler.
#pragma once

#include "compiler/memorizza_dati.h"
#include "description/lettore_campi.h"

namespace scenario {

// Running state of the mountain records of one compile.
struct stato_montagne {
  std::int32_t numero_montagne = 0;
  std::array<std::int32_t, 81> inizi_montagna{};
  std::array<std::int32_t, 81> fini_montagna{};
};

// How the line half ended: on to the train half, or return at once.
enum class esito_linea { prosegui, ritorna };

// The line half. On `prosegui` the line file has been closed and deleted and
// `voce_cartello` holds the entry the next board would take.
esito_linea meta_linea(compilazione& c, std::int32_t& voce_cartello);

// The train half.
void meta_treno(compilazione& c, std::int32_t voce_cartello);

// Records a status with the file, line and column of the record that set it.
void registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice);
void registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice, std::int32_t posizione);

// Notes a warning at the record's key.
void avvisa(compilazione& c, quale_file f, punto_file dove, std::string testo);

// Warns, at the text just read, when it ends in spaces: they are stored with
// it, which an author rarely means.
void avvisa_spazi_finali(compilazione& c, quale_file f, const lettore_campi& l, const std::string& testo);

// Deletes a description file when the compile is the package's own.
void elimina_descrizione(const compilazione& c, const std::string& percorso);

// A text member is written with a 16-bit length: a longer text has no
// layout, and is a run-time failure of the compile.
std::string testo_memorizzabile(std::string testo);

// The range test of the track records: position + margine within 50 × U.
bool entro_percorso(const percorso& p, std::int64_t posizione, std::int64_t margine);

}  // namespace scenario
