// The built-in train description file: train 4471.
#include "base/nomi_file.h"
#include "description/scenario_incorporato.h"

namespace scenario {

// Builds the table anew on each call and returns it by value, so a caller may change its copy
// freely. Each string becomes one line of the file, in the order given here. Section headings and
// data share the one list, and a section with nothing in it, such as [rallentamenti], is a heading
// followed at once by the next one.
righe righe_dati_treno() {
  // The padding is free where lettore_campi reads a number: spaces before it are skipped, and a
  // space ends it as well as a comma. So the orologio values "14", "5" and "30" come out as three
  // numbers without commas between them, and the space after "30" is consumed with it. A text is
  // stricter: a space left after a station name would become part of the name.
  return riempi_righe({"[generale]",
                       "numero vetture,    4",
                       "percentuale massa frenata,    105",
                       "sabbia,    60",
                       "orologio,    14              5             30 ",
                       "[aderenze]",
                       "aderenza,   0,    100",
                       "aderenza,     400,    70",
                       "aderenza,     600,    90",
                       "aderenza,     800,    70",
                       "aderenza,    2250,    80",
                       "aderenza,    3050,   100",
                       "aderenza,    3200,    80",
                       "aderenza,    5600,   100",
                       "aderenza,    6900,    80",
                       "aderenza,    9250,   100",
                       "aderenza,    9900,    80",
                       "aderenza,   10300,   100",
                       "aderenza,   15900,    80",
                       "aderenza,   17000,    70",
                       "aderenza,   18450,    80",
                       "aderenza,   18650,    90",
                       "aderenza,   19800,   100",
                       "aderenza,   26800,    85",
                       "aderenza,   27500,    70",
                       "aderenza,   28000,    85",
                       "aderenza,   28150,    95",
                       "aderenza,   28300,   100",
                       "[vel_limite]",
                       "velocita,       0,    80",
                       "velocita,   17050,    65",
                       "velocita,   18250,    80",
                       "velocita,   22050,    30",
                       "velocita,   22550,    70",
                       "[stazioni]",
                       "stazione,       0, 12,  600,  1, 0, 0,  4,1,0,  2,1,1,    1,  14, 6, 0, VELMORANO",
                       "stazione,    9750, 22,  300,  0, 0, 1,  0,0,0,  4,1,1,   60,  14,16, 0, BORGOFIORITO",
                       "stazione,   22100, 22,  300,  0, 0, 1,  0,0,0,  4,1,1,   60,  14,30, 0, SAN FELMERO",
                       "stazione,   28750,  1,  600,  0, 0, 0,  1,1,0,  2,1,1,    0,  14,40, 0, ROCCHEDORIANA C.",
                       "[rallentamenti]",
                       "[segnali]",
                       "segnale,    5450,   1, 4, 0,  0, 0,    0,  0,0,0, 0",
                       "segnale,    6850,   2, 4, 0,  0, 0,    0,  0,0,0, 0",
                       "segnale,    8200,   1, 3, 1,  0, 0,    0,  0,0,0, 0",
                       "segnale,    9200,   2, 3, 1,  0, 0,    0,  0,0,0, 250",
                       "segnale,   20200,   1, 3, 1,  0, 0,    0,  0,0,0, 0",
                       "segnale,   21700,   2, 2, 3,  0, 0,    0,  0,0,0, 230",
                       "segnale,   26900,   1, 5, 1,  0, 0,    0,  0,0,0, 245",
                       "segnale,   27950,   2, 3, 1,  0, 0,    0,  0,0,0, 0",
                       "[codici]",
                       "[fine]"});
}

// The two name arguments choose only the file's name. The contents are the fixed table above, so
// another train number gives a differently named file with the same lines.
void dati_treno(accesso_file& disco, const std::string& cartella, const std::string& nome_linea,
                const std::string& numero_treno) {
  // scrivi_righe() adds CR LF to each line and hands the whole text to disco in one call.
  scrivi_righe(disco, cartella, nome_file_treno(nome_linea, numero_treno), righe_dati_treno());
}

}  // namespace scenario
