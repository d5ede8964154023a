// The train sheet: the timetable card of train 4471.
#include "base/nomi_file.h"
#include "description/righe.h"
#include "documents/documenti.h"

namespace scenario {

// Writes a finished card whose values are all literals. Its departure times 14.06, 14.16 and
// 14.30, the arrival at 14.40 and the 105% repeat figures held in righe_dati_treno(), so a change
// to the timetable or the braking percentage has to be made in both places.
void dati_scheda(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
                 const std::string& numero_treno) {
  // Judge the alignment by the bytes written, not by the source. \xE0 takes four characters here
  // and one in the file, so that row looks three too wide: " Validit", the one byte and ten spaces
  // make the 19 of the box. The doubled backslash before VELMORANO likewise comes out as one.
  static const righe r = riempi_righe(
      {"",
       "",
       "  ___________________      ___________________                           _______________________",
       " |  Fascicolo Linee  |    |      Treno        |                         | Sigla di Composizione |",
       " |     MERIDIA       |    |       4471        |     Scheda n\xB0 2/2       |       VS140 C         |",
       " |___________________|    |___________________|                         |         105%          |",
       " | Validit\xE0          |    | Termine Scheda    |    Da: VELMORANO        |_______________________|",
       " | Dal: 30.09.2001   |    | ROCCHEDORIANA C.LE|     A: ROCCHEDORIANA          ",
       " |___________________|    |___________________|                          _______________________",
       "  ______________________ _____________________                          | Int. alla Sigla |     |",
       " | Classificazione      | Massa Bloccata      |                         |      ALe 582    | RSC4| ",
       " |         R            |        1ALe+1Le     |                         |                 |     | ",
       " |______________________|_____________________|                         |_________________|_____|",
       "   ____________________________________________________________________________________________",
       "  | Vel.| Vel.|  Prog                           |               |Rec|Bin.Dx|SRS| Simbologia|SRS| ",
       "  | Max.|Marc.|   Km.           Localita'       |     Orario    |   |V. Max| SX|           | DX|",
       "  |_____|_____|_________________________________|_______________|___|______|___|___________|___|",
       "  | 80  | 80  |154.207_ |\\   VELMORANO..........| 13.58   14.06 |2.5|  /   |         2         |",
       "  |     |     |160.858  | |                     |               |   |  /   |                   |",
       "  |     | 65  |151.082  |    BORGOFIORITO.......| 14.15   14.16 |0.5|  /   |                   | ",
       "  | 65  |     |         |   C.C.Km.143,845      |               |   |  /   |                   |",
       "  | 80  | 70  |         |   Sott.Km.142,236     |               |   |  /   |                   |",
       "  | 70  |     |138.722  |    S.FELMERO..........| 14.29   14.30 |2.0|  /   |                   |",
       "  |     |     |132.107  |    ROCCHEDORIANA......| 14.40         |2.5|  /   |                   |",
       "  |_____|_____|_________________________________|_______________|___|______|___________________|",
       ""});
  // The empty entries at both ends of the table are written too, giving two blank lines above the
  // card and one below.
  scrivi_righe(disco, cartella, nome_file_scheda(nome_linea, numero_treno), r);
}

}  // namespace scenario
