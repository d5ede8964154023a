/*
 * Builds the server with its methods registered and runs it: esegui_lsp hands each message body to
 * the server until it has exited or the input ends.
 */
#include "lsp/servi.h"

#include "lsp/lsp_messaggi.h"
#include "lsp/lsp_metodi.h"

namespace scenario::compila::lsp {

std::unique_ptr<server_lsp> crea_server(std::ostream& uscita, accesso_file& disco, lingua l) {
  auto s = std::make_unique<server_lsp>(uscita, disco, l);
  registra_base(*s);
  registra_funzioni(*s);
  return s;
}

int esegui_lsp(std::istream& in, std::ostream& out, accesso_file& disco, lingua l) {
  const std::unique_ptr<server_lsp> s = crea_server(out, disco, l);
  lettore_messaggi lettore(in);
  while (!s->uscito()) {
    messaggio_letto m = lettore.prossimo();
    using esito = messaggio_letto::esito;
    if (m.e == esito::fine || m.e == esito::troncato) break;
    // Otherwise the message was refused but the stream can still be read, so the loop goes on.
    if (m.e == esito::corpo)
      s->gestisci(m.corpo);
    else
      s->intestazione_errata();
  }
  return s->codice_uscita();
}

}  // namespace scenario::compila::lsp
