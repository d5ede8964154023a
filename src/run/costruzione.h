// The build without the window, for the package and the tools alike: one
// run from a request (names, the description files, options) to its
// outcome (the compile's model and statuses, the files written, what
// stopped it), every file reached through one seam; and the exit statuses
// of the executables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/guasti.h"
#include "base/messaggi.h"
#include "base/nomi_file.h"
#include "compiler/memorizza_dati.h"
#include "platform/accesso_file.h"

namespace scenario {

// Exit statuses of the package and of the authors' tools.
inline constexpr int uscita_pulita = 0;     // every file written, no status recorded
inline constexpr int uscita_con_stato = 1;  // the compiled files written, with a status
inline constexpr int uscita_fatale = 2;     // stopped: no compiled file, or not every one, written
inline constexpr int uscita_uso = 64;       // a tool called with words it does not take

// The post-pass and the finishing step on the compiled model of `c`:
// returns 0, or the number of the failed finishing check (1250, 1251). No
// track to walk is an unhandled failure.
std::int32_t rifinisci(compilazione& c);

// The compile, rifinisci and, when the finishing checks pass and `scrivere`
// says so once the compile is done, the writer into `cartella`. Returns 0,
// or the number of the failed finishing check, and then writes nothing.
std::int32_t compila_e_scrivi(compilazione& c, accesso_file& disco, const std::string& cartella, const nomi_run& nomi,
                              const std::function<bool(const compilazione&)>& scrivere,
                              std::vector<std::string>* scritti = nullptr);

// What a run is asked to do.
struct richiesta_run {
  std::string nome_linea, numero_treno;  // as the compiled files hold them (Windows-1252)
  nomi_run nomi;                         // the names of the run's files
  std::string cartella;                  // where the run writes, held for the run
  std::string file_linea, file_treno;    // the description files' paths
  std::int32_t j = 1;                    // non-zero: build the plan grid
  bool elimina_descrizioni = true;       // the package's compile deletes them; an author's does not
  // The files whose temporaries an interrupted run may have left.
  std::vector<std::string> da_ripulire;
  // What the run writes before the compile, through the seam (the package's
  // description files and crew documents).
  std::function<void(accesso_file&, const richiesta_run&)> prima;
  // Whether the compiled files are written, asked once the compile is
  // done; none: always, whatever the status.
  std::function<bool(const compilazione&)> scrivere;
  // Told what the compile's reading loop reads (the authors' check).
  ascoltatore_lettura* ascoltatore = nullptr;
  // Called again and again while the run waits for another run's hold on
  // the folder, and at no other time.
  std::function<void()> in_attesa;
};

// The request for the run of that route and train in `cartella`, with the
// description files there, as the package runs it: the run's file names,
// built once, and the two description files' paths. The rest as above.
richiesta_run richiesta_nella_cartella(const std::string& nome_linea, const std::string& numero_treno,
                                       const std::string& cartella);

// The failure that stopped a run: the number of the unhandled-failure
// report, its text, and its kind.
struct fermata_run {
  std::int32_t numero = 0;
  std::string testo;  // UTF-8, as a guasto's text: "reason: description"
  genere_guasto genere = genere_guasto::sistema;
  std::string percorso;  // the file, for a kind told by its own words

  static fermata_run di(const guasto& g) { return {g.numero(), g.what(), g.genere(), g.percorso()}; }
  static fermata_run memoria() { return {guasto_memoria, "memoria esaurita", genere_guasto::memoria, {}}; }
};

// Everything a run leaves: the compile's state, read by the caller.
struct esito_run {
  esito_run(const richiesta_run& r, accesso_file& disco);
  esito_run(const esito_run&) = delete;
  esito_run& operator=(const esito_run&) = delete;

  modello m;
  stato_build stato;
  descrizioni file;
  std::string nome_linea, numero_treno;
  compilazione c;
  std::int32_t finitura = 0;         // the failed finishing check, or 0
  std::vector<std::string> scritti;  // the compiled files put in place, in order
  std::optional<fermata_run> fermata;
  bool compilato = false;  // the compile ran
};

// The run: holds the folder, tidies what an interrupted run left, writes
// what comes first, compiles, finishes and writes the compiled files. A
// failure no step handles (running out of memory too) ends the run and is
// in `fermata`; the description files the run wrote are then removed.
std::unique_ptr<esito_run> esegui_run(const richiesta_run& r, accesso_file& disco);

// The words of a failure whose kind has its own (another program holding a
// file or the lock file open), in both languages; nullopt for the others,
// told by their text.
std::optional<testo_autore> parole_di_genere(const fermata_run& f);

// The text of the message that a failed finishing check shows: " Errore n. "
// followed by `a`, the number.
std::string testo_errore(const std::string& a);

}  // namespace scenario
