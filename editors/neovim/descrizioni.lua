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
local M = {}

local tipi = {
  { schema = '*_linea.txt', tipo = 'descrizione-linea' },
  { schema = '*_*-.txt', tipo = 'descrizione-treno' },
}

-- The client of each folder, by its id.
local clienti = {}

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
end

function M.setup(opzioni)
  opzioni = opzioni or {}
  local gruppo = vim.api.nvim_create_augroup('descrizioni', { clear = true })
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
