// The tools' standard output and error on a Windows console. Their text is
// UTF-8; the C runtime hands a console its bytes one at a time, so a letter
// of two or more bytes reached it in pieces and showed as two boxes. When a
// stream is a console, its text goes instead through WriteConsoleW, converted
// to UTF-16 a whole line at a time (or at a flush, up to the last whole
// character). A stream redirected to a file or a pipe is left as it is: its
// bytes are the bytes written, as on Linux.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/testo_windows.h"

namespace scenario {

// How many bytes at the end of `s` are an unfinished UTF-8 character (a lead
// byte whose continuation bytes have not come yet): 0 to 3.
inline std::size_t coda_utf8_incompleta(std::string_view s) {
  // Back over at most three continuation bytes to the lead byte.
  for (std::size_t indietro = 1; indietro <= 4 && indietro <= s.size(); ++indietro) {
    const auto b = static_cast<unsigned char>(s[s.size() - indietro]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t lunghezza = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return lunghezza > indietro ? indietro : 0;
  }
  return 0;  // no lead byte near the end: nothing to wait for
}

// A stream buffer that writes UTF-8 text to a console as UTF-16.
class console_utf8 : public std::streambuf {
 public:
  // `scrivi` takes the UTF-16 text of whole lines (WriteConsoleW on the
  // console; a test gives its own).
  using scrittore = void (*)(void* dove, const std::wstring& testo);
  console_utf8(scrittore scrivi, void* dove) : scrivi_(scrivi), dove_(dove) {}

  // Everything still held, unfinished characters too (at the end).
  void svuota() { consegna(testo_.size()); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    testo_.push_back(traits_type::to_char_type(c));
    if (c == '\n') consegna_righe();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    testo_.append(s, static_cast<std::size_t>(n));
    if (std::string_view(s, static_cast<std::size_t>(n)).find('\n') != std::string_view::npos) consegna_righe();
    return n;
  }
  // A flush: every whole character held.
  int sync() override {
    consegna(testo_.size() - coda_utf8_incompleta(testo_));
    return 0;
  }

 private:
  // Through the last end of line held.
  void consegna_righe() {
    const std::size_t fine = testo_.rfind('\n');
    if (fine != std::string::npos) consegna(fine + 1);
  }
  void consegna(std::size_t n) {
    if (n == 0) return;
    scrivi_(dove_, larga(testo_.substr(0, n)));
    testo_.erase(0, n);
  }

  scrittore scrivi_;
  void* dove_;
  std::string testo_;
};

namespace dettaglio_console {

inline void scrivi_console(void* dove, const std::wstring& testo) {
  const HANDLE h = static_cast<HANDLE>(dove);
  std::size_t fatto = 0;
  while (fatto < testo.size()) {
    DWORD scritti = 0;
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(testo.size() - fatto, 16384));
    if (!WriteConsoleW(h, testo.data() + fatto, n, &scritti, nullptr) || scritti == 0) return;
    fatto += scritti;
  }
}

// The buffers put on std::cout and std::cerr, never destroyed: the streams
// are flushed into them up to the process's very end.
inline console_utf8* uscita = nullptr;
inline console_utf8* errori = nullptr;

inline void svuota_alla_fine() {
  if (uscita) {
    std::cout.flush();
    uscita->svuota();
  }
  if (errori) {
    std::cerr.flush();
    errori->svuota();
  }
}

inline console_utf8* su_console(DWORD quale, std::ostream& flusso) {
  const HANDLE h = GetStdHandle(quale);
  DWORD modo = 0;
  if (h == nullptr || h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &modo)) return nullptr;
  console_utf8* b = new console_utf8(scrivi_console, h);
  flusso.rdbuf(b);
  return b;
}

}  // namespace dettaglio_console

// Puts the console writer on standard output and standard error where each
// is a console; at exit whatever they still hold is written.
inline void scrivi_console_per_righe() {
  dettaglio_console::uscita = dettaglio_console::su_console(STD_OUTPUT_HANDLE, std::cout);
  dettaglio_console::errori = dettaglio_console::su_console(STD_ERROR_HANDLE, std::cerr);
  if (dettaglio_console::uscita || dettaglio_console::errori) std::atexit(dettaglio_console::svuota_alla_fine);
}

}  // namespace scenario
