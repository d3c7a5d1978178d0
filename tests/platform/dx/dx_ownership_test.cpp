/*
 * Tests the lifetime rules of the dx object tree: an owner frees the components it owns and a
 * parent frees its children. An object freed on its own must leave both its parent's child list
 * and its owner's component list. The tests also cover reparenting, refused cycles, child index
 * errors, and links that read null once their target is freed. Further cases cover a scene
 * forgetting a freed camera and root, and CloneInto. TrackedNode logs each destruction into a
 * multiset, so a node freed twice shows as a repeated id and one never freed as a missing id.
 */
#include "platform/dx/camera.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace quorvane {
namespace {

// A node that records its own destruction, so a double free or a leak shows in the log.
class TrackedNode : public TdxDummy {
public:
    // The log is held by reference, so it must outlive the node.
    TrackedNode(TComponent* owner, std::multiset<int>& freed, int id)
        : TdxDummy(owner), freed_(freed), id_(id) {}
    ~TrackedNode() override { freed_.insert(id_); }

private:
    std::multiset<int>& freed_;
    int id_;
};

// Owner o owns a (the model node) and its children b and c; b and c are a's children.
struct Tree {
    std::multiset<int> freed;
    // Declared after freed, so it is destroyed first and the nodes it frees still log into a live
    // multiset.
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>();
    // Made with new and left to the owner, or to a test deleting a node by hand, to free.
    TrackedNode* a = new TrackedNode(owner.get(), freed, 1);
    TrackedNode* b = new TrackedNode(owner.get(), freed, 2);
    TrackedNode* c = new TrackedNode(owner.get(), freed, 3);
    // b is attached before c, so a's children run b, c.
    Tree() {
        b->SetParent(a);
        c->SetParent(a);
    }
};

TEST(Ownership, FreeingTheOwnerFreesEverythingOnce) {
    Tree t;
    // a frees its children and the owner owns them too, yet each id must appear once.
    t.owner.reset();
    EXPECT_EQ(t.freed, (std::multiset<int>{1, 2, 3}));
}

TEST(Ownership, ClearingTheParentFreesTheChildrenAndTheOwnerForgetsThem) {
    Tree t;
    // Frees b and c, after which the owner holds only a.
    t.a->DeleteChildren();
    EXPECT_EQ(t.freed, (std::multiset<int>{2, 3}));
    EXPECT_EQ(t.a->ChildrenCount(), 0);
    EXPECT_EQ(t.owner->ComponentCount(), 1);
    t.owner.reset();
    EXPECT_EQ(t.freed, (std::multiset<int>{1, 2, 3}));
}

TEST(Ownership, FreeingTheParentFirstFreesItsSubtree) {
    Tree t;
    // Deleting a frees b and c with it and takes all three off the owner.
    delete t.a;
    EXPECT_EQ(t.freed, (std::multiset<int>{1, 2, 3}));
    EXPECT_EQ(t.owner->ComponentCount(), 0);
}

TEST(Ownership, AnObjectFreedAloneLeavesItsParentAndItsOwner) {
    Tree t;
    // Freeing b alone takes it off a, leaving c at index 0, and off the owner. The owner's later
    // reset then frees only a and c.
    delete t.b;
    ASSERT_EQ(t.a->ChildrenCount(), 1);
    EXPECT_EQ(t.a->Children(0), t.c);
    EXPECT_EQ(t.owner->ComponentCount(), 2);
    t.owner.reset();
    EXPECT_EQ(t.freed, (std::multiset<int>{1, 2, 3}));
}

TEST(Ownership, AChildWithoutOwnerIsFreedByItsParent) {
    std::multiset<int> freed;
    {
        // Neither node has an owner, so the stack parent going out of scope must free the heap
        // child.
        TrackedNode parent(nullptr, freed, 1);
        (new TrackedNode(nullptr, freed, 2))->SetParent(&parent);
    }
    EXPECT_EQ(freed, (std::multiset<int>{1, 2}));
}

TEST(Ownership, ReparentingMovesTheChildToTheEndOfTheNewParent) {
    Tree t;
    // A plain TdxDummy logs nothing, so only b's id shows when it is freed along with this node.
    auto* other = new TdxDummy(t.owner.get());
    t.b->SetParent(other);
    EXPECT_EQ(t.a->ChildList(), std::vector<TdxObject*>{t.c});
    EXPECT_EQ(other->ChildList(), std::vector<TdxObject*>{t.b});
    delete other;
    EXPECT_EQ(t.freed, (std::multiset<int>{2}));
}

TEST(Ownership, ACycleIsRefused) {
    Tree t;
    // Making b the parent would make a its own grandparent, and a cannot be its own parent either.
    // Both calls throw, and a stays without a parent.
    EXPECT_THROW(t.a->SetParent(t.b), Exception);
    EXPECT_THROW(t.a->SetParent(t.a), Exception);
    EXPECT_EQ(t.a->Parent(), nullptr);
}

TEST(Ownership, ChildIndexOutOfRangeRaises) {
    Tree t;
    // Children() takes indices 0 to ChildrenCount() - 1, and a has two.
    EXPECT_EQ(t.a->Children(1), t.c);
    try {
        t.a->Children(2);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index (2) out of bounds");
    }
    EXPECT_THROW(t.a->Children(-1), EListError);
}

TEST(Ownership, ALinkReadsNullOnceItsTargetIsFreed) {
    Tree t;
    // Both the link and its copy must see b being freed by DeleteChildren.
    TComponentLink<TrackedNode> link(t.b);
    TComponentLink<TrackedNode> copy = link;
    EXPECT_EQ(copy.Get(), t.b);
    t.a->DeleteChildren();
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST(Ownership, TheSceneForgetsAFreedCameraAndRoot) {
    TComponent owner;
    auto* scene = new TdxScene(&owner);
    auto* camera = new TdxCamera(&owner);
    auto* root = new TdxVisualObject(&owner);
    root->SetParent(scene);
    camera->SetParent(root);
    scene->SetCamera(camera);
    scene->SetRoot(root);
    // The camera is root's child, so it goes with root. The scene must drop both references, and
    // the owner keeps only the scene.
    delete root; // frees the camera with it
    EXPECT_EQ(scene->Camera(), nullptr);
    EXPECT_EQ(scene->Root(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(Ownership, FreeingTheSceneFirstLeavesTheOwnerConsistent) {
    auto owner = std::make_unique<TComponent>();
    auto* scene = new TdxScene(owner.get());
    auto* node = new TdxDummy(owner.get());
    auto* mesh = new TdxMesh(owner.get());
    node->SetParent(scene);
    mesh->SetParent(node);
    // The scene frees node and node frees mesh, each leaving the owner, so nothing stays
    // registered.
    delete scene;
    EXPECT_EQ(owner->ComponentCount(), 0);
}

TEST(Ownership, CloneIntoCopiesStateAndChildrenUnderTheTargetsOwner) {
    TComponent owner;
    TdxDummy source(&owner);
    source.Position().SetVector({1, 2, 3});
    source.SetTagString("model");
    auto* mesh = new TdxMesh(&owner);
    mesh->SetParent(&source);
    mesh->SetWidth(0.5f);
    mesh->Material().SetDiffuseColor(0xFF112233);
    mesh->Data().Assign({{}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    mesh->SetTagString("part");

    TComponent otherOwner;
    auto* target = new TdxDummy(&otherOwner);
    // CloneInto copies position and tag and makes new copies of the children. The copies are owned
    // by the target's owner rather than the source's.
    source.CloneInto(*target);
    EXPECT_EQ(target->Position().Vector(), (TdxVector{1, 2, 3}));
    EXPECT_EQ(target->TagString(), "model");
    ASSERT_EQ(target->ChildrenCount(), 1);
    // The child copy must keep its mesh type along with its size, tag, material colour and
    // geometry.
    auto* copy = dynamic_cast<TdxMesh*>(target->Children(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, mesh);
    EXPECT_EQ(copy->Owner(), &otherOwner);
    EXPECT_EQ(copy->Width(), 0.5f);
    EXPECT_EQ(copy->TagString(), "part");
    EXPECT_EQ(copy->Material().Diffuse(), "#FF112233");
    EXPECT_EQ(copy->Data().Indices(), mesh->Data().Indices());
}

} // namespace
} // namespace quorvane
