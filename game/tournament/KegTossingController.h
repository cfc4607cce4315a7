#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "game/core/Types.h"

class ThrowKeg;
class ZoomCameraLens;

// The quality of the player's timing. The toss screen hands over only Red,
// Yellow and Green; Orange and LightGreen count as Yellow.
enum class ColorSection : std::int32_t {
    Red = 0,
    Orange = 1,
    Yellow = 2,
    LightGreen = 3,
    Green = 4
};

// One opponent skill profile: the chances, in percent, of throwing one level
// below its base, at it and one level above. Whatever the entries leave to
// 100 counts as throwing at the base.
struct SkillLevel {
    std::vector<float> percent;
};

// The referee of a keg tossing duel: sets the match up from the tables, fixes
// both sides' strength, resolves every exchange and declares the result. It
// owns no screen; the toss screen, the throwers, the camera and the result
// popup follow it through the event bus and their own references.
class KegTossingController : public engine::Component {
public:
    static inline engine::Ref<KegTossingController> instance;

    // Scene settings.
    ZoomCameraLens* zoomCam = nullptr;
    ThrowKeg* KegPlayer = nullptr;
    ThrowKeg* KegEnemy = nullptr;
    std::vector<SkillLevel> skillLevels;
    std::vector<engine::GameObject*> objFxWin;
    std::vector<engine::MeshRef> meshKeg;  // by IdModelDumbbell

    // The match.
    int idEnemyCurrent = 0;
    int indexEnemyInList = 0;
    int skillEnemy = 0;
    int levelDumbbelEnemy = 0;
    int levelDumbbelPlayer = 0;
    int startWeight = 0;
    bool isPlayerThrowComplete = false;
    bool isEnemyThrowComplete = false;
    StatusKegTossing currentStatus = StatusKegTossing::Ready;

    void Init();
    void ChangeStatus(StatusKegTossing _status);
    // The player's tap, offered by the toss screen only while Ready.
    void ThrowObject(ColorSection colorSection);
    // The enemy's strength for this exchange, rolled from its profile.
    int RandomDumbbelEnemy() const;
    // Resolves the exchange; the player's thrower calls it after its keg landed.
    void EndThrow();

    // The player's strength in an exchange for a tapped section.
    static int PlayerLevel(int levelDumbbelPlayer, ColorSection section);
    // The enemy's strength for a roll in [0, 100): the first entry whose
    // running sum passes the roll picks -1, 0 or +1; none passes, the base.
    static int EnemyLevel(int levelDumbbelEnemy, const SkillLevel& skill, int roll);

    // The camera's field of view while waiting for a tap or at the result,
    // and while kegs fly.
    static constexpr float kFovReady = 60.0f;
    static constexpr float kFovThrow = 80.0f;

protected:
    void Start() override;

private:
    void DressKegs();
};
