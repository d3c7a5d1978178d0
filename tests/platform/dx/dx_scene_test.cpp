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
    void SceneChanged() override { ++count; }
    int count = 0;
};

// A scene with a model node holding one mesh, and an observer counting notifications.
class SceneChanges : public ::testing::Test {
protected:
    SceneChanges() {
        node->SetParent(scene);
        mesh->SetParent(node);
        scene->AddObserver(&observer);
        observer.count = 0;
    }
    int CountOf(const std::function<void()>& change) {
        observer.count = 0;
        change();
        return observer.count;
    }
    CountingObserver observer; // outlives the scene, which may tell it about its teardown
    TComponent owner;
    TdxScene* scene = new TdxScene(&owner);
    TdxDummy* node = new TdxDummy(&owner);
    TdxMesh* mesh = new TdxMesh(&owner);
};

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
    for (const auto& [name, change] : changes) {
        EXPECT_EQ(CountOf(change), 1) << name;
    }
}

TEST_F(SceneChanges, SettingTheSameValueNotifiesNothing) {
    mesh->Position().SetX(2);
    EXPECT_EQ(CountOf([&] { mesh->Position().SetX(2); }), 0);
    EXPECT_EQ(CountOf([&] { mesh->SetWidth(1); }), 0);
    EXPECT_EQ(CountOf([&] { mesh->Material().SetDiffuse("#FF707070"); }), 0);
}

TEST_F(SceneChanges, NestedUpdatesNotifyOnceAtTheFinalEnd) {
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

TEST_F(SceneChanges, AnUpdateWithoutChangesNotifiesNothing) {
    EXPECT_EQ(CountOf([&] {
                  scene->BeginUpdate();
                  scene->EndUpdate();
              }),
              0);
}

TEST_F(SceneChanges, AnUnmatchedEndUpdateRaises) {
    EXPECT_THROW(scene->EndUpdate(), Exception);
}

TEST_F(SceneChanges, ObjectsOutsideTheSceneDoNotNotify) {
    node->SetParent(nullptr);
    EXPECT_EQ(mesh->Scene(), nullptr);
    EXPECT_EQ(CountOf([&] { mesh->Position().SetX(5); }), 0);
    node->SetParent(scene);
    EXPECT_EQ(mesh->Scene(), scene);
}

TEST_F(SceneChanges, ARemovedObserverHearsNothing) {
    scene->RemoveObserver(&observer);
    EXPECT_EQ(CountOf([&] { mesh->Position().SetX(5); }), 0);
}

} // namespace
} // namespace quorvane
