// make_arena <outdir>
//
// Writes the keg tossing arena, arena.glb: the stage the throwers stand on,
// keg racks beside it, the chalked throwing lanes, the barrier, the stands
// and the bannered back wall, plus empty marker nodes the scene reads its
// places from (see content/README.md). The output is the same on every run.

#include <cstdio>
#include <filesystem>

#include "tools/arena/Set.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_arena <outdir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "arena.glb";
    if (!arena::WriteArena(file.string())) {
        std::fprintf(stderr, "make_arena: cannot write %s\n", file.string().c_str());
        return 1;
    }
    return 0;
}
