#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace quorvane {

class TDialogs;

// A file dialog's settings as the window keeps them between uses. Filter holds label and pattern
// pairs separated by vertical bars ("3DS files (*.3ds)|*.3ds|..."); DefaultExt reads back with
// a leading "."; FileName is the proposal before Execute and the chosen path after it.
class TFileDialog {
public:
    explicit TFileDialog(TDialogs& dialogs) : dialogs_(dialogs) {}
    virtual ~TFileDialog() = default;

    std::string Filter;
    std::string FileName;
    bool OverwritePrompt = false;

    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& ext) {
        defaultExt_ = ext.empty() || ext[0] == '.' ? ext : "." + ext;
    }

    // Runs the dialog modally; true when the user confirms.
    virtual bool Execute() = 0;

protected:
    TDialogs& dialogs_;

private:
    std::string defaultExt_;
};

class TOpenDialog : public TFileDialog {
public:
    using TFileDialog::TFileDialog;
    bool Execute() override;
};

class TSaveDialog : public TFileDialog {
public:
    using TFileDialog::TFileDialog;
    bool Execute() override;
};

// Holds its colour as 0x00BBGGRR.
class TColorDialog {
public:
    explicit TColorDialog(TDialogs& dialogs) : dialogs_(dialogs) {}
    uint32_t Color = 0;
    bool Execute();

private:
    TDialogs& dialogs_;
};

// The one seam through which the window reaches modal dialogs and the error box; tests put their
// own in its place.
class TDialogs {
public:
    virtual ~TDialogs() = default;
    virtual bool RunOpen(TOpenDialog& dialog) = 0;
    virtual bool RunSave(TSaveDialog& dialog) = 0;
    virtual bool RunColor(TColorDialog& dialog) = 0;
    // Shows an error message with OK and Cancel; true for OK.
    virtual bool ShowError(const std::string& message) = 0;
};

// The program's own dialogs, through Qt.
class TQtDialogs : public TDialogs {
public:
    explicit TQtDialogs(QWidget* parent) : parent_(parent) {}
    bool RunOpen(TOpenDialog& dialog) override;
    bool RunSave(TSaveDialog& dialog) override;
    bool RunColor(TColorDialog& dialog) override;
    bool ShowError(const std::string& message) override;

private:
    QWidget* parent_;
};

// "Label|*.a;*.b|Other|*.c" as Qt's name filters.
std::string QtNameFilters(const std::string& filter);

} // namespace quorvane
