#include "compiler/memorizza_dati.h"

#include "base/guasti.h"
#include "compiler/celle.h"
#include "compiler/memorizza_dati_interno.h"
#include "compiler/misure.h"
#include "description/codifica_1252.h"

namespace scenario {

problema annotato(std::int32_t codice, quale_file f, punto_file dove) {
  problema a;
  a.genere = genere_problema::stato;
  a.codice = codice;
  a.dove = {f, dove.riga, dove.colonna};
  return a;
}

problema& registra_problema(compilazione& c, problema p) {
  c.problemi.push_back(std::move(p));
  return c.problemi.back();
}

problema& registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice) {
  c.stato.codice_errore = codice;
  c.origine = {f, dove.riga, dove.colonna};
  problema a = annotato(codice, f, dove);
  if (f != quale_file::nessuno && dove.riga == c.dove_chiave.riga && dove.colonna == c.dove_chiave.colonna)
    a.record = c.chiave_in_lettura;
  return registra_problema(c, std::move(a));
}

problema& registra(compilazione& c, quale_file f, punto_file dove, std::int32_t codice, std::int32_t posizione) {
  problema& a = registra(c, f, dove, codice);
  c.stato.posizione_errore = posizione;
  a.posizione = posizione;
  return a;
}

void nota_cella(compilazione& c, std::int64_t cella, quale_file f, punto_file dove, std::string cosa) {
  c.autori_celle[cella] = {std::move(cosa), {f, dove.riga, dove.colonna}};
}

namespace {

std::string larghezza(std::int64_t minimo, std::int64_t massimo) {
  if (minimo == 0 && massimo == 255) return "8-bit field (0 to 255)";
  if (massimo == INT16_MAX) return "16-bit field (-32768 to 32767)";
  return "32-bit field (-2147483648 to 2147483647)";
}

// The run-time failure in the author's words, from its kind and the field
// reader's last field.
std::string spiega_guasto(const guasto& g, const lettore_campi& l) {
  switch (g.genere()) {
    case genere_guasto::oltre_la_fine:
      return "the file ends inside this record: a value is missing, or the file has no line after its last record";
    case genere_guasto::numero_largo:
      return "the value " + da_1252_a_utf8(std::string(l.campo())) + " does not fit its " +
             larghezza(l.minimo(), l.massimo());
    case genere_guasto::troppi_cartelli:
      return "more than 80 indication boards (\"cartello_indicatore\")";
    case genere_guasto::troppe_montagne:
      return "more than 80 mountain stretches (\"montagna\")";
    case genere_guasto::testo_lungo:
      return "the text is longer than the 32767 bytes a text can hold";
    case genere_guasto::senza_percorso:
      return "no \"lunghezza percorso\" in the general section: the track does not exist yet";
    case genere_guasto::fuori_tabella:
      return "the record reaches a cell or entry outside the track (" + da_1252_a_utf8(g.what()) + ")";
    default:
      return da_1252_a_utf8(g.what());
  }
}

}  // namespace

void registra_guasto(compilazione& c, problema p) {
  if (c.guasto_fissato) return;
  c.origine = p.dove;
  registra_problema(c, std::move(p));
  c.guasto_fissato = true;
}

void registra_guasto(compilazione& c, quale_file f, const lettore_campi& l, const guasto& g) {
  if (c.guasto_fissato) return;
  problema a = annotato(codice::guasto_esecuzione, f, l.ultimo());
  a.record = c.chiave_in_lettura;
  a.dettaglio = spiega_guasto(g, l);
  registra_guasto(c, std::move(a));
}

void avvisa(compilazione& c, quale_file f, punto_file dove, std::string testo) {
  problema a;
  a.genere = genere_problema::avviso;
  a.dove = {f, dove.riga, dove.colonna};
  a.dettaglio = std::move(testo);
  registra_problema(c, std::move(a));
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
  if (!c.accesso.elimina(percorso_di(c, f), perche))
    throw guasto_compilazione(genere_guasto::descrizione, perche.testo);
}

std::string leggi_descrizione(compilazione& c, quale_file f) {
  motivo_file perche;
  std::optional<std::string> dati = c.accesso.leggi(percorso_di(c, f), perche);
  if (!dati) {
    problema a = annotato(codice::guasto_esecuzione, f, {});
    a.dettaglio = testo(messaggio::descrizione_illeggibile);
    registra_guasto(c, std::move(a));
    throw guasto_compilazione(genere_guasto::descrizione, perche.testo);
  }
  return std::move(*dati);
}

bool entro_percorso(const percorso& p, std::int64_t posizione, std::int64_t margine) {
  return posizione + margine <= fine_binario(p.ultima());
}

bool lettura::trova_generale() {
  const bool trovato = scenario::trova_generale(l_);
  dove_ = l_.ultimo();
  if (!trovato && a_) a_->senza_generale(f_);
  return trovato;
}

void lettura::registra_guasto_qui(const guasto& g) { registra_guasto(c_, f_, lettore_compilazione(), g); }

dopo_record lettura::uscita(std::int32_t codice, std::string dettaglio, std::optional<std::int64_t> cella) {
  elimina_descrizione(c_, f_);
  problema& a = registra(c_, f_, dove_, codice);
  a.dettaglio = std::move(dettaglio);
  a.cella = cella;
  return dopo_record::ritorna;
}

dopo_record lettura::uscita(std::int32_t codice, std::int32_t posizione, std::string dettaglio,
                            std::optional<std::int64_t> cella) {
  uscita(codice, std::move(dettaglio), cella);
  c_.stato.posizione_errore = posizione;
  c_.problemi.back().posizione = posizione;
  return dopo_record::ritorna;
}

dopo_record lettura::fuori_percorso(std::int32_t posizione) {
  problema& a = registra(c_, f_, dove_, codice::fuori_percorso, posizione);
  const std::int64_t fine = fine_binario(c_.m.percorso.ultima());
  const std::int32_t margine = c_.chiave_in_lettura.empty() || !contiene_ic(c_.chiave_in_lettura, "stazione")
                                   ? margine_record
                                   : margine_stazione;
  a.dettaglio = "position " + std::to_string(posizione) + " m lies beyond the track: the track ends at " +
                std::to_string(fine) + " m, so this record's position may be at most " +
                std::to_string(fine - margine) + " m";
  return dopo_record::fine_lettura;
}

dopo_record lettura::dopo_procedura(std::int32_t posizione, std::int32_t trovato, std::optional<std::int64_t> cella) {
  if (trovato != codice::nessuno) return uscita(trovato, posizione, "", cella);
  const std::int32_t lasciato = c_.stato.codice_errore;
  if (lasciato <= 0) return dopo_record::avanti;
  // Nothing of this record's own: the status an earlier half left ends
  // reading here, and this record's position replaces its position.
  uscita(lasciato, posizione);
  c_.problemi.back().conseguenza = true;
  return dopo_record::ritorna;
}

void lettura::nota(std::int64_t cella, std::string cosa) { nota_cella(c_, cella, f_, dove_, std::move(cosa)); }

void lettura::avvisa(std::string testo) { scenario::avvisa(c_, f_, dove_, std::move(testo)); }

void leggi_per_ascoltatore(compilazione& c) {
  if (!c.ascoltatore) return;
  meta_linea_per_ascoltatore(c);
  meta_treno_per_ascoltatore(c);
}

void memorizza_dati(compilazione& c) {
  // Whether the train file has been read, by the compile or for the
  // listener alone.
  bool treno_letto = false;
  const auto treno_per_ascoltatore = [&] {
    if (c.ascoltatore && !treno_letto) meta_treno_per_ascoltatore(c);
    treno_letto = true;
  };
  try {
    std::int32_t voce_cartello = voce::primo_cartello;
    if (meta_linea(c, voce_cartello) == esito_linea::ritorna) {
      treno_per_ascoltatore();
      // The train file is not compiled after an early return, but it is no
      // more use than the line file: no description file is left behind.
      if (c.file.elimina && c.accesso.esiste(c.file.file_treno)) elimina_descrizione(c, quale_file::treno);
      return;
    }
    treno_letto = true;
    meta_treno(c, voce_cartello);
  } catch (const guasto_compilazione& g) {
    treno_per_ascoltatore();
    // The failure handler: nothing is open (each file is read whole), so it
    // deletes what is left of the description files and records 25. A file
    // it cannot delete is noted for the caller to report.
    c.motivo_guasto = g.what();
    problema a = annotato(codice::guasto_esecuzione, c.origine.file, {c.origine.riga, c.origine.colonna});
    a.dettaglio = da_1252_a_utf8(g.what());
    registra_guasto(c, std::move(a));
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
