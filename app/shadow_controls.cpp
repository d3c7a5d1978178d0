#include "app/form_main.h"
#include "app/widgets/rectangle.h"
#include "app/widgets/track_bar.h"
#include "platform/color.h"

#include <QLabel>
#include <cmath>

namespace quorvane {

namespace {

QString R(long double v) {
    return QString::number(static_cast<long long>(std::nearbyint(v)));
}

} // namespace

void TfrmMain::checkShadowChange() {
    ScheduleUpdate();
}

void TfrmMain::shadowDirTrackChange() {
    shadowDirLabel->setText(R(shadowDirTrack->Value()));
    ScheduleUpdate();
}

void TfrmMain::shadowDistTrackChange() {
    shadowDistLabel->setText(R(shadowDistTrack->Value()));
    ScheduleUpdate();
}

void TfrmMain::shadowOpacityTrackChange() {
    shadowOpacityLabel->setText(R(shadowOpacityTrack->Value()) + "%");
    ScheduleUpdate();
}

void TfrmMain::shadowSoftnessTrackChange() {
    shadowSoftnessLabel->setText(R(static_cast<long double>(shadowSoftnessTrack->Value()) / 10));
    ScheduleUpdate();
}

void TfrmMain::shadowColorClick() {
    ChooseSwatchColor(*shadowColorRect);
    ScheduleUpdate();
}

bool TfrmMain::ChooseSwatchColor(TvxRectangle& swatch) {
    const TAlphaColor value = dxStrToColor(swatch.FillColor());
    ColorDialog1->Color = SwapColorRB(value) & 0x00FFFFFF;
    if (!ColorDialog1->Execute()) {
        return false;
    }
    swatch.SetFillColor(dxColorToStr(SwapColorRB(ColorDialog1->Color) | 0xFF000000));
    return true;
}

} // namespace quorvane
