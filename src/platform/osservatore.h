// The folder watcher: waits for changes of some files, watching the folders
// that hold them rather than the files themselves, so that a file written
// anew and renamed over the old one (as many editors save), deleted and
// written again, or renamed away and back is followed like a write in
// place. Events of other names in those folders (the compiled files, their
// temporaries, the lock file) are not reported.
//
// A watched folder deleted or moved away (or one above it) is told, then
// waited for: once a folder is at its path again it is watched again, and
// its return counts as a change. A path relative to the current folder is
// followed from the current folder's path at the start.
//
// inotify on Linux, ReadDirectoryChangesW on Windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/guasti.h"

namespace scenario {

class osservatore_file {
 public:
  // Watches the folders of these files (paths as the tools take them,
  // UTF-8). A folder that cannot be watched (missing, no permission, no
  // watch left) is thrown as guasto_non_gestito, naming it.
  explicit osservatore_file(const std::vector<std::string>& file);
  ~osservatore_file();
  osservatore_file(const osservatore_file&) = delete;
  osservatore_file& operator=(const osservatore_file&) = delete;

  enum class esito : std::uint8_t { cambiato, interrotto, cartella_persa };
  // Waits for an event of a watched name, then until `quiete` passes with
  // no further one: one answer for the whole burst of a save. `interrotto`
  // as soon as an interruption comes (interrompi, or a signal once
  // interrompi_con_segnali), whether or not a burst was under way.
  // `cartella_persa` once for each folder that has gone (named by
  // cartella()); the next calls wait until every folder is back, then
  // answer `cambiato` at the end of the burst its return starts.
  esito attendi(std::chrono::milliseconds quiete);

  // The folder of the last `cartella_persa`, as an absolute path (UTF-8).
  const std::string& cartella() const { return cartella_; }

  // The time of the last event of the burst attendi answered for.
  std::chrono::system_clock::time_point ultimo_evento() const { return ultimo_; }

  // Ends the wait under way or the next one. Safe from a signal handler or
  // from another thread.
  void interrompi() noexcept;

  // From now on Ctrl-C and the requests to end (SIGINT, SIGTERM, SIGHUP;
  // on Windows the console's Ctrl-C, Ctrl-Break and close) interrupt this
  // watcher instead of ending the process, so that the caller ends cleanly.
  // Undone when the watcher is dropped.
  void interrompi_con_segnali();

  struct stato;

 private:
  std::unique_ptr<stato> s_;
  std::chrono::system_clock::time_point ultimo_{};
  std::string cartella_;
};

}  // namespace scenario
