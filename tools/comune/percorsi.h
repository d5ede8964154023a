// Paths of the authors' tools travel as UTF-8 text. std::filesystem reads a
// char string in the system's code page on Windows, so every path handed to
// it goes through here, as UTF-8.
#pragma once

#include <filesystem>
#include <string>

#include "base/nomi_file.h"

namespace scenario {

inline std::filesystem::path percorso_fs(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The full path of `utf8`, as UTF-8: the current folder before a relative
// one, "." and ".." taken out (links are not followed); on Windows with its
// drive and backslashes, as the user's own tools show it.
inline std::string percorso_assoluto(const std::string& utf8) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(percorso_fs(utf8), ec);
  if (ec) return utf8;
  const std::u8string u = p.lexically_normal().u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace scenario
