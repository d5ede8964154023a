// The route notes for the driver, in Italian, one paragraph per line.
#include "base/nomi_file.h"
#include "description/righe.h"
#include "documents/documenti.h"

namespace scenario {

// Writes a fixed text: nome_linea and numero_treno go only into the file name, while the route and
// train named in the paragraphs are literals and stay the same whatever is passed.
void dati_note(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
               const std::string& numero_treno) {
  // Built on the first call and kept for later ones; if riempi_righe() throws, the next call tries
  // again. Accented letters are written as single Windows-1252 bytes, \xE8 for "è" and \xF9 for
  // "ù", since the text goes out byte for byte. A hexadecimal escape takes in every hexadecimal
  // digit after it, so a letter from a to f placed directly behind one needs the literal split in
  // two. Empty strings are blank lines and do not end the text; only the marker does.
  static const righe r = riempi_righe(
      {"       Regione Meridia",
       "Linea Velmorano-Rocchedoriana C.le.",
       "",
       "La linea \xE8 lunga 28,7 km; dalla stazione di partenza di Velmorano il binario \xE8 doppio fino a poco oltre il cippo del Km 151+997,",
       "dove il binario di sinistra prosegue per Lastrella e quello di destra per Rocchedoriana e per la citt\xE0 che si trova pi\xF9 avanti; da quel punto in poi la linea \xE8 a semplice binario.",
       "Il treno simulato arriva a Velmorano sul binario di destra: il macchinista cambia banco di manovra, passa nella cabina opposta e il treno riparte per Rocchedoriana.",
       "Velmorano non \xE8 una stazione di testa: da essa proseguono linee a semplice binario, non elettrificate, verso altre quattro localit\xE0 della regione.",
       "La linea \xE8 esercitata con il \"Blocco elettrico conta assi\".",
       "La circolazione \xE8 regolata con il Controllo Centralizzato del Traffico (C.T.C.) da Velmorano a Rocchedoriana, con il posto del Dirigente Centrale Operativo (D.C.O.) a Rocchedoriana.",
       "Il tracciato \xE8 stato ricostruito nel modo pi\xF9 fedele possibile, rilevandolo chilometro per chilometro durante i viaggi sulla linea e con l'aiuto della prefazione all'orario generale di servizio, che riporta le progressive, le pendenze e le velocit\xE0 ammesse tratta per tratta.",
       "N.B.: la progressiva del passaggio a livello al km 153,284 appartiene a un'altra linea che attraversa Velmorano; quel passaggio a livello si trova tra il segnale di protezione di Velmorano e la stazione stessa.",
       "",
       "Treno Simulato:",
       "R 4471 Velmorano-Rocchedoriana C..",
       "Il treno \xE8 composto da due automotrici ALe 582 e da due rimorchiate Le 763, nell'ordine M+R+R+M.",
       "Con l'orario estivo il treno circola con gli stessi orari, ma composto da una sola automotrice ALe 582 e da una rimorchiata Le 562.",
       "Un solo altro treno, da Rocchedoriana a Lastrella, ha la stessa composizione.",
       "Nella prima stazione intermedia il treno viene fermato al segnale per l'incrocio con un treno merci, e a San Felmero entra sul binario deviato per incrociare un altro treno viaggiatori; arriva comunque in orario.",
       "Il treno \xE8 condotto dai macchinisti del turno regionale dell'I.T.A. di Rocchedoriana.",
       "Sono graditi consigli e suggerimenti. Buon lavoro.",
       "",
       ""});
  // The last paragraph has its own CR LF, and the two empty entries after it add two more, so the
  // file ends in two blank lines.
  scrivi_righe(disco, cartella, nome_file_note(nome_linea, numero_treno), r);
}

}  // namespace scenario
