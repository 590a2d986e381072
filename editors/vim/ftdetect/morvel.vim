" Morvel's world description files: *.MRV in any case.
autocmd BufRead,BufNewFile *.[mM][rR][vV] setfiletype morvel
