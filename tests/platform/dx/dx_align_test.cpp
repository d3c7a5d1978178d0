/*
 * Tests how a mesh with dxScale alignment follows the node it sits under. A mesh placed under a
 * node keeps the size and position just given to it. Later resizes of the node scale the position
 * and size of each visible, aligned child, axis by axis, by the new size over the one last
 * recorded. A width or height inside (-0.2, 0.2) skips the step without recording, and a zero size
 * records but scales nothing.
 */
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Position and size of an object; ExpectPlacement compares the two vectors component by component.
struct Placement {
    TdxVector position;
    TdxVector size;
};

Placement PlacementOf(const TdxVisualObject& object) {
    return {object.Position().Vector(), {object.Width(), object.Height(), object.Depth()}};
}

void ExpectPlacement(const TdxVisualObject& object, const Placement& expected) {
    const Placement actual = PlacementOf(object);
    EXPECT_FLOAT_EQ(actual.position.x, expected.position.x);
    EXPECT_FLOAT_EQ(actual.position.y, expected.position.y);
    EXPECT_FLOAT_EQ(actual.position.z, expected.position.z);
    EXPECT_FLOAT_EQ(actual.size.x, expected.size.x);
    EXPECT_FLOAT_EQ(actual.size.y, expected.size.y);
    EXPECT_FLOAT_EQ(actual.size.z, expected.size.z);
}

// Places a mesh under node the way the importers do: parent, size, position, then Align.
TdxMesh* PlaceMesh(TComponent& owner, TdxVisualObject& node, const Placement& p) {
    // Align is set last, after size and position, so that it starts from the placement just given;
    // the first test checks it changes nothing then.
    auto* mesh = new TdxMesh(&owner);
    mesh->SetParent(&node);
    mesh->SetWidth(p.size.x);
    mesh->SetHeight(p.size.y);
    mesh->SetDepth(p.size.z);
    mesh->Position().SetX(p.position.x);
    mesh->Position().SetY(p.position.y);
    mesh->Position().SetZ(p.position.z);
    mesh->SetAlign(dxScale);
    return mesh;
}

void Resize(TdxVisualObject& node, float w, float h, float d) {
    node.SetWidth(w);
    node.SetHeight(h);
    node.SetDepth(d);
}

class DxScale : public ::testing::Test {
protected:
    TComponent owner;
    // Owned by owner and freed with it; its starting size counts as (1, 1, 1) for the first scale.
    TdxDummy& node = *new TdxDummy(&owner);
    // Two placements that differ on every axis, so a factor applied to the wrong axis shows; for
    // example a sits at x = -0.375 and b at x = 0.375.
    const Placement a{{-0.375f, 0.1f, 0.2f}, {0.25f, 1.0f, 0.5f}};
    const Placement b{{0.375f, -0.1f, 0.0f}, {0.5f, 0.25f, 1.0f}};
};

TEST_F(DxScale, PlacingAMeshKeepsTheSizeAndPositionJustGiven) {
    TdxMesh* first = PlaceMesh(owner, node, a);
    TdxMesh* second = PlaceMesh(owner, node, b);
    ExpectPlacement(*first, a);
    ExpectPlacement(*second, b);
}

TEST_F(DxScale, RenormalisingANodeOfTwoByOneByOneHalvesEveryChild) {
    Resize(node, 2, 1, 1);
    TdxMesh* first = PlaceMesh(owner, node, a);
    TdxMesh* second = PlaceMesh(owner, node, b);
    // The closing step of the 3DS import: s = 1 / largest side, applied axis by axis.
    const float s = 1.0f / 2.0f;
    // Here 2 x 1 x 1 becomes 1 x 0.5 x 0.5, a factor of 0.5 on each axis: a's x goes from -0.375
    // to -0.1875 and its width from 0.25 to 0.125.
    Resize(node, s * node.Width(), s * node.Height(), s * node.Depth());
    ExpectPlacement(node, {{}, {1, 0.5f, 0.5f}});
    ExpectPlacement(*first, {a.position * 0.5f, a.size * 0.5f});
    ExpectPlacement(*second, {b.position * 0.5f, b.size * 0.5f});
}

TEST_F(DxScale, ANodeOfLargestSideOneIsLeftAsItIs) {
    TdxMesh* first = PlaceMesh(owner, node, a);
    // The same size as the one recorded gives a factor of 1 on every axis.
    Resize(node, 1, 1, 1);
    ExpectPlacement(*first, a);
}

TEST_F(DxScale, ANodeSizedWithoutChildrenTakesThatSizeAsItsStart) {
    // The MD3 import sizes the empty node first; its meshes keep their placement.
    Resize(node, 1, 0.5f, 0.25f);
    TdxMesh* first = PlaceMesh(owner, node, a);
    ExpectPlacement(*first, a);
    // Width 1 to 2 doubles X only: a's width 0.25 becomes 0.5 and its x becomes -0.75.
    node.SetWidth(2);
    ExpectPlacement(*first, {{a.position.x * 2, a.position.y, a.position.z},
                             {a.size.x * 2, a.size.y, a.size.z}});
}

TEST_F(DxScale, ANodeNarrowerThanTwoTenthsDoesNotRealignNorRecord) {
    TdxMesh* first = PlaceMesh(owner, node, a); // records (1, 1, 1)
    node.SetWidth(0.1f);
    ExpectPlacement(*first, a);
    node.SetHeight(0.5f); // still skipped: the width is inside the band
    ExpectPlacement(*first, a);
    // Out of the band again, the factors run from the last size recorded, (1, 1, 1).
    node.SetWidth(2);
    ExpectPlacement(*first, {{a.position.x * 2, a.position.y * 0.5f, a.position.z},
                             {a.size.x * 2, a.size.y * 0.5f, a.size.z}});
}

TEST_F(DxScale, TheSkipBandIsOpenAndCoversHeightAndNegativeSizes) {
    struct Case {
        float width, height;
        bool realigns;
    };
    // The band is open: 0.19, -0.19 and -0.1 fall inside it, while 0.2 on either side falls
    // outside and realigns.
    const Case cases[] = {
        {1, 0.19f, false}, {1, -0.19f, false}, {-0.1f, 1, false},
        {1, 0.2f, true},   {0.2f, 1, true},    {1, 2, true},
    };
    for (const Case& c : cases) {
        // A fresh owner and parent for each case, so that no size recorded in one case carries
        // into the next.
        TComponent caseOwner;
        auto* parent = new TdxDummy(&caseOwner);
        TdxMesh* mesh = PlaceMesh(caseOwner, *parent, a);
        parent->SetWidth(c.width);
        parent->SetHeight(c.height);
        parent->SetDepth(3); // a realign would scale Z by 3
        // A realign turns a's depth of 0.5 into 1.5.
        EXPECT_EQ(mesh->Depth() == a.size.z * 3, c.realigns) << c.width << " x " << c.height;
    }
}

TEST_F(DxScale, NoScalingUnlessAllSixSizesArePositive) {
    TdxMesh* first = PlaceMesh(owner, node, a);
    node.SetDepth(0); // recorded, nothing scaled
    ExpectPlacement(*first, a);
    node.SetDepth(2); // the previous size had depth 0: recorded, nothing scaled
    ExpectPlacement(*first, a);
    node.SetWidth(3); // (3, 1, 2) against (1, 1, 2)
    ExpectPlacement(*first, {{a.position.x * 3, a.position.y, a.position.z},
                             {a.size.x * 3, a.size.y, a.size.z}});
}

TEST_F(DxScale, HiddenAndUnalignedChildrenStayPut) {
    TdxMesh* hidden = PlaceMesh(owner, node, a);
    hidden->SetVisible(false);
    TdxMesh* unaligned = PlaceMesh(owner, node, b);
    unaligned->SetAlign(dxNone);
    TdxMesh* aligned = PlaceMesh(owner, node, b);
    // Only the visible mesh with dxScale alignment doubles; the hidden one and the one set to
    // dxNone keep their placement.
    Resize(node, 2, 2, 2);
    ExpectPlacement(*hidden, a);
    ExpectPlacement(*unaligned, b);
    ExpectPlacement(*aligned, {b.position * 2, b.size * 2});
}

TEST_F(DxScale, ScalingReachesGrandchildrenThroughTheChildsOwnSize) {
    auto* group = new TdxDummy(&owner);
    group->SetParent(&node);
    group->SetAlign(dxScale);
    TdxMesh* leaf = PlaceMesh(owner, *group, a);
    Resize(node, 2, 2, 2);
    // The group's width doubles with the node's, from 1 to 2, and that change of the group's own
    // size is what scales the leaf.
    EXPECT_FLOAT_EQ(group->Width(), 2);
    ExpectPlacement(*leaf, {a.position * 2, a.size * 2});
}

} // namespace
} // namespace quorvane
