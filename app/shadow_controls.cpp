/*
 * Shadow slider and colour handlers. Each updates its label where it has one and schedules a
 * preview render; picking a colour goes through the swatch.
 */
#include "app/form_main.h"
#include "app/rounded_text.h"
#include "app/widgets/rectangle.h"
#include "app/widgets/track_bar.h"
#include "platform/color.h"

#include <QLabel>

namespace quorvane {

void TfrmMain::checkShadowChange() {
    ScheduleUpdate();
}

void TfrmMain::shadowDirTrackChange() {
    shadowDirLabel->setText(RoundedText(shadowDirTrack->Value()));
    ScheduleUpdate();
}

void TfrmMain::shadowDistTrackChange() {
    shadowDistLabel->setText(RoundedText(shadowDistTrack->Value()));
    ScheduleUpdate();
}

void TfrmMain::shadowOpacityTrackChange() {
    shadowOpacityLabel->setText(RoundedText(shadowOpacityTrack->Value()) + "%");
    ScheduleUpdate();
}

void TfrmMain::shadowSoftnessTrackChange() {
    // Softness shows in tenths, rounded, so a value of 25 shows as 2 (2.5 goes to the even
    // number).
    shadowSoftnessLabel->setText(
        RoundedText(static_cast<long double>(shadowSoftnessTrack->Value()) / 10));
    ScheduleUpdate();
}

void TfrmMain::shadowColorClick() {
    ChooseSwatchColor(*shadowColorRect);
    ScheduleUpdate();
}

bool TfrmMain::ChooseSwatchColor(TvxRectangle& swatch) {
    const TAlphaColor value = dxStrToColor(swatch.FillColor());
    // The dialog's colour has red and blue swapped relative to the swatch's and carries no alpha,
    // so both are adjusted on the way in.
    ColorDialog1->Color = SwapColorRB(value) & 0x00FFFFFF;
    if (!ColorDialog1->Execute()) {
        return false;
    }
    // On the way back, red and blue are swapped again and alpha is forced to 0xFF.
    swatch.SetFillColor(dxColorToStr(SwapColorRB(ColorDialog1->Color) | 0xFF000000));
    return true;
}

} // namespace quorvane
