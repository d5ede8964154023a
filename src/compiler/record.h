// The values of the track records of the line description file and of the
// train's track records, each read whole (by its row's widths) and then put
// into a plain struct named after the record, in the file's order of values.
//
// The records whose values go straight into a scenario entry (the general
// records, the clock, the station) are read field by field into that entry
// instead: a value that cannot be read leaves the ones before it stored.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/chiavi_record.h"

namespace scenario {

// Line file.
struct pendenza {
  std::int32_t posizione;
  std::int32_t valore;  // per mille, positive uphill
  static pendenza da(const valori_letti& v);
};

struct curva {
  std::int32_t posizione;
  std::int32_t lunghezza;
  static curva da(const valori_letti& v);
};

struct montagna {
  std::int32_t inizio;
  std::int32_t fine;
  std::int32_t tipo;
  static montagna da(const valori_letti& v);
};

struct indicatori_v_max {
  std::int32_t posizione;
  std::int32_t vas, vbs, vcs, strisces;  // left side
  std::int32_t vad, vbd, vcd, strisced;  // right side
  static indicatori_v_max da(const valori_letti& v);
};

struct cartello_indicatore {
  std::int32_t posizione;
  std::string testo;  // checked for its 16-bit length as it is read
  static cartello_indicatore da(const valori_letti& v);
};

// Train file.
struct velocita {
  std::int32_t posizione;
  std::int32_t limite;  // km/h
  static velocita da(const valori_letti& v);
};

struct aderenza {
  std::int32_t posizione;
  std::int32_t valore;  // per cent
  static aderenza da(const valori_letti& v);
};

struct segnale {
  std::int32_t posizione;
  std::int32_t sx, s1, s2, s3;
  std::int32_t rapp;
  std::int32_t dx, d1, d2, d3;
  std::int32_t tempo;
  static segnale da(const valori_letti& v);
};

struct rallentamento {
  std::int32_t x;  // start
  std::int32_t v;  // km/h
  std::int32_t l;  // length
  std::int32_t f_tt;
  std::int32_t f_ta;
  std::int32_t d_v;
  static rallentamento da(const valori_letti& v);
};

struct abbattimento {
  std::int32_t posizione;
  std::int32_t valore;
  static abbattimento da(const valori_letti& v);
};

// A text member is written with a 16-bit length: a longer text has no
// layout, and is a run-time failure of the compile.
std::string testo_memorizzabile(std::string testo);

}  // namespace scenario
