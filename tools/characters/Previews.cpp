/*
 * Draws the finished character models into a series of PNG contact sheets and reports whether they
 * could be written. Each sheet takes the same path: a pose is solved into joint rotations, body
 * sliders become blend weights through Weights, tiles are drawn with a camera per tile, and the
 * local Save writes the image. Sheets are written one after another, so a failed write ends the
 * run with the earlier ones already on disk. Apart from the detail comparison, the meshes come
 * from level 0. Costumes are picked by position, 0 to 4 as hair and 5 to 9 as trousers, so their
 * order and number matter here.
 */
#include "tools/characters/Previews.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/characters/Preview.h"

namespace characters {

namespace {

// Splits each signed slider into a thin weight for its negative half and a strong weight for its
// positive half, so one of the pair is zero. The order is thin body, arm, leg, then strong body,
// arm, leg: sliders at -1 give {1, 1, 1, 0, 0, 0}. Callers rely on it when they pick w[2] and
// w[5], the two leg weights, for trousers.
std::vector<float> Weights(const Shape& s) {
    auto thin = [](float m) { return m < 0.0f ? -m : 0.0f; };
    auto strong = [](float m) { return m > 0.0f ? m : 0.0f; };
    return {thin(s.body), thin(s.arm), thin(s.leg), strong(s.body), strong(s.arm), strong(s.leg)};
}

// Adds the error message to Sheet::Save and passes its result on, so callers can simply return
// false.
bool Save(const Sheet& sheet, const std::filesystem::path& path) {
    if (sheet.Save(path.string())) return true;
    std::fprintf(stderr, "make_characters: cannot write %s\n", path.string().c_str());
    return false;
}

}  // namespace

bool DrawPreviews(const Models& models, const std::string& dir) {
    // This overload throws when the directory cannot be made, so that failure does not come back
    // as false.
    std::filesystem::create_directories(dir);
    const std::filesystem::path out(dir);
    const ModelSet& m = models.levels[0];
    // Solved once and shared by the sheets that compare shapes, costumes or detail, so the tiles
    // differ in nothing but what is being compared.
    const LocalPose idle = Solve(PoseAt(FindClip(models.clips, "Idle0"), 0.0f));

    Sheet bodies(6, 2, 220, 360);
    const Shape shapes[6] = {{-1, -1, -1}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const char* names[6] = {"thin", "neutral", "strong", "arm strong", "leg strong", "body strong"};
    for (int i = 0; i < 6; ++i) {
        // An empty weight list draws a mesh in its base shape; the face takes no body weights.
        const std::vector<Drawable> items{{&m.body, Weights(shapes[i])}, {&m.face, {}}};
        bodies.Draw(i, 0, items, idle, View{});
        View side;
        side.yawDegrees = 90.0f;
        bodies.Draw(i, 1, items, idle, side);
        bodies.Label(i, 0, names[i]);
    }
    if (!Save(bodies, out / "bodies.png")) return false;

    // Close-ups of the face and the hands.
    Sheet close(4, 1, 300, 300);
    const std::vector<Drawable> neutral{{&m.body, {}}, {&m.face, {}}};
    View face;
    face.target = {0.0f, 1.63f, 0.0f};
    face.distance = 1.3f;
    close.Draw(0, 0, neutral, idle, face);
    face.yawDegrees = 50.0f;
    close.Draw(1, 0, neutral, idle, face);
    View hand;
    // The bind position can aim the camera because these two tiles draw a default Pose, whose arms
    // solve exactly to the bind pose. Six centimetres along the arm moves the aim from the wrist
    // into the hand.
    hand.target = Joints()[kRightHand].bind + 0.06f * ArmDirection(1);
    hand.distance = 0.7f;
    hand.yawDegrees = -20.0f;
    close.Draw(2, 0, neutral, LocalPose{Solve(Pose{})}, hand);
    hand.yawDegrees = -100.0f;
    close.Draw(3, 0, neutral, LocalPose{Solve(Pose{})}, hand);
    if (!Save(close, out / "closeups.png")) return false;

    // Each costume on a neutral, a strong and a thin body, hair worn with shorts and trousers
    // with the short crop.
    const std::size_t count = m.costumes.size();
    Sheet costumes(static_cast<int>(count), 3, 220, 360);
    const Costume* shortHair = &m.costumes[0];
    const Costume* shorts = &m.costumes[5];
    const Shape rows[3] = {{0, 0, 0}, {1, 1, 1}, {-1, -1, -1}};
    for (std::size_t i = 0; i < count; ++i) {
        const bool hair = i < 5;
        for (int r = 0; r < 3; ++r) {
            const std::vector<float> w = Weights(rows[r]);
            // The trouser meshes carry just two shapes, thin leg and strong leg, so they get two
            // of the six weights and follow the legs beneath them.
            const std::vector<float> legs{w[2], w[5]};
            // Each column varies one garment and holds the other: column 2 pairs costume 2 with
            // costume 5, column 7 pairs costume 7 with costume 0.
            const Costume& top = hair ? m.costumes[i] : *shortHair;
            const Costume& bottom = hair ? *shorts : m.costumes[i];
            View v;
            v.yawDegrees = hair ? 35.0f : 25.0f;
            costumes.Draw(static_cast<int>(i), r,
                          {{&m.body, w}, {&m.face, {}}, {&top.mesh, {}}, {&bottom.mesh, legs}},
                          idle, v);
        }
        costumes.Label(static_cast<int>(i), 0, m.costumes[i].id);
    }
    if (!Save(costumes, out / "costumes.png")) return false;

    // Hair close up, front three-quarter and back three-quarter.
    Sheet heads(5, 2, 260, 260);
    for (int i = 0; i < 5; ++i) {
        View v;
        v.target = {0.0f, 1.62f, 0.0f};
        v.distance = 1.6f;
        v.yawDegrees = 30.0f;
        const std::vector<Drawable> items{{&m.body, {}}, {&m.face, {}}, {&m.costumes[i].mesh, {}}};
        heads.Draw(i, 0, items, idle, v);
        v.yawDegrees = 150.0f;
        heads.Draw(i, 1, items, idle, v);
    }
    if (!Save(heads, out / "heads.png")) return false;

    // Trousers close up on a strong and a thin body, front and back.
    Sheet trousers(5, 4, 260, 300);
    for (int i = 0; i < 5; ++i) {
        for (int r = 0; r < 4; ++r) {
            // Rows 0 and 1 are the strong body and rows 2 and 3 the thin one; even rows show the
            // front, odd rows the back.
            const std::vector<float> w = Weights(r < 2 ? Shape{1, 1, 1} : Shape{-1, -1, -1});
            View v;
            v.target = {0.0f, 0.8f, 0.0f};
            v.distance = 3.0f;
            v.yawDegrees = r % 2 == 0 ? 30.0f : 160.0f;
            trousers.Draw(i, r,
                          {{&m.body, w}, {&m.face, {}}, {&m.costumes[5 + i].mesh, {w[2], w[5]}}},
                          idle, v);
        }
    }
    if (!Save(trousers, out / "trousers.png")) return false;

    // Dumbbells in the hand of the bind pose, then the kegs.
    Sheet props(kDumbbellSteps, 2, 180, 200);
    for (int step = 1; step <= kDumbbellSteps; ++step) {
        View v;
        // Dumbbells are modelled around the right hand's grip centre and skinned to that hand, so
        // the camera aims there and no placement is needed.
        v.target = GripCentre(1);
        v.distance = 1.1f;
        v.yawDegrees = -35.0f;
        props.Draw(step - 1, 0, {{&m.body, {}}, {&m.dumbbells[step - 1], {}}},
                   LocalPose{Solve(Pose{})}, v);
        props.Label(step - 1, 0, std::to_string(step));
    }
    for (int k = 0; k < kKegCount; ++k) {
        View v;
        v.target = {0.0f, 0.0f, 0.0f};
        v.distance = 2.6f;
        v.pitchDegrees = 20.0f;
        // Kegs are built around the origin without skinning, hence the false flag and the target
        // at zero. They take every second column, so kDumbbellSteps must be at least 2 * kKegCount
        // - 1.
        props.Draw(k * 2, 1, {{&m.kegs[k], {}, false}}, LocalPose{Solve(Pose{})}, v);
    }
    if (!Save(props, out / "props.png")) return false;

    // Every clip at six moments, with the prop it is played with, in two sheets.
    const KegSocket socket = KegSocketPlacement();
    // Places the keg in the hand joint's frame, turned first and then moved. Multiplying the
    // hand's world matrix by this carries the keg along with the pose.
    const glm::mat4 socketLocal =
        glm::translate(glm::mat4(1.0f), socket.translation) * glm::mat4_cast(socket.rotation);
    // Draws one row per clip: six moments from the front, then a side view in column 6. The
    // dumbbell number counts from 1, like the steps of BuildDumbbell.
    auto strip = [&](const std::vector<std::string>& names, const std::string& file,
                     const Shape& shape = Shape{}, int dumbbell = 5) {
        Sheet sheet(7, static_cast<int>(names.size()), 170, 250);
        for (std::size_t row = 0; row < names.size(); ++row) {
            const Clip& clip = FindClip(models.clips, names[row]);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. The name prefix decides which prop is drawn.
            const bool exercise = clip.name.rfind("Ex", 0) == 0;
            const bool keg = clip.name.rfind("Keg", 0) == 0;
            for (int col = 0; col < 7; ++col) {
                // A looping clip is cut into sixths so that its end, which matches its start, is
                // not drawn twice: 3 s gives 0, 0.5 and so on to 2.5. A one-shot clip is cut into
                // fifths, so column 5 shows its last moment.
                const float time = clip.duration * static_cast<float>(std::min(col, 5)) /
                                   (clip.loop ? 6.0f : 5.0f);
                const LocalPose pose = Solve(PoseAt(clip, col == 6 ? clip.duration * 0.45f : time));
                const std::vector<float> w = Weights(shape);
                std::vector<Drawable> items{{&m.body, w},
                                            {&m.face, {}},
                                            {&m.costumes[0].mesh, {}},
                                            {&m.costumes[5].mesh, {w[2], w[5]}}};
                if (exercise) items.push_back({&m.dumbbells[dumbbell - 1], {}});
                // The keg leaves the hand at 0.62 s of the throw. In column 6 the variable time
                // still holds column 5's moment, not the one drawn, so that column is let through
                // separately.
                const bool held = clip.name != "KegThrow" || time < 0.62f || col == 6;
                if (keg && held && clip.name != "KegWin" && clip.name != "KegLose")
                    items.push_back(
                        {&m.kegs[2], {}, false, WorldMatrices(pose)[kRightHand] * socketLocal});
                View v;
                v.yawDegrees = col == 6 ? 90.0f : 12.0f;
                v.distance = 5.4f;
                sheet.Draw(col, static_cast<int>(row), items, pose, v);
            }
            sheet.Label(0, static_cast<int>(row), clip.name);
        }
        return Save(sheet, out / file);
    };
    if (!strip({"Idle0", "Idle1", "Sad", "Happy", "ExArm0", "ExLeg0", "ExBody0"}, "clips.png") ||
        !strip({"ExArm0", "ExLeg0", "ExBody0"}, "exercises_strong.png", Shape{1, 1, 1}, 10))
        return false;

    // The throw frame by frame, front and side.
    const Clip& toss = FindClip(models.clips, "KegThrow");
    Sheet throwSheet(8, 2, 200, 300);
    for (int col = 0; col < 8; ++col) {
        const float time = 0.1f * static_cast<float>(col) + 0.1f;
        const LocalPose pose = Solve(PoseAt(toss, time));
        std::vector<Drawable> items{{&m.body, {}},
                                    {&m.face, {}},
                                    {&m.costumes[0].mesh, {}},
                                    {&m.costumes[5].mesh, {0.0f, 0.0f}}};
        // The times run from 0.1 to 0.8 s, so the keg is in the hand for the first six columns and
        // gone in the last two.
        if (time <= 0.62f)
            items.push_back({&m.kegs[4], {}, false, WorldMatrices(pose)[kRightHand] * socketLocal});
        for (int row = 0; row < 2; ++row) {
            View v;
            v.yawDegrees = row == 0 ? 0.0f : 90.0f;
            v.distance = 5.4f;
            v.target.y = 1.05f;
            throwSheet.Draw(col, row, items, pose, v);
        }
        // std::to_string writes six decimals; four characters keep two of them, as in 0.30.
        throwSheet.Label(col, 0, std::to_string(time).substr(0, 4));
    }
    if (!Save(throwSheet, out / "throw.png")) return false;

    // Each detail level dressed and holding a dumbbell, whole and close up, to compare.
    Sheet levels(kDetailLevels * 2, 1, 220, 360);
    for (int level = 0; level < kDetailLevels; ++level) {
        const ModelSet& l = models.levels[static_cast<std::size_t>(level)];
        const std::vector<Drawable> items{{&l.body, {}},
                                          {&l.face, {}},
                                          {&l.costumes[0].mesh, {}},
                                          {&l.costumes[5].mesh, {0.0f, 0.0f}},
                                          {&l.dumbbells[4], {}}};
        levels.Draw(level, 0, items, idle, View{});
        View head;
        head.target = {0.0f, 1.45f, 0.0f};
        head.distance = 2.2f;
        // The whole figures fill the first kDetailLevels columns and the close-ups the same number
        // after them, in the same order.
        levels.Draw(kDetailLevels + level, 0, items, idle, head);
        levels.Label(level, 0, "level " + std::to_string(level));
    }
    if (!Save(levels, out / "levels.png")) return false;
    return strip({"KegIdle", "KegThrow", "KegWin", "KegLose", "Cheer", "Clap", "Rally"},
                 "clips_match.png");
}

}  // namespace characters
