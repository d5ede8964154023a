// The text writer shared by the five text files: a table `righe` of up to
// 1000 lines followed by the end marker, written line by line with CR LF.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/accesso_file.h"

namespace scenario {

inline constexpr std::string_view fine_del_file = "riferimento fine del file";

struct righe {
  static constexpr std::size_t voci = 1001;
  std::array<std::string, voci> voce;
};

// Fills righe from entry 0 upward with `linee`, then the end marker.
// More than 1000 lines do not fit: that is a fault of the built-in lists,
// thrown as guasto_non_gestito.
righe riempi_righe(std::initializer_list<std::string_view> linee);

// The file's bytes: every entry before the end marker, each followed by CR LF.
std::string testo_di(const righe& r);

// Writes the file afresh in the folder (the fresh-file procedure).
void scrivi_righe(accesso_file& disco, const std::string& cartella, const std::string& nome, const righe& r);

}  // namespace scenario
