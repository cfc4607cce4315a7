#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

// The settings popup: music, sound and vibration toggles and a quit button.
// A setting is on only when its stored value is exactly its on value.
class UISetting : public engine::Component {
public:
    engine::Button* btnMusic = nullptr;
    engine::Button* btnSound = nullptr;
    engine::Button* btnVibration = nullptr;
    engine::Button* btnQuit = nullptr;
    // Element 0 the off indicator, element 1 the on indicator.
    std::array<engine::GameObject*, 2> objMusic{};
    std::array<engine::GameObject*, 2> objSound{};
    std::array<engine::GameObject*, 2> objVibration{};

    static constexpr float kMusicOn = 0.3f;
    static constexpr float kSoundOn = 1.0f;
    static constexpr float kVibrationOn = 1.0f;

    void ChangeMusic();
    void ChangeSound();
    void ChangeVibration();
    void QuitGame();

protected:
    void Start() override;

private:
    void quit();
    static void ShowIndicator(const std::array<engine::GameObject*, 2>& pair, bool on);
};
