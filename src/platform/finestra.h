// The window facility of the run: the wait window and the message box.
// The build logic never depends on it; the run talks to it through this one
// interface, so a real window can stand beside the terminal form.
#pragma once

#include <memory>
#include <string>

namespace scenario {

class finestra {
 public:
  virtual ~finestra() = default;
  // Shows the wait window with its label and draws it once, without waiting.
  virtual void mostra_attesa(const std::string& etichetta) = 0;
  // A modal message with one OK button, titled with the application's title.
  virtual void messaggio(const std::string& testo) = 0;
  // Answers what the system has asked of the wait window meanwhile, called
  // while the run waits for the folder; a close asked then is ignored, and
  // nothing of it reaches the run.
  virtual void rispondi() = 0;
};

// The form this machine has. On a machine with no window facility the wait
// window is one line on standard output and a message is its exact text on
// standard error.
std::unique_ptr<finestra> crea_finestra();

}  // namespace scenario
