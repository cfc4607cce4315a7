#pragma once

#include <string>
#include <string_view>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderQuality.h"
#include "game/core/Types.h"

// Every saved entry of the game, its key, type and default. Nothing else in
// the game touches the preference store. A value set anywhere is seen by every
// later read (the store reads from memory) and is on disk before the call
// returns, or at the end of the Transaction around it.
//
// Money and Gem are stored as text in one culture-independent number format,
// so a balance survives a change of the device language. A stored balance that
// does not read as a number counts as 0 and is first copied under
// "Money.unreadable" / "Gem.unreadable", so it can be rescued; a balance that
// is not a finite number is never written.
class PlayerPrefSave {
public:
    // One step of the game, saved as one commit: every set made while it
    // lives reaches the disk together with the others, or none does. A kill
    // between two of them can then never give the player a level without its
    // price, or a ladder step without its reward. Wrap each change that is
    // one step for the player:
    //
    //     {
    //         const PlayerPrefSave::Transaction step;
    //         PlayerPrefSave::SetIdEnemyCurrent(PlayerPrefSave::GetIdEnemyCurrent() + 1);
    //         PlayerPrefSave::SetTotalLose(0);
    //         UIController::instance->OnChangeMoney(reward);
    //     }  // committed here
    //
    // Transactions nest (the outermost commits); reads inside see the new
    // values.
    using Transaction = engine::PlayerPrefs::Transaction;

    // True only for a new player's store: no balance and no launch count (or
    // a count of 0). A count that is stored but cannot be read, or a balance
    // saved without a count, belongs to a player who has played.
    static bool IsFirstLaunch();

    static int GetCountPlayGame();
    static void SetCountPlayGame(int value);

    static double GetMoney();
    static void SetMoney(double value);
    static double GetGem();
    static void SetGem(double value);

    static int GetIdEnemyCurrent();
    static void SetIdEnemyCurrent(int value);
    static int GetTotalLose();
    static void SetTotalLose(int value);
    static int GetRemoveAds();
    static void SetRemoveAds(int value);

    static float GetMusic();
    static void SetMusic(float value);
    static float GetSound();
    static void SetSound(float value);
    static float GetVibration();
    static void SetVibration(float value);

    // A stored text that names no part reads as Arm, with one error line.
    static void SetCurrentPart(TypePart type);
    static TypePart GetCurrentPart();

    static void SetLevelPart(TypePart type, TypeStats typeStats, int level);
    static int GetLevelPart(TypePart type, TypeStats typeStats);

    static void SetStaminaCurrent(TypePart type, float stamina);
    static float GetStaminaCurrent(TypePart type);

    // The exercise index of the part stored as current at the time of the call.
    static int GetCurrentExWithPart();
    static void SetCurrentExWithPart(int value);

    // The render quality the player chose; each value never chosen reads as
    // the one in defaults. Stored as given: the caller sanitizes.
    static engine::RenderQuality GetQuality(const engine::RenderQuality& defaults);
    static void SetQuality(const engine::RenderQuality& quality);
    static constexpr std::string_view kQualityMsaa = "QualityMsaa";
    static constexpr std::string_view kQualityShadows = "QualityShadows";
    static constexpr std::string_view kQualityResolution = "QualityResolutionScale";
    static constexpr std::string_view kQualityFrameCap = "QualityFrameCap";

    // The keys of composed entries, for the lines that report their values.
    static std::string_view KeyOfLevelPart(TypePart type, TypeStats typeStats);
    static std::string_view KeyOfCurrentEx();
};
