// mrv-check: reports the errors and warnings of a world's description files, and with --lsp
// serves them to an editor.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "host/quiet_host.h"
#ifdef MORVEL_LANGUAGE_SERVER
#include "lsp/lsp.h"
#endif

namespace {

#ifdef MORVEL_LANGUAGE_SERVER
int serve_editor() { return morvel::run_language_server(std::cin, std::cout); }
constexpr morvel::LanguageServer LANGUAGE_SERVER = serve_editor;
#else
constexpr morvel::LanguageServer LANGUAGE_SERVER = nullptr;
#endif

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The loader's progress lines stay quiet; the report (or the protocol) is the program's output.
    morvel::QuietHost quiet(2);
    morvel::install_host(&quiet);
    const int status = morvel::run_mrv_check(args, std::cout, std::cerr, LANGUAGE_SERVER);
    // What is still buffered must reach standard output too, or the exit status says it did not.
    if (std::fclose(stdout) != 0 && status != 2) {
        std::fputs("mrv-check: cannot write to standard output\n", stderr);
        return 2;
    }
    return status;
}
