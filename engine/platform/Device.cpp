/*
 * Makes a random id on first use and keeps it in PlayerPrefs, and asks SDL for the program's
 * folder.
 */
#include "engine/platform/Device.h"

#include <SDL.h>

#include <random>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {
constexpr const char* kKey = "DeviceUniqueIdentifier";

// A random (version 4) UUID.
std::string RandomUuid() {
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        int v = nibble(device);
        if (i == 12) v = 4;
        // The variant digit: its top two bits are fixed at 10, so a drawn 7 becomes 8 + 3 = 11,
        // written as b.
        if (i == 16) v = 8 + (v & 3);
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += "0123456789abcdef"[v];
    }
    return id;
}
}  // namespace

std::string Device::UniqueIdentifier() {
    std::string id = PlayerPrefs::GetString(kKey);
    if (id.empty()) {
        id = RandomUuid();
        PlayerPrefs::SetString(kKey, id);
    }
    return id;
}

}  // namespace engine

namespace engine {

std::filesystem::path Device::ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    // SDL leaves freeing the string to the caller; the path already holds its own copy.
    SDL_free(base);
    return folder;
}

}  // namespace engine
