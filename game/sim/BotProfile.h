#pragma once

#include <filesystem>
#include <string>
#include <vector>

// How a simulated player plays, read from content/bots/<name>.json. Every
// key is optional; a key of the wrong type or out of range is a fault.
struct BotProfile {
    enum class BuyRule { Never, Cheapest, IncomePerPrice };

    std::string name;
    // Taps on the gym per second of game time, and whether a tap waits until
    // it can pay its stamina (a tap that cannot pay while the part is in
    // use empties it).
    double tapsPerSecond = 0.0;
    bool tapOnlyWhenItPays = true;
    BuyRule buyRule = BuyRule::Cheapest;
    // Seconds between two looks at the shop (and the badge, and a popup).
    double thinkSeconds = 1.0;
    bool takeAds = false;  // the x5 buttons, with their rewarded ads
    bool fight = true;     // opens the tournament when the badge lights
    // Where on the timing bar the taps land: a normal distribution of the
    // arrow's x (canvas units, 0 the middle, the bar spans -215 to 215).
    double aimMean = 0.0;
    double aimSpread = 60.0;
};

struct BotProfileLoad {
    BotProfile profile;
    std::vector<std::string> faults;  // "bots/<name>.json:LINE: what is wrong"
    bool ok() const { return faults.empty(); }
};

// The folder of the bots in a content folder.
std::filesystem::path BotFolder(const std::filesystem::path& contentDir);
BotProfileLoad LoadBotProfile(const std::filesystem::path& contentDir, const std::string& name);
// Every bot file of a content folder, for the content check.
std::vector<std::string> CheckBotProfiles(const std::filesystem::path& contentDir);
// The names of the bots a content folder ships, sorted.
std::vector<std::string> BotNames(const std::filesystem::path& contentDir);
