// What the inspector reads out of the compiled files: the model in JSON
// (every cell, every entry, the grid) and a summary of what it means, as
// plain records rendered as text or JSON.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/messaggi.h"
#include "compiler/modello.h"

namespace scenario::ispeziona {

// The compiled files read back; a file that was not given stays absent.
struct compilati {
  percorso p;
  scenario_tabella s;
  griglia_linea g;
  bool con_percorso = false;
  bool con_scenario = false;
  bool con_griglia = false;
};

using json = nlohmann::ordered_json;

// Every member, with the system's names; texts converted to UTF-8.
json json_cella(const cella& c);
json json_voce(const voce_scenario& v);
json json_modello(const compilati& c);

// A place as an author reads it: metres, the cell, the kilometre
// progressive (when the route has one).
struct luogo_autore {
  std::int64_t metri = 0, cella = 0;
  std::optional<std::string> km;
};

// The summary's records, each as the compiled files hold it and where an
// author places it; texts in UTF-8.
struct progressiva_riepilogo {
  std::int64_t voce = 0, da = 0, progressiva = 0, direzione = 0;
};
struct stazione_riepilogo {
  std::int64_t voce = 0;
  std::string nome;
  std::int64_t tipo = 0, posizione = 0;
  std::array<std::int64_t, 2> zona{};
  std::optional<std::int64_t> cella_fermata;
  std::array<std::int64_t, 3> segni{}, primo_gruppo{}, secondo_gruppo{};
  std::int64_t sosta = 0;
  std::string ora;
  luogo_autore luogo;
};
struct cartello_riepilogo {
  std::int64_t voce = 0;
  std::string testo;
  std::optional<std::int64_t> cella;
  std::optional<luogo_autore> luogo;
};
struct segnale_riepilogo {
  std::int64_t cella = 0, posizione = 0, sx = 0, dx = 0, rapp = 0;
  std::array<std::int64_t, 3> codici_sx{}, codici_dx{};
  std::int64_t tempo = 0;
  luogo_autore luogo;
};
// The cells of a slowdown's start, end, advance and approach marks.
struct rallentamento_riepilogo {
  std::int64_t inizio = 0;
  std::optional<std::int64_t> fine, avviso;
  std::vector<std::int64_t> approccio;
  std::int64_t velocita = 0, f_tt = 0, d_v = 0;
  luogo_autore luogo_inizio;
  std::optional<luogo_autore> luogo_fine, luogo_avviso;
  std::vector<luogo_autore> luoghi_approccio;
};
struct punto_riepilogo {
  std::int64_t cella = 0;
  std::optional<std::int64_t> valore;  // none for a point without a value
  bool della_passata = false;
  luogo_autore luogo;
};
struct indicatore_riepilogo {
  std::int64_t cella = 0;
  std::array<std::int64_t, 3> sinistra{}, destra{};
  std::array<std::int64_t, 2> strisce{};
  luogo_autore luogo;
};
// A run of cells with the same value.
struct tratto_riepilogo {
  std::int64_t da_cella = 0, a_cella = 0, valore = 0;
};
struct montagna_riepilogo {
  std::int64_t codice = 0, codice_cella = 0;
  std::optional<bool> segnata;
  std::vector<std::int64_t> segni;
  luogo_autore da, a;
};
struct curva_riepilogo {
  bool destra = false;
  std::int64_t classe = 0, raggio = 0, lunghezza = 0;
  luogo_autore da, a;
};

// The summary: route, train, stations, boards, signals, slowdowns, points,
// speed boards, profiles, stamps and codes, each part there when its file
// was given, with the checks that failed in `problemi`.
struct riepilogo_compilati {
  struct parte_scenario {
    std::string linea, treno;
    std::int64_t lunghezza_percorso = 0, massa_frenata = 0, vetture = 0, sabbia = 0;
    std::string orologio;
    std::array<std::int64_t, 3> sfondo{};
    std::array<std::int64_t, 2> ripetizione_valori{};
    std::int64_t ripetizione_codici = 0;
    std::vector<progressiva_riepilogo> progressive;
    std::vector<stazione_riepilogo> stazioni;
    std::vector<cartello_riepilogo> cartelli;
    std::int64_t timbro_scenario = 0, codice_gara_st = 0;
  };
  struct parte_percorso {
    std::int64_t ultima_cella = 0;
    std::vector<segnale_riepilogo> segnali;
    std::vector<rallentamento_riepilogo> rallentamenti;
    std::vector<punto_riepilogo> punti_abbattimento;
    std::vector<indicatore_riepilogo> indicatori_v_max;
    std::vector<tratto_riepilogo> limite_velocita, pendenza, aderenza;
    std::vector<montagna_riepilogo> montagne;
    std::optional<luogo_autore> fine_percorso;  // with the scenario table
    // The track's stamp and plain competition code, from its second cell.
    std::optional<std::int64_t> timbro_percorso, codice_gara_og;
  };
  struct parte_griglia {
    std::vector<curva_riepilogo> curve;
    std::int64_t punti_griglia = 0;
  };
  std::optional<parte_scenario> scenario;
  std::optional<parte_percorso> percorso;
  std::optional<parte_griglia> griglia;
  std::vector<testo_autore> problemi;
};

riepilogo_compilati riepiloga(const compilati& c);

// The summary in JSON (ispeziona --json's "riepilogo").
// Its problems in language `l`.
json json_riepilogo(const riepilogo_compilati& r, lingua l = lingua::inglese);

// The summary as text for a reader, in language `l`.
std::string testo_riepilogo(const riepilogo_compilati& r, lingua l = lingua::inglese);

// A number as a text, the same in both languages.
inline testo_autore numero(std::int64_t n) { return testo_autore(std::to_string(n)); }

// A place as the summary gives it: "5450 m (cell 110, km 155.400)".
std::string testo_luogo(const luogo_autore& x, lingua l);

// Numbers as a list for a reader, as JSON writes them: "[1,2,3]".
template <typename T>
std::string testo_numeri(const T& x) {
  std::string t = "[";
  for (const std::int64_t v : x) {
    if (t.size() > 1) t += ',';
    t += std::to_string(v);
  }
  return t + "]";
}

// Seconds of the day as hh:mm:ss.
std::string ora(std::int64_t secondi);

}  // namespace scenario::ispeziona
