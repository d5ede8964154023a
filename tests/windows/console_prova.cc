// The tools in a real console: this program makes a console of its own, runs
// compila.exe and ispeziona.exe in it (their standard output and error the
// console itself, as from a command prompt), then reads back what the console
// shows, character by character. Every accented or Cyrillic letter must be
// there as one character. First the console writer itself is checked on
// text written a byte at a time, and the reading is checked against UTF-8
// handed to the console a byte at a time, as the C runtime does: that text
// must not be found whole, or the check could not tell.
// Usage: console_prova COMPILA_EXE ISPEZIONA_EXE WORK_DIR
#include <cstdio>
#include <string>
#include <vector>

#include "comune/console_windows.h"

namespace {

int falliti = 0;

void verifica(bool vero, const std::string& cosa) {
  if (!vero) {
    std::printf("FAILED: %s\n", cosa.c_str());
    ++falliti;
  }
}

// The console writer on text that comes a byte at a time: what reaches the
// console is whole lines, or at a flush every whole character, never part
// of one.
void prova_scrittore() {
  std::vector<std::wstring> consegnati;
  scenario::console_utf8 b(
      [](void* dove, const std::wstring& t) { static_cast<std::vector<std::wstring>*>(dove)->push_back(t); },
      &consegnati);
  std::ostream flusso(&b);
  const std::string riga = "Città Проба ò\n";
  for (const char c : riga) flusso.put(c);
  verifica(consegnati.size() == 1 && consegnati[0] == L"Citt\u00e0 \u041f\u0440\u043e\u0431\u0430 \u00f2\n",
           "one line, written when it ended");
  flusso << "è";
  flusso.write("\xd0", 1);  // the first byte of a Cyrillic letter
  flusso.flush();
  verifica(consegnati.size() == 2 && consegnati[1] == L"\u00e8", "a flush gives the whole characters only");
  flusso.write("\x9f", 1);
  b.svuota();
  verifica(consegnati.size() == 3 && consegnati[2] == L"\u041f", "the letter completed, at the end");
  verifica(scenario::coda_utf8_incompleta("a\xe2\x82") == 2 && scenario::coda_utf8_incompleta("a\xe2\x82\xac") == 0 &&
               scenario::coda_utf8_incompleta("ab") == 0 && scenario::coda_utf8_incompleta("\xf0\x9f\x98") == 3,
           "unfinished characters at the end told");
}

HANDLE console = INVALID_HANDLE_VALUE;
std::size_t larghezza = 80;  // of a console row

void pulisci() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  larghezza = static_cast<std::size_t>(info.dwSize.X);
  DWORD n = 0;
  FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y),
                              {0, 0}, &n);
  SetConsoleCursorPosition(console, {0, 0});
}

// Every cell of the console, row after row: a line longer than a row goes on
// in the next one, so a line's text is found whole.
std::wstring schermo() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) {
    std::printf("FAILED: the console cannot be read (%lu)\n", GetLastError());
    ++falliti;
    return {};
  }
  std::wstring s(static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
  DWORD letti = 0;
  ReadConsoleOutputCharacterW(console, s.data(), static_cast<DWORD>(s.size()), {0, 0}, &letti);
  s.resize(letti);
  return s;
}

// Runs the program in this console, in `cartella`; its exit status.
DWORD esegui(const std::wstring& riga, const std::wstring& cartella) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring r = riga;
  if (!CreateProcessW(nullptr, r.data(), nullptr, nullptr, FALSE, 0, nullptr, cartella.c_str(), &si, &pi)) {
    std::printf("FAILED: cannot start %s (%lu)\n", scenario::stretta(riga).c_str(), GetLastError());
    ++falliti;
    return 1000;
  }
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD stato = 1000;
  GetExitCodeProcess(pi.hProcess, &stato);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return stato;
}

struct caso {
  std::wstring riga;
  DWORD stato;
  std::vector<std::wstring> attesi;  // each found whole on the console
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::printf("usage: console_prova COMPILA_EXE ISPEZIONA_EXE WORK_DIR\n");
    return 2;
  }
  prova_scrittore();
  const std::wstring compila = argv[1], ispeziona = argv[2], cartella = argv[3];

  // A console of this program's own, which the tools started from it share.
  FreeConsole();
  if (!AllocConsole()) {
    std::printf("FAILED: no console (%lu)\n", GetLastError());
    return 1;
  }
  console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, console);
  SetStdHandle(STD_ERROR_HANDLE, console);
  // The results go to a file: standard output is the console now.
  FILE* esito = _wfopen((cartella + L"\\console_esito.txt").c_str(), L"wb");
  if (!esito) return 1;
  const UINT pagina = GetConsoleOutputCP();

  // The check can tell: UTF-8 handed over a byte at a time does not show
  // whole.
  SetConsoleOutputCP(CP_UTF8);
  pulisci();
  const std::string prova = "Citt\xc3\xa0 \xd0\x9f\xd1\x80\xd0\xbe\xd0\xb1\xd0\xb0\n";
  for (const char c : prova) {
    DWORD n = 0;
    WriteFile(console, &c, 1, &n, nullptr);
  }
  const std::wstring a_byte = schermo();
  const bool rotto = !a_byte.empty() && a_byte.find(L"Citt\u00e0 \u041f\u0440\u043e\u0431\u0430") == std::wstring::npos;
  std::fprintf(esito, "byte by byte: %s: %s\n", rotto ? "broken, as the C runtime shows it" : "whole",
               scenario::stretta(a_byte.substr(0, std::min<std::size_t>(a_byte.size(), larghezza))).c_str());
  SetConsoleOutputCP(pagina);

  const std::wstring q = L"\"";
  const caso casi[] = {
      // A usage error on standard error, and the JSON on standard output.
      {q + compila + q + L" --esempio uscita --linea \u0444\u0435\u0440\u043c\u0430 --lingua it",
       64,
       {L"compila: il nome della linea \"\u0444\u0435\u0440\u043c\u0430\" ha un carattere che Windows-1252 non "
        L"pu\u00f2 rappresentare",
        L"\"messaggio\":\"il nome della linea \\\"\u0444\u0435\u0440\u043c\u0430\\\" ha un carattere che "
        L"Windows-1252 non pu\u00f2 rappresentare\""}},
      // The closing line names the files written in a non-ASCII folder.
      {q + compila + q + L" --esempio \"Citt\u00e0 \u041f\u0440\u043e\u0431\u0430\"",
       0,
       {L"0 errors, 0 warnings; files written: ",
        L"\\Citt\u00e0 \u041f\u0440\u043e\u0431\u0430\\"
        L"Velmorano_RocchedorianaC_linea.txt, "}},
      {q + ispeziona + q + L" \u041d\u0435\u0442_\u00e8.dat",
       2,
       {L"\u041d\u0435\u0442_\u00e8.dat: error: cannot be read"}},
  };
  for (const caso& c : casi) {
    pulisci();
    const DWORD stato = esegui(c.riga, cartella);
    const std::wstring visto = schermo();
    std::string righe;
    for (std::size_t i = 0; larghezza > 0 && i + larghezza <= visto.size() && i < larghezza * 12; i += larghezza)
      righe += scenario::stretta(visto.substr(i, larghezza)) + "\n";
    std::fprintf(esito, "%s: status %lu\n%s", scenario::stretta(c.riga).c_str(), stato, righe.c_str());
    if (stato != c.stato) {
      std::fprintf(esito, "FAILED: status %lu, not %lu\n", stato, c.stato);
      ++falliti;
    }
    for (const std::wstring& a : c.attesi)
      if (visto.find(a) == std::wstring::npos) {
        std::fprintf(esito, "FAILED: not on the console: %s\n", scenario::stretta(a).c_str());
        ++falliti;
      }
    if (visto.find(L'\ufffd') != std::wstring::npos) {
      std::fprintf(esito, "FAILED: a broken character on the console\n");
      ++falliti;
    }
  }
  if (!rotto) {
    std::fprintf(esito, "FAILED: UTF-8 a byte at a time shows whole: the check could not tell\n");
    ++falliti;
  }
  std::fprintf(esito, "%d failed\n", falliti);
  std::fclose(esito);
  return falliti == 0 ? 0 : 1;
}
