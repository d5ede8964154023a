// compila --lsp put together: the server with its methods (the lifecycle,
// the documents and their diagnostics, then hover, completion, outline and
// code actions) on the framing of two streams.
#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "lsp/lsp.h"

namespace scenario::compila::lsp {

// A server with compila --lsp's methods: the lifecycle, the documents'
// synchronisation and their diagnostics.
std::unique_ptr<server_lsp> crea_server(std::ostream& uscita, accesso_file& disco, lingua l = lingua_ambiente());

// Reads messages from `in` and answers on `out` until exit (or the end of
// the input); returns the process's exit status.
// The messages are in language `l` unless the editor's locale at
// initialize is Italian or English.
int esegui_lsp(std::istream& in, std::ostream& out, accesso_file& disco, lingua l = lingua_ambiente());

}  // namespace scenario::compila::lsp
