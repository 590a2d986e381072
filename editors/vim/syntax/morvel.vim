" Vim syntax file
" Language: Morvel world description files (*.MRV)
"
" @ blocks, # commands inside them, * value forms inside those; letters in either case. What
" the loader skips is commentary: text outside the blocks, notes between commands, and the rest
" of the file after @!.

if exists("b:current_syntax")
  finish
endif

syn case ignore
" A text may span many lines and a block many more: read from the top of the file.
syn sync fromstart

" The top level.
syn match morvelCommentary /[^@]\+/
syn match morvelBadBlock /@\S\=/
syn region morvelTopComment start=/@{/ end=/}/
syn match morvelMap /@m/ nextgroup=morvelMapNumber skipwhite skipnl
syn match morvelMapNumber /\d\+/ contained
syn region morvelAfterEnd matchgroup=morvelEnd start=/@!/ end=/\%$/

" A block: its letter and number, then its body in braces.
syn match morvelBlockHead /@[avicsh]/ nextgroup=morvelRecordNumber skipwhite skipnl
syn match morvelRecordNumber /\d\+/ contained nextgroup=morvelBody skipwhite skipnl
syn region morvelBody matchgroup=morvelBrace start=/{/ end=/}/ contained fold
      \ contains=morvelNote,morvelCommand,morvelHashComment,morvelEatenBrace
syn match morvelNote /[^#}]\+/ contained
syn region morvelHashComment start=/#{/ end=/}/ contained

" A command: after #N and #S the loader always takes one more character (E or W makes NE, NW,
" SE, SW), so #N{ loses its brace.
syn match morvelCommand /#\([ns][ew]\=\|[0-9a-z]\)/ contained nextgroup=morvelCommandBody skipwhite skipnl
syn region morvelEatenBrace matchgroup=morvelError start=/#[ns]{/ end=/}/ contained
      \ contains=morvelTextForm,morvelForm,morvelNumber
syn region morvelCommandBody matchgroup=morvelBrace start=/{/ end=/}/ contained
      \ contains=morvelFormComment,morvelTextForm,morvelAttacks,morvelForm,morvelBadForm,morvelNumber

" Value forms: *S takes the text between the next two double quotes, wherever they stand.
syn match morvelBadForm /\*[^[:space:]{]\=/ contained
syn match morvelForm /\*[imcdfhlov]/ contained
syn match morvelTextForm /\*s/ contained nextgroup=morvelText skipwhite skipnl
syn region morvelText start=/"/ end=/"/ contained
syn region morvelFormComment start=/\*{/ end=/}/ contained
syn match morvelNumber /\d\+/ contained
" *A n and n pairs in braces; the command's own brace ends it.
syn region morvelAttacks matchgroup=morvelForm start=/\*a/ end=/}/me=s-1 contained contains=morvelNumber,morvelPair
syn region morvelPair matchgroup=morvelBrace start=/{/ end=/}/ contained contains=morvelTextForm,morvelPairForm,morvelNumber
syn match morvelPairForm /\*d/ contained

hi def link morvelCommentary Comment
hi def link morvelTopComment Comment
hi def link morvelAfterEnd Comment
hi def link morvelNote Comment
hi def link morvelHashComment Comment
hi def link morvelFormComment Comment
hi def link morvelMap PreProc
hi def link morvelEnd PreProc
hi def link morvelBlockHead Structure
hi def link morvelRecordNumber Number
hi def link morvelMapNumber Number
hi def link morvelBrace Delimiter
hi def link morvelCommand Keyword
hi def link morvelForm Type
hi def link morvelPairForm Type
hi def link morvelTextForm Type
hi def link morvelText String
hi def link morvelNumber Number
hi def link morvelBadBlock Error
hi def link morvelBadForm Error
hi def link morvelError Error

let b:current_syntax = "morvel"
