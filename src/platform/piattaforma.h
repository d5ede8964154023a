// The only code that knows the operating system's file system: the package
// folder, paths, and the file operations of the run.
//
// Every failure here that the caller does not expect as an answer (a file
// that cannot be created, written, replaced or deleted) is thrown as
// guasto_non_gestito, with a number and a description for the report.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

// The folder that holds the running executable, as the operating system
// reports it (not the current folder, not argv[0]).
std::string cartella_pacchetto();

// Folder, the platform's separator, name.
std::string unisci_percorso(const std::string& cartella, const std::string& nome);

// Whether a file (or anything else) of that path exists.
bool esiste_file(const std::string& percorso);

// Deletes the file; throws when it cannot be deleted. A missing file is a
// failure too: callers test for it first where it may be missing.
void elimina_file(const std::string& percorso);

// The whole content of a regular file; nullopt when it cannot be opened or
// read (missing, a folder, no permission).
std::optional<std::string> leggi_file(const std::string& percorso);

// The fresh-file procedure: the file of that path is replaced whole by
// `contenuto`, never appended to or partly overwritten, and a missing file
// is created. The content goes to a temporary file in the same folder first
// and is moved over the name only once it is complete, so a failed write
// leaves the previous file as it was. An existing file that may not be
// written (read-only, a folder) is a failure, not quietly replaced.
void sostituisci_file(const std::string& percorso, std::string_view contenuto);

// The same for content made in pieces: `pezzo` is called until it returns an
// empty piece, each piece written as it comes.
void sostituisci_file(const std::string& percorso, const std::function<std::string_view()>& pezzo);

}  // namespace scenario
