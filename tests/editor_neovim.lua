-- Neovim's own client on compila --lsp, set up by the guide's snippet
-- (editors/neovim/descrizioni.lua), on a file of the built-in scenario.
-- Run headless by editor.sh, which gives through the environment:
--   SNIPPET, COMPILA    the snippet and the program it starts;
--   FILE                the description file to open;
--   RIGA, NUOVA         the line (from 1) that gets a mistake, and its text;
--   ATTESE_PRIMA, ATTESE_DOPO  files of the diagnostics that compila gives
--                       for FILE as it is and with the mistake, one a line
--                       "LINE:COLUMN: LEVEL: MESSAGE";
--   CASO                "diagnostiche": the mistake's diagnostic appears and
--                       goes; "hover": the record's values at RIGA;
--                       "converti": FILE is saved as UTF-8, and the code
--                       action converts it, saved, to the bytes of ATTESO;
--   PAROLE              for hover, the words its text must hold, one a line;
--   CASI                for "completamento": one case a line, what is typed
--                       on a new line at the end of FILE, then with <C-x><C-o>
--                       and the first choice taken, the lines it must give,
--                       separated by tabs.
-- Every failure is written to standard error; the exit status is 0 only
-- when all passed.
local env = function(n)
  return os.getenv(n) or error('no ' .. n)
end
local falliti = 0
local function fallito(testo)
  falliti = falliti + 1
  io.stderr:write('FAILED: ' .. testo .. '\n')
end
local function fine()
  vim.cmd(falliti == 0 and 'qall!' or 'cquit! 1')
end

local function righe_file(f)
  local r = {}
  for l in io.lines(f) do
    table.insert(r, l)
  end
  return r
end

-- The buffer's diagnostics as compila prints its own, in the same order
-- (by line, then column, then the order given).
local livelli = { 'error', 'warning', 'note', 'note' }
local function diagnostiche(buf)
  local d = vim.diagnostic.get(buf)
  for i, x in ipairs(d) do
    x.ordine = i
  end
  table.sort(d, function(a, b)
    if a.lnum ~= b.lnum then
      return a.lnum < b.lnum
    end
    if a.col ~= b.col then
      return a.col < b.col
    end
    return a.ordine < b.ordine
  end)
  local r = {}
  for _, x in ipairs(d) do
    table.insert(r, string.format('%d:%d: %s: %s', x.lnum + 1, x.col + 1, livelli[x.severity] or '?', x.message))
  end
  return r
end

local function uguali(a, b)
  return table.concat(a, '\n') == table.concat(b, '\n')
end

-- Waits (at most ten seconds) until the buffer's diagnostics are those of
-- the file.
local function attendi(buf, file_attese, quando)
  local attese = righe_file(file_attese)
  local ok = vim.wait(10000, function()
    return uguali(diagnostiche(buf), attese)
  end, 20)
  if not ok then
    fallito(quando .. ': the diagnostics are\n  ' .. table.concat(diagnostiche(buf), '\n  ') .. '\nnot\n  ' ..
      table.concat(attese, '\n  '))
  end
  return ok
end

local ok, errore = pcall(function()
  dofile(env('SNIPPET')).setup({ compila = env('COMPILA'), lingua = 'en' })
  vim.cmd('edit ' .. vim.fn.fnameescape(env('FILE')))
  local buf = vim.api.nvim_get_current_buf()
  if vim.bo[buf].filetype ~= 'descrizione-linea' and vim.bo[buf].filetype ~= 'descrizione-treno' then
    fallito('the file has the filetype "' .. vim.bo[buf].filetype .. '"')
  end
  if not vim.wait(10000, function()
    return next(vim.lsp.buf_get_clients(buf)) ~= nil
  end, 20) then
    error('no client of compila --lsp came up on the file')
  end
  local riga = tonumber(env('RIGA'))
  local caso = env('CASO')
  if caso == 'diagnostiche' then
    -- As the file is, then with the mistake typed in, then mended.
    attendi(buf, env('ATTESE_PRIMA'), 'the file as it is')
    local prima = vim.api.nvim_buf_get_lines(buf, riga - 1, riga, true)
    vim.api.nvim_buf_set_lines(buf, riga - 1, riga, true, { env('NUOVA') })
    if attendi(buf, env('ATTESE_DOPO'), 'with the mistake at line ' .. riga) then
      vim.api.nvim_buf_set_lines(buf, riga - 1, riga, true, prima)
      attendi(buf, env('ATTESE_PRIMA'), 'with the mistake mended')
    end
  elseif caso == 'hover' then
    -- The pointer on the record's key.
    vim.api.nvim_win_set_cursor(0, { riga, 1 })
    local risposte = vim.lsp.buf_request_sync(buf, 'textDocument/hover', vim.lsp.util.make_position_params(), 10000)
    local testo = ''
    for _, r in pairs(risposte or {}) do
      if r.result and r.result.contents then
        testo = testo .. table.concat(vim.lsp.util.convert_input_to_markdown_lines(r.result.contents), '\n')
      end
    end
    if testo == '' then
      fallito('no hover at line ' .. riga)
    end
    for _, p in ipairs(righe_file(env('PAROLE'))) do
      if not testo:find(p, 1, true) then
        fallito('the hover at line ' .. riga .. ' does not say "' .. p .. '":\n' .. testo)
      end
    end
  elseif caso == 'converti' then
    -- Read one byte a character: the UTF-8 "à" is its two bytes, and the
    -- server tells the file converted.
    if not vim.api.nvim_buf_get_lines(buf, riga - 1, riga, true)[1]:find('Citt\195\131\194\160', 1, true) then
      fallito('line ' .. riga .. ' is not shown byte for byte: ' .. vim.api.nvim_buf_get_lines(buf, riga - 1, riga, true)[1])
    end
    local nota
    vim.wait(10000, function()
      for _, d in ipairs(vim.diagnostic.get(buf)) do
        if d.user_data and d.user_data.lsp and d.user_data.lsp.code == 'file_convertito' then
          -- The protocol's diagnostic again, for the request's context.
          nota = {
            range = {
              start = { line = d.lnum, character = d.col },
              ['end'] = { line = d.end_lnum, character = d.end_col },
            },
            severity = d.severity,
            code = d.user_data.lsp.code,
            message = d.message,
          }
        end
      end
      return nota ~= nil
    end, 20)
    if not nota then
      error('no note file_convertito on the file saved as UTF-8')
    end
    local parametri = {
      textDocument = vim.lsp.util.make_text_document_params(buf),
      range = nota.range,
      context = { diagnostics = { nota } },
    }
    local risposte = vim.lsp.buf_request_sync(buf, 'textDocument/codeAction', parametri, 10000)
    local azione, cliente
    for id, r in pairs(risposte or {}) do
      for _, a in ipairs(r.result or {}) do
        if a.kind == 'source' then
          azione, cliente = a, vim.lsp.get_client_by_id(id)
        end
      end
    end
    if not azione then
      error('no conversion among the code actions: ' .. vim.inspect(risposte))
    end
    vim.lsp.util.apply_workspace_edit(azione.edit, cliente.offset_encoding)
    vim.cmd('write')
    local f = io.open(env('FILE'), 'rb')
    local scritto = f:read('*a')
    f:close()
    f = io.open(env('ATTESO'), 'rb')
    local atteso = f:read('*a')
    f:close()
    if scritto ~= atteso then
      fallito('the converted file saved is not the Windows-1252 file (' .. #scritto .. ' bytes, not ' .. #atteso .. ')')
    end
    if not vim.wait(10000, function()
      for _, d in ipairs(vim.diagnostic.get(buf)) do
        if d.user_data and d.user_data.lsp and d.user_data.lsp.code == 'file_convertito' then
          return false
        end
      end
      return true
    end, 20) then
      fallito('the note file_convertito stays after the conversion')
    end
  elseif caso == 'completamento' then
    -- Typed as an author types it: a new line, a few letters, <C-x><C-o>,
    -- the first choice accepted with <C-y>.
    if vim.bo[buf].omnifunc == '' then
      fallito("the snippet sets no 'omnifunc': <C-x><C-o> completes nothing")
    end
    for _, caso_riga in ipairs(righe_file(env('CASI'))) do
      local attese = vim.split(caso_riga, '\t', { plain = true })
      local scritto = table.remove(attese, 1)
      local n = vim.api.nvim_buf_line_count(buf)
      vim.api.nvim_win_set_cursor(0, { n, 0 })
      local tasti = vim.api.nvim_replace_termcodes('o' .. scritto .. '<C-x><C-o><C-y><Esc>', true, false, true)
      vim.api.nvim_feedkeys(tasti, 'xt', false)
      local date = vim.api.nvim_buf_get_lines(buf, n, -1, true)
      if not uguali(date, attese) then
        fallito('"' .. scritto .. '" completed gives\n  ' .. table.concat(date, '\n  ') .. '\nnot\n  ' ..
          table.concat(attese, '\n  '))
      end
      vim.api.nvim_buf_set_lines(buf, n, -1, true, {})
    end
  else
    error('no case ' .. caso)
  end
  for _, c in pairs(vim.lsp.get_active_clients()) do
    c.stop()
  end
  -- The server ends on shutdown and exit.
  if not vim.wait(5000, function()
    return #vim.lsp.get_active_clients() == 0
  end, 20) then
    fallito('compila --lsp did not end on shutdown and exit')
  end
end)
if not ok then
  fallito(tostring(errore))
end
fine()
