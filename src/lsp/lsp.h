// The language server of mrv-check --lsp: the checker's errors and warnings, and hovers, links and
// outlines from the loader's own tables, for an editor that speaks the Language Server Protocol.
#pragma once

#include <istream>
#include <ostream>

namespace morvel {

// Serves one editor: messages read from `in` and written to `out` until the editor's exit (or the
// end of `in`). The exit status: 0 when the editor asked for a shutdown first, 1 otherwise. The
// program has installed a quiet host: loading a world writes nothing to `out`.
int run_language_server(std::istream& in, std::ostream& out);

}  // namespace morvel
