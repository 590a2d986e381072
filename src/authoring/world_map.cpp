// mrv-map's picture: the loaded world as a Graphviz graph, a cluster per map, areas shaped and
// coloured by type, exits as edges labelled with their direction.
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "authoring/authoring.h"
#include "authoring/index.h"
#include "console/console.h"

namespace morvel {

namespace {

constexpr size_t LABEL_LINE = 24;

struct Look {
    const char* shape;
    const char* fill;
    const char* font;
};

// Each kind of place's look, in the order of PlaceKind.
constexpr Look LOOKS[] = {
    {"ellipse", "#ffffff", "black"},        // plain
    {"box", "#fde28a", "black"},            // shop
    {"hexagon", "#f6b38a", "black"},        // training grounds
    {"house", "#b9d3ee", "black"},          // temple
    {"octagon", "#dcc6e0", "black"},        // tavern
    {"cylinder", "#e8d28c", "black"},       // vault
    {"cds", "#c7e9c0", "black"},            // rides
    {"doubleoctagon", "#f4877a", "black"},  // arena
    {"diamond", "#b22222", "white"},        // combat place
};
static_assert(std::size(LOOKS) == PLACE_KIND_COUNT, "a look for every kind of place");

Look look_of(uint8_t type) { return LOOKS[area_type_spec(type).kind]; }

std::string node_id(int map, int area) {
    std::string id = "m";
    id += std::to_string(map);
    id += 'a';
    id += std::to_string(area);
    return id;
}

// A text fit for a quoted DOT string: quotes and backslashes escaped, code page 437 written as
// the UTF-8 that Graphviz reads, and long texts broken between words.
std::string label_text(Text text) {
    std::string out;
    size_t line = 0;
    for (const char* p = text_or_empty(text); *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n' || (c == ' ' && line >= LABEL_LINE)) {
            out += "\\n";
            line = 0;
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            char bytes[4];
            out.append(bytes, static_cast<size_t>(cp437_to_utf8(c, bytes)));
        }
        ++line;
    }
    return out;
}

}  // namespace

std::string world_dot(const LoadedWorld& world) {
    const WorldIndex index = index_world(world);
    std::ostringstream dot;
    std::ostringstream edges;
    std::set<std::pair<int, int>> missing;
    dot << "digraph world {\n"
           "  graph [rankdir=LR, fontname=\"Helvetica\", compound=true];\n"
           "  node [style=filled, fontname=\"Helvetica\", fontsize=10];\n"
           "  edge [fontname=\"Helvetica\", fontsize=9];\n";
    for (int map = 0; map < MAP_COUNT; ++map) {
        bool any = false;
        for (int a = 0; a < AREAS_PER_MAP; ++a) {
            if (!is_described(index, 'A', map, a)) continue;
            if (!any) {
                dot << "  subgraph cluster_map" << map << " {\n    label=\"map " << map << "\";\n";
                any = true;
            }
            const Area& area = area_at(static_cast<uint8_t>(map), static_cast<uint8_t>(a));
            const Look look = look_of(area.type);
            dot << "    " << node_id(map, a) << " [label=\"" << a << "\\n"
                << label_text(area.name) << "\", shape=" << look.shape << ", fillcolor=\"" << look.fill
                << "\", fontcolor=" << look.font << "];\n";
            for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
                if (!index.fields.count(field_key('A', map, a, exit_code(slot)))) continue;  // no file wrote it
                const Exit& exit = area.exits[slot];
                const bool ride = is_ride_exit(area, slot);
                const bool self = exit.map == map && exit.area == a;
                const bool nowhere = exit.map == 0 && exit.area == 0;                 // where a way without *M points
                if (!ride && exit.state != EXIT_OPEN && (self || nowhere)) continue;  // a refusal, not a way
                if (!is_described(index, 'A', exit.map, exit.area)) missing.insert({exit.map, exit.area});
                edges << "  " << node_id(map, a) << " -> " << node_id(exit.map, exit.area) << " [label=\""
                      << (ride ? "ride" : DIRECTIONS[slot].short_name) << "\"";
                if (ride) {
                    edges << ", style=bold, penwidth=2";
                } else if (exit.state != EXIT_OPEN) {
                    edges << ", style=dashed";
                }
                edges << "];\n";
            }
        }
        if (any) dot << "  }\n";
    }
    for (const auto& [map, a] : missing) {
        dot << "  " << node_id(map, a) << " [label=\"" << a << " of map " << map
            << "\\n(not described)\", shape=ellipse, style=dashed, fillcolor=\"#ffffff\"];\n";
    }
    dot << edges.str() << "}\n";
    return dot.str();
}

}  // namespace morvel
