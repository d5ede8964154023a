/*
 * Compiles the line and train files, reports the outcome, then waits for a change and compiles
 * again until interrupted. Each round gathers its results in a compilazione_osservata and hands it
 * to the caller's callback, if there is one. That record points into the round's own locals, so
 * the callback must copy whatever it needs afterwards.
 */
#include "osserva/osserva.h"

#include <ctime>
#include <iostream>

#include "base/nomi_file.h"
#include "description/codifica_1252.h"
#include "platform/osservatore.h"
#include "platform/piattaforma.h"
#include "riga_comando/compilazione.h"

namespace scenario::compila {

std::string ora_del_giorno(std::chrono::system_clock::time_point t, bool millesimi) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  // The part within the second: a count of 1234567 ms gives 567.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  std::tm tm{};
#ifdef _WIN32
  // The two platforms take these arguments in opposite order; both fill the local tm, not the
  // static buffer of std::localtime.
  localtime_s(&tm, &s);
#else
  localtime_r(&s, &tm);
#endif
  char b[32];
  if (millesimi)
    std::snprintf(b, sizeof b, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  else
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return b;
}

// Also empty when the compile did not read f, which the caller can't tell from a file without
// lines.
std::vector<std::string> righe_lette(const esito_autore& e, quale_file f) {
  std::vector<std::string> v;
  const file_letto* x = file_di(e.letti, f);
  if (!x) return v;
  for (std::size_t i = 0; i < x->righe.righe_scritte(); ++i) v.push_back(da_1252_a_utf8(x->riga(i)));
  return v;
}

namespace {

void errore_compila(const testo_autore& m, lingua l) {
  std::cerr << riga_diagnostica({livello::errore, std::nullopt, 0, 0, std::nullopt, m}, l) << "\n" << std::flush;
}

}  // namespace

int osserva(const opzioni& o, const dopo_compilazione& dopo) {
  const lingua l = o.lingua;
  std::unique_ptr<osservatore_file> w;
  try {
    // If watching can't be set up, nothing is compiled and the fatal status is returned.
    w = std::make_unique<osservatore_file>(std::vector<std::string>{o.file_linea, o.file_treno});
  } catch (const guasto& g) {
    errore_compila(testo(messaggio::osserva_impossibile, {da_1252_a_utf8(g.what())}), l);
    return uscita_fatale;
  }
  w->interrompi_con_segnali();
  std::cerr << testo(messaggio::osserva_avvio, {o.file_linea, o.file_treno}).in(l) << "\n" << std::flush;

  std::uint64_t numero = 0;
  // No save precedes the first round, so the start time stands in for it; later rounds take the
  // watcher's last event.
  auto salvataggio = std::chrono::system_clock::now();
  for (;;) {
    ++numero;
    const esito_autore e = compila_autore(richiesta_di(o), file_su_disco());
    const nlohmann::ordered_json esito = json_esito(e, o);
    // Cells are worked out only when a port is given; the empty array otherwise keeps c.celle
    // pointing at a valid value.
    const nlohmann::ordered_json celle = o.porta ? json_celle(e, o) : nlohmann::ordered_json::array();
    compilazione_osservata c;
    c.numero = numero;
    c.salvataggio = salvataggio;
    c.uscita = e.uscita;
    c.run = e.run.get();
    c.scritti = !e.run->scritti.empty();
    c.esito = &esito;
    c.diagnostiche = &e.diagnostiche;
    c.celle = &celle;
    std::cerr << testo(messaggio::osserva_intestazione, {ora_del_giorno(std::chrono::system_clock::now()),
                                                         std::to_string(numero), riepilogo(e.diagnostiche, l)})
                     .in(l)
              << "\n";
    stampa_esito(e, o, std::cout, std::cerr);
    std::cout << std::flush;
    std::cerr << std::flush;
    if (o.html) scrivi_pagina(o, e, std::cerr);
    if (dopo) {
      c.compilati = compilati_nella_cartella(o);
      c.righe_linea = righe_lette(e, quale_file::linea);
      c.righe_treno = righe_lette(e, quale_file::treno);
      // Taken last, so the span from salvataggio covers the compile, the printing and the
      // gathering above.
      c.fatto = std::chrono::system_clock::now();
      dopo(c);
    }
    // A folder gone is told; the loop compiles again once it is back.
    osservatore_file::esito r;
    while ((r = w->attendi(intervallo_quiete)) == osservatore_file::esito::cartella_persa)
      std::cerr << testo(messaggio::osserva_cartella_persa, {w->cartella()}).in(l) << "\n" << std::flush;
    if (r == osservatore_file::esito::interrotto) break;
    salvataggio = w->ultimo_evento();
  }
  // The loop compiles before it first waits, so the count is at least 1 here, and 1 has its own
  // wording.
  std::cerr << (numero == 1 ? testo(messaggio::osserva_fine_una)
                            : testo(messaggio::osserva_fine, {std::to_string(numero)}))
                   .in(l)
            << "\n"
            << std::flush;
  return uscita_pulita;
}

}  // namespace scenario::compila
