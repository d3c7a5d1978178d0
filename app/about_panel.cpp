/*
 * Slides the about layer in from above the toolbar and back out, opens the maker, component and
 * help pages in the system browser, and quits the application. Opening makes the layer visible,
 * parks it above the view at depth 5, then animates Y and Z together. Closing waits on the Y slide
 * before hiding the layer, so it stays visible until it has left the view. Every link goes through
 * OpenURL, which drops relative or malformed addresses.
 */
#include "app/form_main.h"
#include "app/widgets/layer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <cmath>

namespace quorvane {

const char* const MakerSiteURL = "https://www.quorvane.example/";
const char* const ComponentPackSiteURL = "https://components.example/?from=quorvane";
const char* const HelpPageURL = "https://www.quorvane.example/quorvane/help/index.html";

void TfrmMain::btnAboutClick() {
    const float h = layerAbout->Height();
    const float t = layerToolbar->Height();
    layerAbout->SetVisible(true);
    // With the 191-high layer and 62-high toolbar built in the layout, Y starts at -95.5 - 62 =
    // -157.5, and the slide ends at trunc(95.5) + 62 = 157.
    layerAbout->Position().SetY(-(h / 2) - t);
    layerAbout->Position().SetZ(5);
    TdxPosition& position = layerAbout->Position();
    animations_.AnimateFloat(
        "Position.Y", [&position] { return position.Y(); },
        [&position](float v) { position.SetY(v); }, std::trunc(h / 2) + t, 0.5f);
    animations_.AnimateFloat(
        "Position.Z", [&position] { return position.Z(); },
        [&position](float v) { position.SetZ(v); }, 0, 0.5f);
}

void TfrmMain::btnAboutCloseClick() {
    const float h = layerAbout->Height();
    const float t = layerToolbar->Height();
    TdxPosition& position = layerAbout->Position();
    animations_.AnimateFloat(
        "Position.Z", [&position] { return position.Z(); },
        [&position](float v) { position.SetZ(v); }, 5, 0.2f);
    // Blocks here, processing events, until the slide-out ends or another Y animation replaces it;
    // only then is the layer hidden.
    animations_.AnimateFloatWait(
        "Position.Y", [&position] { return position.Y(); },
        [&position](float v) { position.SetY(v); }, -(h / 2) - t, 0.5f);
    layerAbout->SetVisible(false);
}

void TfrmMain::OpenURL(const std::string& URL) {
    // StrictMode rejects malformed text instead of repairing it.
    const QUrl url(QString::fromStdString(URL), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        return;
    }
    QDesktopServices::openUrl(url);
}

void TfrmMain::Label5MouseUp() {
    OpenURL(MakerSiteURL);
}

void TfrmMain::Label6MouseUp() {
    OpenURL(ComponentPackSiteURL);
}

void TfrmMain::BitmapButton1Click() {
    OpenURL(HelpPageURL);
}

void TfrmMain::Exit1Click() {
    QApplication::quit();
}

} // namespace quorvane
