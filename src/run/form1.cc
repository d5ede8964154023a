#include "run/form1.h"

#include <new>
#include <optional>
#include <vector>

#include "base/guasti.h"
#include "base/nomi_file.h"
#include "description/scenario_incorporato.h"
#include "documents/documenti.h"
#include "output/scrittore.h"
#include "platform/piattaforma.h"

namespace scenario {

namespace {

std::vector<std::string> file_della_run(const Form1& form) {
  const std::string& l = form.nome_linea;
  const std::string& t = form.numero_treno;
  return {nome_file_linea(l),     nome_file_treno(l, t), nome_file_note(l, t),     nome_file_rallentamenti(l, t),
          nome_file_scheda(l, t), nome_file_griglia(l),  nome_file_scenario(l, t), nome_file_percorso(l, t)};
}

// Whatever stops the run, no description file is left: the ones it wrote
// and any an earlier run left in its way (read-only ones too).
void rimuovi_descrizioni(const Form1& form) {
  rimuovi_se_file(unisci_percorso(form.cartella, nome_file_linea(form.nome_linea)));
  rimuovi_se_file(unisci_percorso(form.cartella, nome_file_treno(form.nome_linea, form.numero_treno)));
}

}  // namespace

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
  // The run's hold on its folder. A message is shown only once the hold is
  // let go: a run waiting behind it does not wait for the user to answer.
  std::optional<blocco_cartella> blocco;
  std::int32_t numero = 0;
  std::string testo;
  try {
    form.nome_linea = nome_linea_incorporato();
    form.numero_treno = numero_treno_incorporato();
    form.cartella = cartella_pacchetto();
    f.mostra_attesa("Attendere");

    // One run at a time in the folder; what a killed run left half-written
    // goes before anything is written.
    blocco.emplace(form.cartella);
    rimuovi_temporanei(form.cartella, file_della_run(form));

    dati_linea(form.cartella, form.nome_linea);
    dati_treno(form.cartella, form.nome_linea, form.numero_treno);
    dati_note(form.cartella, form.nome_linea, form.numero_treno);
    dati_rallentamenti(form.cartella, form.nome_linea, form.numero_treno);
    dati_scheda(form.cartella, form.nome_linea, form.numero_treno);

    const std::int32_t j = 1;
    const std::int32_t finitura = memorizza_percorso(form, j);
    di_non_eliminati();
    if (finitura != 0) {
      blocco.reset();
      return errore(f, std::to_string(finitura));
    }
  } catch (const guasto& g) {
    numero = g.numero();
    testo = g.what();
  } catch (const std::bad_alloc&) {
    numero = guasto_memoria;
    testo = "memoria esaurita";
  }
  if (numero != 0) {
    di_non_eliminati();
    // Without the hold, the files in the folder belong to the run that has it.
    if (!form.cartella.empty() && blocco) rimuovi_descrizioni(form);
    blocco.reset();
    f.messaggio("Errore di esecuzione " + std::to_string(numero) + ": " + testo);
    return uscita_fatale;
  }
  blocco.reset();
  // The run writes the compiled files whatever the status; a status is still
  // a failed compile, and says so.
  if (form.stato.codice_errore != codice::nessuno) {
    diagnostica << resoconto_stato(form.stato) << "\n";
    return uscita_con_stato;
  }
  return uscita_pulita;
}

}  // namespace scenario
