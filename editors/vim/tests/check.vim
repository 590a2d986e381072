" Checks the Vim syntax of Morvel world files in a headless Vim, on two kinds of file given as
" arguments:
"   - sample files whose lines ";; ^^^ scope" assert TextMate scopes (editors/samples/, shared with
"     the VS Code grammar's test): each scope stands for the Vim groups below;
"   - world files (the bundled world): the file type found, the syntax loaded, no Error anywhere,
"     every command, block, text form and text where it belongs, and @! at the end.
" Run: vim -Nu NONE -i NONE -n -es --cmd 'set rtp^=editors/vim' -S editors/vim/tests/check.vim FILES
" Ends with :cquit and the failures on standard error when any check fails.

filetype on
syntax on

let s:failures = []

" The Vim groups that show each TextMate scope of the samples.
let s:GROUPS = {
      \ 'comment.block.commentary.morvel': ['morvelCommentary'],
      \ 'comment.block.morvel': ['morvelTopComment', 'morvelHashComment', 'morvelFormComment'],
      \ 'comment.block.note.morvel': ['morvelNote'],
      \ 'comment.block.after-end.morvel': ['morvelAfterEnd'],
      \ 'keyword.control.map.morvel': ['morvelMap'],
      \ 'keyword.control.end.morvel': ['morvelEnd'],
      \ 'storage.type.block.morvel': ['morvelBlockHead'],
      \ 'constant.numeric.record.morvel': ['morvelRecordNumber', 'morvelMapNumber'],
      \ 'punctuation.section.block.begin.morvel': ['morvelBrace'],
      \ 'punctuation.section.block.end.morvel': ['morvelBrace'],
      \ 'punctuation.section.pair.begin.morvel': ['morvelBrace'],
      \ 'punctuation.section.pair.end.morvel': ['morvelBrace'],
      \ 'keyword.other.command.morvel': ['morvelCommand'],
      \ 'keyword.operator.form.morvel': ['morvelForm', 'morvelTextForm', 'morvelPairForm'],
      \ 'string.quoted.double.morvel': ['morvelText'],
      \ 'constant.numeric.morvel': ['morvelNumber'],
      \ 'invalid.illegal.form.morvel': ['morvelBadForm'],
      \ 'invalid.illegal.block.morvel': ['morvelBadBlock'],
      \ 'invalid.illegal.eaten-brace.morvel': ['morvelError'],
      \ 'meta.block.morvel': [],
      \ }

function! s:group(line, col) abort
  return synIDattr(synID(a:line, a:col, 1), 'name')
endfunction

function! s:fail(text) abort
  call add(s:failures, expand('%') . ': ' . a:text)
endfunction

" The assertions of a sample: each ";;" line checks the last line before it that is none.
function! s:check_sample() abort
  let source = 0
  for n in range(2, line('$'))
    let text = getline(n)
    let m = matchlist(text, '^;;\( *\)\(<\(\~*\)\(-\+\)\|\(\^\+\)\) \(- \)\=\(\S\+\)$')
    if empty(m)
      let source = n
      continue
    endif
    if m[2][0] ==# '<'
      let first = len(m[3]) + 1
      let width = len(m[4])
    else
      let first = len(m[1]) + 3
      let width = len(m[5])
    endif
    let negative = m[6] !=# ''
    if !has_key(s:GROUPS, m[7])
      call s:fail('line ' . n . ': no Vim group stands for ' . m[7])
      continue
    endif
    let groups = s:GROUPS[m[7]]
    if empty(groups)
      continue
    endif
    for col in range(first, first + width - 1)
      let found = s:group(source, col)
      if negative == (index(groups, found) >= 0)
        call s:fail(printf('line %d, column %d: %s%s expected, %s found', source, col,
              \ negative ? 'no ' : '', m[7], found ==# '' ? 'nothing' : found))
      endif
    endfor
  endfor
endfunction

" A world file: where commands, blocks, texts and the end stand, and no Error.
function! s:check_world() abort
  let texts = 0
  for n in range(1, line('$'))
    let text = getline(n)
    for col in range(1, len(text))
      if s:group(n, col) =~# 'Bad\|Error'
        call s:fail(printf('line %d, column %d: %s', n, col, s:group(n, col)))
        break
      endif
    endfor
    let command = match(text, '^\s*\zs#[0-9a-z]', 0)
    if command >= 0 && s:group(n, command + 1) !=# 'morvelCommand'
      call s:fail(printf('line %d: a command shown as %s', n, s:group(n, command + 1)))
    endif
    if text =~# '^@[AVICSH]' && s:group(n, 1) !=# 'morvelBlockHead'
      call s:fail(printf('line %d: a block shown as %s', n, s:group(n, 1)))
    endif
    let at = match(text, '\*S\s*"')
    while at >= 0
      let quote = stridx(text, '"', at) + 1
      if s:group(n, at + 1) !=# 'morvelTextForm' || s:group(n, quote + 1) !=# 'morvelText'
        call s:fail(printf('line %d, column %d: a text form shown as %s and %s', n, at + 1,
              \ s:group(n, at + 1), s:group(n, quote + 1)))
      endif
      let texts += 1
      let at = match(text, '\*S\s*"', quote)
    endwhile
  endfor
  if texts == 0
    call s:fail('no text form found')
  endif
  let last = search('^@!', 'bnw')
  if last == 0 || s:group(last, 1) !=# 'morvelEnd'
    call s:fail('no @! shown as the end')
  endif
endfunction

for s:file in argv()
  execute 'silent edit' fnameescape(s:file)
  if &filetype !=# 'morvel' || get(b:, 'current_syntax', '') !=# 'morvel'
    call s:fail('file type "' . &filetype . '", syntax "' . get(b:, 'current_syntax', '') . '"')
    continue
  endif
  if getline(1) =~# '^;; SYNTAX TEST '
    call s:check_sample()
  else
    call s:check_world()
  endif
endfor

if argc() == 0
  call add(s:failures, 'no files given')
endif
if empty(s:failures)
  call writefile(['vim: ' . argc() . ' files, their syntax as expected'], '/dev/stdout')
  qall!
endif
call writefile(s:failures, '/dev/stderr')
cquit!
