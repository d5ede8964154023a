// A run whose finishing check fails (an indication board at position 0 lands
// on cell 1): memorizza_percorso shows " Errore n. 1250" in the real message
// box and ends the program, writing no compiled file. The description files
// are written into this program's own folder.
#include <string>

#include "platform/finestra.h"
#include "platform/piattaforma.h"
#include "run/form1.h"
#include "run/nomi_file.h"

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
  memorizza_percorso(form, *finestra, 1);
  return 0;
}
