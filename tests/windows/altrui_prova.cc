// Another program in the way of a run, for the wine checks:
//   tieni FILE MS SEGNO   opens FILE (created when missing) sharing nothing,
//                         writes SEGNO, and holds it for MS ms (0: until killed)
//   cede FILE MS SEGNO    the same, and lets go MS ms after a run's temporary
//                         file for FILE appears beside it (the run is then
//                         trying to put its new content in place)
//   blocco DIR MS SEGNO   holds DIR as a run does, writes SEGNO, for MS ms
//   risponde MS           asks the wait window "Form1" to answer, every
//                         100 ms for MS ms, each within 1 s; asks it to close
//                         and checks that it stays
// The exit status is 0 when all went as said, 1 otherwise.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/piattaforma.h"
#include "platform/testo_windows.h"

namespace {

using namespace scenario;

void segna(const std::string& segno) {
  HANDLE h = CreateFileW(larga(segno).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// Whether a temporary file of the replacement of `percorso` is there.
bool temporaneo_presente(const std::string& percorso) {
  const std::size_t barra = percorso.find_last_of("\\/");
  const std::string cartella = percorso.substr(0, barra + 1), nome = percorso.substr(barra + 1);
  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileW(larga(cartella + "." + nome + std::string(segno_temporaneo) + "*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

int tieni(const std::string& file, DWORD ms, const std::string& segno, bool cede) {
  HANDLE h = CreateFileW(larga(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s: %lu\n", file.c_str(), GetLastError());
    return 1;
  }
  segna(segno);
  if (cede) {
    while (!temporaneo_presente(file)) Sleep(5);
    std::printf("temporary file seen\n");
  }
  Sleep(ms == 0 ? INFINITE : ms);
  CloseHandle(h);
  return 0;
}

HWND attendi_finestra(const wchar_t* classe, const wchar_t* titolo) {
  for (int k = 0; k < 600; ++k) {
    if (HWND h = FindWindowW(classe, titolo)) return h;
    Sleep(100);
  }
  return nullptr;
}

int risponde(DWORD ms) {
  HWND h = attendi_finestra(L"Form1", nullptr);
  if (!h) {
    std::printf("no wait window\n");
    return 1;
  }
  const auto inizio = std::chrono::steady_clock::now();
  int risposte = 0, mancate = 0;
  long long massimo = 0;
  while (std::chrono::steady_clock::now() - inizio < std::chrono::milliseconds(ms)) {
    const auto t = std::chrono::steady_clock::now();
    DWORD_PTR r = 0;
    if (SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &r))
      ++risposte;
    else
      ++mancate;
    const long long d =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
    if (d > massimo) massimo = d;
    Sleep(100);
  }
  // Closing it, as its close button does, changes nothing.
  DWORD_PTR r = 0;
  const bool chiusa_risposta = SendMessageTimeoutW(h, WM_SYSCOMMAND, SC_CLOSE, 0, SMTO_ABORTIFHUNG, 1000, &r) != 0;
  SendMessageTimeoutW(h, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 1000, &r);
  const bool c_e = IsWindow(h) != 0;
  std::printf("answered %d, not answered %d, longest %lld ms, close answered %d, window still there %d\n", risposte,
              mancate, massimo, chiusa_risposta ? 1 : 0, c_e ? 1 : 0);
  return risposte > 0 && mancate == 0 && chiusa_risposta && c_e ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::string modo = argc > 1 ? stretta(argv[1]) : "";
  const auto a = [&](int k) { return k < argc ? stretta(argv[k]) : std::string(); };
  const DWORD ms = argc > 2 ? static_cast<DWORD>(_wtoi(argv[modo == "risponde" ? 2 : 3])) : 0;
  if ((modo == "tieni" || modo == "cede") && argc == 5) return tieni(a(2), ms, a(4), modo == "cede");
  if (modo == "blocco" && argc == 5) {
    blocco_cartella b(a(2));
    segna(a(4));
    Sleep(ms);
    return 0;
  }
  if (modo == "risponde" && argc == 3) return risponde(ms);
  std::fprintf(stderr, "usage: altrui_prova tieni|cede FILE MS SEGNO | blocco DIR MS SEGNO | risponde MS\n");
  return 1;
}
