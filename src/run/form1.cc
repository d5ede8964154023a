#include "run/form1.h"

#include <memory>
#include <new>
#include <optional>

#include "base/guasti.h"
#include "base/nomi_file.h"
#include "description/scenario_incorporato.h"
#include "documents/documenti.h"
#include "platform/piattaforma.h"

namespace scenario {

int errore(finestra& f, const std::string& a) {
  f.messaggio(testo_errore(a));
  return uscita_fatale;
}

std::int32_t memorizza_percorso(Form1& form, const std::int32_t& j) {
  form.j = j;
  form.stato.codice_errore = codice::nessuno;
  form.m.scenario.svuota();
  const richiesta_run r = richiesta_nella_cartella(form.nome_linea, form.numero_treno, form.cartella);
  const descrizioni file{r.file_linea, r.file_treno, true};
  compilazione c(form.m, form.stato, file, form.j, form.nome_linea, form.numero_treno, file_su_disco());
  const std::int32_t numero = compila_e_scrivi(c, file_su_disco(), form.cartella, r.nomi, {});
  form.non_eliminati = std::move(c.non_eliminati);
  return numero;
}

std::string resoconto_stato(const stato_build& s) {
  if (s.codice_errore == codice::nessuno) return "";
  std::string r = "compilazione con stato " + std::to_string(s.codice_errore);
  const std::string d = descrizione_codice(s.codice_errore).inglese();
  if (!d.empty()) r += ": " + d;
  if (codice_con_posizione(s.codice_errore)) r += ", posizione " + std::to_string(s.posizione_errore) + " m";
  return r;
}

int Form_Load(Form1& form, finestra& f, std::ostream& diagnostica, accesso_file& disco) {
  std::unique_ptr<esito_run> e;
  std::optional<fermata_run> fermata;
  try {
    form.nome_linea = nome_linea_incorporato();
    form.numero_treno = numero_treno_incorporato();
    form.cartella = cartella_pacchetto();
    f.mostra_attesa("Attendere");

    form.j = 1;
    richiesta_run r = richiesta_nella_cartella(form.nome_linea, form.numero_treno, form.cartella);
    r.j = form.j;
    // What a killed run left half-written goes before anything is written.
    r.da_ripulire = r.nomi.tutti();
    // The wait window answers the system while another run holds the folder.
    r.in_attesa = [&f] { f.rispondi(); };
    r.prima = [](accesso_file& d, const richiesta_run& q) {
      dati_linea(d, q.cartella, q.nome_linea);
      dati_treno(d, q.cartella, q.nome_linea, q.numero_treno);
      dati_note(d, q.cartella, q.nome_linea, q.numero_treno);
      dati_rallentamenti(d, q.cartella, q.nome_linea, q.numero_treno);
      dati_scheda(d, q.cartella, q.nome_linea, q.numero_treno);
    };
    // The run writes the compiled files whatever the status.
    e = esegui_run(r, disco);
  } catch (const guasto& g) {
    fermata = fermata_run::di(g);
  } catch (const std::bad_alloc&) {
    fermata = fermata_run::memoria();
  }
  if (e) {
    form.stato = e->stato;
    // What the compile could not delete is said before any message.
    for (const std::string& r : e->c.non_eliminati) diagnostica << r << "\n";
    if (e->fermata) fermata = e->fermata;
    // The run's hold on the folder is let go by now: a run waiting behind
    // it does not wait for the user to answer.
    else if (e->finitura != 0)
      return errore(f, std::to_string(e->finitura));
  }
  if (fermata) {
    const std::optional<testo_autore> parole = parole_di_genere(*fermata);
    f.messaggio("Errore di esecuzione " + std::to_string(fermata->numero) + ": " +
                (parole ? parole->italiano() : fermata->testo));
    return uscita_fatale;
  }
  // A status is still a failed compile, and says so.
  if (form.stato.codice_errore != codice::nessuno) {
    diagnostica << resoconto_stato(form.stato) << "\n";
    return uscita_con_stato;
  }
  return uscita_pulita;
}

}  // namespace scenario
