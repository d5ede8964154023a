// The system's reason for a file operation that failed, as the tools tell
// it: in their language for the failures an author meets (a missing folder,
// a file in a folder's place, no permission, a full disk), in the system's
// own words otherwise.
#pragma once

#include <system_error>

#include "base/guasti.h"
#include "base/messaggi.h"

namespace scenario {

inline testo_autore motivo_sistema(const std::error_code& ec) {
  if (ec == std::errc::no_such_file_or_directory) return testo(messaggio::motivo_assente);
  if (ec == std::errc::not_a_directory || ec == std::errc::file_exists) return testo(messaggio::motivo_non_cartella);
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system)
    return testo(messaggio::motivo_permesso);
  if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large)
    return testo(messaggio::motivo_disco_pieno);
  return testo_autore(ec.message());
}

// A failure of the file replacement, by its number.
inline testo_autore motivo_sistema(const guasto& g) {
  switch (g.numero()) {
    case guasto_file_assente:
      return testo(messaggio::motivo_assente);
    case guasto_permesso:
      return testo(messaggio::motivo_permesso);
    case guasto_disco_pieno:
      return testo(messaggio::motivo_disco_pieno);
    default:
      return testo_autore(g.motivo().empty() ? std::string(g.what()) : g.motivo());
  }
}

}  // namespace scenario
