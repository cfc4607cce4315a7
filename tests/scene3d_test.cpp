/*
 * Checks mesh builders, camera culling and camera maths without drawing a pixel. The mesh test
 * walks raw vertex and index arrays, while the other two build objects in the world that WorldTest
 * sets up. Frame3D::Collect turns those cameras, props and lights into views, each with its own
 * draws and light, and the layer test reads only that collected data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Scene3D.h"
#include "tests/world_fixture.h"

using engine::Camera;
using engine::GameObject;
using engine::Light;
using engine::Mesh;
using engine::MeshRef;
using engine::MeshRenderer;

namespace {

struct BuilderCase {
    std::string name;
    MeshRef mesh;
    glm::vec3 size;  // of the bounds
};

// A face wound the wrong way is culled and the prop shows a hole, so every
// triangle must face the way its vertex normals point.
TEST(MeshBuilders, FacesPointOutwardAndBoundsFitTheSize) {
    // Expected sizes follow from the arguments: a sphere of radius 0.5 spans 1.0 on each axis, and
    // the capsule's 2.0 is its full height, round ends included. The plane lies flat in XZ, so its
    // height is 0.
    const std::vector<BuilderCase> cases = {
        {"box", Mesh::Box({1.0f, 2.0f, 3.0f}), {1.0f, 2.0f, 3.0f}},
        {"plane", Mesh::Plane({4.0f, 2.0f}), {4.0f, 0.0f, 2.0f}},
        {"sphere", Mesh::Sphere(0.5f, 12, 8), {1.0f, 1.0f, 1.0f}},
        {"capsule", Mesh::Capsule(0.25f, 2.0f, 12, 8), {0.5f, 2.0f, 0.5f}},
        {"cylinder", Mesh::Cylinder(0.5f, 0.2f, 12), {1.0f, 0.2f, 1.0f}},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        ASSERT_EQ(m.colors.size(), m.positions.size());
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c3 = m.indices[t + 2];
            // Must stop the test before the positions are read below, where an index past the end
            // would be undefined behaviour.
            ASSERT_LT(std::max({a, b, c3}), m.positions.size());
            // The cross product flips direction when two corners swap, so it reveals the winding.
            // Its length is twice the triangle's area, so a triangle collapsed to a line or point
            // gives about zero.
            const glm::vec3 face =
                glm::cross(m.positions[b] - m.positions[a], m.positions[c3] - m.positions[a]);
            ASSERT_GT(glm::length(face), 1e-7f) << "empty triangle at " << t;
            const glm::vec3 normal = m.normals[a] + m.normals[b] + m.normals[c3];
            EXPECT_GT(glm::dot(face, normal), 0.0f) << "triangle " << t << " faces inward";
        }
        const glm::vec3 extent = m.bounds().max - m.bounds().min;
        EXPECT_NEAR(extent.x, c.size.x, 1e-4f);
        EXPECT_NEAR(extent.y, c.size.y, 1e-4f);
        EXPECT_NEAR(extent.z, c.size.z, 1e-4f);
    }
}

class Frame3DTest : public WorldTest {};

GameObject* AddCamera(const char* name, float depth, std::uint32_t mask) {
    GameObject* object = GameObject::Create(name);
    Camera* camera = object->AddComponent<Camera>();
    camera->depth = depth;
    camera->cullingMask = mask;
    return object;
}

GameObject* AddProp(const char* name, int layer) {
    GameObject* object = GameObject::Create(name);
    object->layer = layer;
    object->AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(1.0f)), nullptr);
    return object;
}

// The popup camera is created first but must come second, since views are ordered by rising depth:
// -1, then 5. The inactive camera has depth 0 and sees every layer, so collecting it would put a
// third view between them.
TEST_F(Frame3DTest, CamerasDrawByDepthAndSeeOnlyTheirLayers) {
    AddCamera("popup", 5.0f, 1u << 8);
    AddCamera("main", -1.0f, engine::kAllLayers & ~(1u << 8));
    AddCamera("off", 0.0f, engine::kAllLayers)->SetActive(false);
    GameObject* floor = AddProp("floor", 0);
    GameObject* character = AddProp("character", 8);
    AddProp("hidden", 0)->SetActive(false);
    AddProp("disabled", 0)->GetComponent<MeshRenderer>()->SetEnabled(false);

    GameObject* sun = GameObject::Create("sun");
    sun->AddComponent<Light>()->cullingMask = engine::kAllLayers & ~(1u << 8);
    GameObject* rim = GameObject::Create("rim");
    Light* rimLight = rim->AddComponent<Light>();
    rimLight->cullingMask = 1u << 8;
    rimLight->intensity = 2.0f;

    engine::Frame3D frame;
    frame.Collect({540, 960});
    ASSERT_EQ(frame.views.size(), 2u);
    const engine::CameraView& main = frame.views[0];
    const engine::CameraView& popup = frame.views[1];

    ASSERT_EQ(main.draws.size(), 1u);
    EXPECT_EQ(main.draws[0].localToWorld, floor->transform()->localToWorldMatrix());
    ASSERT_EQ(popup.draws.size(), 1u);
    EXPECT_EQ(popup.draws[0].mesh, character->GetComponent<MeshRenderer>()->mesh.get());

    ASSERT_TRUE(main.light && popup.light);
    // Both lights keep their default colour, so the ratio cancels it and leaves the intensities:
    // 2.0 for the rim light against the sun's default.
    EXPECT_FLOAT_EQ(popup.light->color.r / main.light->color.r, 2.0f);
}

TEST_F(Frame3DTest, CameraLooksAlongItsForwardWithRightOnTheRight) {
    GameObject* object = AddCamera("main", 0.0f, engine::kAllLayers);
    object->transform()->localPosition = {0.0f, 1.0f, -5.0f};
    object->transform()->LookAt({0.0f, 1.0f, 0.0f});
    const Camera* camera = object->GetComponent<Camera>();
    const glm::mat4 toClip = camera->ProjectionMatrix(1.0f) * camera->worldToCameraMatrix();
    auto ndc = [&](glm::vec3 p) {
        const glm::vec4 c = toClip * glm::vec4(p, 1.0f);
        return glm::vec3(c) / c.w;
    };
    // The camera sits at z = -5 facing +Z, so its target is 5 units ahead and must land on the
    // centre line, while z = 10 is 15 units ahead.
    EXPECT_NEAR(ndc({0, 1, 0}).x, 0.0f, 1e-5f);
    EXPECT_GT(ndc({1, 1, 0}).x, 0.1f);               // +X is to the right
    EXPECT_GT(ndc({0, 2, 0}).y, 0.1f);               // +Y is up
    EXPECT_LT(ndc({0, 1, 0}).z, ndc({0, 1, 10}).z);  // farther is deeper
}

}  // namespace
