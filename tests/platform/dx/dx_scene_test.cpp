/*
 * Tests how TdxScene tells its observers about changes. Every change that alters what the scene
 * shows must call SceneChanged once. BeginUpdate and EndUpdate gather changes into one call at the
 * outermost end. Changes that alter nothing, happen outside the scene or come after the observer
 * is removed must call nothing. ObservedScene builds a scene, a model node and a mesh, and CountOf
 * measures the calls one change makes.
 */
#include "platform/dx/dummy.h"
#include "platform/dx/light.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"

#include <functional>
#include <gtest/gtest.h>

namespace quorvane {
namespace {

class CountingObserver : public TdxSceneObserver {
public:
    // Counts SceneChanged calls, and the tests reset count before each measured change.
    void SceneChanged() override { ++count; }
    int count = 0;
};

// A scene with a model node holding one mesh, and an observer counting notifications.
struct ObservedScene {
    // Chains scene, node and mesh as parent and child, then zeroes the count so calls made during
    // setup are not counted.
    ObservedScene() {
        node->SetParent(scene);
        mesh->SetParent(node);
        scene->AddObserver(&observer);
        observer.count = 0;
    }
    // Zeroes the count, runs the change and returns how many calls it made.
    int CountOf(const std::function<void()>& change) {
        observer.count = 0;
        change();
        return observer.count;
    }
    CountingObserver observer; // outlives the scene, which may tell it about its teardown
    // Declared after the observer, so it is destroyed first. It owns the scene, node and mesh
    // below.
    TComponent owner;
    TdxScene* scene = new TdxScene(&owner);
    TdxDummy* node = new TdxDummy(&owner);
    TdxMesh* mesh = new TdxMesh(&owner);
};

// Lets the gtest fixture use the members of ObservedScene directly.
class SceneChanges : public ::testing::Test, public ObservedScene {};

TEST_F(SceneChanges, EveryVisualChangeNotifiesOnce) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"position x", [&] { mesh->Position().SetX(2); }},
        {"whole position",
         [&] {
             mesh->Position().SetVector({1, 2, 3});
         }},
        {"rotation", [&] { node->RotateAngle().SetZ(45); }},
        {"scale",
         [&] {
             node->Scale().SetVector({2, 2, 2});
         }},
        {"width", [&] { mesh->SetWidth(3); }},
        {"visibility", [&] { mesh->SetVisible(false); }},
        {"diffuse", [&] { mesh->Material().SetDiffuseColor(0xFF00FF00); }},
        {"fill mode", [&] { mesh->Material().SetFillMode(dxWireframe); }},
        {"texture name", [&] { mesh->Material().SetBitmap("a.png"); }},
        {"geometry",
         [&] {
             mesh->Data().Assign({{}, {}, {}}, {0, 1, 2});
         }},
        {"background", [&] { scene->SetBackground("#FF000000"); }},
        {"new child", [&] { (new TdxMesh(&owner))->SetParent(node); }},
        {"freed child", [&] { delete mesh; }},
    };
    // The cases run in order on one shared scene. The freed child comes last because mesh is gone
    // after it.
    for (const auto& [name, change] : changes) {
        EXPECT_EQ(CountOf(change), 1) << name;
    }
}

TEST_F(SceneChanges, NestedUpdatesNotifyOnceAtTheFinalEnd) {
    // Two nested updates: the inner end calls nothing. The outer end calls once for the move, the
    // child removal and the hidden node together.
    scene->BeginUpdate();
    scene->BeginUpdate();
    mesh->Position().SetX(1);
    node->DeleteChildren();
    node->SetVisible(false);
    scene->EndUpdate();
    EXPECT_EQ(observer.count, 0);
    EXPECT_TRUE(scene->IsUpdating());
    scene->EndUpdate();
    EXPECT_EQ(observer.count, 1);
    EXPECT_FALSE(scene->IsUpdating());
}

TEST_F(SceneChanges, AnUnmatchedEndUpdateRaises) {
    // With no BeginUpdate pending, EndUpdate throws.
    EXPECT_THROW(scene->EndUpdate(), Exception);
}

// Each case on a scene of its own: what prepares it, then what must notify nothing.
TEST(SceneNotifications, WhatChangesNothingVisibleNotifiesNothing) {
    struct Case {
        const char* name;
        std::function<void(ObservedScene&)> prepare;
        std::function<void(ObservedScene&)> change;
    };
    // Width 1 and diffuse #FF707070 are a new mesh's defaults, so setting them again changes
    // nothing.
    const Case cases[] = {
        {"the same position x", [](ObservedScene& s) { s.mesh->Position().SetX(2); },
         [](ObservedScene& s) { s.mesh->Position().SetX(2); }},
        {"the same width", [](ObservedScene&) {}, [](ObservedScene& s) { s.mesh->SetWidth(1); }},
        {"the same diffuse colour", [](ObservedScene&) {},
         [](ObservedScene& s) { s.mesh->Material().SetDiffuse("#FF707070"); }},
        {"an update without changes", [](ObservedScene&) {},
         [](ObservedScene& s) {
             s.scene->BeginUpdate();
             s.scene->EndUpdate();
         }},
        {"a change outside the scene",
         [](ObservedScene& s) {
             // Detaching the model node takes the mesh out of the scene, so moving it afterwards
             // reaches no observer.
             s.node->SetParent(nullptr);
             EXPECT_EQ(s.mesh->Scene(), nullptr);
         },
         [](ObservedScene& s) { s.mesh->Position().SetX(5); }},
        {"a change after the observer is removed",
         [](ObservedScene& s) { s.scene->RemoveObserver(&s.observer); },
         [](ObservedScene& s) { s.mesh->Position().SetX(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps one case's preparation from reaching the next.
        ObservedScene s;
        c.prepare(s);
        EXPECT_EQ(s.CountOf([&] { c.change(s); }), 0);
    }
}

// Taken out of the scene and put back, the model node's mesh is in the scene again and notifies.
TEST_F(SceneChanges, AnObjectPutBackIntoTheSceneNotifiesAgain) {
    // Once detached and reattached, the node's mesh reports the scene again and notifies once per
    // move.
    node->SetParent(nullptr);
    node->SetParent(scene);
    EXPECT_EQ(mesh->Scene(), scene);
    EXPECT_EQ(CountOf([&] { mesh->Position().SetX(5); }), 1);
}

} // namespace
} // namespace quorvane
