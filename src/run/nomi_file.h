// The names of the files of one run, built from the route name and the
// train number.
#pragma once

#include <string>

namespace scenario {

inline std::string nome_file_linea(const std::string& nome_linea) { return nome_linea + "_linea.txt"; }
// For "l" and "t" the name is "l_t-.txt". Both parameters are strings, so swapping them still
// compiles and silently names another file.
inline std::string nome_file_treno(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_linea + "_" + numero_treno + "-.txt";
}
inline std::string nome_file_note(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_linea + "_" + numero_treno + "_" + "note.txt";
}
inline std::string nome_file_rallentamenti(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_linea + "_" + numero_treno + "_" + "rallentamenti.txt";
}
inline std::string nome_file_scheda(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_linea + "_" + numero_treno + "_" + "scheda_treno.txt";
}
// Built from the route alone, like the line description, so runs of two trains on one route in the
// same folder use the same grid file name.
inline std::string nome_file_griglia(const std::string& nome_linea) { return nome_linea + "_linea.dat"; }
inline std::string nome_file_scenario(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_linea + "_" + numero_treno + ".sim";
}
// Differs from the scenario file only in its extension: "l" and "t" give "l_t.dat" here and
// "l_t.sim" there.
inline std::string nome_file_percorso(const std::string& nome_linea, const std::string& numero_treno) {
  return nome_linea + "_" + numero_treno + ".dat";
}

}  // namespace scenario
