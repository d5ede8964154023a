-- The scenario description files in Neovim (0.7 and later): the line file
-- (NAME_linea.txt) and the train file (NAME_NUMBER-.txt) get their filetypes,
-- Windows-1252 and CR LF, and compila --lsp as their language server, one
-- for each folder of files, with Neovim's own client.
--
-- Copy this file into ~/.config/nvim/lua/ and add to init.lua:
--
--   require('descrizioni').setup({ compila = 'compila', lingua = 'it' })
--
-- `compila`: the program, on the PATH or a full path; `lingua`: the
-- messages' language (compila --lingua), left out for the system's.
--
-- In insert mode <C-x><C-o> completes the keys of the part the cursor is in
-- and the head lines: a head line (such as "[segnali]") is put on its own
-- line with its first record below it, the record's values named in place
-- of the numbers to write.
local M = {}

local tipi = {
  { schema = '*_linea.txt', tipo = 'descrizione-linea' },
  { schema = '*_*-.txt', tipo = 'descrizione-treno' },
}

-- The client of each folder, by its id.
local clienti = {}

-- A completion's snippet as the text to type over: each placeholder
-- "${1:posizione}" as its name, a bare tab stop as nothing.
local function testo_semplice(snippet)
  local t = snippet:gsub('%${%d+:([^}]*)}', '%1'):gsub('%${%d+}', ''):gsub('%$%d+', '')
  return t
end

-- The completions of the server at the cursor, asked when the completion
-- starts and offered when Neovim asks for the words.
local offerte = {}

-- The 'omnifunc' of the description files: the server's keys and head
-- lines. A completion of several lines (a head line and its first record)
-- offers its first line; the others are put below it once it is chosen.
function M.completa(inizio, base)
  local buf = vim.api.nvim_get_current_buf()
  if inizio == 1 then
    offerte = {}
    local risposte = vim.lsp.buf_request_sync(buf, 'textDocument/completion', vim.lsp.util.make_position_params(), 2000)
    local colonna = vim.api.nvim_win_get_cursor(0)[2]
    local da = colonna
    for _, r in pairs(risposte or {}) do
      local voci = r.result and (r.result.items or r.result) or {}
      for _, v in ipairs(voci) do
        local testo = v.textEdit and v.textEdit.newText or v.insertText or v.label
        if v.insertTextFormat == 2 then
          testo = testo_semplice(testo)
        end
        local righe = vim.split(testo:gsub('\r\n', '\n'), '\n', { plain = true })
        if v.textEdit and v.textEdit.range then
          da = math.min(da, v.textEdit.range.start.character)
        end
        table.insert(offerte, {
          word = righe[1],
          abbr = v.label,
          menu = v.detail,
          filtro = (v.filterText or v.label):lower(),
          seguito = #righe > 1 and { unpack(righe, 2) } or nil,
        })
      end
    end
    -- The server's columns are UTF-16 code units; a key before the cursor
    -- is ASCII, where they are bytes too.
    return #offerte > 0 and da or -3
  end
  local scelte = {}
  for i, o in ipairs(offerte) do
    if o.filtro:sub(1, #base) == base:lower() or o.word:lower():sub(1, #base) == base:lower() then
      table.insert(scelte, { word = o.word, abbr = o.abbr, menu = o.menu, user_data = { descrizioni = i } })
    end
  end
  return scelte
end

-- A head line chosen: its first record on the line below, the cursor on
-- the record's first value.
local function completata()
  local scelta = vim.v.completed_item
  local dati = type(scelta) == 'table' and scelta.user_data
  local o = type(dati) == 'table' and dati.descrizioni and offerte[dati.descrizioni]
  if not o or not o.seguito then
    return
  end
  local riga = vim.api.nvim_win_get_cursor(0)[1]
  vim.api.nvim_buf_set_lines(0, riga, riga, true, o.seguito)
  local virgola = o.seguito[1]:find(', ', 1, true)
  vim.api.nvim_win_set_cursor(0, { riga + 1, virgola and virgola + 1 or 0 })
end

local function avvia(opzioni, buf)
  local cartella = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(buf), ':p:h')
  local id = clienti[cartella]
  if not id or not vim.lsp.get_client_by_id(id) then
    local cmd = { opzioni.compila or 'compila' }
    if opzioni.lingua then
      vim.list_extend(cmd, { '--lingua', opzioni.lingua })
    end
    table.insert(cmd, '--lsp')
    id = vim.lsp.start_client({ name = 'compila', cmd = cmd, root_dir = cartella })
    if not id then
      return
    end
    clienti[cartella] = id
  end
  vim.lsp.buf_attach_client(buf, id)
  vim.bo[buf].omnifunc = "v:lua.require'descrizioni'.completa"
end

function M.setup(opzioni)
  opzioni = opzioni or {}
  -- The 'omnifunc' names the module, however this file was loaded.
  package.loaded['descrizioni'] = M
  local gruppo = vim.api.nvim_create_augroup('descrizioni', { clear = true })
  vim.api.nvim_create_autocmd('CompleteDone', {
    group = gruppo,
    pattern = '*',
    callback = function(a)
      if vim.bo[a.buf].omnifunc == "v:lua.require'descrizioni'.completa" then
        completata()
      end
    end,
  })
  for _, t in ipairs(tipi) do
    -- Read as Windows-1252, one character a byte, as the simulator reads
    -- them (Latin-1 for a file holding one of the five bytes Windows-1252
    -- leaves undefined), and written back so; other files as before. A file
    -- saved as UTF-8 shows its bytes ("Ã " for "à"), the server says it is
    -- converted and offers the conversion as a code action.
    local prima
    vim.api.nvim_create_autocmd('BufReadPre', {
      group = gruppo,
      pattern = t.schema,
      callback = function()
        prima = vim.o.fileencodings
        vim.o.fileencodings = 'cp1252,latin1'
      end,
    })
    vim.api.nvim_create_autocmd('BufReadPost', {
      group = gruppo,
      pattern = t.schema,
      callback = function()
        if prima then
          vim.o.fileencodings = prima
          prima = nil
        end
      end,
    })
    vim.api.nvim_create_autocmd({ 'BufRead', 'BufNewFile' }, {
      group = gruppo,
      pattern = t.schema,
      callback = function(a)
        vim.bo[a.buf].filetype = t.tipo
        if a.event == 'BufNewFile' then
          vim.bo[a.buf].fileencoding = 'cp1252'
          vim.bo[a.buf].fileformat = 'dos'
        end
      end,
    })
  end
  vim.api.nvim_create_autocmd('FileType', {
    group = gruppo,
    pattern = { 'descrizione-linea', 'descrizione-treno' },
    callback = function(a)
      avvia(opzioni, a.buf)
    end,
  })
end

return M
