// The window description: the control layers over the 3D view, their controls and the wiring
// of every event to its handler.
#include "app/form_main.h"
#include "app/widgets/eye_check_box.h"
#include "app/widgets/layer.h"
#include "app/widgets/link_label.h"
#include "app/widgets/list_box.h"
#include "app/widgets/pictures.h"
#include "app/widgets/preview_frame.h"
#include "app/widgets/rectangle.h"
#include "app/widgets/speed_button.h"
#include "app/widgets/track_bar.h"
#include "platform/dx/visual_object.h"
#include "platform/render/scene_view.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Sizes text in pixels rather than points so it fits the fixed pixel geometry used throughout the
// layout.
QFont PixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A flat, light panel with a rounded border.
QFrame* MakePanel(const QString& name, QWidget* parent) {
    // The style rule is scoped by object name, so it styles the panel itself and not its child
    // widgets; each panel needs a name no other widget under the window uses for the rule to hit
    // only it.
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setStyleSheet(QString("#%1 { background: rgba(250, 250, 250, 238); border: 1px solid "
                                 "#c6c6c6; border-radius: 7px; }")
                             .arg(name));
    return panel;
}

// Builds a toolbar button with a 32-pixel icon drawn from picture and its text under it; each
// caller then fixes the button's size.
QToolButton* MakeToolButton(const QString& text, TPicture picture, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(QIcon(DrawPicture(picture, 32)));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFont(PixelFont(11));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One slider row: caption on the left (73 wide, right-aligned), value label on the right
// (36 wide, centred, 10-pixel text) and the slider between them.
QWidget* MakeSliderRow(const QString& caption, TvxTrackBar* slider, QLabel* value,
                       QWidget* parent) {
    // The 14-pixel row height bounds the slider and both labels; the slider, with stretch 1, takes
    // whatever width is left after 73 + 36 and two 4-pixel gaps.
    auto* row = new QWidget(parent);
    row->setFixedHeight(14);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(caption, row);
    label->setFont(PixelFont(11));
    label->setFixedWidth(73);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reparenting into the row means the row, and through it the panel, owns the slider and value
    // label that the caller created without a parent.
    slider->setParent(row);
    value->setParent(row);
    value->setFont(PixelFont(10));
    value->setFixedWidth(36);
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet("color: #2b2b2b; background: #ececec; border-radius: 3px;");
    layout->addWidget(label);
    layout->addWidget(slider, 1);
    layout->addWidget(value);
    return row;
}

} // namespace

// Builds the 62-high top layer. Load sits on the left, and the format picker, arrow and Save sit
// in a 277-wide group between two stretches. The hidden Manual button and About sit on the right.
void TfrmMain::BuildToolbar() {
    layerToolbar = new TdxGUIObjectLayer(TLayerAlign::Top, QSize(1066, 62), View);
    auto* bar = MakePanel("ToolBar1", layerToolbar);
    bar->setStyleSheet("#ToolBar1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 #fbfbfb, stop:1 #e9e9e9); border-bottom: 1px solid #bdbdbd; }");
    // A zero-margin outer layout makes the styled panel fill the whole layer.
    auto* outer = new QHBoxLayout(layerToolbar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bar);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    btnLoad = MakeToolButton("Load...", TPicture::Load, bar);
    btnLoad->setFixedSize(63, 58);
    layout->addWidget(btnLoad);
    // Equal stretches on both sides keep the format group centred between Load and the right-hand
    // buttons as the window widens.
    layout->addStretch(1);

    auto* processLayout = new QWidget(bar);
    processLayout->setFixedSize(277, 58);
    auto* process = new QHBoxLayout(processLayout);
    process->setContentsMargins(0, 0, 0, 0);
    process->setSpacing(6);
    auto* control7 = new QWidget(processLayout);
    control7->setFixedWidth(149);
    auto* control7Layout = new QVBoxLayout(control7);
    control7Layout->setContentsMargins(0, 8, 0, 8);
    control7Layout->setSpacing(3);
    auto* label1 = new QLabel("Select Format:", control7);
    label1->setFont(PixelFont(11));
    popupFormat = new QComboBox(control7);
    popupFormat->addItems({"Mac OS X Icon", "Windows Icon", "PNG Image"});
    popupFormat->setCurrentIndex(0);
    popupFormat->setFixedSize(137, 21);
    popupFormat->setFont(PixelFont(11));
    control7Layout->addWidget(label1);
    control7Layout->addWidget(popupFormat);
    auto* image1 = new QLabel(processLayout);
    // The arrow is drawn in dark grey at alpha 153 of 255.
    image1->setPixmap(DrawPicture(TPicture::Arrow, 24, QColor(0x3a, 0x3a, 0x3a, 153)));
    btnSave = MakeToolButton("Save...", TPicture::Save, processLayout);
    btnSave->setFixedSize(70, 58);
    process->addWidget(control7);
    process->addWidget(image1);
    process->addWidget(btnSave);
    layout->addWidget(processLayout);
    layout->addStretch(1);

    BitmapButton1 = MakeToolButton("Manual", TPicture::Manual, bar);
    BitmapButton1->setFixedSize(52, 58);
    // The Manual button is built and wired but hidden, so its click handler cannot be reached from
    // the toolbar.
    BitmapButton1->setVisible(false);
    layout->addWidget(BitmapButton1);
    btnAbout = MakeToolButton("About...", TPicture::About, bar);
    btnAbout->setFixedSize(62, 58);
    layout->addWidget(btnAbout);
}

void TfrmMain::BuildControlPanel() {
    // Builds the 256-wide left layer from three stacked panels: model rotation (88 high), shadow
    // settings (130 high) and the mesh list, which takes the remaining height.
    ScreenVGLayer3 = new TdxGUIObjectLayer(TLayerAlign::Left, QSize(256, 575), View);
    auto* root1 = new QVBoxLayout(ScreenVGLayer3);
    root1->setContentsMargins(3, 3, 3, 3);
    root1->setSpacing(3);

    // Model transformation.
    auto* panel1 = MakePanel("Panel1", ScreenVGLayer3);
    panel1->setFixedHeight(88);
    auto* p1 = new QVBoxLayout(panel1);
    p1->setContentsMargins(8, 5, 8, 6);
    p1->setSpacing(5);
    modelTransform = new TvxCheckBox("Model Transformation", panel1);
    modelTransform->setFont(PixelFont(11, true));
    p1->addWidget(modelTransform);
    // Rotation sliders span -180 to 180; the value labels start with texts set here, not read back
    // from the sliders.
    modelRotateX = new TvxTrackBar(-180, 180, 2, 2);
    modelRotateY = new TvxTrackBar(-180, 180, 2, 2);
    modelRotateZ = new TvxTrackBar(-180, 180, 2, 2);
    // Created without a parent; MakeSliderRow reparents each label into its row.
    modelRotateXlabel = new QLabel("0");
    modelRotateYlabel = new QLabel("0");
    modelRotateZlabel = new QLabel("0");
    p1->addWidget(MakeSliderRow("X Rotation:", modelRotateX, modelRotateXlabel, panel1));
    p1->addWidget(MakeSliderRow("Y Rotation:", modelRotateY, modelRotateYlabel, panel1));
    p1->addWidget(MakeSliderRow("Z Rotation:", modelRotateZ, modelRotateZlabel, panel1));
    root1->addWidget(panel1);

    // Shadow.
    auto* panel3 = MakePanel("Panel3", ScreenVGLayer3);
    panel3->setFixedHeight(130);
    auto* p3 = new QVBoxLayout(panel3);
    p3->setContentsMargins(8, 5, 8, 6);
    p3->setSpacing(5);
    checkShadow = new TvxCheckBox("Show Shadow", panel3);
    checkShadow->setFont(PixelFont(11, true));
    p3->addWidget(checkShadow);
    shadowDirTrack = new TvxTrackBar(-180, 180, 5, 45);
    shadowDistTrack = new TvxTrackBar(0, 20, 1, 3);
    shadowOpacityTrack = new TvxTrackBar(1, 100, 2, 60);
    shadowSoftnessTrack = new TvxTrackBar(20, 100, 2, 30);
    shadowDirLabel = new QLabel("45");
    shadowDistLabel = new QLabel("3");
    shadowOpacityLabel = new QLabel("60%");
    shadowSoftnessLabel = new QLabel("3");
    p3->addWidget(MakeSliderRow("Direction:", shadowDirTrack, shadowDirLabel, panel3));
    p3->addWidget(MakeSliderRow("Disatance:", shadowDistTrack, shadowDistLabel, panel3));
    p3->addWidget(MakeSliderRow("Opacity:", shadowOpacityTrack, shadowOpacityLabel, panel3));
    p3->addWidget(MakeSliderRow("Blur:", shadowSoftnessTrack, shadowSoftnessLabel, panel3));
    auto* colorRow = new QWidget(panel3);
    colorRow->setFixedHeight(21);
    auto* colorLayout = new QHBoxLayout(colorRow);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->setSpacing(4);
    auto* colorCaption = new QLabel("Color:", colorRow);
    colorCaption->setFont(PixelFont(11));
    colorCaption->setFixedWidth(73);
    colorCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The colour button shows a rounded rectangle filled opaque black, padded 8 by 4 inside the 65
    // by 17 button.
    shadowColor = new TvxSpeedButton(colorRow);
    shadowColor->setFixedSize(65, 17);
    shadowColorRect = new TvxRectangle;
    shadowColorRect->SetPadding(QMargins(8, 4, 8, 4));
    shadowColorRect->SetRadius(6);
    shadowColorRect->SetFillColor("#FF000000");
    shadowColor->SetContent(shadowColorRect);
    colorLayout->addWidget(colorCaption);
    colorLayout->addWidget(shadowColor);
    colorLayout->addStretch(1);
    p3->addWidget(colorRow);
    root1->addWidget(panel3);

    // Meshes.
    auto* panel2 = MakePanel("Panel2", ScreenVGLayer3);
    auto* p2 = new QVBoxLayout(panel2);
    p2->setContentsMargins(4, 5, 4, 4);
    p2->setSpacing(3);
    Label4 = new QLabel("Meshs", panel2);
    Label4->setFont(PixelFont(11, true));
    // The 35-pixel left margin indents the heading text within its panel.
    Label4->setContentsMargins(35, 0, 0, 0);
    p2->addWidget(Label4);
    MeshList = new TvxListBox(panel2);
    MeshList->setStyleSheet(
        "QListWidget { background: white; border: 1px solid #d2d2d2; border-radius: 4px; }"
        "QListWidget::item:selected { background: #cfe2f7; }"
        "QScrollBar:vertical { width: 16px; }");
    // Stretch 1 on both the list and its panel gives the list all height the two fixed-height
    // panels leave free.
    p2->addWidget(MeshList, 1);
    root1->addWidget(panel2, 1);
}

void TfrmMain::BuildPreviewPanel() {
    // Places six preview frames, one per icon size from 16 to 256, at absolute positions in a
    // 279-wide right layer without a layout manager.
    ScreenVGLayer2 = new TdxGUIObjectLayer(TLayerAlign::Right, QSize(279, 575), View);
    // Each entry holds where the frame's image pointer is stored, the caption, the frame's
    // rectangle in the layer, the pixel size it previews and where the image sits inside the
    // frame.
    const struct {
        TvxImage** image;
        const char* caption;
        QRect frame;
        int size;
        QPointF imageAt;
    } frames[] = {
        {&image16, "16x16", QRect(8, 11, 85, 76), 16, QPointF(35.118, 21)},
        {&image32, "32x32", QRect(97, 11, 85, 76), 32, QPointF(27, 13)},
        {&image48, "48x48", QRect(187, 11, 85, 76), 48, QPointF(18, 6)},
        {&image64, "64x64", QRect(8, 104, 120, 154), 64, QPointF(31, 36)},
        {&image128, "128x128", QRect(136, 104, 136, 154), 128, QPointF(4, 5)},
        {&image256, "256x256", QRect(8, 274, 264, 283), 256, QPointF(4, 4)},
    };
    // Decorative lines joining the rows of frames.
    for (const QRect& line :
         {QRect(50, 87, 1, 17), QRect(204, 87, 1, 17), QRect(140, 258, 1, 16)}) {
        // Each 1-pixel line bridges a gap between frame rows: y 87 to 104 below the first row (11
        // + 76 = 87), and y 258 to 274 below the second (104 + 154 = 258).
        auto* joint = new QFrame(ScreenVGLayer2);
        joint->setGeometry(line);
        joint->setStyleSheet("background: #b8b8b8;");
    }
    for (const auto& f : frames) {
        // The form keeps a pointer into the frame's image, which stays meaningful only while the
        // frame lives in the layer.
        auto* frame = new TPreviewFrame(f.caption, f.size, f.imageAt, ScreenVGLayer2);
        frame->setGeometry(f.frame);
        *f.image = &frame->Image();
    }
}

void TfrmMain::BuildHintLayer() {
    // Builds a 345 by 45 free-floating layer with a translucent black strip of mouse hints in its
    // lower part and a HUD-style slider above it.
    HintLayout = new TdxGUIObjectLayer(TLayerAlign::None, QSize(345, 45), View);
    auto* box = new QFrame(HintLayout);
    box->setObjectName("Rectangle8");
    box->setStyleSheet("#Rectangle8 { background: rgba(0, 0, 0, 79); border-radius: 9px; }");
    // The strip is inset 3 pixels at each side and starts at y 23, giving 339 by 19 and leaving 3
    // pixels below it (23 + 19 = 42).
    box->setGeometry(3, 23, 345 - 6, 45 - 26);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    auto* text1 = new QLabel("Mouse - Rotatation", box);
    text1->setFont(PixelFont(10, true));
    text1->setFixedWidth(130);
    text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text1->setStyleSheet("color: white;");
    auto* text2 = new QLabel("Mouse - Translate", box);
    text2->setFont(PixelFont(10, true));
    text2->setFixedWidth(130);
    text2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text2->setStyleSheet("color: white;");
    auto* path1 = new QLabel(box);
    path1->setPixmap(DrawPicture(TPicture::ShiftKey, 15, Qt::white));
    path1->setFixedSize(15, 15);
    layout->addWidget(text1);
    layout->addStretch(1);
    layout->addWidget(text2);
    layout->addWidget(path1);

    // This slider covers only negative values, -20 to -1, and is centred across the layer: x =
    // (345 - 190) / 2 = 77.
    TrackBar1 = new TvxTrackBar(-20, -1, 0, -10, HintLayout);
    TrackBar1->SetStyle(TvxTrackBar::TStyle::Hud);
    TrackBar1->setGeometry((345 - 190) / 2, 4, 190, 14);
}

void TfrmMain::BuildAboutLayer() {
    // Builds the about box as a hidden 461 by 191 layer; X is fixed here at half the 1066-pixel
    // design width, while btnAboutClick sets Y and Z each time it slides in.
    layerAbout = new TdxGUIObjectLayer(TLayerAlign::None, QSize(461, 191), View);
    layerAbout->SetOpacity(0.95);
    layerAbout->Position().SetX(1066 / 2);
    layerAbout->setVisible(false);
    auto* back = MakePanel("AboutBack", layerAbout);
    back->setStyleSheet("#AboutBack { background: #fafafa; border: 1px solid #686868; "
                        "border-radius: 10px; }");
    // The panel is inset 4 left, 2 top, 6 right and 6 bottom, leaving room for its drop shadow
    // falling down and to the right.
    back->setGeometry(layerAbout->rect().adjusted(4, 2, -6, -6));
    auto* shadow = new QGraphicsDropShadowEffect(back);
    shadow->setColor(Qt::black);
    // Both offsets are 3 × 0.7071, about 2.1 pixels, so the shadow falls diagonally down-right by
    // about 3 pixels.
    shadow->setOffset(3 * 0.7071, 3 * 0.7071);
    shadow->setBlurRadius(0.6 * 20);
    back->setGraphicsEffect(shadow);

    auto* image2 = new QLabel(back);
    image2->setPixmap(DrawPicture(TPicture::Logo, 72));
    image2->setGeometry(18, 18, 72, 72);
    auto* label3 = new QLabel("Quorvane", back);
    label3->setFont(PixelFont(19, true));
    label3->setGeometry(108, 14, 300, 28);
    auto* titleShadow = new QGraphicsDropShadowEffect(label3);
    // 0.6 × 255 truncates to alpha 153.
    titleShadow->setColor(QColor(0, 0, 0, static_cast<int>(0.6 * 255)));
    titleShadow->setOffset(3 * 0.7071, 3 * 0.7071);
    titleShadow->setBlurRadius(0.3 * 20);
    label3->setGraphicsEffect(titleShadow);
    labelVersion = new QLabel(back);
    labelVersion->setFont(PixelFont(12, true));
    labelVersion->setGeometry(108, 44, 300, 18);
    Label5 = new TvxLinkLabel("Made by the Quorvane makers - www.quorvane.example", back);
    Label5->setFont(PixelFont(11));
    Label5->setGeometry(108, 72, 330, 18);
    Label6 = new TvxLinkLabel("3D and 2D scene components - components.example", back);
    Label6->setFont(PixelFont(11));
    Label6->setGeometry(108, 94, 330, 18);

    auto* toolBar2 = new QFrame(back);
    toolBar2->setObjectName("ToolBar2");
    toolBar2->setStyleSheet("#ToolBar2 { border-top: 1px solid #dddddd; }");
    // The button strip takes the panel's bottom 41 pixels inside its 1-pixel border, and OK ends
    // 12 pixels (92 - 80) from the strip's right edge.
    toolBar2->setGeometry(1, back->height() - 42, back->width() - 2, 41);
    btnAboutClose = new QPushButton("OK", toolBar2);
    btnAboutClose->setGeometry(toolBar2->width() - 92, 8, 80, 26);
    btnAboutClose->setCursor(Qt::PointingHandCursor);
}

void TfrmMain::WireHandlers() {
    // Every event goes through Guard, so a handler's exception shows the error box instead of
    // leaving the Qt slot; the three helpers differ only in the signal they hook.
    const auto wire = [this](QAction* action, void (TfrmMain::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { Guard([=, this] { (this->*handler)(); }); });
    };
    const auto click = [this](QAbstractButton* button, void (TfrmMain::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { Guard([=, this] { (this->*handler)(); }); });
    };
    const auto change = [this](TvxTrackBar* slider, void (TfrmMain::*handler)()) {
        slider->SetOnChange([this, handler] { Guard([=, this] { (this->*handler)(); }); });
    };

    // Menu items and toolbar buttons share handlers, so Load, Save and About each reach the same
    // method from either place.
    wire(Open1, &TfrmMain::btnLoadClick);
    wire(Save1, &TfrmMain::btnSaveClick);
    wire(Exit1, &TfrmMain::Exit1Click);
    wire(About1, &TfrmMain::btnAboutClick);
    click(btnLoad, &TfrmMain::btnLoadClick);
    click(btnSave, &TfrmMain::btnSaveClick);
    click(btnAbout, &TfrmMain::btnAboutClick);
    click(btnAboutClose, &TfrmMain::btnAboutCloseClick);
    click(BitmapButton1, &TfrmMain::BitmapButton1Click);
    click(shadowColor, &TfrmMain::shadowColorClick);

    change(TrackBar1, &TfrmMain::TrackBar1Change);
    change(modelRotateX, &TfrmMain::modelRotateXChange);
    change(modelRotateY, &TfrmMain::modelRotateYChange);
    change(modelRotateZ, &TfrmMain::modelRotateZChange);
    change(shadowDirTrack, &TfrmMain::shadowDirTrackChange);
    change(shadowDistTrack, &TfrmMain::shadowDistTrackChange);
    change(shadowOpacityTrack, &TfrmMain::shadowOpacityTrackChange);
    change(shadowSoftnessTrack, &TfrmMain::shadowSoftnessTrackChange);
    // Widgets that expose their own callback members are wired the same way, still through Guard.
    checkShadow->SetOnChange([this] { Guard([this] { checkShadowChange(); }); });
    MeshList->OnChange = [this] { Guard([this] { MeshListChange(); }); };
    Label5->OnMouseUp = [this] { Guard([this] { Label5MouseUp(); }); };
    Label6->OnMouseUp = [this] { Guard([this] { Label6MouseUp(); }); };
    // The timer is connected here but not started.
    connect(UpdateTimer, &QTimer::timeout, this, [this] { Guard([this] { UpdateTimerTimer(); }); });

    // Guard runs its inner lambda before returning, so capturing the event arguments by reference
    // suffices, and Root2MouseWheel can set handled for the caller.
    Root2->OnMouseDown = [this](TdxObject* s, TMouseButton b, TShiftState sh, float x, float y,
                                const TdxVector& p, const TdxVector& d) {
        Guard([&] { Root2MouseDown(s, b, sh, x, y, p, d); });
    };
    Root2->OnMouseMove = [this](TdxObject* s, TShiftState sh, float x, float y, const TdxVector& p,
                                const TdxVector& d) {
        Guard([&] { Root2MouseMove(s, sh, x, y, p, d); });
    };
    Root2->OnMouseUp = [this](TdxObject* s, TMouseButton b, TShiftState sh, float x, float y,
                              const TdxVector& p, const TdxVector& d) {
        Guard([&] { Root2MouseUp(s, b, sh, x, y, p, d); });
    };
    Root2->OnMouseWheel = [this](TdxObject* s, TShiftState sh, int delta, const TdxPoint& pos,
                                 bool& handled) {
        Guard([&] { Root2MouseWheel(s, sh, delta, pos, handled); });
    };
}

} // namespace quorvane
