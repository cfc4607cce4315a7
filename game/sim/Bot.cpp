#include "game/sim/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseUI.h"
#include "game/core/GameStateManager.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/tournament/UIMiniGameKegTossing.h"
#include "game/training/DataGame.h"
#include "game/training/DataManager.h"

namespace {

// A point on the gym, clear of the panels, where a tap trains.
constexpr glm::vec2 kGymPoint{540.0f, 800.0f};
// How long a pressed x5 waits for its ad before the plain reward is taken.
constexpr double kAdPatienceSeconds = 15.0;
// The pause between two presses of one visit.
constexpr double kBusyThinkSeconds = 0.2;

const char* const kPartButtons[] = {"btnArm", "btnLeg", "btnBody"};
const char* const kStatButtons[] = {"btnStamina", "btnSpeed", "btnWeight"};

}  // namespace

Bot::Bot(BotProfile profile, std::uint32_t seed, double sampleSeconds)
    : profile_(std::move(profile)),
      random_(seed),
      sampleSeconds_(sampleSeconds),
      step_(engine::FramePhase::Input, [this] { Play(); }) {}

float Bot::Step() const {
    return timingBarUp_ ? kFineStep : coarseStep;
}

engine::GameObject* Bot::Find(const std::string& path) {
    for (auto& [name, object] : found_)
        if (name == path) return object;
    // The main scene's screens live for the whole run: found once, kept.
    const auto matches = engine::World::FindByPath(path);
    if (matches.size() != 1) return nullptr;
    found_.emplace_back(path, matches[0]);
    return matches[0];
}

// What a finger could press now: shown, and the topmost thing at its centre
// (no fading cover, loading screen or ad over it), and not switched off.
bool Bot::Pressable(engine::GameObject* object) const {
    if (!Shown(object)) return false;
    if (auto* button = object->GetComponent<engine::Button>(); button && !button->interactable)
        return false;
    return engine::EventSystem::CentreReaches(object);
}

void Bot::Press(glm::vec2 point) {
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Down, point});
    release_ = point;
}

bool Bot::PressIfPressable(const std::string& path) {
    engine::GameObject* object = Find(path);
    if (!Pressable(object)) return false;
    Press(*engine::EventSystem::ScreenPointOf(object));
    return true;
}

void Bot::Play() {
    // A press lasts one frame, as a quick finger's.
    if (release_) {
        engine::Input::Queue({engine::Input::PointerEvent::Kind::Up, *release_});
        release_.reset();
        return;
    }
    if (!DataManager::instance) return;
    Note();
    const double now = engine::Time::unscaledTime;
    if (PlayMatch()) return;
    if (now < nextThink_) {
        Tap();
        return;
    }
    // A look that finds something to do, or something on screen to wait
    // for (a popup fading in, an ad), goes on at a finger's pace until
    // nothing is left: a visit buys all it can. An idle look waits.
    const bool acted = Think();
    nextThink_ = now + (acted || Waiting() ? kBusyThinkSeconds : profile_.thinkSeconds);
    // Thinking took no time: the tap still comes this frame if due.
    if (!acted) Tap();
}

// Shown to the player: active, and no popup above it hidden. A hidden
// popup stays active, faded out and letting touches through (BaseUI).
bool Bot::Shown(engine::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    for (engine::Transform* t = object->transform(); t; t = t->parent())
        if (auto* popup = t->gameObject()->GetComponent<BaseUI>();
            popup && popup->canvasGroup && !popup->canvasGroup->blocksRaycasts)
            return false;
    return true;
}

bool Bot::Waiting() {
    if (GameStateManager::CurrentState() != GameState::SceneIdle) return true;
    for (const char* screen : {"AdFullScreen", "UIMuscleUp", "UIUnlockDumbell", "UIInfoBattle"})
        if (Shown(Find(screen))) return true;
    return false;
}

bool Bot::Think() {
    if (CloseAd()) return true;
    if (AnswerPopup("UIMuscleUp", "UIMuscleUp/btnReward", "UIMuscleUp/btnNotks")) return true;
    if (AnswerPopup("UIUnlockDumbell", "UIUnlockDumbell/btnReward", "UIUnlockDumbell/btnNotks"))
        return true;
    if (AnswerPopup("objWin", "btnAdsWin", "btnNoThankWin")) return true;
    if (AnswerPopup("objLose", "btnAdsLose", "btnNoThankLose")) return true;
    if (PressIfPressable("btnFight")) {
        opponent_ = PlayerPrefSave::GetIdEnemyCurrent();
        resultNoted_ = false;
        return true;
    }
    if (GameStateManager::CurrentState() != GameState::SceneIdle) return false;
    UIMainIdle* panel = UIController::instance ? UIController::instance->UIMainIdle : nullptr;
    if (profile_.fight && panel && panel->iconNotiFight &&
        panel->iconNotiFight->activeInHierarchy() && PressIfPressable("btnTournament"))
        return true;
    return Shop();
}

bool Bot::CloseAd() {
    engine::GameObject* close = Find("AdClose");
    if (!Pressable(close)) return false;
    // A rewarded ad pays only once it has been watched long enough.
    if (engine::GameObject* pill = Find("AdReward"); pill && pill->activeInHierarchy()) {
        auto* label = pill->GetComponentInChildren<engine::Text>();
        if (label && label->text != "Reward granted!") return false;
    }
    Press(*engine::EventSystem::ScreenPointOf(close));
    return true;
}

bool Bot::AnswerPopup(const char* popup, const char* x5, const char* plain) {
    if (!Shown(Find(popup))) return false;
    // The result pages count the match once each.
    if (opponent_ && !resultNoted_ &&
        (std::string(popup) == "objWin" || std::string(popup) == "objLose")) {
        record_.matches.push_back(
            {*opponent_, std::string(popup) == "objWin", engine::Time::unscaledTime});
        resultNoted_ = true;
    }
    const double now = engine::Time::unscaledTime;
    const bool waitedTooLong = x5PressedAt_ && now - *x5PressedAt_ > kAdPatienceSeconds;
    if (profile_.takeAds && !waitedTooLong) {
        if (PressIfPressable(x5)) {
            if (!x5PressedAt_) x5PressedAt_ = now;
            return true;
        }
        return false;
    }
    if (PressIfPressable(plain)) {
        x5PressedAt_.reset();
        return true;
    }
    return false;
}

bool Bot::PlayMatch() {
    if (GameStateManager::CurrentState() != GameState::SceneKegTossing) {
        timingBarUp_ = false;
        aim_.reset();
        lastArrowX_.reset();
        return false;
    }
    engine::GameObject* toss = Find("objButtonToss");
    timingBarUp_ = toss && toss->activeInHierarchy();
    engine::GameObject* screen = Find("UIMiniGameKegTossing");
    auto* game = screen ? screen->GetComponent<UIMiniGameKegTossing>() : nullptr;
    // Whether the button can be pressed is looked at once an exchange: it
    // stays so until the tap.
    if (!game || !game->arrow || !toss->activeInHierarchy() || (!aim_ && !Pressable(toss))) {
        aim_.reset();
        lastArrowX_.reset();
        return false;
    }
    // A new exchange: where this tap will land.
    if (!aim_) {
        std::normal_distribution<double> aim(profile_.aimMean, profile_.aimSpread);
        aim_ = std::clamp(aim(random_), -215.0, 215.0);
    }
    const float x = game->arrow->anchoredPosition.x;
    // The tap is judged at the release, a frame after the press: press when
    // the arrow will cross the aim during the next frame.
    if (lastArrowX_) {
        const float next = x + (x - *lastArrowX_);
        const bool crosses = (x - *aim_) * (next - *aim_) <= 0.0 && x != *lastArrowX_;
        if (crosses) {
            Press(*engine::EventSystem::ScreenPointOf(toss));
            aim_.reset();
            lastArrowX_.reset();
            return true;
        }
    }
    lastArrowX_ = x;
    return true;
}

std::optional<Bot::Choice> Bot::ChooseUpgrade() const {
    const DataManager& data = *DataManager::instance;
    const double money = PlayerPrefSave::GetMoney();
    std::optional<Choice> best;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (TypePart part : kAllParts) {
        const int partLevel = data.PartLevelOfStats(part);
        int sum = 0;
        for (TypeStats stat : kAllStats) sum += data.StatLevel(part, stat);
        for (TypeStats stat : kAllStats) {
            const int level = data.StatLevel(part, stat);
            if (level >= data.Cap(part) - 1) continue;
            const double price = PriceOf(data.StatRow(part, stat), part, stat);
            if (price > money) continue;
            double score = -price;  // cheapest
            if (profile_.buyRule == BotProfile::BuyRule::IncomePerPrice) {
                // The next part level's income gain (none past the last
                // row), shared by the purchases still needed to reach it.
                const double gain = IncomeShare(data.dataGame.UpgradeRow(partLevel + 1)) -
                                    IncomeShare(data.dataGame.UpgradeRow(partLevel));
                const int buysLeft = 3 * (partLevel + 1) - sum;
                score = gain / std::max(buysLeft, 1) / std::max(price, 1e-9);
            }
            if (score > bestScore) {
                bestScore = score;
                best = Choice{part, stat};
            }
        }
    }
    return best;
}

bool Bot::Shop() {
    if (profile_.buyRule == BotProfile::BuyRule::Never) return false;
    const std::optional<Choice> choice = ChooseUpgrade();
    if (!choice) return false;
    const DataManager& data = *DataManager::instance;
    if (data.CurrentPart != choice->part) {
        // The part buttons sit in a selector that may be folded away.
        if (PressIfPressable(kPartButtons[static_cast<int>(choice->part)])) return true;
        UIMainIdle* panel = UIController::instance ? UIController::instance->UIMainIdle : nullptr;
        return panel && !panel->isShowSelectType && PressIfPressable("btnHideSelectType");
    }
    return PressIfPressable(kStatButtons[static_cast<int>(choice->stat)]);
}

bool Bot::Tap() {
    if (profile_.tapsPerSecond <= 0) return false;
    const double now = engine::Time::unscaledTime;
    if (now < nextTap_ || GameStateManager::CurrentState() != GameState::SceneIdle) return false;
    nextTap_ = std::max(nextTap_ + 1.0 / profile_.tapsPerSecond, now);
    const DataManager& data = *DataManager::instance;
    if (profile_.tapOnlyWhenItPays && PlayerPrefSave::GetStaminaCurrent(data.CurrentPart) <
                                          data.StaminaRow(data.CurrentPart).StaminaCost)
        return false;
    // Taps on an open popup would only press it: the gym must be in view.
    const glm::vec2 gym = engine::ScriptToScreen(kGymPoint);
    if (engine::EventSystem::Raycast({gym.x, engine::Input::screenSize.y - gym.y})) return false;
    Press(gym);
    return true;
}

void Bot::Note() {
    const double now = engine::Time::unscaledTime;
    const int step = PlayerPrefSave::GetIdEnemyCurrent();
    if (!lastStep_) lastStep_ = step;  // a saved game may start up the ladder
    for (; *lastStep_ < step; ++*lastStep_) record_.stepReachedAt.emplace_back(*lastStep_ + 1, now);
    if (now + 1e-9 < nextSample_) return;
    nextSample_ = now + sampleSeconds_;
    const DataManager& data = *DataManager::instance;
    record_.samples.push_back({now, PlayerPrefSave::GetMoney(), data.income, step, data.LevelArm,
                               data.LevelLeg, data.LevelBody});
}
