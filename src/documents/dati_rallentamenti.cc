// The slowdown order (form M. 3) of train 4471: no slowdowns on this run.
#include "base/nomi_file.h"
#include "description/righe.h"
#include "documents/documenti.h"

namespace scenario {

// Writes a form that is already filled in. The train number 4471 and the route in its heading are
// part of the text, and the arguments decide only the folder and the file name. The row "NESSUNA
// PRESCRIZIONE" agrees with the empty [rallentamenti] section of righe_dati_treno(), but they are
// separate literals, so a slowdown added to one has to be added to the other by hand.
void dati_rallentamenti(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
                        const std::string& numero_treno) {
  // The form is drawn with characters and lines up only in a fixed-width font. Between the bars
  // the columns are 3, 28, 12, 10, 9 and 12 characters wide; with seven bars and the leading space
  // a row comes to 82. Text put into a row must replace as many spaces as it has characters:
  // "NESSUNA PRESCRIZIONE" has 20, so 3 spaces before it and 5 after it fill the 28. The blank
  // rows are strings of spaces and bars, written out like any other line. The table is static and
  // const, so it is built once and each later call writes the same bytes.
  static const righe r =
      riempi_righe({"",
                    "                               Modulo M. 3",
                    "                           ORDINE DI RALLENTAMENTO",
                    " ________________________________________________________________________________",
                    "  Linea  VELMORANO - ROCCHEDORIANA C.LE",
                    "",
                    "  Si ordina al macchinista del treno 4471 di effettuare i seguenti rallentamenti",
                    "  _______________________________________________________________________________",
                    " |   |                            |Inizio dopo |          |         |            |",
                    " | N.|      FRA LE STAZIONI       | il cippo   | Velocita'|Lunghezza|Prescrizioni|",
                    " |   |   (o nelle Stazioni di)    |chilometrico|          |   metri | specifiche |",
                    " |___|____________________________|____________|__________|_________|____________|",
                    " |01 |   NESSUNA PRESCRIZIONE     |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |   |                            |            |          |         |            |",
                    " |___|____________________________|____________|__________|_________|____________|",
                    "",
                    "              Prescrizioni specifiche",
                    " A - Da rispettare con tutto il treno (per i treni viaggiatori)",
                    " B - Interessa anche la stazione di.......",
                    " D - Rallentamneto N. ... e N. ...  sono contigui",
                    " C - Da rispettare dalle ore ....  alle ore ..... di tutti",
                    "     i giorni esclusi i seguenti:........."});
  // testo_di() puts CR LF after the last line as well, so the file ends with a line break. The
  // name is built from the route and the train number together, so a call with another pair asks
  // nome_file_rallentamenti() for that pair's name and writes the same form under it.
  scrivi_righe(disco, cartella, nome_file_rallentamenti(nome_linea, numero_treno), r);
}

}  // namespace scenario
