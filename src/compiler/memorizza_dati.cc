#include "compiler/memorizza_dati.h"

#include "compiler/memorizza_dati_interno.h"
#include "compiler/misure.h"
#include "description/codifica_1252.h"
#include "run/guasti.h"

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

const std::string& percorso_di(const compilazione& c, quale_file f) {
  return f == quale_file::linea ? c.file.file_linea : c.file.file_treno;
}

void elimina_descrizione(const compilazione& c, quale_file f) {
  if (!c.file.elimina) return;
  motivo_file perche;
  if (!c.accesso.elimina(percorso_di(c, f), perche)) throw guasto_compilazione(perche.testo);
}

std::string leggi_descrizione(const compilazione& c, quale_file f) {
  motivo_file perche;
  std::optional<std::string> dati = c.accesso.leggi(percorso_di(c, f), perche);
  if (!dati) throw guasto_compilazione(perche.testo);
  return std::move(*dati);
}

bool entro_percorso(const percorso& p, std::int64_t posizione, std::int64_t margine) {
  return posizione + margine <= metri_cella * static_cast<std::int64_t>(p.ultima());
}

bool lettura::trova_generale() {
  for (;;) {
    const std::string campo = l_.testo();
    dove_ = l_.ultimo();
    if (l_.fine()) return false;
    if (contiene_ic(campo, "[generale]")) return true;
  }
}

std::optional<std::string> lettura::prossima_chiave(regola_trattini regola) {
  if (l_.fine()) return std::nullopt;
  std::string chiave = l_.testo();
  if (l_.fine()) return std::nullopt;
  for (int i = 0; i < regola.salti && contiene(chiave, "-"); ++i) {
    chiave = l_.testo();
    if (regola.fine_dopo_salto && l_.fine()) return std::nullopt;
  }
  return chiave;
}

dopo_record lettura::uscita(std::int32_t codice) {
  elimina_descrizione(c_, f_);
  registra(c_, f_, dove_, codice);
  return dopo_record::ritorna;
}

dopo_record lettura::uscita(std::int32_t codice, std::int32_t posizione) {
  uscita(codice);
  c_.stato.posizione_errore = posizione;
  return dopo_record::ritorna;
}

dopo_record lettura::fuori_percorso(std::int32_t posizione) {
  registra(c_, f_, dove_, codice::fuori_percorso, posizione);
  return dopo_record::fine_lettura;
}

void lettura::avvisa(std::string testo) { scenario::avvisa(c_, f_, dove_, std::move(testo)); }

void memorizza_dati(compilazione& c) {
  try {
    std::int32_t voce_cartello = voce::primo_cartello;
    if (meta_linea(c, voce_cartello) == esito_linea::ritorna) {
      // The train file is not compiled after an early return, but it is no
      // more use than the line file: no description file is left behind.
      if (c.file.elimina && c.accesso.esiste(c.file.file_treno)) elimina_descrizione(c, quale_file::treno);
      return;
    }
    meta_treno(c, voce_cartello);
  } catch (const guasto_compilazione& g) {
    // The failure handler: nothing is open (each file is read whole), so it
    // deletes what is left of the description files and records 25. A file
    // it cannot delete is noted for the caller to report.
    c.motivo_guasto = g.what();
    if (c.file.elimina) {
      for (const std::string* f : {&c.file.file_linea, &c.file.file_treno}) {
        motivo_file perche;
        if (c.accesso.esiste(*f) && !c.accesso.elimina(*f, perche)) c.non_eliminati.push_back(perche.testo);
      }
    }
    c.stato.codice_errore = codice::guasto_esecuzione;
  }
}

}  // namespace scenario
