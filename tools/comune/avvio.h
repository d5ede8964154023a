// The entry point of the authors' console tools. Each tool's work is
// `principale`, which takes its arguments as UTF-8 on every platform.
//
// On Windows the arguments arrive as UTF-16 (wmain) and are converted here;
// standard output and error are switched to binary, so the bytes written are
// the bytes that land in a redirected file (no CR added before LF), and the
// console is told to show them as UTF-8 (its code page is given back at the
// end). Where standard output or error is a console, the tool's text reaches
// it a whole line at a time as UTF-16 (console_windows.h). On every platform
// the process is readied for its file operations first (prepara_processo).
#pragma once

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/piattaforma.h"

int principale(int argc, char** argv);

namespace scenario {
// The tool's one catch for what none of its steps handles: running out of
// memory ends it with the failure status (2) and a line that says so, under
// the tool's own name, never with an abort.
inline int avvia_strumento(int argc, char** argv) {
  try {
    return principale(argc, argv);
  } catch (const std::bad_alloc&) {
    std::string_view nome = argc > 0 && argv[0] ? argv[0] : "";
    if (const std::size_t barra = nome.find_last_of("/\\"); barra != std::string_view::npos)
      nome.remove_prefix(barra + 1);
    if (nome.size() > 4 && nome.substr(nome.size() - 4) == ".exe") nome.remove_suffix(4);
    std::fprintf(stderr, "%.*s: error: out of memory\n", static_cast<int>(nome.size()), nome.data());
    return 2;
  }
}
}  // namespace scenario

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "comune/console_windows.h"
#include "platform/testo_windows.h"

namespace scenario {
// The console's code page before the tool ran, given back when it ends (the
// console is shared with the shell that started the tool).
inline UINT pagina_console_prima = 0;
inline void rendi_pagina_console() {
  if (pagina_console_prima != 0) SetConsoleOutputCP(pagina_console_prima);
}
}  // namespace scenario

int wmain(int argc, wchar_t** argv) {
  scenario::prepara_processo();
  scenario::pagina_console_prima = GetConsoleOutputCP();
  std::atexit(scenario::rendi_pagina_console);
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  scenario::scrivi_console_per_righe();
  std::vector<std::string> testi;
  testi.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) testi.push_back(scenario::stretta(argv[i]));
  std::vector<char*> argomenti;
  for (std::string& t : testi) argomenti.push_back(t.data());
  argomenti.push_back(nullptr);
  return scenario::avvia_strumento(argc, argomenti.data());
}
#else
int main(int argc, char** argv) {
  scenario::prepara_processo();
  return scenario::avvia_strumento(argc, argv);
}
#endif
