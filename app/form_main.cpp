/*
 * Builds the main window. The dialog objects are created on one TDialogs, then the scene, menu and
 * overlay layers are built in a fixed order, handlers wired, layers docked and the window centred.
 * FormCreate runs last, under the error guard. Resizes of the scene view reach eventFilter, which
 * re-docks the layers and calls FormResize. Teardown frees the offscreen buffers, then the view,
 * then the scene.
 */
#include "app/form_main.h"

#include "app/handler_guard.h"
#include "app/widgets/eye_check_box.h"
#include "app/widgets/layer.h"
#include "app/widgets/list_box.h"
#include "app/widgets/rectangle.h"
#include "app/widgets/track_bar.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/camera.h"
#include "platform/dx/dummy.h"
#include "platform/dx/light.h"
#include "platform/dx/round_cube.h"
#include "platform/dx/scene.h"
#include "platform/render/offscreen_bitmap.h"
#include "platform/render/scene_view.h"
#include "platform/vx/bitmap.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace quorvane {

// A null argument falls back to Qt dialogs parented to this window; the dialog objects below hold
// references to *Dialogs.
TfrmMain::TfrmMain(std::unique_ptr<TDialogs> dialogs)
    : Dialogs(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>(this)) {
    setObjectName("frmMain");
    setWindowTitle("Quorvane");
    resize(1082, 695);
    setMinimumSize(600, 500);

    OpenDialog = std::make_unique<TOpenDialog>(*Dialogs);
    icnsSave = std::make_unique<TSaveDialog>(*Dialogs);
    icoSave = std::make_unique<TSaveDialog>(*Dialogs);
    pngSave = std::make_unique<TSaveDialog>(*Dialogs);
    ColorDialog1 = std::make_unique<TColorDialog>(*Dialogs);
    const struct {
        TSaveDialog* dialog;
        const char* ext;
        const char* filter;
    } saves[] = {{icnsSave.get(), "icns", "Mac OS X Icon|*.icns"},
                 {icoSave.get(), "ico", "Windows Vista Icon|*.ico"},
                 {pngSave.get(), "png", "Portable Network Graphics|*.png"}};
    // All three save dialogs prompt before overwriting, and SetDefaultExt turns "icns" into
    // ".icns".
    for (const auto& save : saves) {
        save.dialog->SetDefaultExt(save.ext);
        save.dialog->Filter = save.filter;
        save.dialog->OverwritePrompt = true;
    }

    // A precise timer: the coarse default may fire up to 5 % early.
    UpdateTimer = new QTimer(this);
    UpdateTimer->setTimerType(Qt::PreciseTimer);
    UpdateTimer->setInterval(500);

    // Order matters: BuildScene creates View, which the layer builders attach to, and Root2, which
    // WireHandlers hooks. The menu actions must exist before they are connected, and DockLayers
    // needs every layer built.
    BuildScene();
    BuildMenu();
    BuildToolbar();
    BuildControlPanel();
    BuildPreviewPanel();
    BuildHintLayer();
    BuildAboutLayer();
    WireHandlers();
    DockLayers();

    // Centred on the screen when shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    // Runs guarded, so a start-up error shows the error box instead of escaping the constructor.
    Guard([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() {
    // The view is nulled before the scene goes, and DockLayers returns early on a null View.
    FormDestroy();
    // The view lets go of the scene before the scene objects are freed with Components.
    delete View;
    View = nullptr;
    dxScene1.reset();
}

void TfrmMain::Guard(const std::function<void()>& handler) {
    RunGuarded(*Dialogs, handler);
}

void TfrmMain::BuildScene() {
    dxScene1 = std::make_unique<TdxScene>(&Components);
    dxScene1->SetBackground("#FFDFDFDF");
    dxScene1->SetAmbient("#FF202020");

    dxBitmapList1 = new TdxBitmapList(&Components);
    dxScene1->SetBitmapList(dxBitmapList1);

    Root2 = new TdxVisualObject(&Components);
    Root2->SetParent(dxScene1.get());
    dxScene1->SetRoot(Root2);

    // The camera hangs from two dummies: CameraZ turns -33° about Z, CameraX tilts 20° about X,
    // and the camera sits 10 units along -Y.
    CameraZ = new TdxDummy(&Components);
    CameraZ->SetParent(Root2);
    CameraZ->RotateAngle().SetVector({0, 0, -33});
    CameraX = new TdxDummy(&Components);
    CameraX->SetParent(CameraZ);
    CameraX->RotateAngle().SetVector({20, 0, 0});
    Camera1 = new TdxCamera(&Components);
    Camera1->SetParent(CameraX);
    Camera1->Position().SetVector({0, -10, 0});
    dxScene1->SetCamera(Camera1);

    Light1 = new TdxLight(&Components);
    // Both lights are children of the camera, and the spot light starts disabled.
    Light1->SetParent(Camera1);
    Light1->SetLightType(dxLightDirectional);
    Light1->Position().SetVector({5, 0, 5});
    Light1->RotateAngle().SetVector({9.10299f, 0, -20.9171f});
    Light2 = new TdxLight(&Components);
    Light2->SetParent(Camera1);
    Light2->SetLightType(dxLightSpot);
    Light2->SetEnabled(false);
    Light2->Position().SetVector({-7, 0, 5});
    Light2->RotateAngle().SetVector({20.6517f, 0, 33.1214f});

    MeshOwner = new TdxDummy(&Components);
    MeshOwner->SetParent(Root2);
    RoundCube1 = new TdxRoundCube(&Components);
    RoundCube1->SetParent(MeshOwner);
    RoundCube1->Material().SetDiffuse("#FFEE6F8C");
    RoundCube1->Material().SetAmbient("#FF303030");
    RoundCube1->Material().SetFillMode(dxSolid);

    View = new TdxSceneView(this);
    View->SetScene(dxScene1.get());
    setCentralWidget(View);
    View->installEventFilter(this);
}

void TfrmMain::BuildMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    Open1 = file->addAction("&Load...");
    Save1 = file->addAction("&Save...");
    file->addSeparator();
    Exit1 = file->addAction("E&xit");
    QMenu* help = menuBar()->addMenu("&Help");
    About1 = help->addAction("&About...");
}

void TfrmMain::DockLayers() {
    if (!View) {
        return;
    }
    quorvane::DockLayers({layerToolbar, ScreenVGLayer2, ScreenVGLayer3, HintLayout, layerAbout},
                         View->size());
    // Raising in this order leaves the toolbar topmost and the about box just under it.
    for (TdxGUIObjectLayer* layer :
         {HintLayout, ScreenVGLayer2, ScreenVGLayer3, layerAbout, layerToolbar}) {
        layer->raise();
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // Layers are re-docked before FormResize runs; the event still passes on to the base filter.
    if (watched == View && event->type() == QEvent::Resize) {
        DockLayers();
        Guard([this] { FormResize(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::FormCreate() {
    labelVersion->setText("Version 1.15");
    // The offscreen 3D bitmap takes its 1024 by 1024 size from the snapshot, so the snapshot must
    // exist first.
    FSnapshot = std::make_unique<TvxBitmap>(1024, 1024);
    FOffscreen3D = std::make_unique<TdxOffscreenBitmap>(FSnapshot->Width(), FSnapshot->Height());
    RoundCube1->SetTagString("Rounded Cube");
    RebuildMeshList();
    RenderPreviews();
}

void TfrmMain::FormDestroy() {
    FOffscreen3D.reset();
    FSnapshot.reset();
}

} // namespace quorvane
