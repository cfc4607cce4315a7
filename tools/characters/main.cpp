// make_characters <outdir> [--preview DIR]
// make_characters --verify DIR
//
// Writes the trainee (skeleton, body with its blend shapes, face, clips), the hair and trouser
// costumes, the dumbbells and the kegs as .glb files, then loads every file back to check it.
// The output is the same on every run. --preview also draws contact sheets (PNG) of the bodies,
// costumes, props and clips. --verify only checks a folder, for example one with files
// exported from a 3D tool.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/characters/Clips.h"
#include "tools/characters/Export.h"
#include "tools/characters/Model.h"
#include "tools/characters/Previews.h"
#include "tools/characters/Verify.h"

namespace {

using namespace characters;

int Usage() {
    std::fprintf(stderr,
                 "usage: make_characters <outdir> [--preview DIR]\n"
                 "       make_characters --verify DIR\n");
    return 2;
}

bool Write(bool ok, const std::filesystem::path& path) {
    if (!ok) std::fprintf(stderr, "make_characters: cannot write %s\n", path.string().c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--verify") return VerifyFolder(argv[2]) ? 0 : 1;
    std::string previewDir;
    if (argc == 4 && std::string(argv[2]) == "--preview") {
        previewDir = argv[3];
    } else if (argc != 2) {
        return Usage();
    }
    const std::filesystem::path out(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "make_characters: cannot create %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }

    Models models = BuildModels();
    bool ok = Write(
        WriteCharacter((out / "character.glb").string(), models.body, models.face, models.clips),
        out / "character.glb");
    for (const Costume& c : models.costumes)
        ok = ok && Write(WriteSkinnedPart((out / (c.id + ".glb")).string(), c.id, c.mesh),
                         out / (c.id + ".glb"));
    for (int step = 1; step <= kDumbbellSteps; ++step) {
        const std::string name = "dumbbell_" + std::to_string(step);
        ok = ok && Write(WriteSkinnedPart((out / (name + ".glb")).string(), name,
                                          models.dumbbells[step - 1]),
                         out / (name + ".glb"));
    }
    for (int i = 0; i < kKegCount; ++i) {
        const std::string name = "keg_" + std::to_string(i);
        ok = ok && Write(WriteProp((out / (name + ".glb")).string(), name, models.kegs[i]),
                         out / (name + ".glb"));
    }
    if (!ok) return 1;
    ok = VerifyFolder(out.string());
    if (!previewDir.empty()) ok = DrawPreviews(models, previewDir) && ok;
    return ok ? 0 : 1;
}
