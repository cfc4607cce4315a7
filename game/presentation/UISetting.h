#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/RenderQuality.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

// The settings popup: music, sound and vibration toggles, the render quality
// rows and a quit button. A toggle is on only when its stored value is
// exactly its on value; a quality row's button steps through its values.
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

    enum class QualityRow { Msaa, Shadows, Resolution, FrameCap };
    static constexpr std::size_t kQualityRows = 4;
    // By QualityRow: the button and the label showing the current value.
    std::array<engine::Button*, kQualityRows> btnQuality{};
    std::array<engine::Text*, kQualityRows> txtQuality{};

    static constexpr float kMusicOn = 0.3f;
    static constexpr float kSoundOn = 1.0f;
    static constexpr float kVibrationOn = 1.0f;

    void ChangeMusic();
    void ChangeSound();
    void ChangeVibration();
    void ChangeQuality(QualityRow row);
    // What a quality row shows ("4x", "Low", "75%", "30 FPS").
    static std::string QualityText(QualityRow row, const engine::RenderQuality& quality);
    void QuitGame();

protected:
    void Start() override;

private:
    void quit();
    static void ShowIndicator(const std::array<engine::GameObject*, 2>& pair, bool on);
    void ShowQuality();
};
