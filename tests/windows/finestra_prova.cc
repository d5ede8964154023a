// Checks the wait window as the package shows it: the title, the client
// area, the label's text, place, style and font; then saves a screenshot of
// the window (BMP) to the path given as the first argument.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/finestra.h"

namespace {

// Count of failed checks. A failure does not stop the run, so one run reports each mismatch it
// meets, and main turns a nonzero count into exit status 1.
int errori = 0;

// Yes/no checks pass a fixed 1 and 0 as `atteso` and `avuto`; those numbers only fill the message
// and are not measured.
void verifica(bool ok, const char* cosa, long atteso, long avuto) {
  if (ok) return;
  std::printf("FAILED: %s: expected %ld, got %ld\n", cosa, atteso, avuto);
  ++errori;
}
void uguale(const char* cosa, long atteso, long avuto) { verifica(atteso == avuto, cosa, atteso, avuto); }

HWND trovata = nullptr;

// EnumWindows calls this for each top-level window until it returns FALSE. Comparing the process
// id keeps a Form1 window of another running program from being measured instead.
BOOL CALLBACK cerca(HWND h, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  wchar_t classe[64];
  GetClassNameW(h, classe, 64);
  if (pid == GetCurrentProcessId() && std::wstring(classe) == L"Form1") {
    trovata = h;
    return FALSE;
  }
  return TRUE;
}

// Copies the client area through a memory bitmap into a 24-bit BMP. The result is false only when
// the file cannot be opened.
bool salva_bmp(HWND h, const char* percorso) {
  RECT r;
  GetClientRect(h, &r);
  const int w = r.right, a = r.bottom;
  HDC dc = GetDC(h);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, w, a);
  SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, a, dc, 0, 0, SRCCOPY);
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof bi;
  bi.biWidth = w;
  // A positive height asks GetDIBits for rows from the bottom up, the usual order in a BMP file.
  bi.biHeight = a;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const int riga = ((w * 3 + 3) / 4) * 4;
  std::string pixel(static_cast<std::size_t>(riga * a), '\0');
  GetDIBits(mem, bmp, 0, static_cast<UINT>(a), pixel.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  // At 24 bits there is no colour table, so the pixels start right after the two headers, at 14 +
  // 40 = 54.
  fh.bfOffBits = sizeof fh + sizeof bi;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixel.size());
  FILE* f = std::fopen(percorso, "wb");
  if (f) {
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&bi, sizeof bi, 1, f);
    std::fwrite(pixel.data(), 1, pixel.size(), f);
    std::fclose(f);
  }
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(h, dc);
  return f != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  auto finestra = scenario::crea_finestra();
  finestra->mostra_attesa("Attendere");
  EnumWindows(cerca, 0);
  if (!trovata) {
    std::printf("FAILED: no window of class Form1\n");
    return 1;
  }
  HDC schermo = GetDC(nullptr);
  const int dx = GetDeviceCaps(schermo, LOGPIXELSX), dy = GetDeviceCaps(schermo, LOGPIXELSY);
  ReleaseDC(nullptr, schermo);
  std::printf("screen resolution %d x %d dots per inch\n", dx, dy);

  uguale("title length", 0, GetWindowTextLengthW(trovata));
  verifica(IsWindowVisible(trovata), "window visible", 1, 0);
  RECT c;
  GetClientRect(trovata, &c);
  // Sizes are in twips, 1440 to the inch, scaled to the screen's resolution: at 96 dots per inch
  // 4200 gives 280 pixels.
  uguale("client width", MulDiv(4200, dx, 1440), c.right);
  uguale("client height", MulDiv(2688, dy, 1440), c.bottom);

  HWND label = GetDlgItem(trovata, 1);
  verifica(label != nullptr, "label present", 1, 0);
  if (label) {
    wchar_t testo[64] = {};
    GetWindowTextW(label, testo, 64);
    verifica(std::wstring(testo) == L"Attendere", "label text is Attendere", 1, 0);
    const LONG stile = GetWindowLongW(label, GWL_STYLE);
    // The static kind is a value in the low bits, not a set of separate flags, so it is masked out
    // and compared whole.
    uguale("label static kind (left, no word wrap)", SS_LEFTNOWORDWRAP, stile & SS_TYPEMASK);
    uguale("label border", 0, stile & WS_BORDER);
    RECT r;
    GetWindowRect(label, &r);
    // GetWindowRect answers in screen coordinates; the rectangle is mapped as two points into the
    // window's client area, where the label's place is given.
    MapWindowPoints(HWND_DESKTOP, trovata, reinterpret_cast<POINT*>(&r), 2);
    uguale("label left", MulDiv(960, dx, 1440), r.left);
    uguale("label top", MulDiv(960, dy, 1440), r.top);
    uguale("label width", MulDiv(2652, dx, 1440), r.right - r.left);
    uguale("label height", MulDiv(792, dy, 1440), r.bottom - r.top);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    verifica(font && GetObjectW(font, sizeof lf, &lf) > 0, "label font", 1, 0);
    uguale("font weight", 700, lf.lfWeight);
    // A negative lfHeight means character height without internal leading: 24 points at 96 dots
    // per inch is -32.
    uguale("font height (24 points)", -MulDiv(24, dy, 72), lf.lfHeight);
    uguale("font italic", 0, lf.lfItalic);
    uguale("font underline", 0, lf.lfUnderline);
    uguale("font strike-out", 0, lf.lfStrikeOut);
    uguale("font character set", ANSI_CHARSET, lf.lfCharSet);
    verifica(std::wstring(lf.lfFaceName) == L"MS Sans Serif", "font face MS Sans Serif", 1, 0);
  }
  if (argc > 1 && !salva_bmp(trovata, argv[1])) {
    std::printf("FAILED: cannot save %s\n", argv[1]);
    ++errori;
  }
  std::printf("%s\n", errori ? "window check failed" : "window check passed");
  return errori ? 1 : 0;
}
