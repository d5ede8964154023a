// The cell planner: a listener of the compile's reading loop that notes, for
// every record of the two description files, the cells its values give: a
// station's zone, stop cell and stop marks, a signal's cell and approach
// marks, a slowdown's start, end, advance and approach cells and the cells
// the post-pass looks at for its points, a board's cell, where a gradient,
// a speed limit or an adhesion begins, a mountain stretch and its marks. It
// uses the same cell arithmetic as the compile and the post-pass
// (compiler/celle.h), on the values as the reading loop read them; whether
// the compile laid the record (a cell already taken, reading ended before
// it) is the diagnostics' to say.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/messaggi.h"
#include "compiler/ascoltatore.h"

namespace scenario {

// How a use's metres relate to its cells.
enum class metri_uso : std::uint8_t {
  oggetto,  // the positions that lay an object on the cells
  inizio,   // the positions whose nearest cell boundary is the cell (where a value begins)
  tratto,   // the metres the cells cover, a stretch from its start to its end
  piano,    // metres of the plan grid (a curve): no cell
};

// What lies on a use's cells (usi_celle.def).
enum class genere_uso : std::uint8_t {
#define USO(nome, passata, messaggio) nome,
#include "compiler/usi_celle.def"
#undef USO
};

struct riga_uso {
  genere_uso genere;
  std::string_view nome;
  bool passata;  // a cell the post-pass looks at, not one the record lays
  messaggio cosa;
};

const riga_uso& riga_di(genere_uso g);

// One use of cells by a record.
struct uso_celle {
  genere_uso genere = genere_uso::percorso;
  std::int64_t da_cella = 0;
  std::int64_t a_cella = 0;  // equal to da_cella for one cell
  std::int64_t da_metri = 0;
  std::int64_t a_metri = 0;
  metri_uso metri = metri_uso::oggetto;
  // The numbers its row's message names, in order: a mark's order, a
  // stretch's code, the metres of a margin.
  std::array<std::int64_t, 2> numeri{};

  bool passata() const { return riga_di(genere).passata; }
};

// One record and the cells it takes.
struct record_piano {
  quale_file file = quale_file::nessuno;
  punto_file dove;        // where its key began
  std::string chiave;     // the key as written
  std::string_view nome;  // the record's name in the table of records
  std::vector<uso_celle> usi;
};

class piano_celle final : public ascoltatore_parziale {
 public:
  void file_aperto(quale_file f, std::string_view dati, const indice_righe& righe) override;
  void record_letto(const forma_record& r, const valori_letti& v, const campi_record& c,
                    const lettore_campi& l) override;

  // The records that take cells, in the order read (the line file first).
  const std::vector<record_piano>& records() const { return records_; }

 private:
  std::vector<record_piano> records_;
  quale_file file_ = quale_file::nessuno;
  // The bytes of the file being read, while it is read.
  std::string_view dati_;
  // The track's last cell, once the route length has been read.
  std::optional<std::int64_t> ultima_;
  // The end of the mountain stretch before, in file order.
  std::optional<std::int64_t> fine_montagna_;
  // The next cell the gradient, speed and adhesion fills write: each record
  // writes at least one cell with the value before it, so a record at or
  // behind the one before begins a cell later than its own.
  std::array<std::int64_t, 3> riempita_{};
};

// What lies on a use's cells, in both languages: "signal approach mark 2".
testo_autore testo_cosa(const uso_celle& u);
// The text of one use, in both languages: "signal, cell 101, 4976 to 5024 m".
testo_autore testo_uso(const uso_celle& u);

}  // namespace scenario
