// Reads the text of the package's message box from outside, as a user sees
// it: waits for the dialog titled "pacchetto" of another process, writes its
// text as UTF-8 to the file named by the argument, and presses OK.
// Exit status 0 when the box was found and answered, 1 otherwise.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/testo_windows.h"

namespace {

// The longest text among the box's static controls: its message (the icon
// is a static control without one).
BOOL CALLBACK testo_statico(HWND figlio, LPARAM dati) {
  wchar_t classe[16] = {};
  GetClassNameW(figlio, classe, 16);
  if (lstrcmpiW(classe, L"Static") != 0) return TRUE;
  const int n = GetWindowTextLengthW(figlio);
  if (n <= 0) return TRUE;
  std::wstring t(static_cast<std::size_t>(n) + 1, L'\0');
  t.resize(static_cast<std::size_t>(GetWindowTextW(figlio, t.data(), n + 1)));
  auto& trovato = *reinterpret_cast<std::wstring*>(dati);
  if (t.size() > trovato.size()) trovato = t;
  return TRUE;
}

std::wstring testo_del_riquadro(HWND riquadro) {
  std::wstring testo;
  EnumChildWindows(riquadro, testo_statico, reinterpret_cast<LPARAM>(&testo));
  return testo;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: testo_messaggio OUTPUT_FILE\n", stderr);
    return 1;
  }
  HWND riquadro = nullptr;
  for (int i = 0; i < 1200 && riquadro == nullptr; ++i) {
    riquadro = FindWindowW(L"#32770", L"pacchetto");
    if (riquadro == nullptr) Sleep(100);
  }
  if (riquadro == nullptr) {
    std::fputs("no message box titled pacchetto\n", stderr);
    return 1;
  }
  // The box fills its text in before it shows; wait until it has some.
  std::wstring testo;
  for (int i = 0; i < 100 && testo.empty(); ++i) {
    testo = testo_del_riquadro(riquadro);
    if (testo.empty()) Sleep(100);
  }
  const std::string utf8 = scenario::stretta(testo);
  FILE* f = _wfopen(argv[1], L"wb");
  if (f == nullptr) return 1;
  std::fwrite(utf8.data(), 1, utf8.size(), f);
  std::fclose(f);
  PostMessageW(riquadro, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return testo.empty() ? 1 : 0;
}
