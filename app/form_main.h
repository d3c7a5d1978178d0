#pragma once

#include "app/dialogs.h"
#include "app/float_animation.h"
#include "platform/dx/component.h"
#include "platform/dx/mouse.h"
#include "platform/dx/vector.h"

#include <QMainWindow>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace quorvane {

class TdxBitmapList;
class TdxCamera;
class TdxDummy;
class TdxGUIObjectLayer;
class TdxLight;
class TdxObject;
class TdxOffscreenBitmap;
class TdxRoundCube;
class TdxScene;
class TdxSceneView;
class TdxVisualObject;
class TvxBitmap;
class TvxCheckBox;
class TvxImage;
class TvxLinkLabel;
class TvxListBox;
class TvxRectangle;
class TvxSpeedButton;
class TvxTrackBar;

// The program's one window: the 3D view with its scene, the control layers over it, the
// previews, and the handlers of everything the user does.
class TfrmMain : public QMainWindow {
public:
    // dialogs: the seam to the modal dialogs and the error box; nullptr uses Qt's.
    explicit TfrmMain(std::unique_ptr<TDialogs> dialogs = nullptr);
    ~TfrmMain() override;

    // Owns every scene object of the window, the imported meshes included.
    TComponent Components;

    // 3D view and scene.
    TdxSceneView* View = nullptr;
    std::unique_ptr<TdxScene> dxScene1;
    TdxVisualObject* Root2 = nullptr;
    TdxGUIObjectLayer* HintLayout = nullptr;
    TdxGUIObjectLayer* ScreenVGLayer2 = nullptr;
    TdxDummy* CameraZ = nullptr;
    TdxDummy* CameraX = nullptr;
    TdxCamera* Camera1 = nullptr;
    TdxLight* Light1 = nullptr;
    TdxLight* Light2 = nullptr;
    TdxGUIObjectLayer* ScreenVGLayer3 = nullptr;
    TdxDummy* MeshOwner = nullptr;
    TdxRoundCube* RoundCube1 = nullptr;
    TdxGUIObjectLayer* layerAbout = nullptr;
    TdxGUIObjectLayer* layerToolbar = nullptr;
    TdxBitmapList* dxBitmapList1 = nullptr;

    // Control panel.
    TvxCheckBox* modelTransform = nullptr;
    TvxTrackBar* modelRotateX = nullptr;
    TvxTrackBar* modelRotateY = nullptr;
    TvxTrackBar* modelRotateZ = nullptr;
    QLabel* modelRotateXlabel = nullptr;
    QLabel* modelRotateYlabel = nullptr;
    QLabel* modelRotateZlabel = nullptr;
    TvxCheckBox* checkShadow = nullptr;
    TvxTrackBar* shadowDirTrack = nullptr;
    TvxTrackBar* shadowDistTrack = nullptr;
    TvxTrackBar* shadowOpacityTrack = nullptr;
    TvxTrackBar* shadowSoftnessTrack = nullptr;
    QLabel* shadowDirLabel = nullptr;
    QLabel* shadowDistLabel = nullptr;
    QLabel* shadowOpacityLabel = nullptr;
    QLabel* shadowSoftnessLabel = nullptr;
    TvxSpeedButton* shadowColor = nullptr;
    TvxRectangle* shadowColorRect = nullptr;
    QLabel* Label4 = nullptr;
    TvxListBox* MeshList = nullptr;

    // Previews.
    TvxImage* image16 = nullptr;
    TvxImage* image32 = nullptr;
    TvxImage* image48 = nullptr;
    TvxImage* image64 = nullptr;
    TvxImage* image128 = nullptr;
    TvxImage* image256 = nullptr;

    // Toolbar.
    QToolButton* btnLoad = nullptr;
    QComboBox* popupFormat = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnAbout = nullptr;
    QToolButton* BitmapButton1 = nullptr;

    // Hint layer.
    TvxTrackBar* TrackBar1 = nullptr;

    // About layer.
    QLabel* labelVersion = nullptr;
    TvxLinkLabel* Label5 = nullptr;
    TvxLinkLabel* Label6 = nullptr;
    QPushButton* btnAboutClose = nullptr;

    // Menu.
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;

    // Dialogs and timer.
    std::unique_ptr<TDialogs> Dialogs;
    std::unique_ptr<TOpenDialog> OpenDialog;
    std::unique_ptr<TSaveDialog> icnsSave;
    std::unique_ptr<TSaveDialog> icoSave;
    std::unique_ptr<TSaveDialog> pngSave;
    std::unique_ptr<TColorDialog> ColorDialog1;
    QTimer* UpdateTimer = nullptr;

    // Fields of the window.
    TdxVector FMouseDownPos;
    bool FMouseDown = false;
    std::unique_ptr<TvxBitmap> FSnapshot;
    std::unique_ptr<TdxOffscreenBitmap> FOffscreen3D;
    std::string FFileName;

    void FormCreate();
    void FormDestroy();
    void FormResize();

    // Preview rendering.
    void ScheduleUpdate();
    void UpdateTimerTimer();
    void RenderPreviews();
    // The steps of RenderPreviews: the 3D render of the model node (false when there is no
    // OpenGL context), the flip of the read-back rows into FSnapshot, the 256-pixel master, its
    // drop shadow and the six previews drawn from it.
    bool RenderModel();
    void FlipIntoSnapshot();
    void DrawMaster(TvxBitmap& master);
    void AddShadow(TvxBitmap& master);
    void FillPreviews(const TvxBitmap& master);

    // Mesh list.
    void RebuildMeshList();
    void MeshListChange();
    void MeshMouseUp(TdxObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y,
                     const TdxVector& rayPos, const TdxVector& rayDir);
    void MeshVisibleChange(TvxCheckBox* Sender);
    void MeshColorClick(TvxSpeedButton* Sender);

    // Load and save.
    void btnLoadClick();
    void LoadModel(const std::string& FileName);
    void btnSaveClick();

    // View navigation and model rotation.
    void Root2MouseDown(TdxObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y,
                        const TdxVector& rayPos, const TdxVector& rayDir);
    void Root2MouseMove(TdxObject* Sender, TShiftState Shift, float X, float Y,
                        const TdxVector& rayPos, const TdxVector& rayDir);
    void Root2MouseUp(TdxObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y,
                      const TdxVector& rayPos, const TdxVector& rayDir);
    void Root2MouseWheel(TdxObject* Sender, TShiftState Shift, int WheelDelta,
                         const TdxPoint& MousePos, bool& Handled);
    void TrackBar1Change();
    void modelRotateXChange();
    void modelRotateYChange();
    void modelRotateZChange();

    // Shadow controls.
    void checkShadowChange();
    void shadowDirTrackChange();
    void shadowDistTrackChange();
    void shadowOpacityTrackChange();
    void shadowSoftnessTrackChange();
    void shadowColorClick();
    // Opens the colour dialog on a swatch's colour; on confirmation the swatch takes the chosen
    // colour, fully opaque, and the result is true.
    bool ChooseSwatchColor(TvxRectangle& swatch);

    // About panel, links and exit.
    void btnAboutClick();
    void btnAboutCloseClick();
    void Label5MouseUp();
    void Label6MouseUp();
    void BitmapButton1Click();
    void Exit1Click();
    void OpenURL(const std::string& URL);

    // Runs a handler under the window's error box.
    void Guard(const std::function<void()>& handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildScene();
    void BuildMenu();
    void BuildToolbar();
    void BuildControlPanel();
    void BuildPreviewPanel();
    void BuildHintLayer();
    void BuildAboutLayer();
    void WireHandlers();
    void DockLayers();

    TFloatAnimations animations_;
};

// The web addresses of the about panel and the help button.
extern const char* const MakerSiteURL;
extern const char* const ComponentPackSiteURL;
extern const char* const HelpPageURL;

} // namespace quorvane
