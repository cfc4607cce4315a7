// make_sounds <outdir>: synthesizes the game's sound clips and music loop as
// 16-bit mono WAV files. The output is the same on every run.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "game/presentation/SoundFiles.h"
#include "tools/sounds/Sounds.h"

// Returns 2 for wrong usage, 1 when the folder or a file cannot be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <outdir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // A folder that already exists is no error, but the call then returns false, so the error code
    // is tested instead.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    using Maker = std::function<synth::Buffer()>;
    // Makers are matched to kSoundFiles by position alone, so both must keep the same order. An
    // extra entry here does not compile; a missing one leaves an empty function that throws when
    // called.
    const Maker bySoundId[kSoundFiles.size()] = {
        [] { return sounds::Coin(0); },
        [] { return sounds::Coin(1); },
        [] { return sounds::Coin(2); },
        [] { return sounds::Coin(3); },
        [] { return sounds::Coin(4); },
        [] { return sounds::Coin(5); },
        [] { return sounds::Coin(6); },
        sounds::PopupClose,
        sounds::PopupOpen,
        sounds::MatchStart,
        sounds::Lose,
        sounds::MuscleUp,
        sounds::DumbbellUnlock,
        sounds::RewardCollect,
        sounds::Win,
    };

    const auto write = [&dir](std::string_view file, const synth::Buffer& buffer) {
        const std::filesystem::path path = dir / file;
        if (synth::WriteWav(path, buffer)) return true;
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
        return false;
    };
    // Stops at the first failure; clips already written stay in the folder.
    for (std::size_t id = 0; id < kSoundFiles.size(); ++id)
        if (!write(kSoundFiles[id], bySoundId[id]())) return 1;
    return write(kMusicFile, sounds::MusicLoop()) ? 0 : 1;
}
