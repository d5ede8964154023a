// compila --osserva: the watch loop. It compiles the author's two description
// files as compila does once, then again after each save of either, until
// Ctrl-C (SIGINT, SIGTERM; the console's Ctrl-C or close on Windows) ends it
// cleanly with exit status 0.
//
// Each compile is the author's compile (compila_autore) on the request of the
// same options: the same diagnostics on standard error, under a header line with
// the time, the compile's number and "N errors, M warnings"; the JSON object
// compila prints, one line per compile on standard output (JSON lines); the
// compiled files written through the same run, so that a failed compile
// leaves the last good build in place. A save is the burst of events of the
// watched names (write in place, write a new file and rename it over the
// old one, delete and write again): one compile per burst, at most
// intervallo_quiete after its last event.
//
// A viewer hooks in with `dopo_compilazione`: called on the loop's thread
// after each compile (the first one too), with what the compile left. The
// reference and the run it points to are valid only during the call: copy
// what must outlive it. The loop does not wait on the viewer beyond the
// call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "riga_comando/opzioni.h"
#include "riga_comando/pagina.h"
#include "riga_comando/testo_diagnostiche.h"
#include "run/compilazione_autore.h"
#include "run/costruzione.h"

namespace scenario::compila {

// How long a save's burst of events must be quiet before the compile.
inline constexpr std::chrono::milliseconds intervallo_quiete{40};

// What a compile of the loop leaves.
struct compilazione_osservata {
  std::uint64_t numero = 0;  // 1 for the first compile, then one more each
  // The last event of the save that started the compile (the start of the
  // loop for the first), and the compile's end.
  std::chrono::system_clock::time_point salvataggio, fatto;
  // The exit status the one-shot compile would give (0, 1, 2).
  int uscita = 0;
  // The compile's run: model (run->m), build status, what was written,
  // what stopped it.
  const esito_run* run = nullptr;
  bool scritti = false;  // this compile put the compiled files in place
  file_compilati compilati;
  // The JSON object compila prints (with "diagnostica" in the language of
  // --lingua) and the diagnostics themselves.
  const nlohmann::ordered_json* esito = nullptr;
  const elenco_diagnostiche* diagnostiche = nullptr;
  // With --porta: the cell planner's records of the compile.
  const nlohmann::ordered_json* celle = nullptr;
  // The description files' lines as the compile read them, UTF-8 (the
  // files are Windows-1252), without their line ends; line N is [N - 1].
  // Empty when the compile did not read a file.
  std::vector<std::string> righe_linea, righe_treno;
};

using dopo_compilazione = std::function<void(const compilazione_osservata&)>;

// A description file's lines as the compile `e` read them, in UTF-8, without
// their ends; none when the compile did not read the file.
std::vector<std::string> righe_lette(const esito_autore& e, quale_file f);

// The loop on the options read (o.osserva set). Returns the exit status:
// 0 when ended by an interruption; 2 when the folders cannot be watched
// (the reason on standard error).
int osserva(const opzioni& o, const dopo_compilazione& dopo = {});

// The local time of day, hh:mm:ss, with .mmm after it when `millesimi`.
std::string ora_del_giorno(std::chrono::system_clock::time_point t, bool millesimi = true);

}  // namespace scenario::compila
