#include "run/form1.h"

#include <cstdio>
#include <cstdlib>

#include "description/scenario_incorporato.h"
#include "documents/documenti.h"
#include "output/passata.h"
#include "output/rifinitura.h"
#include "output/scrittore.h"
#include "platform/piattaforma.h"
#include "run/guasti.h"
#include "run/nomi_file.h"

namespace scenario {

std::string testo_errore(const std::string& a) { return " Errore n. " + a; }

void errore(finestra& f, const std::string& a) {
  f.messaggio(testo_errore(a));
  std::exit(uscita_fatale);
}

std::int32_t compila_e_rifinisci(compilazione& c) {
  memorizza_dati(c);
  passata_percorso(c.m.percorso, c.stato);
  return rifinitura(c.m);
}

void memorizza_percorso(Form1& form, finestra& f, const std::int32_t& j) {
  form.j = j;
  form.stato.codice_errore = 0;
  form.m.scenario.svuota();

  const descrizioni file{unisci_percorso(form.cartella, nome_file_linea(form.nome_linea)),
                         unisci_percorso(form.cartella, nome_file_treno(form.nome_linea, form.numero_treno)), true};
  compilazione c(form.m, form.stato, file, form.j, form.nome_linea, form.numero_treno);
  if (std::int32_t numero = compila_e_rifinisci(c); numero != 0) errore(f, std::to_string(numero));
  scrivi_compilati(form.m, form.j, form.cartella, form.nome_linea, form.numero_treno);
}

std::string resoconto_stato(const stato_build& s) {
  if (s.codice_errore == 0) return "";
  std::string r = "compilazione con stato " + std::to_string(s.codice_errore);
  const std::string d = descrizione_codice(s.codice_errore);
  if (!d.empty()) r += ": " + d;
  if (codice_con_posizione(s.codice_errore)) r += ", posizione " + std::to_string(s.posizione_errore) + " m";
  return r;
}

int Form_Load(Form1& form, finestra& f) {
  try {
    form.nome_linea = nome_linea_incorporato();
    form.numero_treno = numero_treno_incorporato();
    form.cartella = cartella_pacchetto();
    f.mostra_attesa("Attendere");

    dati_linea(form.cartella, form.nome_linea);
    dati_treno(form.cartella, form.nome_linea, form.numero_treno);
    dati_note(form.cartella, form.nome_linea, form.numero_treno);
    dati_rallentamenti(form.cartella, form.nome_linea, form.numero_treno);
    dati_scheda(form.cartella, form.nome_linea, form.numero_treno);

    const std::int32_t j = 1;
    memorizza_percorso(form, f, j);
  } catch (const guasto_non_gestito& g) {
    f.messaggio("Errore di esecuzione " + std::to_string(g.numero()) + ": " + g.what());
    return uscita_fatale;
  } catch (const guasto_compilazione& g) {
    f.messaggio("Errore di esecuzione " + std::to_string(guasto_indice) + ": " + g.what());
    return uscita_fatale;
  }
  // The run writes the compiled files whatever the status; a status is still
  // a failed compile, and says so.
  if (form.stato.codice_errore != 0) {
    std::string r = resoconto_stato(form.stato) + "\n";
    std::fwrite(r.data(), 1, r.size(), stderr);
    return uscita_con_stato;
  }
  return uscita_pulita;
}

}  // namespace scenario
