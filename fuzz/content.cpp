// The balance tables and base_stat.json as the content check reads them.
// An input is the five files in this order, separated by lines "%%%%":
// upgrade.csv, tournament.csv, keg_tossing.csv, keg_weights.csv,
// base_stat.json; files past the input's end are missing.
#include <array>

#include "fuzz/Fuzzing.h"
#include "game/training/ContentFaults.h"
#include "game/training/ContentLoader.h"

namespace {

constexpr std::array kFiles = {ContentFile::Upgrade, ContentFile::Tournament,
                               ContentFile::KegTossing, ContentFile::KegWeights,
                               ContentFile::BaseStat};
constexpr std::string_view kSeparator = "\n%%%%\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::filesystem::path& dir = scratch.Fresh();
    std::string_view rest = AsText(data, size);
    for (std::size_t i = 0; i < kFiles.size() && !rest.empty(); ++i) {
        const std::size_t end = rest.find(kSeparator);
        ScratchDir::Write(dir / PathOf(kFiles[i]), rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view()
                                             : rest.substr(end + kSeparator.size());
    }
    const ContentLoadResult loaded = LoadContent(dir);
    // Content the check passes is played with unchecked indices.
    if (loaded.ok()) {
        FUZZ_CHECK(!loaded.content.dataGame.Upgrade.empty());
        FUZZ_CHECK(!loaded.content.dataGame.Tournament.empty());
    }
    for (const std::string& fault : loaded.faults) FUZZ_CHECK(fault.starts_with("balance/"));
    return 0;
}
