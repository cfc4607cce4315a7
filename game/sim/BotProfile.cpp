/*
 * Reads a bot's settings from a JSON file and gathers the faults found instead of stopping at the
 * first bad setting. LoadBotProfile parses the file and hands each setting to a Reader, which
 * writes into the profile only when the value is valid, so a missing or refused key keeps its
 * default. Faults carry the file and line and go into the same result as the profile.
 * CheckBotProfiles puts every profile that BotNames lists through this same load.
 */
#include "game/sim/BotProfile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "game/training/ContentFaults.h"

namespace fs = std::filesystem;

namespace {

// The line of the first `"key"` in the text, else 1.
int LineOf(const std::string& text, const std::string& key) {
    // The quotes are part of the search, so a key is not found inside a longer one.
    const std::size_t at = text.find('"' + key + '"');
    return at == std::string::npos ? 1 : LineAt(text, at);
}

// Holds references only: the file name, text, JSON and fault list must outlive it, as they do
// within LoadBotProfile.
class Reader {
public:
    Reader(const std::string& file, const std::string& text, const nlohmann::json& json,
           std::vector<std::string>& faults)
        : file_(file), text_(text), json_(json), faults_(faults) {}

    // Both bounds are allowed. With a range of 0 to 10, a value of 10 is stored, while 10.5 leaves
    // out as it was and adds a fault.
    void Number(const char* key, double& out, double low, double high) {
        if (!json_.contains(key)) return;
        const auto& v = json_[key];
        // The type is tested first because get would throw on a text. NaN would slip past both
        // range comparisons, hence the test for a finite value.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
            v.get<double>() > high) {
            Fault(key, "a number from " + Text(low) + " to " + Text(high));
            return;
        }
        out = v.get<double>();
    }
    void Flag(const char* key, bool& out) {
        if (!json_.contains(key)) return;
        // Numbers such as 0 and 1 are refused too: only a JSON boolean counts.
        if (!json_[key].is_boolean()) return Fault(key, "true or false");
        out = json_[key].get<bool>();
    }
    void Rule(const char* key, BotProfile::BuyRule& out) {
        if (!json_.contains(key)) return;
        const auto& v = json_[key];
        // A value that is not a string becomes empty text, which matches no rule and so ends in
        // the same fault as an unknown word.
        const std::string s = v.is_string() ? v.get<std::string>() : "";
        if (s == "never")
            out = BotProfile::BuyRule::Never;
        else if (s == "cheapest")
            out = BotProfile::BuyRule::Cheapest;
        else if (s == "income_per_price")
            out = BotProfile::BuyRule::IncomePerPrice;
        else
            Fault(key, "\"never\", \"cheapest\" or \"income_per_price\"");
    }
    // Without this a misspelt key would go unnoticed, since the readers above take a missing key
    // as a wish for the default.
    void OnlyKnownKeys(const std::vector<std::string>& known) {
        for (const auto& [key, value] : json_.items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                faults_.push_back(file_ + ":" + std::to_string(LineOf(text_, key)) + ": '" + key +
                                  "' is no bot setting (a misspelling?)");
    }

private:
    static std::string Text(double v) {
        // %g drops trailing zeros, so bounds read as 3600 or 0.1 in the message.
        char s[32];
        std::snprintf(s, sizeof s, "%g", v);
        return s;
    }
    void Fault(const char* key, const std::string& wanted) {
        faults_.push_back(file_ + ":" + std::to_string(LineOf(text_, key)) + ": '" + key +
                          "' must be " + wanted);
    }
    const std::string& file_;
    const std::string& text_;
    const nlohmann::json& json_;
    std::vector<std::string>& faults_;
};

}  // namespace

fs::path BotFolder(const fs::path& contentDir) {
    return contentDir / "bots";
}

BotProfileLoad LoadBotProfile(const fs::path& contentDir, const std::string& name) {
    BotProfileLoad result;
    // Set before anything can fail, so even a failed load tells which profile it was for.
    result.profile.name = name;
    const std::string file = "bots/" + name + ".json";
    std::ifstream in(contentDir / file, std::ios::binary);
    if (!in) {
        result.faults.push_back(file + ": cannot be read");
        return result;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The false turns exceptions off: a syntax error gives a discarded value, which the next test
    // catches.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        result.faults.push_back(file + ":1: is not a JSON object");
        return result;
    }
    // Both p and the fault list refer into result, so the calls below fill it in place.
    BotProfile& p = result.profile;
    Reader r(file, text, json, result.faults);
    // Presses take a frame down and a frame up: at the simulation's step of
    // 0.05 s, ten presses a second is what the game can take.
    r.Number("taps_per_second", p.tapsPerSecond, 0, 10);
    r.Flag("tap_only_when_it_pays", p.tapOnlyWhenItPays);
    r.Rule("buy", p.buyRule);
    r.Number("think_seconds", p.thinkSeconds, 0.1, 3600);
    r.Flag("take_x5_ads", p.takeAds);
    r.Flag("fight", p.fight);
    r.Number("aim_mean", p.aimMean, -215, 215);
    r.Number("aim_spread", p.aimSpread, 0, 1000);
    // A new setting must be added here as well as read above, or its key is reported as a fault.
    // The key about is accepted but not read, which leaves room for a note in the file.
    r.OnlyKnownKeys({"taps_per_second", "tap_only_when_it_pays", "buy", "think_seconds",
                     "take_x5_ads", "fight", "aim_mean", "aim_spread", "about"});
    return result;
}

std::vector<std::string> BotNames(const fs::path& contentDir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and so no names.
    for (const auto& entry : fs::directory_iterator(BotFolder(contentDir), ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the names, and the faults gathered from them,
    // in a steady order.
    std::sort(names.begin(), names.end());
    return names;
}

// An empty result means that no listed profile had a fault, which is also the case when there are
// no profiles.
std::vector<std::string> CheckBotProfiles(const fs::path& contentDir) {
    std::vector<std::string> faults;
    for (const std::string& name : BotNames(contentDir)) {
        BotProfileLoad load = LoadBotProfile(contentDir, name);
        faults.insert(faults.end(), load.faults.begin(), load.faults.end());
    }
    return faults;
}
