#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "game/core/Types.h"
#include "game/sim/BotProfile.h"

namespace engine {
class GameObject;
}

// A simulated player in the real game: it looks at the screen's objects and
// the training manager the way a player reads the screen, and acts only
// through presses of the primary pointer, like a window or a script. It
// keeps what a balance designer wants to know about the run.
class Bot {
public:
    struct Sample {
        double time, money, income;
        int step, levelArm, levelLeg, levelBody;
    };
    struct Match {
        int opponent;  // ladder row
        bool won;
        double time;
    };
    struct Record {
        std::vector<Sample> samples;
        // (ladder step, game time it was reached), step 1 the first won match.
        std::vector<std::pair<int, double>> stepReachedAt;
        std::vector<Match> matches;
    };

    Bot(BotProfile profile, std::uint32_t seed, double sampleSeconds = 60.0);

    const Record& record() const { return record_; }
    // The step the run asks of the loop: fine while a match's timing bar is
    // on (the arrow crosses a zone in a few frames), coarse elsewhere.
    float Step() const;
    static constexpr float kFineStep = 1.0f / 60.0f;
    float coarseStep = 0.05f;

private:
    void Play();
    // Each returns true when it pressed something this frame.
    bool Think();
    bool Waiting();
    static bool Shown(engine::GameObject* object);
    bool CloseAd();
    bool AnswerPopup(const char* popup, const char* x5, const char* plain);
    bool PlayMatch();
    bool Shop();
    bool Tap();
    void Note();

    engine::GameObject* Find(const std::string& path);
    bool Pressable(engine::GameObject* object) const;
    void Press(glm::vec2 point);
    bool PressIfPressable(const std::string& path);

    struct Choice {
        TypePart part;
        TypeStats stat;
    };
    std::optional<Choice> ChooseUpgrade() const;

    BotProfile profile_;
    std::mt19937 random_;
    double sampleSeconds_;
    engine::FrameSystem step_;
    Record record_;

    std::vector<std::pair<std::string, engine::GameObject*>> found_;
    std::optional<glm::vec2> release_;  // the press to release next frame
    double nextThink_ = 0, nextTap_ = 0, nextSample_ = 0;
    // The x5 press of the popup now open, to fall back to the plain reward
    // when no ad comes.
    std::optional<double> x5PressedAt_;
    // The match under way: its opponent, the exchange's aim, the arrow's
    // last place, and whether the result is noted.
    std::optional<int> opponent_;
    std::optional<double> aim_;
    std::optional<float> lastArrowX_;
    bool resultNoted_ = false;
    bool timingBarUp_ = false;     // the toss button is out: the arrow needs fine frames
    std::optional<int> lastStep_;  // the ladder step last seen
};
