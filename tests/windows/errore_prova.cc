// A run whose finishing check fails (an indication board at position 0 lands
// on cell 1): memorizza_percorso writes no compiled file and errore shows
// " Errore n. 1250" in the real message box; the program ends with errore's
// exit status. The description files
// are written into this program's own folder.
#include <string>

#include "base/nomi_file.h"
#include "platform/finestra.h"
#include "platform/piattaforma.h"
#include "run/form1.h"

int main() {
  using namespace scenario;
  Form1 form;
  form.nome_linea = "L";
  form.numero_treno = "T";
  form.cartella = cartella_pacchetto();
  sostituisci_file(
      unisci_percorso(form.cartella, nome_file_linea("L")),
      "[generale]\r\nlunghezza percorso, 5000\r\n[indicazioni]\r\ncartello_indicatore, 0, (A)\r\n[fine]\r\n");
  sostituisci_file(unisci_percorso(form.cartella, nome_file_treno("L", "T")), "[generale]\r\n[fine]\r\n");
  auto finestra = crea_finestra();
  finestra->mostra_attesa("Attendere");
  if (const std::int32_t numero = memorizza_percorso(form, 1); numero != 0)
    return errore(*finestra, std::to_string(numero));
  return 0;
}
