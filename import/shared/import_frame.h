#pragma once

namespace quorvane {

class TdxBitmapList;
class TdxDummy;
class TdxScene;

// The frame around an import. Opening: holds off the scene's repaint, deletes the model node's
// children, hides the node and clears the texture list (when given). Closing, also when an
// exception passes: shows the node again and ends the scene's update. Declare the reader after
// the frame so that it is freed first.
class TImportFrame {
public:
    TImportFrame(TdxDummy& node, TdxBitmapList* bitmapList);
    ~TImportFrame();
    TImportFrame(const TImportFrame&) = delete;
    TImportFrame& operator=(const TImportFrame&) = delete;

private:
    TdxDummy& node_;
    TdxScene* scene_;
};

} // namespace quorvane
