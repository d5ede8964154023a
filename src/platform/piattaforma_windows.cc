// The file system on Windows, through the W (UTF-16) API. Paths travel
// through the package as UTF-8 and are converted at this boundary; the
// separator is the backslash.
#include <string>
#include <vector>

#include "platform/piattaforma.h"
#include "platform/testo_windows.h"
#include "run/guasti.h"

namespace scenario {

namespace {

std::int32_t numero_per_errore(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return guasto_file_assente;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return guasto_disco_pieno;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      return guasto_permesso;
    default:
      return guasto_accesso;
  }
}

[[noreturn]] void fallisci(DWORD e, const std::string& cosa, const std::string& percorso) {
  throw guasto_non_gestito(numero_per_errore(e), cosa + " " + percorso + ": errore di sistema " +
                                                     std::to_string(static_cast<unsigned long>(e)));
}

void controlla_sostituibile(const std::string& percorso) {
  const DWORD a = GetFileAttributesW(larga(percorso).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND) return;
    fallisci(e, "impossibile esaminare", percorso);
  }
  if (a & FILE_ATTRIBUTE_DIRECTORY) fallisci(ERROR_ACCESS_DENIED, "impossibile sostituire la cartella", percorso);
  if (a & FILE_ATTRIBUTE_READONLY)
    fallisci(ERROR_ACCESS_DENIED, "impossibile sostituire il file in sola lettura", percorso);
}

}  // namespace

std::string cartella_pacchetto() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) fallisci(GetLastError(), "impossibile trovare la cartella del programma", "");
    if (n < buf.size()) {
      std::wstring exe(buf.data(), n);
      const std::size_t barra = exe.find_last_of(L"\\/");
      return stretta(barra == std::wstring::npos ? L"." : exe.substr(0, barra));
    }
    buf.resize(buf.size() * 2);
  }
}

std::string unisci_percorso(const std::string& cartella, const std::string& nome) {
  if (!cartella.empty() && (cartella.back() == '\\' || cartella.back() == '/')) return cartella + nome;
  return cartella + "\\" + nome;
}

bool esiste_file(const std::string& percorso) {
  return GetFileAttributesW(larga(percorso).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void elimina_file(const std::string& percorso) {
  if (!DeleteFileW(larga(percorso).c_str())) fallisci(GetLastError(), "impossibile eliminare", percorso);
}

std::optional<std::string> leggi_file(const std::string& percorso) {
  HANDLE h = CreateFileW(larga(percorso).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string dati;
  char buf[65536];
  for (;;) {
    DWORD letti = 0;
    if (!ReadFile(h, buf, sizeof buf, &letti, nullptr)) {
      CloseHandle(h);
      return std::nullopt;
    }
    if (letti == 0) break;
    dati.append(buf, letti);
  }
  CloseHandle(h);
  return dati;
}

void sostituisci_file(const std::string& percorso, const std::function<std::string_view()>& pezzo) {
  controlla_sostituibile(percorso);
  const std::string temporaneo = percorso + ".nuovo";
  const std::wstring wt = larga(temporaneo);
  HANDLE h = CreateFileW(wt.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fallisci(GetLastError(), "impossibile creare", percorso);
  auto abbandona = [&](DWORD e, const char* cosa) {
    CloseHandle(h);
    DeleteFileW(wt.c_str());
    fallisci(e, cosa, percorso);
  };
  for (std::string_view parte = pezzo(); !parte.empty(); parte = pezzo()) {
    while (!parte.empty()) {
      DWORD scritti = 0;
      const DWORD n = parte.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(parte.size());
      if (!WriteFile(h, parte.data(), n, &scritti, nullptr)) abbandona(GetLastError(), "impossibile scrivere");
      parte.remove_prefix(scritti);
    }
  }
  if (!FlushFileBuffers(h)) abbandona(GetLastError(), "impossibile scrivere");
  CloseHandle(h);
  if (!MoveFileExW(wt.c_str(), larga(percorso).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = GetLastError();
    DeleteFileW(wt.c_str());
    fallisci(e, "impossibile sostituire", percorso);
  }
}

}  // namespace scenario
