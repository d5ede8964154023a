#include "compiler/memorizza_dati.h"

#include <cstdio>

#include "compiler/memorizza_dati_interno.h"
#include "description/codifica_1252.h"
#include "platform/piattaforma.h"

namespace scenario {

void registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice) {
  c.stato.codice_errore = codice;
  c.origine = {f, dove.riga, dove.colonna};
}

void registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice, std::int32_t posizione) {
  registra(c, f, dove, codice);
  c.stato.posizione_errore = posizione;
}

void avvisa(compilazione& c, quale_file f, punto_file dove, std::string testo) {
  c.avvisi.push_back({f, dove.riga, dove.colonna, std::move(testo)});
}

void avvisa_spazi_finali(compilazione& c, quale_file f, const lettore_campi& l, const std::string& testo) {
  if (!l.spazi_finali()) return;
  const std::size_t n = testo.size() - testo.find_last_not_of(' ') - 1;
  avvisa(c, f, l.ultimo(),
         "text \"" + da_1252_a_utf8(testo) + "\" ends in " + std::to_string(n) +
             (n == 1 ? " space, which is stored with it" : " spaces, which are stored with it"));
}

void elimina_descrizione(const compilazione& c, const std::string& percorso) {
  if (!c.file.elimina) return;
  try {
    elimina_file(percorso);
  } catch (const guasto_non_gestito& g) {
    throw guasto_compilazione(g.what());
  }
}

std::string testo_memorizzabile(std::string testo) {
  if (testo.size() > 32767)
    throw guasto_compilazione("testo di " + std::to_string(testo.size()) +
                              " byte: oltre i 32767 che la lunghezza a 16 bit conta");
  return testo;
}

bool entro_percorso(const percorso& p, std::int64_t posizione, std::int64_t margine) {
  return posizione + margine <= 50 * static_cast<std::int64_t>(p.ultima());
}

void memorizza_dati(compilazione& c) {
  try {
    std::int32_t voce_cartello = voce::primo_cartello;
    if (meta_linea(c, voce_cartello) == esito_linea::ritorna) {
      // The train file is not compiled after an early return, but it is no
      // more use than the line file: no description file is left behind.
      if (c.file.elimina && esiste_file(c.file.file_treno)) elimina_descrizione(c, c.file.file_treno);
      return;
    }
    meta_treno(c, voce_cartello);
  } catch (const guasto_compilazione& g) {
    // The failure handler: nothing is open (each file is read whole), so it
    // deletes what is left of the description files and records 25.
    c.motivo_guasto = g.what();
    if (c.file.elimina) {
      for (const std::string* f : {&c.file.file_linea, &c.file.file_treno}) {
        if (!esiste_file(*f)) continue;
        try {
          elimina_file(*f);
        } catch (const guasto_non_gestito& e) {
          std::fprintf(stderr, "%s\n", e.what());
        }
      }
    }
    c.stato.codice_errore = 25;
  }
}

}  // namespace scenario
