#include "run/form1.h"

#include "description/scenario_incorporato.h"
#include "documents/documenti.h"
#include "output/scrittore.h"
#include "platform/piattaforma.h"
#include "run/guasti.h"
#include "run/nomi_file.h"

namespace scenario {

int errore(finestra& f, const std::string& a) {
  f.messaggio(testo_errore(a));
  return uscita_fatale;
}

std::int32_t memorizza_percorso(Form1& form, const std::int32_t& j) {
  form.j = j;
  form.stato.codice_errore = codice::nessuno;
  form.m.scenario.svuota();

  const descrizioni file{unisci_percorso(form.cartella, nome_file_linea(form.nome_linea)),
                         unisci_percorso(form.cartella, nome_file_treno(form.nome_linea, form.numero_treno)), true};
  compilazione c(form.m, form.stato, file, form.j, form.nome_linea, form.numero_treno);
  memorizza_dati(c);
  form.non_eliminati = std::move(c.non_eliminati);
  if (std::int32_t numero = rifinisci(c); numero != 0) return numero;
  scrivi_compilati(form.m, form.j, form.cartella, form.nome_linea, form.numero_treno);
  return 0;
}

std::string resoconto_stato(const stato_build& s) {
  if (s.codice_errore == codice::nessuno) return "";
  std::string r = "compilazione con stato " + std::to_string(s.codice_errore);
  const std::string d = descrizione_codice(s.codice_errore);
  if (!d.empty()) r += ": " + d;
  if (codice_con_posizione(s.codice_errore)) r += ", posizione " + std::to_string(s.posizione_errore) + " m";
  return r;
}

int Form_Load(Form1& form, finestra& f, std::ostream& diagnostica) {
  // What the compile could not delete is said before any message.
  auto di_non_eliminati = [&] {
    for (const std::string& r : form.non_eliminati) diagnostica << r << "\n";
    form.non_eliminati.clear();
  };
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
    const std::int32_t numero = memorizza_percorso(form, j);
    di_non_eliminati();
    if (numero != 0) return errore(f, std::to_string(numero));
  } catch (const guasto& g) {
    di_non_eliminati();
    f.messaggio("Errore di esecuzione " + std::to_string(g.numero()) + ": " + g.what());
    return uscita_fatale;
  }
  // The run writes the compiled files whatever the status; a status is still
  // a failed compile, and says so.
  if (form.stato.codice_errore != codice::nessuno) {
    diagnostica << resoconto_stato(form.stato) << "\n";
    return uscita_con_stato;
  }
  return uscita_pulita;
}

}  // namespace scenario
