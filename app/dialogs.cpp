/*
 * Implements the Qt side of the dialog seam. Each dialog object's Execute hands itself to its
 * TDialogs, and TQtDialogs shows a modal Qt dialog, copying settings in and the user's choice back
 * out. Open and save share one file-dialog routine, and the colour dialog converts between
 * 0x00BBGGRR and QColor.
 */
#include "app/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace quorvane {

bool TOpenDialog::Execute() {
    return dialogs_.RunOpen(*this);
}
bool TSaveDialog::Execute() {
    return dialogs_.RunSave(*this);
}
bool TColorDialog::Execute() {
    return dialogs_.RunColor(*this);
}

// Turns bar-separated label/pattern pairs into Qt filters joined by ";;":
// "Icons|*.ico;*.png|All|*.*" gives "Icons (*.ico *.png);;All (*.*)". A trailing label with no
// pattern is dropped, and an empty string yields an empty result.
std::string QtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;").toStdString();
}

namespace {

bool RunFileDialog(QWidget* parent, TFileDialog& dialog, QFileDialog::AcceptMode mode) {
    QFileDialog box(parent);
    box.setAcceptMode(mode);
    box.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
    box.setNameFilters(QString::fromStdString(QtNameFilters(dialog.Filter)).split(";;"));
    box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.OverwritePrompt);
    if (!dialog.DefaultExt().empty()) {
        // DefaultExt keeps a leading ".", which Qt's suffix must not have, so ".png" becomes
        // "png".
        box.setDefaultSuffix(QString::fromStdString(dialog.DefaultExt().substr(1)));
    }
    if (!dialog.FileName.empty()) {
        box.selectFile(QString::fromStdString(dialog.FileName));
    }
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return false;
    }
    dialog.FileName = box.selectedFiles().first().toStdString();
    return true;
}

} // namespace

bool TQtDialogs::RunOpen(TOpenDialog& dialog) {
    return RunFileDialog(parent_, dialog, QFileDialog::AcceptOpen);
}

bool TQtDialogs::RunSave(TSaveDialog& dialog) {
    return RunFileDialog(parent_, dialog, QFileDialog::AcceptSave);
}

bool TQtDialogs::RunColor(TColorDialog& dialog) {
    const uint32_t c = dialog.Color;
    // Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    const QColor initial(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, parent_);
    if (!chosen.isValid()) {
        return false;
    }
    dialog.Color = static_cast<uint32_t>(chosen.red()) |
                   (static_cast<uint32_t>(chosen.green()) << 8) |
                   (static_cast<uint32_t>(chosen.blue()) << 16);
    return true;
}

bool TQtDialogs::ShowError(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, "Quorvane", QString::fromStdString(message),
                    QMessageBox::Ok | QMessageBox::Cancel, parent_);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

} // namespace quorvane
