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

    const Models models = BuildModels();
    // One model at every detail level, full first.
    auto levels = [&](auto pick) {
        Levels out;
        for (const ModelSet& set : models.levels) out.push_back(&pick(set));
        return out;
    };
    const float figure = LargestSide(models.levels[0].body);
    bool ok =
        Write(WriteCharacter((out / "character.glb").string(),
                             levels([](const ModelSet& s) -> const MeshData& { return s.body; }),
                             levels([](const ModelSet& s) -> const MeshData& { return s.face; }),
                             figure, models.clips),
              out / "character.glb");
    for (std::size_t c = 0; c < models.levels[0].costumes.size(); ++c) {
        const std::string& id = models.levels[0].costumes[c].id;
        ok = ok && Write(WriteSkinnedPart((out / (id + ".glb")).string(), id,
                                          levels([c](const ModelSet& s) -> const MeshData& {
                                              return s.costumes[c].mesh;
                                          }),
                                          figure),
                         out / (id + ".glb"));
    }
    for (int step = 1; step <= kDumbbellSteps; ++step) {
        const std::string name = "dumbbell_" + std::to_string(step);
        ok = ok && Write(WriteSkinnedPart((out / (name + ".glb")).string(), name,
                                          levels([step](const ModelSet& s) -> const MeshData& {
                                              return s.dumbbells[step - 1];
                                          }),
                                          figure),
                         out / (name + ".glb"));
    }
    for (int i = 0; i < kKegCount; ++i) {
        const std::string name = "keg_" + std::to_string(i);
        ok =
            ok &&
            Write(WriteProp((out / (name + ".glb")).string(), name,
                            levels([i](const ModelSet& s) -> const MeshData& { return s.kegs[i]; }),
                            figure),
                  out / (name + ".glb"));
    }
    if (!ok) return 1;
    ok = VerifyFolder(out.string());
    if (!previewDir.empty()) ok = DrawPreviews(models, previewDir) && ok;
    return ok ? 0 : 1;
}
