// The authoring tools as their programs run them: a host that keeps the loader's lines to itself
// installed first, then the tool.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "support/fake_host.h"

namespace morvel::testing {

inline void install_tool_host() {
    static FakeHost host;
    install_host(&host);
}

inline int mrv_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    install_tool_host();
    return run_mrv_check(args, out, err);
}

inline int mrv_map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    install_tool_host();
    return run_mrv_map(args, out, err);
}

}  // namespace morvel::testing
