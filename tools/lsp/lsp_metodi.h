// The language server's methods on a document's text, besides its
// diagnostics: hover, completion, the outline, the code actions and the
// conversion command they offer. Each hands the document and its last
// compile to the functions of lsp_funzioni.h and turns the records they
// return into the protocol's JSON.
#pragma once

#include "lsp/lsp.h"

namespace scenario::compila::lsp {

// Registers the methods and their capabilities.
void registra_funzioni(server_lsp& s);

}  // namespace scenario::compila::lsp
