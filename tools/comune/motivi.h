// The system's reason for a file operation that failed, as the tools tell
// it: in their language for the failures an author meets (a missing folder,
// a file in a folder's place, no permission, a full disk), in the system's
// own words otherwise.
#pragma once

#include <string>
#include <system_error>

#include "base/guasti.h"
#include "base/messaggi.h"
#include "description/codifica_1252.h"

namespace scenario {

inline testo_autore motivo_sistema(const std::error_code& ec) {
  const std::error_condition c = ec.default_error_condition();
  if (c == std::errc::no_such_file_or_directory) return testo(messaggio::motivo_assente);
  if (c == std::errc::not_a_directory || c == std::errc::file_exists) return testo(messaggio::motivo_non_cartella);
  if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
    return testo(messaggio::motivo_permesso);
  if (c == std::errc::read_only_file_system) return testo(messaggio::motivo_sola_lettura);
  if (c == std::errc::no_space_on_device || c == std::errc::file_too_large) return testo(messaggio::motivo_disco_pieno);
  if (c == std::errc::filename_too_long) return testo(messaggio::motivo_nome_lungo);
  return testo(messaggio::motivo_sistema, {std::to_string(ec.value()), utf8_valido(ec.message())});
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
