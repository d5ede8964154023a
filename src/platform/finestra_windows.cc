// The wait window and the message box on Windows: an ordinary top-level
// window with an empty title and one static label, drawn once and then left
// alone (no message is processed during the run, except while the run waits
// for the folder: then it answers the system, and ignores a close), and a
// modal message box with one OK button and no icon.
#include <string>

#include "platform/finestra.h"
#include "platform/testo_windows.h"

namespace scenario {

namespace {

constexpr wchar_t classe[] = L"Form1";
constexpr wchar_t titolo_applicazione[] = L"pacchetto";

// Set while the wait window answers during the run's wait for the folder.
bool in_risposta = false;

LRESULT CALLBACK procedura(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CLOSE && in_risposta) return 0;
  return DefWindowProcW(h, m, w, l);
}

// Twips (1/1440 inch) to pixels at the screen's real resolution.
int pixel(int twip, int dpi) { return MulDiv(twip, dpi, 1440); }

class finestra_windows : public finestra {
 public:
  ~finestra_windows() override {
    if (finestra_) DestroyWindow(finestra_);
    if (carattere_) DeleteObject(carattere_);
  }

  void mostra_attesa(const std::string& etichetta) override {
    HINSTANCE istanza = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedura;
    wc.hInstance = istanza;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = classe;
    RegisterClassW(&wc);

    HDC schermo = GetDC(nullptr);
    const int dpi_x = GetDeviceCaps(schermo, LOGPIXELSX);
    const int dpi_y = GetDeviceCaps(schermo, LOGPIXELSY);
    ReleaseDC(nullptr, schermo);

    const DWORD stile = WS_OVERLAPPEDWINDOW;
    RECT r{0, 0, pixel(4200, dpi_x), pixel(2688, dpi_y)};
    AdjustWindowRectEx(&r, stile, FALSE, 0);
    finestra_ = CreateWindowExW(0, classe, L"", stile, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, istanza, nullptr);
    if (!finestra_) return;
    HWND label = CreateWindowExW(0, L"STATIC", larga(etichetta).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP,
                                 pixel(960, dpi_x), pixel(960, dpi_y), pixel(2652, dpi_x), pixel(792, dpi_y), finestra_,
                                 reinterpret_cast<HMENU>(1), istanza, nullptr);
    carattere_ =
        CreateFontW(-MulDiv(24, dpi_y, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    if (label && carattere_) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(carattere_), FALSE);
    ShowWindow(finestra_, SW_SHOWNORMAL);
    // Drawn once, children included, before any work starts.
    RedrawWindow(finestra_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }

  void messaggio(const std::string& testo) override {
    MessageBoxW(nullptr, larga(testo).c_str(), titolo_applicazione, MB_OK);
  }

  void rispondi() override {
    if (!finestra_) return;
    in_risposta = true;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    in_risposta = false;
  }

 private:
  HWND finestra_ = nullptr;
  HFONT carattere_ = nullptr;
};

}  // namespace

std::unique_ptr<finestra> crea_finestra() { return std::make_unique<finestra_windows>(); }

}  // namespace scenario
