// morvel in a web page: the game on the web host, in the play directory the page prepared.
#include "console/host.h"
#include "host/web/web.h"
#include "shell/shell.h"

int main() {
    static std::unique_ptr<morvel::Host> host = morvel::make_web_host();
    morvel::install_host(host.get());
    morvel::run_program();
}
