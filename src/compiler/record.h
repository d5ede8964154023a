// The values of the track records of the line description file and of the
// train's track records, each read whole into a plain struct named after
// the record, in the file's order of values.
//
// The records whose values go straight into a scenario entry (the general
// records, the clock, the station) are read field by field into that entry
// instead: a value that cannot be read leaves the ones before it stored.
#pragma once

#include <cstdint>
#include <string>

#include "description/lettore_campi.h"

namespace scenario {

// Line file.
struct pendenza {
  std::int32_t posizione;
  std::int32_t valore;  // per mille, positive uphill
  static pendenza leggi(lettore_campi& l);
};

struct curva {
  std::int32_t posizione;
  std::int32_t lunghezza;
  static curva leggi(lettore_campi& l);
};

struct montagna {
  std::int32_t inizio;
  std::int32_t fine;
  std::int32_t tipo;
  static montagna leggi(lettore_campi& l);
};

struct indicatori_v_max {
  std::int32_t posizione;
  std::int32_t vas, vbs, vcs, strisces;  // left side
  std::int32_t vad, vbd, vcd, strisced;  // right side
  static indicatori_v_max leggi(lettore_campi& l);
};

struct cartello_indicatore {
  std::int32_t posizione;
  std::string testo;  // checked for its 16-bit length as it is read
  static cartello_indicatore leggi(lettore_campi& l);
};

// Train file.
struct velocita {
  std::int32_t posizione;
  std::int32_t limite;  // km/h
  static velocita leggi(lettore_campi& l);
};

struct aderenza {
  std::int32_t posizione;
  std::int32_t valore;  // per cent
  static aderenza leggi(lettore_campi& l);
};

struct segnale {
  std::int32_t posizione;
  std::int32_t sx, s1, s2, s3;
  std::int32_t rapp;
  std::int32_t dx, d1, d2, d3;
  std::int32_t tempo;
  static segnale leggi(lettore_campi& l);
};

struct rallentamento {
  std::int32_t x;  // start
  std::int32_t v;  // km/h
  std::int32_t l;  // length
  std::int32_t f_tt;
  std::int32_t f_ta;
  std::int32_t d_v;
  static rallentamento leggi(lettore_campi& l);
};

struct abbattimento {
  std::int32_t posizione;
  std::int32_t valore;
  static abbattimento leggi(lettore_campi& l);
};

// A text member is written with a 16-bit length: a longer text has no
// layout, and is a run-time failure of the compile.
std::string testo_memorizzabile(std::string testo);

}  // namespace scenario
