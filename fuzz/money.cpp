// The money text of the store: any text reads as a finite amount or as
// nothing, and what reads writes back to text that reads the same.
#include <cmath>

#include "fuzz/Fuzzing.h"
#include "game/core/CurrencyManager.h"
#include "game/core/NumberFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::optional<double> value = ParseGeneral(AsText(data, size));
    if (!value) return 0;
    FUZZ_CHECK(std::isfinite(*value));
    const std::string text = FormatGeneral(*value);
    const std::optional<double> again = ParseGeneral(text);
    FUZZ_CHECK(again && FormatGeneral(*again) == text);
    FUZZ_CHECK(!CurrencyManager::Convert(*value).empty());
    return 0;
}
