/*
 * Runs the watch loop with the live viewer attached: the port is opened first, so one that cannot
 * be opened ends the program before any compile, and each compile's outcome is then passed to the
 * viewer.
 */
#include "osserva/osserva_vista.h"

#include <ctime>
#include <iostream>

#include "osserva/osserva.h"
#include "osserva/vista_viva.h"

namespace scenario::compila {

namespace {

// Copies out what the viewer needs, since `c` and its pointers last only for the callback; a null
// pointer leaves its field at the default.
compilazione_vista vista_di(const compilazione_osservata& c, const opzioni& o) {
  compilazione_vista v;
  v.scritti = c.scritti;
  v.percorso = c.compilati.percorso;
  v.scenario = c.compilati.scenario;
  v.griglia = c.compilati.griglia;
  if (c.esito && c.esito->contains("diagnostica")) v.diagnostica = (*c.esito)["diagnostica"];
  if (c.celle) v.celle = *c.celle;
  v.righe = {{o.file_linea, c.righe_linea}, {o.file_treno, c.righe_treno}};
  if (c.diagnostiche) v.riepilogo = riepilogo(*c.diagnostiche, o.lingua);
  v.ora = ora_del_giorno(c.fatto, false);
  return v;
}

}  // namespace

int osserva_e_servi(const opzioni& o) {
  vista_viva vista({}, o.lingua);
  std::string perche;
  const std::optional<std::int32_t> porta = vista.apri(*o.porta, perche);
  if (!porta) {
    std::cerr << riga_diagnostica({livello::errore, std::nullopt, 0, 0, std::nullopt,
                                   testo(messaggio::vista_porta_occupata, {std::to_string(*o.porta), perche})},
                                  o.lingua)
              << "\n"
              << std::flush;
    return uscita_fatale;
  }
  // Prints the port actually bound: with --porta 0 the system picks one, so `*o.porta` would give
  // a useless address.
  std::cerr << testo(messaggio::vista_indirizzo, {"http://127.0.0.1:" + std::to_string(*porta) + "/"}).in(o.lingua)
            << "\n"
            << std::flush;
  const int uscita = osserva(o, [&](const compilazione_osservata& c) { vista.aggiorna(vista_di(c, o)); });
  // The loop has returned, so no further update can arrive while the server threads are joined.
  vista.chiudi();
  return uscita;
}

}  // namespace scenario::compila
